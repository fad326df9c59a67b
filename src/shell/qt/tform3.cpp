/*
 * Shows a small progress window with an Abbruch button. Clicking the button, or a user's close
 * request, sets Abbruch_gedrueckt, which a long command can check while it processes events.
 * Zeigen creates and shows it application modal and hands ownership to the caller. Schliessen
 * closes and frees it.
 */
#include "shell/qt/tform3.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/qtplattform.h"
#include "store/globale.h"

namespace orvek::qt {

TForm3::TForm3(QWidget* besitzer)
    : QWidget(besitzer) {
  Vorgangsfenster_einrichten(*this, QStringLiteral("Form3"), 134, 82, QPoint(290, 189));
  Label1 = new QLabel(QStringLiteral("Bearbeitung l\u00E4uft !"), this);
  Label1->move(16, 16);
  Button1 = new QPushButton(QStringLiteral("Abbruch"), this);
  Button1->setGeometry(24, 48, 97, 32);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

std::unique_ptr<TForm3> TForm3::Zeigen(QWidget* besitzer) {
  auto fenster = std::make_unique<TForm3>(besitzer);
  fenster->setWindowModality(Qt::ApplicationModal);
  fenster->show();
  return fenster;
}

void TForm3::Schliessen(std::unique_ptr<TForm3>& fenster) {
  if (!fenster) return;
  fenster->close();
  fenster.reset();
}

void TForm3::Button1Click() { Abbruch_gedrueckt = true; }

void TForm3::closeEvent(QCloseEvent* e) {
  // No close box: a close request is a request to stop, like the button.
  if (isVisible() && e->spontaneous()) {
    Button1Click();
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace orvek::qt
