#include "shell/qt/tform4.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>

#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "shell/qt/bilder.h"
#include "store/globale.h"

namespace orvek::qt {

TForm4::TForm4(QWidget* besitzer, std::string programmpfad)
    : QWidget(besitzer, Qt::SplashScreen | Qt::FramelessWindowHint),
      programmpfad_(std::move(programmpfad)) {
  setObjectName(QStringLiteral("Form4"));
  setGeometry(100, 100, 200, 250);
  setWindowModality(Qt::ApplicationModal);
}

void TForm4::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, Startbild());
}

void TForm4::closeEvent(QCloseEvent* e) {
  // Only the end of the wait closes the window.
  if (schliessen_erlaubt_)
    e->accept();
  else
    e->ignore();
}

void TForm4::Ausfuehren() {
  Startdatei.clear();
  if (Modulart == 0) {
    // The user module's start window is never seen: it only chooses the run
    // file.
    Startdatei = Startdatei_waehlen(programmpfad_);
    return;
  }
  show();
  raise();
  repaint();
  auto& uhr = plattform::uhr();
  plattform::mauszeiger().Sanduhr();
  const uint64_t start = uhr.Ticks();
  // No input reaches any window meanwhile; the picture keeps being painted.
  while (uhr.Ticks() - start <= 3000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    uhr.Schlafen(15);
  }
  plattform::mauszeiger().Pfeil();
  schliessen_erlaubt_ = true;
  close();
}

}  // namespace orvek::qt
