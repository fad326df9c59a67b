/*
 * Builds the fixed-size About dialog, centred on the primary screen. It holds a raised panel with
 * the program icon, the product name with version and the web address as a link-styled label, plus
 * an OK button that accepts. A label has no click signal, so the dialog installs itself as that
 * label's event filter. It turns a left-button release on the label into handing the address text
 * to the desktop.
 */
#include "shell/qt/aboutbox.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/qt/randsymbole.h"
#include "shell/qt/bilder.h"
#include "store/globale.h"
#include "store/text.h"

namespace orvek::qt {

TAboutBox::TAboutBox(QWidget* besitzer)
    : QDialog(besitzer) {
  Ohne_Randsymbole(this);
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Info"));
  setFixedSize(295, 391);
  // Centring uses rect(), so the fixed size must be set first. Without a primary screen the dialog
  // keeps its default position.
  if (QScreen* schirm = QGuiApplication::primaryScreen())
    move(schirm->geometry().center() - rect().center());

  auto* panel = new QFrame(this);
  panel->setGeometry(8, 8, 281, 337);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);

  auto* symbol = new QLabel(panel);
  symbol->setGeometry(8, 8, 64, 64);
  symbol->setPixmap(Programmsymbol(64));

  QFont fett(QStringLiteral("Liberation Sans"));
  fett.setPixelSize(13);
  fett.setBold(true);
  ProductName = new QLabel(panel);
  ProductName->setFont(fett);
  ProductName->move(80, 16);
  // The text goes through Kuerzen_auf with 28 before it is shown, and adjustSize then fits the
  // label to the shortened text.
  ProductName->setText(
      zu_qstring(Kuerzen_auf(std::string("Expertensystem Orvek V ") + Versionstext, 28)));
  ProductName->adjustSize();

  auto* besuch = new QLabel(QStringLiteral("Besuchen Sie uns auch im Internet:"), panel);
  besuch->move(8, 168);
  besuch->adjustSize();

  QFont link = fett;
  link.setUnderline(true);
  Internetadresse = new QLabel(QString::fromLatin1(Internetadresse_Text), panel);
  Internetadresse->setFont(link);
  QPalette pal = Internetadresse->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
  Internetadresse->setPalette(pal);
  Internetadresse->setCursor(Qt::PointingHandCursor);
  Internetadresse->move(8, 184);
  Internetadresse->adjustSize();
  // Without this filter, clicks on the label would do nothing; eventFilter below handles them.
  Internetadresse->installEventFilter(this);

  OKButton = new QPushButton(Symbolbild(Symbol::Ok), QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 354, 77, 27);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Only a left-button release on the address label is consumed (returns true); every other event
// goes on to QDialog's own filter.
bool TAboutBox::eventFilter(QObject* objekt, QEvent* e) {
  if (objekt == Internetadresse && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    InternetadresseClick();
    return true;
  }
  return QDialog::eventFilter(objekt, e);
}

// The address is read back from the label's text, so Internetadresse_Text decides both what is
// shown and what is handed over.
void TAboutBox::InternetadresseClick() {
  // The result is not examined.
  plattform::desktop().Dokument_uebergeben(Internetadresse->text().toStdString());
}

}  // namespace orvek::qt
