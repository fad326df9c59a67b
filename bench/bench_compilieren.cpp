// The compile command on a source of the full line limit (500,001 lines,
// every fifth a comment): read, digit, write and swap in the run file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gemeinsam/stille_ansicht.h"
#include "platform/skript/skript.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/zahl.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// The source is written and opened once before the loop, so each timed iteration measures only the
// compile command.
void BM_Compilieren_500001_Zeilen(benchmark::State& state) {
  const fs::path ordner =
      fs::temp_directory_path() / ("orvek_bench_compilieren_" + std::to_string(::getpid()));
  fs::create_directories(ordner);
  const std::string quelle = (ordner / "gross.wbp").string();
  {
    Satzdatei d;
    if (d.erstellen(quelle) != 0) std::abort();
    // `Zeilenlimit` lines in all: i % 5 == 4 makes every fifth a comment, and each line is padded
    // to 82 characters.
    for (int i = 0; i < Zeilenlimit; ++i) {
      const std::string z =
          i % 5 == 4 ? "K Kommentar " : "F FAKT" + Ganzzahl_text(i) + " (99) . ja";
      if (d.schreiben(i, Auffuellen(z, 82)) != 0) std::abort();
    }
  }
  // The globals are reset and Modulart set before the window is built.
  Globale_zuruecksetzen();
  Modulart = 1;
  skript::Skriptplattform sp;
  // Every yes/no question during the compile is answered yes.
  sp.standardantwort_ja_nein = plattform::ID_YES;
  test::Stille_Ansicht ansicht;
  Hauptfenster fenster(ansicht, (ordner / "orvekpro").string());
  // The queued file answer must be in place before OeffnenClick asks for a file.
  sp.dateiantworten = {quelle};
  fenster.OeffnenClick();
  if (!fenster.Wissensbasis_offen()) std::abort();
  for (auto _ : state) {
    sp.meldungen.clear();
    sp.pumpenaufrufe = 0;
    fenster.CompilierenClick();
    // A compile counts as successful only with exactly two messages, the second containing
    // "erfolgreich".
    if (sp.meldungen.size() != 2 || sp.meldungen[1].text.find("erfolgreich") == std::string::npos)
      state.SkipWithError("compile failed");
  }
  // Size of the run file the last compile left behind.
  state.counters["Bytes"] = static_cast<double>(fs::file_size(ordner / "gross.WBB"));
  // The knowledge base is closed and the globals reset before the folder is removed.
  fenster.SchliesenClick();
  Globale_zuruecksetzen();
  fs::remove_all(ordner);
}
BENCHMARK(BM_Compilieren_500001_Zeilen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
