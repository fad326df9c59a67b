#pragma once
// The start window: in the programming module the start picture for three
// seconds; in the user module the choice of the run file (Startdatei).
#include <QWidget>
#include <string>

namespace orvek::qt {

class TForm4 : public QWidget {
  Q_OBJECT
 public:
  TForm4(QWidget* besitzer, std::string programmpfad);
  // Shows the window modally and returns when it has closed.
  void Ausfuehren();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  std::string programmpfad_;
  bool schliessen_erlaubt_ = false;
};

}  // namespace orvek::qt
