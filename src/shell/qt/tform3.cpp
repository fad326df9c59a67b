#include "shell/qt/tform3.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/qtplattform.h"
#include "platform/qt/randsymbole.h"
#include "store/globale.h"

namespace orvek::qt {

TForm3::TForm3(QWidget* besitzer)
    : QWidget(besitzer) {
  Ohne_Randsymbole(this);
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("Vorgangsfenster"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  // Wide enough for the window manager to show the whole caption.
  setFixedSize(std::max(134, Titelbreite(windowTitle())), 82);
  move(290, 189);
  Label1 = new QLabel(QStringLiteral("Bearbeitung l\u00E4uft !"), this);
  Label1->move(16, 16);
  Button1 = new QPushButton(QStringLiteral("Abbruch"), this);
  Button1->setGeometry(24, 48, 97, 32);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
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
