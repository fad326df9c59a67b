#pragma once
// Windows without border icons: a title bar with the caption and no system
// menu, minimise, maximise or close button; and boxes of a modal loop with
// the close button only.
#include <Qt>

class QWidget;

namespace orvek::qt {

// The window flags such a window asks for. Qt's xcb plugin turns them into
// Motif hints that allow moving only.
inline constexpr Qt::WindowFlags Fensterart_ohne_Randsymbole =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The flags of a message or input box: moving and closing only.
inline constexpr Qt::WindowFlags Fensterart_nur_Schliessen =
    Fensterart_ohne_Randsymbole | Qt::WindowCloseButtonHint;

// Gives a top-level window these flags and the toolbar window type, the one
// hint openbox honours: it ignores the Motif function and decoration bits
// (short of no title bar at all) and a fixed size, but draws a toolbar window
// without minimise and maximise buttons and refuses to minimise it. Call in
// the constructor, before the window is shown; the window sets its fixed
// size itself.
void Ohne_Randsymbole(QWidget* fenster);

// The same for a message or input box, which keeps its close button. Its
// modal loop blocks every other window, so it must never be minimised away:
// should a window manager minimise it all the same, it comes back at once.
void Nur_Schliessknopf(QWidget* box);

}  // namespace orvek::qt
