#pragma once
// The program's own pictures, drawn at run time: the start picture, the
// program icon and the toolbar glyphs.
#include <QIcon>
#include <QPixmap>

namespace orvek::qt {

enum class Symbol { Neu, Oeffnen, Schliessen, Bearbeiten, Starten, Hilfe, Ok };

QPixmap Startbild();                  // 200 x 250
QPixmap Programmsymbol(int groesse);  // square
QIcon Symbolbild(Symbol s);           // 20 x 20

}  // namespace orvek::qt
