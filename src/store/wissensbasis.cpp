#include "store/wissensbasis.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "store/globale.h"
#include "store/namensindex.h"
#include "store/zahl.h"

namespace orvek {

void Wissensbasis_laden() {
  // Read whole under the read lock: no change of another program reaches
  // the run, neither half nor later.
  Dateisperre sperre(Programmdatei, Sperrart::Lesen);
  if (sperre.fehler()) throw Ein_Ausgabe_Fehler(sperre.fehler());
  const int64_t anzahl = Programmdatei.anzahl_pruefen();
  const int64_t grenze = std::max(Max_Zeilen, 0);
  if (anzahl > grenze)
    throw Wissensbasis_zu_gross("Die Wissensbasis hat " + Ganzzahl_text(anzahl) +
                                " Zeilen; erlaubt sind " + Ganzzahl_text(grenze) + ".");

  Feldgroesse = 2 * static_cast<int>(grenze) + 1;
  Wissensbasis_Feld.anlegen(static_cast<size_t>(Feldgroesse));
  // The program lines are scanned, not indexed.
  Namensindex_der_Wissensbasis().Sockel_setzen(Wissensbasis_Feld, static_cast<int>(anzahl) - 1);

  // The array's records have the file's form: they are read in blocks
  // straight into the array. A length byte above 83 reads as 83.
  Wissensbasis_Feld.ganz_zu_schreiben(static_cast<size_t>(anzahl));
  constexpr int64_t Block = 4096;
  std::vector<int> regeln;
  for (int64_t ab = 0; ab < anzahl; ab += Block) {
    const int64_t n = std::min(Block, anzahl - ab);
    char* ziel = Wissensbasis_Feld.roh(static_cast<size_t>(ab));
    if (int r = Programmdatei.lesen_roh(ab, n, ziel)) {
      Wissensbasis_Feld.freigeben();
      Feldgroesse = 0;
      throw Ein_Ausgabe_Fehler(r);
    }
    for (int64_t k = 0; k < n; ++k) {
      char* satz = ziel + k * Satzgroesse;
      if (static_cast<unsigned char>(satz[0]) > Satzlaenge) satz[0] = static_cast<char>(Satzlaenge);
      if (satz[0] != 0 && satz[1] == 'R') regeln.push_back(static_cast<int>(ab + k));
    }
  }
  Letzter_Eintrag = static_cast<int>(anzahl) - 1;

  const int k = static_cast<int>(regeln.size());
  Regelindex.assign(static_cast<size_t>(k) + 10, 0);
  std::copy(regeln.begin(), regeln.end(), Regelindex.begin() + 1);
  Regelanzahl = k;
}

void Wissensbasis_freigeben() {
  Wissensbasis_Feld.freigeben();
  Feldgroesse = 0;
  Regelindex.clear();
  Regelindex.shrink_to_fit();
  Regelanzahl = 0;
}

bool Eintrag_schreiben(std::string_view S, int Index) {
  const int groesse = std::min(Feldgroesse, static_cast<int>(Wissensbasis_Feld.size()));
  if (Index < 0 || Index >= groesse) return false;
  // S may be a view of a record of the array itself: copy it first.
  char kopie[Satzlaenge];
  const std::string_view satz(kopie, std::min<size_t>(S.size(), Satzlaenge));
  std::memcpy(kopie, S.data(), satz.size());
  if (Index > Letzter_Eintrag) ++Letzter_Eintrag;
  Wissensbasis_Feld.setzen(static_cast<size_t>(Index), satz);
  if (Variablen_Basis != 0 && Modulart == 1) {
    // Each element moves one place down the history; the oldest one's
    // storage takes the new record.
    auto& h = Letzte_Speicherungen;
    std::rotate(h.begin() + 1, h.begin() + Anzahl_Speicherungen, h.begin() + Anzahl_Speicherungen + 1);
    h[1].assign(satz);
  }
  return true;
}

void Eintraege_kuerzen(int n) {
  // Drops entries only: a cut never raises the top of the stack again.
  Letzter_Eintrag = std::max(-1, std::min(Letzter_Eintrag, n - 1));
}

}  // namespace orvek
