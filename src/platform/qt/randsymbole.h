#pragma once
// Windows without border icons: a title bar with the caption and no system
// menu, minimise, maximise or close button.
#include <Qt>

class QWidget;

namespace orvek::qt {

// The window flags such a window asks for. Qt's xcb plugin turns them into
// Motif hints that allow moving only.
inline constexpr Qt::WindowFlags Fensterart_ohne_Randsymbole =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Gives a top-level window these flags and the toolbar window type, the one
// hint openbox honours: it ignores the Motif function and decoration bits
// (short of no title bar at all) and a fixed size, but draws a toolbar window
// without minimise and maximise buttons. Call in the constructor, before the
// window is shown; the window sets its fixed size itself.
void Ohne_Randsymbole(QWidget* fenster);

}  // namespace orvek::qt
