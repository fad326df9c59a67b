// The knowledge-base array and the variable store at their sizes: a file of
// the full line limit, and lookups and stores in a stack of 100,000 entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <vector>
#include <string>

#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"

using namespace orvek;

namespace {

// A generated knowledge base of Zeilenlimit lines (every tenth a rule).
const std::string& Grosse_Datei() {
  static const std::string pfad = [] {
    std::string p = (std::filesystem::temp_directory_path() /
                     ("orvek_bench_" + std::to_string(::getpid()) + ".wbp"))
                        .string();
    Satzdatei d;
    if (d.erstellen(p) != 0) std::abort();
    for (int i = 0; i < Zeilenlimit; ++i) {
      std::string z = i % 10 == 9 ? "R REGEL" : "F FAKT";
      z = Auffuellen(z + Ganzzahl_text(i), 82);
      if (i == Zeilenlimit - 1) z = Auffuellen("K", 82);
      if (d.schreiben(i, z) != 0) std::abort();
    }
    d.schliessen();
    std::atexit([] { std::filesystem::remove(pfad); });
    return p;
  }();
  return pfad;
}

void BM_Wissensbasis_laden(benchmark::State& state) {
  Globale_zuruecksetzen();
  const std::string& pfad = Grosse_Datei();
  for (auto _ : state) {
    if (Programmdatei.oeffnen(pfad, Satzdatei::Modus::Lesen) != 0) std::abort();
    Wissensbasis_laden();
    Programmdatei.schliessen();
    benchmark::DoNotOptimize(Regelanzahl);
    state.PauseTiming();
    Wissensbasis_freigeben();
    state.ResumeTiming();
  }
  state.counters["Zeilen"] = Zeilenlimit;
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Wissensbasis_laden)->Unit(benchmark::kMillisecond);

// What loading is measured against: the same file read in the same blocks.
void BM_Datei_lesen(benchmark::State& state) {
  const std::string& pfad = Grosse_Datei();
  std::vector<char> puffer(4096 * Satzgroesse);
  for (auto _ : state) {
    Satzdatei d;
    if (d.oeffnen(pfad, Satzdatei::Modus::Lesen) != 0) std::abort();
    const int64_t n = d.anzahl_pruefen();
    for (int64_t ab = 0; ab < n; ab += 4096)
      if (d.lesen_roh(ab, std::min<int64_t>(4096, n - ab), puffer.data()) != 0) std::abort();
    benchmark::DoNotOptimize(puffer.data());
  }
}
BENCHMARK(BM_Datei_lesen)->Unit(benchmark::kMillisecond);

// A small knowledge base in the array of the full line limit.
void BM_Kleine_Wissensbasis_laden(benchmark::State& state) {
  Globale_zuruecksetzen();
  const std::string pfad = (std::filesystem::temp_directory_path() /
                            ("orvek_bench_klein_" + std::to_string(::getpid()) + ".wbp"))
                               .string();
  {
    Satzdatei d;
    if (d.erstellen(pfad) != 0) std::abort();
    for (int i = 0; i < 40; ++i)
      if (d.schreiben(i, Auffuellen("F FAKT" + Ganzzahl_text(i), 82)) != 0) std::abort();
  }
  for (auto _ : state) {
    if (Programmdatei.oeffnen(pfad, Satzdatei::Modus::Lesen) != 0) std::abort();
    Max_Zeilen = Zeilenlimit;
    Wissensbasis_laden();
    Programmdatei.schliessen();
    Wissensbasis_freigeben();
  }
  std::filesystem::remove(pfad);
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Kleine_Wissensbasis_laden)->Unit(benchmark::kMicrosecond);

constexpr int Stapelgroesse = 100000;
constexpr int Suchen = 100000;

std::string Name(int i) { return Auffuellen("+VARIABLE_" + Ganzzahl_text(i), 30); }

// An array with an empty program and a stack of 100,000 text variables.
void Stapel_aufbauen() {
  Globale_zuruecksetzen();
  Max_Zeilen = Stapelgroesse + 1;
  Feldgroesse = 2 * Max_Zeilen + 1;
  Wissensbasis_Feld.anlegen(static_cast<size_t>(Feldgroesse));
  Wissensbasis_Feld.setzen(0, Auffuellen("K", 82));
  Letzter_Eintrag = 0;
  Variablen_Basis = 0;
  for (int i = 0; i < Stapelgroesse; ++i)
    Eintrag_schreiben(Auffuellen(Name(i) + " " + Auffuellen("WERT", 30) + "9902", 82),
                      Letzter_Eintrag + 1);
}

// Looks up the `Suchen` names on the stack, each of which must be found.
void Alle_suchen(benchmark::State& state, const std::vector<std::string>& namen) {
  for (auto _ : state) {
    int gefunden = 0;
    for (const auto& n : namen) gefunden += Variable_suchen(n);
    if (gefunden != Suchen) state.SkipWithError("lookup failed");
  }
  state.counters["Suchen/s"] = benchmark::Counter(Suchen, benchmark::Counter::kIsIterationInvariantRate);
  Globale_zuruecksetzen();
}

// Names spread evenly over the whole stack.
void BM_Suchen_ueber_den_ganzen_Stapel(benchmark::State& state) {
  Stapel_aufbauen();
  std::mt19937 zufall(42);
  std::uniform_int_distribution<int> verteilung(0, Stapelgroesse - 1);
  std::vector<std::string> namen;
  for (int k = 0; k < Suchen; ++k) namen.push_back(Name(verteilung(zufall)));
  Alle_suchen(state, namen);
}
BENCHMARK(BM_Suchen_ueber_den_ganzen_Stapel)->Unit(benchmark::kMillisecond);

// The working set of a run: the 100 newest entries.
void BM_Suchen_der_neuesten(benchmark::State& state) {
  Stapel_aufbauen();
  std::vector<std::string> namen;
  for (int k = 0; k < Suchen; ++k) namen.push_back(Name(Stapelgroesse - 1 - k % 100));
  Alle_suchen(state, namen);
}
BENCHMARK(BM_Suchen_der_neuesten)->Unit(benchmark::kMillisecond);

// A missing name scans the whole stack.
void BM_Suchen_fehlend(benchmark::State& state) {
  Stapel_aufbauen();
  const std::string fehlt = Name(Stapelgroesse + 7);
  for (auto _ : state) benchmark::DoNotOptimize(Variable_suchen(fehlt));
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Suchen_fehlend)->Unit(benchmark::kMicrosecond);

// 100,000 text variables stored one after the other (each store looks its
// name up first), then each overwritten once.
void BM_Speichern(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Stapel_aufbauen();
    Eintraege_kuerzen(1);
    state.ResumeTiming();
    for (int i = 0; i < Stapelgroesse; ++i) Variable_speichern(Name(i), "WERT", "99", "02");
    for (int i = 0; i < Stapelgroesse; ++i) Variable_speichern(Name(i), "NEU", "99", "02");
    if (Letzter_Eintrag != Stapelgroesse) state.SkipWithError("store failed");
  }
  state.counters["Speichern/s"] =
      benchmark::Counter(2 * Stapelgroesse, benchmark::Counter::kIsIterationInvariantRate);
  Globale_zuruecksetzen();
}
BENCHMARK(BM_Speichern)->Unit(benchmark::kMillisecond);

}  // namespace
