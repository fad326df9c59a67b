// The line editor on a file at the line limit: Enter on the first line
// (every record behind it moves up by one), a search for a word that the
// file does not hold (every record is read), and the copy of a block of
// 1,000 lines near the top (every record behind it moves up by 1,000).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/zahl.h"

using namespace orvek;

namespace {

// A knowledge base of `zeilen` lines (every tenth a rule), written in one go.
std::string Datei(int zeilen) {
  const std::string pfad =
      (std::filesystem::temp_directory_path() /
       ("orvek_bench_editor_" + std::to_string(::getpid()) + "_" + std::to_string(zeilen) + ".wbp"))
          .string();
  std::vector<char> inhalt(static_cast<size_t>(zeilen) * Satzgroesse);
  for (int i = 0; i < zeilen; ++i) {
    std::string z = i % 10 == 9 ? "R REGEL" : "F FAKT (99) . wert";
    z = Auffuellen(z + Ganzzahl_text(i), 82);
    char satz[Satzgroesse];
    Satz_kodieren(z, satz);
    std::copy(satz, satz + Satzgroesse, inhalt.begin() + static_cast<ptrdiff_t>(i) * Satzgroesse);
  }
  Satzdatei d;
  if (d.erstellen(pfad) != 0 || d.schreiben_roh(0, zeilen, inhalt.data()) != 0) std::abort();
  d.schliessen();
  return pfad;
}

// Such a knowledge base open for reading and writing as Programmdatei, the
// globals and the editor reset; closed and removed again at the end.
struct Offene_Datei {
  skript::Skriptplattform sp;
  std::string pfad;
  explicit Offene_Datei(int zeilen) {
    Globale_zuruecksetzen();
    Editor_zuruecksetzen();
    pfad = Datei(zeilen);
    if (Programmdatei.oeffnen(pfad, Satzdatei::Modus::Lesen_Schreiben) != 0) std::abort();
  }
  ~Offene_Datei() {
    Programmdatei.schliessen();
    std::filesystem::remove(pfad);
    Globale_zuruecksetzen();
  }
};

void BM_Enter_auf_der_ersten_Zeile(benchmark::State& state) {
  // The insert brings the file to the line limit of 500,001 lines.
  Offene_Datei d(Zeilenlimit - 1);
  for (auto _ : state) {
    state.PauseTiming();
    Editorposition = 0;
    Zeileneditor e("/tmp/orvekpro");
    state.ResumeTiming();
    e.Taste(Editortaste::Enter);
    state.PauseTiming();
    if (Aktuelle_Zeile != 1 || !d.sp.meldungen.empty()) std::abort();
    // Back to the file as it was: the new line goes again.
    if (Programmdatei.verschieben(2, Zeilenlimit - 2, 1) != 0 ||
        Programmdatei.kuerzen(Zeilenlimit - 1) != 0)
      std::abort();
    state.ResumeTiming();
  }
  state.counters["Zeilen"] = Zeilenlimit;
}
BENCHMARK(BM_Enter_auf_der_ersten_Zeile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Suche_nach_einem_fehlenden_Wort(benchmark::State& state) {
  Offene_Datei d(Zeilenlimit);
  Editorposition = 0;
  Zeileneditor e("/tmp/orvekpro");
  for (auto _ : state) {
    d.sp.eingabeantworten = {{true, "nirgends"}};
    e.Suchen();
  }
  if (d.sp.meldungen.empty() || d.sp.meldungen.back().text != "Suchwort nicht gefunden !")
    std::abort();
  state.counters["Zeilen"] = Zeilenlimit;
}
BENCHMARK(BM_Suche_nach_einem_fehlenden_Wort)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Block_von_1000_Zeilen_oben_kopieren(benchmark::State& state) {
  constexpr int Block = 1000;
  // The copy brings the file to the line limit of 500,001 lines.
  const int zeilen = Zeilenlimit - Block;
  Offene_Datei d(zeilen);
  for (auto _ : state) {
    state.PauseTiming();
    // Lines 11 .. 1010 behind line 10.
    Editorposition = 10;
    Zeileneditor e("/tmp/orvekpro");
    e.Von_1();
    e.Editorposition_aktualisieren(Block - 1);
    e.Bis_1();
    e.Editorposition_aktualisieren(-Block);
    state.ResumeTiming();
    e.Kopieren_1();
    state.PauseTiming();
    int64_t n = 0;
    if (Programmdatei.anzahl(n) != 0 || n != Zeilenlimit || Aktuelle_Zeile != 9 + Block ||
        !d.sp.meldungen.empty())
      std::abort();
    // Back to the file as it was: the copy goes again.
    if (Programmdatei.verschieben(10 + Block, zeilen - 10, 10) != 0 ||
        Programmdatei.kuerzen(zeilen) != 0)
      std::abort();
    state.ResumeTiming();
  }
  state.counters["Zeilen"] = zeilen;
}
BENCHMARK(BM_Block_von_1000_Zeilen_oben_kopieren)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
