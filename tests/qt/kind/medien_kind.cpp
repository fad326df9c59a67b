// Plays media as a consultation's video and sound screens do, set up as the
// programs are, for tests that watch what a program writes to the terminal.
//   medien_kind "<media command>" ...
// Exits 0 when every command returned 0, otherwise with the number of the
// first one that failed.
#include <QApplication>

#include "platform/qt/medien.h"

int main(int argc, char** argv) {
  orvek::qt::Medienbackend_festlegen();
  QApplication app(argc, argv);
  orvek::qt::Qtmedien medien;
  for (int i = 1; i < argc; ++i)
    if (medien.Medienbefehl(argv[i]) != 0) return i;
  return 0;
}
