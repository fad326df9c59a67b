// Variable commands at size: re-storing a long text of 4,000 parts and of
// 1 MiB below other entries (same number of parts, and one part more or
// less, which moves the entries above), and the goal list "Q" in descending
// certainty over 1,000 goal values.
#include <benchmark/benchmark.h>

#include <string>

#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

namespace {

using namespace orvek;

// An array of 2 * max_zeilen + 1 records holding the given program lines,
// the stack empty above them.
void Feld_anlegen(int max_zeilen, const std::vector<std::string>& programm) {
  Globale_zuruecksetzen();
  Max_Zeilen = max_zeilen;
  Feldgroesse = 2 * Max_Zeilen + 1;
  Wissensbasis_Feld.anlegen(static_cast<size_t>(Feldgroesse));
  Letzter_Eintrag = -1;
  for (const auto& z : programm) Eintrag_schreiben(z, Letzter_Eintrag + 1);
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = Letzter_Eintrag;
}

std::string Text(size_t laenge, char c) {
  std::string s(laenge, c);
  for (size_t i = 29; i < laenge; i += 30) s[i] = '.';
  return s;
}

// Arg 0: the length of the text; arg 1: 0 same part count, 1 alternating
// one part more and one less.
void BM_Langtext_neu_speichern(benchmark::State& state) {
  const size_t laenge = static_cast<size_t>(state.range(0));
  const bool wechseln = state.range(1) != 0;
  Feld_anlegen(static_cast<int>(laenge / 30) + 20000, {Auffuellen("K", 82)});
  const std::string name = Auffuellen("++LANG", 30);
  if (Variable_speichern(name, Text(laenge, 'a'), "99", "02") != 0) std::abort();
  // Entries above the long text, which every change of its size moves.
  for (int i = 0; i < 1000; ++i)
    if (Variable_speichern("+OBEN" + Ganzzahl_text(i), "wert", "99", "02") < 0) std::abort();
  const std::string kurz = Text(laenge, 'b');
  const std::string lang = Text(laenge + 30, 'c');
  bool umschalten = false;
  for (auto _ : state) {
    umschalten = !umschalten;
    const std::string& wert = wechseln && umschalten ? lang : kurz;
    if (Variable_speichern(name, wert, "99", "02") != 0) std::abort();
    benchmark::DoNotOptimize(Letzter_Eintrag);
  }
  state.counters["Teile"] = static_cast<double>((laenge + 29) / 30);
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Langtext_neu_speichern)
    ->Args({4000 * 30, 0})
    ->Args({4000 * 30, 1})
    ->Args({1 << 20, 0})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

// "Q" mode 3 over 1,000 goal values of spread certainties; each pass lists
// them all again (the elements of the previous pass are replaced).
void BM_Zielliste_absteigend(benchmark::State& state) {
  skript::Skriptplattform pf;
  skript::Skriptumgebung um;
  std::vector<std::string> programm;
  for (const char* q : {"Z TIER", "V A . ja", "J +X Q (3)", "K"}) {
    std::string r;
    Zeile_pruefen(q, r);
    if (Fehler_Code != 0) std::abort();
    programm.push_back(r);
  }
  Feld_anlegen(20000, programm);
  Zielname = Auffuellen("TIER", 30);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const int c = (i * 37) % 100;
    const std::string s{static_cast<char>('0' + c / 10), static_cast<char>('0' + c % 10)};
    if (Variable_speichern(Zielname, "Wert " + Ganzzahl_text(i), s, "01") < 0) std::abort();
  }
  TForm5 lauf(um);
  Taste = 32;
  for (auto _ : state) {
    lauf.Aufgabenfeld[TForm5::Slot_V] = 1;
    Variablenbefehl(lauf);
    if (!pf.meldungen.empty() || !Variable_suchen(Auffuellen("[+ANZ_ZIELE      ]", 30)) ||
        Zahlenwert != n)
      std::abort();
  }
  state.counters["Ziele"] = n;
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Zielliste_absteigend)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
