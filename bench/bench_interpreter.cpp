// The rule engine on generated knowledge bases (bench/arbeitslasten.h),
// loaded and run headless as the runner does it:
//   Kette: depth N. Past the goal stack's 1000 entries the engine loses its
//          place and descends the rest of the chain again for every value,
//          so the chain is measured up to 2000.
//   Baum:  subgoal k needs 2k and 2k + 1 (depth log2 N).
//   Breit: one goal with a value per rule, a quarter of the rules failing.
// "_ohne_Indizes" runs the plain scans the indexes stand in for;
// "_gegen_Lesen" sets the run, with windows that keep only the goal values,
// against reading its file into a fresh buffer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "arbeitslasten.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

namespace {

using namespace orvek;

std::string Basis_schreiben(last::Art art, long n) {
  const std::string datei = (std::filesystem::temp_directory_path() /
                             ("orvek_bench_" + std::to_string(::getpid()) + "_" +
                              std::to_string(static_cast<int>(art)) + "_" + std::to_string(n) +
                              ".wbp"))
                                .string();
  Ersatzdatei d;
  if (d.beginnen(datei) != 0) throw std::runtime_error("cannot create " + datei);
  for (const std::string& q : last::Quelle(art, n)) {
    std::string lauf;
    Zeile_pruefen(q, lauf);
    if (Fehler_Code != 0) throw std::runtime_error("refused: " + q);
    d.satz_schreiben(lauf);
  }
  if (d.abschliessen() != 0) throw std::runtime_error("cannot write " + datei);
  return datei;
}

// One load and run of the file as the runner does it.
void Einmal_laufen(const std::string& datei, bool ohne_indizes, Laufumgebung& umgebung) {
  Globale_zuruecksetzen();
  Modulart = 0;
  Ohne_Indizes = ohne_indizes;
  Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen);
  Max_Zeilen = Zeilenlimit;
  Wissensbasis_laden();
  Programmdatei.schliessen();
  TForm5 lauf(umgebung);
  lauf.Starte();
}

// The goal values shown, one "value certainty" line each.
std::vector<std::string> Zielwerte(const skript::Skriptumgebung& umgebung) {
  std::vector<std::string> ergebnis;
  for (const auto& b : umgebung.bildschirme)
    if (b.art == 2)
      ergebnis.push_back(Rechts_kuerzen(Spalten(b.loesungseintrag, 32, 61)) + " " +
                         Spalten(b.loesungseintrag, 62, 63));
  return ergebnis;
}

// Windows that keep only the goal values, as the runner's do.
class Nur_Zielwerte : public Laufumgebung {
 public:
  std::vector<std::string> ergebnis;
  void Fenster_verbergen() override {}
  void Fenster_zeigen() override {}
  void Datenbasis_zeigen() override {}
  bool Datenbasis_vorhanden() const override { return false; }
  void Bildschirm_zeigen() override {
    if (Bildschirmart == 2)
      ergebnis.push_back(Rechts_kuerzen(Spalten(Loesungseintrag, 32, 61)) + " " +
                         Spalten(Loesungseintrag, 62, 63));
    Taste = 13;
  }
};

void Lauf_messen(benchmark::State& state, last::Art art, bool ohne_indizes) {
  const long n = static_cast<long>(state.range(0));
  const std::string datei = Basis_schreiben(art, n);
  const std::vector<std::string> erwartet = last::Ergebnis(art, n);
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  for (auto _ : state) {
    skript::Skriptumgebung umgebung;
    umgebung.max_bildschirme = SIZE_MAX;
    Einmal_laufen(datei, ohne_indizes, umgebung);
    state.PauseTiming();
    const std::vector<std::string> ergebnis = Zielwerte(umgebung);
    if (ergebnis != erwartet) {
      state.SkipWithError("wrong goal values");
      break;
    }
    state.counters["Pumpenaufrufe"] = static_cast<double>(plattform.pumpenaufrufe);
    plattform.pumpenaufrufe = 0;
    Wissensbasis_freigeben();
    state.ResumeTiming();
  }
  Globale_zuruecksetzen();
  std::filesystem::remove(datei);
}

// What a run is measured against: its file read into a fresh buffer.
double Datei_lesen(const std::string& datei) {
  const auto anfang = std::chrono::steady_clock::now();
  const int fd = ::open(datei.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + datei);
  const size_t groesse = std::filesystem::file_size(datei);
  std::unique_ptr<char[]> puffer(new char[groesse]);
  size_t gelesen = 0;
  while (gelesen < groesse) {
    const ssize_t r = ::read(fd, puffer.get() + gelesen, groesse - gelesen);
    if (r <= 0) throw std::runtime_error("cannot read " + datei);
    gelesen += static_cast<size_t>(r);
  }
  ::close(fd);
  benchmark::DoNotOptimize(puffer.get());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The run (load included) against reading its file, in alternating pairs:
// "Lauf_je_Lesen" is the median of the per-pair ratios, the time the run's.
void Lauf_gegen_Lesen(benchmark::State& state, last::Art art) {
  const long n = static_cast<long>(state.range(0));
  const std::string datei = Basis_schreiben(art, n);
  const std::vector<std::string> erwartet = last::Ergebnis(art, n);
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  std::vector<double> lesen, verhaeltnis;
  for (auto _ : state) {
    const double l = Datei_lesen(datei);
    Nur_Zielwerte umgebung;
    const auto anfang = std::chrono::steady_clock::now();
    Einmal_laufen(datei, false, umgebung);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    state.SetIterationTime(t);
    if (umgebung.ergebnis != erwartet) {
      state.SkipWithError("wrong goal values");
      break;
    }
    Wissensbasis_freigeben();
    lesen.push_back(l);
    verhaeltnis.push_back(t / l);
  }
  if (!lesen.empty()) {
    state.counters["Lesen_ms"] = Median(lesen) * 1e3;
    state.counters["Lauf_je_Lesen"] = Median(verhaeltnis);
  }
  Globale_zuruecksetzen();
  std::filesystem::remove(datei);
}

void BM_Kette(benchmark::State& s) { Lauf_messen(s, last::Art::Kette, false); }
void BM_Baum(benchmark::State& s) { Lauf_messen(s, last::Art::Baum, false); }
void BM_Breit(benchmark::State& s) { Lauf_messen(s, last::Art::Breit, false); }
void BM_Baum_ohne_Indizes(benchmark::State& s) { Lauf_messen(s, last::Art::Baum, true); }
void BM_Breit_ohne_Indizes(benchmark::State& s) { Lauf_messen(s, last::Art::Breit, true); }
BENCHMARK(BM_Kette)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Baum)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Breit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
void BM_Baum_gegen_Lesen(benchmark::State& s) { Lauf_gegen_Lesen(s, last::Art::Baum); }
void BM_Breit_gegen_Lesen(benchmark::State& s) { Lauf_gegen_Lesen(s, last::Art::Breit); }
BENCHMARK(BM_Baum_gegen_Lesen)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Breit_gegen_Lesen)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_Baum_ohne_Indizes)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Breit_ohne_Indizes)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
