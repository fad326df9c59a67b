#include "platform/qt/randsymbole.h"

#include <QEvent>
#include <QWidget>

namespace orvek::qt {

namespace {

// Sets the window type when the window is shown: the native window exists
// then and is not yet mapped. Set before, Qt drops the type; making the
// native window early instead would turn the window's position from its
// frame's into its client area's.
class Fensterart_beim_Zeigen : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* objekt, QEvent* e) override {
    if (e->type() == QEvent::Show)
      static_cast<QWidget*>(objekt)->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    return false;
  }
};

}  // namespace

void Ohne_Randsymbole(QWidget* fenster) {
  fenster->setWindowFlags(Fensterart_ohne_Randsymbole);
  fenster->installEventFilter(new Fensterart_beim_Zeigen(fenster));
}

}  // namespace orvek::qt
