#pragma once
// The program's own pictures, drawn at run time: the start picture, the
// program icon, the toolbar glyphs and the editor's move glyphs.
#include <QIcon>
#include <QPixmap>

namespace orvek::qt {

enum class Symbol {
  Neu, Oeffnen, Schliessen, Bearbeiten, Starten, Hilfe, Ok,
  // The editor's moves: first line, previous and next section, last line.
  Erste_Zeile, Abschnitt_zurueck, Abschnitt_vor, Letzte_Zeile
};

QPixmap Startbild();                  // 200 x 250
QPixmap Programmsymbol(int groesse);  // square
QIcon Symbolbild(Symbol s);           // 20 x 20

}  // namespace orvek::qt
