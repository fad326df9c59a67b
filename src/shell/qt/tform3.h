#pragma once
// The progress window of long commands: "Bearbeitung läuft !" and a button
// that asks the command to stop (Abbruch_gedrueckt). Its user shows it,
// dispatches messages while it works and closes it.
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

namespace orvek::qt {

class TForm3 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* besitzer);
  // Shown application modal: while the command pumps messages only its
  // "Abbruch" is reachable.
  static std::unique_ptr<TForm3> Zeigen(QWidget* besitzer);
  // Closes and frees the window; nothing when there is none.
  static void Schliessen(std::unique_ptr<TForm3>& fenster);
  QPushButton* Button1;
  QLabel* Label1;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Button1Click();
};

}  // namespace orvek::qt
