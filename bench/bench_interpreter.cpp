// The rule engine on a generated chain: the goal is derived through N
// subgoals, one rule each with two conditions, the rules in file order from
// the goal down, so every subgoal restarts the scan from the first rule.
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
#include "store/wissensbasis.h"

namespace {

using namespace orvek;

std::string Pruefen(const std::string& quelle) {
  std::string r;
  Zeile_pruefen(quelle, r);
  if (Fehler_Code != 0) throw std::runtime_error("refused: " + quelle);
  return r;
}

std::string Kette_schreiben(int n) {
  const std::string datei = (std::filesystem::temp_directory_path() /
                             ("orvek_kette_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".wbp"))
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
    zeile(k < n ? "U S" + std::to_string(k + 1) + " (60) . ja" : "U START (60) . ja");
    zeile("U START (40) . ja");
  }
  zeile("K ende");
  d.schliessen();
  return datei;
}

void BM_Kette(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string datei = Kette_schreiben(n);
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
    if (umgebung.bildschirme.size() != 1 || umgebung.bildschirme[0].art != 2)
      state.SkipWithError("goal not derived");
    state.counters["Regelpruefungen"] = static_cast<double>(plattform.pumpenaufrufe);
    plattform.pumpenaufrufe = 0;
    Wissensbasis_freigeben();
    state.ResumeTiming();
  }
  std::filesystem::remove(datei);
}
BENCHMARK(BM_Kette)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
