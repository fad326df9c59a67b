#pragma once
// The About box: product name with version, the program icon and the web
// address.
#include <QDialog>

class QLabel;
class QPushButton;

namespace orvek::qt {

// The web address shown in the About box.
inline constexpr const char* Internetadresse_Text = "https://www.orvek.example";

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* besitzer);
  QLabel* ProductName;
  QLabel* Internetadresse;
  QPushButton* OKButton;

 private:
  void InternetadresseClick();
  bool eventFilter(QObject* objekt, QEvent* e) override;
};

}  // namespace orvek::qt
