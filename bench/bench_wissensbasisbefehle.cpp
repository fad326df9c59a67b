// Knowledge-base file commands on a data file at the line limit: a search
// through every record without a hit (2030), a comment line inserted before
// the first record (1010, which writes every record anew), one line appended
// (1025, which writes only the new record), one record read (2000), a
// definition of 20 lines replaced near the top (1050: one scan, the 20
// records written), one line replaced (1020) at the start against at the
// end, and how often each change puts something on the disk.
//
// The program counts its fsync and fdatasync calls (schreibzaehler.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"
#include "interpreter/wissensbasisbefehle.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"
#include "gemeinsam/schreibzaehler.h"
#include "wissensbasis_laden.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

const fs::path& Ordner() {
  static const fs::path o = [] {
    fs::path p = fs::temp_directory_path() / ("orvek_bench_wb_" + std::to_string(::getpid()));
    fs::create_directories(p);
    std::atexit([] { fs::remove_all(Ordner()); });
    return p;
  }();
  return o;
}

// 600 characters: a definition of 20 part lines.
const std::string Text20 = [] {
  std::string t;
  for (int i = 0; i < 20; ++i) t += Auffuellen("Teil" + std::to_string(i), 29) + "x";
  return t;
}();

// `n` records: a comment, the definition of ++T in records 10 to 29, and
// fact lines.
void Datei_erzeugen(const std::string& name, int n) {
  Satzdatei d;
  if (d.erstellen((Ordner() / name).string()) != 0) std::abort();
  std::vector<std::string> zeilen;
  zeilen.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    zeilen.push_back(
        Auffuellen("F KUNDE" + std::to_string(i) + "  (99) . Wert" + std::to_string(i), 82));
  zeilen[0] = Auffuellen("K Daten", 82);
  const auto def = Definition_bilden(Auffuellen("++T", 30), Text20, 82);
  for (size_t i = 0; i < def.size(); ++i) zeilen[10 + i] = def[i];
  zeilen[static_cast<size_t>(n) - 1] = Auffuellen("K", 82);
  if (d.anhaengen(zeilen) != 0) std::abort();
}

// A loaded program of the one W line, with the variables of the commands.
struct Programm {
  skript::Skriptplattform plattform;
  skript::Skriptumgebung umgebung;
  std::unique_ptr<TForm5> lauf;

  Programm(const std::string& w_zeile, const std::string& datei) {
    Globale_zuruecksetzen();
    Modulart = 0;
    plattform.max_pumpenaufrufe = UINT64_MAX;
    const std::string prog = (Ordner() / "PROG.WBP").string();
    {
      Satzdatei d;
      const std::vector<std::string> z = {bench::Pruefen("K"), bench::Pruefen(w_zeile),
                                          bench::Pruefen("K")};
      if (d.erstellen(prog) != 0 || d.anhaengen(z) != 0) std::abort();
    }
    bench::Laden(prog);
    Letzte_Programmzeile = Variablen_Basis = Letzter_Eintrag;
    lauf = std::make_unique<TForm5>(umgebung);
    Setzen("DATEI", datei);
    Setzen("++WB_LESEN", "kommt nirgends vor");
    Setzen("++WB_SCHREIBEN", "++T");
    Setzen("++T", Text20);
    Nr(1);
  }
  ~Programm() { Globale_zuruecksetzen(); }
  static void Setzen(std::string_view name, std::string_view wert) {
    if (Variable_speichern(name, wert, "99", "02") < 0) std::abort();
  }
  static void Nr(int n) { Setzen("[+WBNR           ]", Zahlenform(n)); }
  bool Fehlerfrei() const { return plattform.meldungen.empty(); }
  void Lesen() {
    lauf->Aufgabenfeld[TForm5::Slot_Lesen] = 0;
    Wissensbasis_Lesen(*lauf);
  }
  void Schreiben() {
    lauf->Aufgabenfeld[TForm5::Slot_Schreiben] = 0;
    Wissensbasis_Schreiben(*lauf);
  }
};

constexpr int Saetze = 500000;

void BM_Suchen_ohne_Treffer(benchmark::State& state) {
  Datei_erzeugen("SUCHE.WBP", Saetze);
  Programm p("W DATEI (2030) (1)", "suche.wbp");
  for (auto _ : state) {
    state.PauseTiming();
    Programm::Nr(1);
    state.ResumeTiming();
    p.Lesen();
  }
  Variable_suchen("[+WBNR           ]");
  if (!p.Fehlerfrei() || Zahlenwert != Saetze) state.SkipWithError("search went wrong");
  state.counters["Saetze"] = Saetze;
}
BENCHMARK(BM_Suchen_ohne_Treffer)->Unit(benchmark::kMillisecond);

