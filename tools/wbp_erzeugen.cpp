// Turns a knowledge base written as text (UTF-8, one line per line) into a
// ".WBP" file in run form, every line passed through the line checker.
//   wbp_erzeugen quelle.txt ziel.WBP

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dateigrenze.h"
#include "store/cp1252.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/pruefer.h"

int main(int argc, char** argv) {
  using namespace orvek;
  plattform::Dateigrenze_abfangen();
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: %s quelle.txt ziel.WBP\n", argv[0]);
    return 2;
  }
  std::ifstream ein(argv[1], std::ios::binary);
  if (!ein) {
    std::fprintf(stderr, "%s: nicht lesbar\n", argv[1]);
    return 1;
  }
  std::vector<std::string> zeilen;
  std::string zeile;
  for (int nr = 1; std::getline(ein, zeile); ++nr) {
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    std::string lauf;
    Zeile_pruefen(utf8_zu_cp1252(zeile), lauf);
    if (Fehler_Code != 0) {
      std::fprintf(stderr, "%s:%d: Zeile abgelehnt: %s\n", argv[1], nr, zeile.c_str());
      return 1;
    }
    zeilen.push_back(lauf);
  }
  // Written beside the target and renamed into place when complete.
  Ersatzdatei ziel;
  int fehler = ziel.beginnen(argv[2]);
  for (size_t i = 0; fehler == 0 && i < zeilen.size(); ++i) fehler = ziel.satz_schreiben(zeilen[i]);
  if (fehler == 0) fehler = ziel.abschliessen();
  if (fehler != 0) {
    std::fprintf(stderr, "%s: nicht geschrieben (Fehler %d)\n", argv[2], fehler);
    return 1;
  }
  return 0;
}
