/*
 * A small window that carries one interpreter run, with a status label and an abort button; it
 * owns the TForm5, which is built with this window as its surroundings. Ausfuehren shows the
 * window application-modal and starts Laufen from the event loop. It then blocks in a local loop
 * until Laufen quits it, hides the window, and rethrows any exception the run raised. During the
 * run, the button, Escape and a close request all press abort on the run instead of closing the
 * window.
 */
#include "interpreter/qt/laufenster.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "consultation/qt/tform6.h"
#include "interpreter/qt/datenbasis_oeffner.h"
#include "interpreter/tform5.h"
#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/qt/qtplattform.h"

namespace orvek::qt {

Laufenster::Laufenster(QWidget* besitzer)
    : QWidget(besitzer) {
  Vorgangsfenster_einrichten(*this, QStringLiteral("Form5"), 142, 90, QPoint(50, 50));
  Label1 = new QLabel(QStringLiteral("Bearbeitung l\u00E4uft !"), this);
  Label1->setTextFormat(Qt::PlainText);
  Label1->move(8, 16);
  Label1->adjustSize();
  Button1 = new QPushButton(QStringLiteral("Abbruch"), this);
  Button1->setGeometry(16, 48, 105, 33);
  Button1->setAutoDefault(false);
  connect(Button1, &QPushButton::clicked, this, &Laufenster::Button1Click);
  lauf_ = std::make_unique<TForm5>(*this);
}

Laufenster::~Laufenster() = default;

void Laufenster::Ausfuehren() {
  setWindowModality(Qt::ApplicationModal);
  show();
  // The run starts from the event loop once the window is up, never from
  // inside a paint handler.
  QTimer::singleShot(0, this, &Laufenster::Laufen);
  schleife_.exec();
  hide();
  // The exception is rethrown only after the loop has ended and the window is hidden. This way it
  // reaches the caller of Ausfuehren instead of passing through Qt's event handling.
  if (fehler_) std::rethrow_exception(std::exchange(fehler_, nullptr));
}

void Laufenster::Laufen() {
  if (gestartet_) return;
  gestartet_ = true;
  try {
    lauf_->Starte();
  } catch (...) {
    fehler_ = std::current_exception();
  }
  plattform::mauszeiger().Pfeil();
  // Once this is set, close requests are accepted and Fenster_zeigen no longer shows the window
  // again.
  fertig_ = true;
  schleife_.quit();
}

void Laufenster::Button1Click() { lauf_->Abbruch_druecken(); }

void Laufenster::Fenster_verbergen() { hide(); }

void Laufenster::Fenster_zeigen() {
  if (!fertig_) show();
}

void Laufenster::Bildschirm_zeigen() {
  if (bildschirm_zeigen)
    bildschirm_zeigen();
  else
    Bildschirm_anzeigen(this);
}

void Laufenster::Hinweis_zeigen(const std::string& text) {
  Label1->setText(zu_qstring(text));
  Label1->adjustSize();
  // repaint() draws at once, because the run itself occupies the event loop.
  Label1->repaint();
}

void Laufenster::Datenbasis_zeigen() { Datenbasis_oeffnen(this); }

bool Laufenster::Datenbasis_vorhanden() const { return Datenbasis_oeffner_gesetzt(); }

void Laufenster::closeEvent(QCloseEvent* e) {
  if (fertig_) {
    e->accept();
    return;
  }
  // Closing the window asks for the end of the run, like the button.
  e->ignore();
  Button1Click();
}

void Laufenster::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    Button1Click();
    return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace orvek::qt
