#include "platform/qt/randsymbole.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orvek::qt {

namespace {

// Sets the window type when the window is shown: the native window exists
// then and is not yet mapped. Set before, Qt drops the type; making the
// native window early instead would turn the window's position from its
// frame's into its client area's.
class Fensterart_beim_Zeigen : public QObject {
 public:
  Fensterart_beim_Zeigen(QWidget* fenster, bool nie_minimiert)
      : QObject(fenster), nie_minimiert_(nie_minimiert) {}
  bool eventFilter(QObject* objekt, QEvent* e) override {
    auto* fenster = static_cast<QWidget*>(objekt);
    if (e->type() == QEvent::Show) fenster->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
    if (nie_minimiert_ && e->type() == QEvent::WindowStateChange && fenster->isMinimized()) {
      // Back once the window system has finished minimising it.
      QTimer::singleShot(0, fenster, [fenster] {
        if (!fenster->isMinimized()) return;
        fenster->setWindowState(fenster->windowState() & ~Qt::WindowMinimized);
        fenster->activateWindow();
      });
    }
    return false;
  }

 private:
  bool nie_minimiert_;
};

}  // namespace

void Ohne_Randsymbole(QWidget* fenster) {
  fenster->setWindowFlags(Fensterart_ohne_Randsymbole);
  fenster->installEventFilter(new Fensterart_beim_Zeigen(fenster, false));
}

void Nur_Schliessknopf(QWidget* box) {
  box->setWindowFlags(Fensterart_nur_Schliessen);
  box->installEventFilter(new Fensterart_beim_Zeigen(box, true));
}

}  // namespace orvek::qt
