// The rule engine on generated knowledge bases: the goal is derived through N
// subgoals, one rule each with two conditions, the rules in file order from
// the goal down, so every subgoal restarts the scan from the first rule.
// Kette: each subgoal needs the next (depth N). Past the goal stack's 1000
// entries the engine loses its place and descends the rest of the chain again
// for every value, so the chain is measured up to 2000.
// Baum: subgoal k needs 2k and 2k + 1 (depth log2 N), for N up to 10000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

namespace {

using namespace orvek;

std::string Pruefen(const std::string& quelle) {
  std::string r;
  Zeile_pruefen(quelle, r);
  if (Fehler_Code != 0) throw std::runtime_error("refused: " + quelle);
  return r;
}

std::string Bedingung(int k, int n, int gewicht) {
  return "U " + (k <= n ? "S" + std::to_string(k) : std::string("START")) + " (" +
         std::to_string(gewicht) + ") . ja";
}

std::string Basis_schreiben(int n, bool baum) {
  const std::string datei =
      (std::filesystem::temp_directory_path() /
       ("orvek_bench_" + std::to_string(::getpid()) + (baum ? "_baum_" : "_kette_") +
        std::to_string(n) + ".wbp"))
          .string();
  Satzdatei d;
  if (d.erstellen(datei) != 0) throw std::runtime_error("cannot create " + datei);
  int64_t i = 0;
  auto zeile = [&](const std::string& q) { d.schreiben(i++, Pruefen(q)); };
  zeile("Z ZIEL");
  zeile("F START (99) . ja");
  zeile("R ZIEL . erreicht");
  zeile("U S1 (60) . ja");
  zeile("U START (40) . ja");
  for (int k = 1; k <= n; ++k) {
    zeile("R S" + std::to_string(k) + " . ja");
    zeile(Bedingung(baum ? 2 * k : k + 1, n, 60));
    zeile(Bedingung(baum ? 2 * k + 1 : n + 1, n, 40));
  }
  zeile("K ende");
  d.schliessen();
  return datei;
}

void Lauf_messen(benchmark::State& state, bool baum) {
  const int n = static_cast<int>(state.range(0));
  const std::string datei = Basis_schreiben(n, baum);
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  for (auto _ : state) {
    state.PauseTiming();
    Globale_zuruecksetzen();
    Modulart = 0;
    Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen);
    Max_Zeilen = Zeilenlimit;
    Wissensbasis_laden();
    Programmdatei.schliessen();
    skript::Skriptumgebung umgebung;
    TForm5 lauf(umgebung);
    state.ResumeTiming();
    lauf.Starte();
    state.PauseTiming();
    if (umgebung.bildschirme.size() != 1 || umgebung.bildschirme[0].art != 2 ||
        Spalten(umgebung.bildschirme[0].loesungseintrag, 32, 63) != Auffuellen("erreicht", 30) + "99") {
      state.SkipWithError("goal not derived");
      break;
    }
    state.counters["Regelpruefungen"] = static_cast<double>(plattform.pumpenaufrufe);
    plattform.pumpenaufrufe = 0;
    Wissensbasis_freigeben();
    state.ResumeTiming();
  }
  std::filesystem::remove(datei);
}
void BM_Kette(benchmark::State& state) { Lauf_messen(state, false); }
void BM_Baum(benchmark::State& state) { Lauf_messen(state, true); }
BENCHMARK(BM_Kette)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baum)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
