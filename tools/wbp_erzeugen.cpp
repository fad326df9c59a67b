// Turns a knowledge base written as text (UTF-8, one line per line) into a
// ".WBP" file in run form, every line passed through the line checker.
//   wbp_erzeugen quelle.txt ziel.WBP
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "store/cp1252.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"

int main(int argc, char** argv) {
  using namespace orvek;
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
  const std::string ziel = argv[2];
  const std::string temp = ziel + ".neu";
  Satzdatei datei;
  int fehler = datei.erstellen(temp);
  for (size_t i = 0; fehler == 0 && i < zeilen.size(); ++i)
    fehler = datei.schreiben(static_cast<int64_t>(i), zeilen[i]);
  if (fehler == 0) fehler = datei.sichern();
  if (datei.offen() && datei.schliessen() != 0 && fehler == 0) fehler = EA_SCHREIBFEHLER;
  if (fehler != 0 || std::rename(temp.c_str(), ziel.c_str()) != 0) {
    ::unlink(temp.c_str());
    std::fprintf(stderr, "%s: nicht geschrieben (Fehler %d)\n", ziel.c_str(), fehler);
    return 1;
  }
  return 0;
}