// One record read (2000), as each line of a loop of W 2000 lines does: the
// file opened, locked, read at one record and closed again, so that the
// cost of taking the lock shows.
void BM_Satz_lesen(benchmark::State& state) {
  Datei_erzeugen("SATZ.WBP", 1000);
  Programm p("W DATEI (2000) (1)", "satz.wbp");
  for (auto _ : state) p.Lesen();
  Variable_suchen("++WB_LESEN");
  if (!p.Fehlerfrei() || Rechts_kuerzen(Variablenwert) != "K Daten")
    state.SkipWithError("the read went wrong");
}
BENCHMARK(BM_Satz_lesen)->Unit(benchmark::kMicrosecond);

// Nearly every record a hit: about 500,000 elements stored.
void BM_Zaehlen_alle_Treffer(benchmark::State& state) {
  Datei_erzeugen("ZAEHLEN.WBP", Saetze);
  for (auto _ : state) {
    state.PauseTiming();
    Programm p("W DATEI (2040) (1)", "zaehlen.wbp");
    Programm::Setzen("++WB_LESEN", "kunde");
    state.ResumeTiming();
    p.Lesen();
    state.PauseTiming();
    Variable_suchen("[+WB_SUCH        ]");
    if (!p.Fehlerfrei() || Zahlenwert != Saetze - 22) state.SkipWithError("count went wrong");
    state.ResumeTiming();
  }
  state.counters["Treffer"] = Saetze - 22;
}
BENCHMARK(BM_Zaehlen_alle_Treffer)->Unit(benchmark::kMillisecond);

// Takes the line that `code` added at record `nr` out of the file of `n`
// records again; false when it is not there.
bool Zeile_herausnehmen(const std::string& name, int n, int64_t nr, const std::string& zeile) {
  Satzdatei d;
  return d.oeffnen((Ordner() / name).string(), Satzdatei::Modus::Lesen_Schreiben) == 0 &&
         d.anzahl_pruefen() == n && Rechts_kuerzen(d.lesen_pruefen(nr)) == zeile &&
         Saetze_aendern(d, {{nr, 1, {}}}) == 0;
}

// A file of state.range(0) records, one line added by `code` in each
// iteration (at record `wohin`, -1 for the end) and taken out again outside
// the measurement.
void Eine_Zeile_dazu(benchmark::State& state, const char* code, int wohin) {
  const int n = static_cast<int>(state.range(0));
  // One record fewer, so that the new line brings it to n.
  Datei_erzeugen("EINE.WBP", n - 1);
  Programm p(std::string("W DATEI (") + code + ") (1)", "eine.wbp");
  Programm::Setzen("++WB_SCHREIBEN", "k neu");
  const int64_t nr = wohin < 0 ? n - 1 : wohin;
  const std::string neue_zeile = wohin < 0 ? "K neu" : "K";
  for (auto _ : state) {
    p.Schreiben();
    state.PauseTiming();
    Programm::Nr(1);
    if (!Zeile_herausnehmen("EINE.WBP", n, nr, neue_zeile))
      state.SkipWithError("the new line went wrong");
    state.ResumeTiming();
  }
  if (!p.Fehlerfrei()) state.SkipWithError("the command reported an error");
  state.counters["Saetze"] = n;
}

// A comment line inserted before the first record (1010 at 1).
void BM_Einfuegen_am_Anfang(benchmark::State& state) { Eine_Zeile_dazu(state, "1010", 0); }
// A fixed number of iterations: taking the line out again costs more than
// the measured step.
BENCHMARK(BM_Einfuegen_am_Anfang)
    ->Arg(100000)
    ->Arg(Saetze)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// One checked line appended (1025): only the new record is written, so the
// cost does not grow with the file.
void BM_Anhaengen(benchmark::State& state) { Eine_Zeile_dazu(state, "1025", -1); }
BENCHMARK(BM_Anhaengen)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(Saetze)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Times `gemessen` against `vergleich` in pairs whose order alternates, so
// that the drift of a shared machine enters both sides; with
// `vergleich_zuerst` the first pair begins with `vergleich`. Each
// iteration's time is that of `gemessen`. The counters: the medians of
// both sides' times (NAME_ms) and of the per-pair ratios (NAME_je_GEGEN).
void Im_Wechsel_messen(benchmark::State& state, const std::string& name,
                       const std::function<double()>& gemessen, const std::string& gegen,
                       const std::function<double()>& vergleich, bool vergleich_zuerst) {
  std::vector<double> zeiten, vergleichszeiten, verhaeltnis;
  for (auto _ : state) {
    double t, v;
    if ((zeiten.size() % 2 == 0) == vergleich_zuerst) {
      v = vergleich();
      t = gemessen();
    } else {
      t = gemessen();
      v = vergleich();
    }
    state.SetIterationTime(t);
    zeiten.push_back(t);
    vergleichszeiten.push_back(v);
    verhaeltnis.push_back(t / v);
  }
  state.counters[name + "_ms"] = Median(zeiten) * 1e3;
  state.counters[gegen + "_ms"] = Median(vergleichszeiten) * 1e3;
  state.counters[name + "_je_" + gegen] = Median(verhaeltnis);
}

