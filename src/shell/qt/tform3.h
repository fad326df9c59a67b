#pragma once
// The progress window of long commands: "Bearbeitung läuft !" and a button
// that asks the command to stop (Abbruch_gedrueckt). Shown without
// modality; its user dispatches messages while it works and closes it.
#include <QWidget>

class QLabel;
class QPushButton;

namespace orvek::qt {

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* besitzer);
  QPushButton* Button1;
  QLabel* Label1;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Button1Click();
};

}  // namespace orvek::qt