// The append to a file of 100,000 records against the append to one of
// 1,000, in pairs whose order alternates, so that the drift of a shared
// machine enters both sides: "Gross_je_Klein" is the median of the per-pair
// ratios, the time the large file's append.
void BM_Anhaengen_gross_gegen_klein(benchmark::State& state) {
  constexpr int Klein = 1000, Gross = 100000;
  Datei_erzeugen("KLEIN.WBP", Klein - 1);
  Datei_erzeugen("GROSS.WBP", Gross - 1);
  Programm p("W DATEI (1025) (1)", "klein.wbp");
  Programm::Setzen("++WB_SCHREIBEN", "k neu");
  auto anhaengen = [&](const char* name, const char* datei, int n) {
    Programm::Setzen("DATEI", datei);
    Programm::Nr(1);
    const auto anfang = std::chrono::steady_clock::now();
    p.Schreiben();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    if (!Zeile_herausnehmen(name, n, n - 1, "K neu")) state.SkipWithError("the new line went wrong");
    return t;
  };
  Im_Wechsel_messen(
      state, "Gross", [&] { return anhaengen("GROSS.WBP", "gross.wbp", Gross); }, "Klein",
      [&] { return anhaengen("KLEIN.WBP", "klein.wbp", Klein); }, true);
  if (!p.Fehlerfrei()) state.SkipWithError("the command reported an error");
}
BENCHMARK(BM_Anhaengen_gross_gegen_klein)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

// One line replaced (1020) at record 1 and at the last record of 100,000,
// in pairs whose order alternates: "Vorn_je_Hinten" is the median of the
// per-pair ratios, the time the replace at record 1. Each writes its one
// record, wherever it stands.
void BM_Ersetzen_vorn_gegen_hinten(benchmark::State& state) {
  constexpr int N = 100000;
  Datei_erzeugen("ZEILE.WBP", N);
  Programm p("W DATEI (1020) (1)", "zeile.wbp");
  Programm::Setzen("++WB_SCHREIBEN", "k neu");
  auto ersetzen = [&](int nr) {
    Programm::Nr(nr);
    const auto anfang = std::chrono::steady_clock::now();
    p.Schreiben();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
  };
  Im_Wechsel_messen(
      state, "Vorn", [&] { return ersetzen(1); }, "Hinten", [&] { return ersetzen(N); }, false);
  Satzdatei d;
  if (!p.Fehlerfrei() || d.oeffnen((Ordner() / "ZEILE.WBP").string(), Satzdatei::Modus::Lesen) ||
      d.anzahl_pruefen() != N || Rechts_kuerzen(d.lesen_pruefen(0)) != "K neu" ||
      Rechts_kuerzen(d.lesen_pruefen(N - 1)) != "K neu")
    state.SkipWithError("the replace went wrong");
}
BENCHMARK(BM_Ersetzen_vorn_gegen_hinten)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

// How often one change at record 1 of 100,000 records (the append at the
// end) puts something on the disk: fsync and fdatasync calls, for the
// journal, its folder and the file. The file is made anew between two
// inserts or deletes, outside the measurement.
void BM_Sicherungen_je_Aenderung(benchmark::State& state) {
  constexpr int N = 100000;
  const int code = static_cast<int>(state.range(0));
  Datei_erzeugen("SICHERN.WBP", N);
  Programm p("W DATEI (" + std::to_string(code) + ") (1)", "sichern.wbp");
  Programm::Setzen("++WB_SCHREIBEN", "k neu");
  long gesamt = 0, hoechstens = 0;
  for (auto _ : state) {
    const long vorher = test::Sicherungen;
    p.Schreiben();
    const long s = test::Sicherungen - vorher;
    state.PauseTiming();
    gesamt += s;
    hoechstens = std::max(hoechstens, s);
    Programm::Nr(1);
    if (code == 1010 || code == 1030) Datei_erzeugen("SICHERN.WBP", N);
    state.ResumeTiming();
  }
  if (!p.Fehlerfrei()) state.SkipWithError("the command reported an error");
  state.SetLabel(code == 1025   ? "anhaengen"
                 : code == 1010 ? "einfuegen"
                 : code == 1020 ? "ersetzen"
                                : "loeschen");
  state.counters["Sicherungen"] =
      static_cast<double>(gesamt) / static_cast<double>(state.iterations());
  state.counters["Hoechstens"] = static_cast<double>(hoechstens);
}
BENCHMARK(BM_Sicherungen_je_Aenderung)
    ->Arg(1025)
    ->Arg(1010)
    ->Arg(1020)
    ->Arg(1030)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_Definition_ersetzen(benchmark::State& state) {
  Datei_erzeugen("ERSETZEN.WBP", Saetze);
  Programm p("W DATEI (1050) (1)", "ersetzen.wbp");
  for (auto _ : state) p.Schreiben();
  Variable_suchen("[+WBNR           ]");
  // The new 20 lines stand where the old began: records 11 to 30.
  if (!p.Fehlerfrei() || Zahlenwert != 30) state.SkipWithError("replacement went wrong");
  state.counters["Saetze"] = Saetze;
}
BENCHMARK(BM_Definition_ersetzen)->Unit(benchmark::kMillisecond);

}  // namespace
