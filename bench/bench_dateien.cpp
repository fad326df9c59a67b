// File commands of J lines through a whole run: "/" deleting by mask in a
// folder of 10,000 files (arg 0: "*.txt", half of them; arg 1: "*.*", all),
// and "2" loading a 1 MiB text file into a long text and loading it again
// over the stored value.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "wissensbasis_laden.h"

namespace {

using namespace orvek;
using bench::Laden;
using bench::Pruefen;
namespace fs = std::filesystem;

fs::path Neuer_Ordner() {
  std::string muster = (fs::temp_directory_path() / "orvek_bench_dateien_XXXXXX").string();
  if (!::mkdtemp(muster.data())) throw std::runtime_error("mkdtemp");
  return muster;
}

// A knowledge base whose rule runs the J lines `j` in its V task.
std::string Basis_schreiben(const fs::path& ordner, const std::vector<std::string>& j) {
  const std::string datei = (ordner / "wb.wbp").string();
  Satzdatei d;
  if (d.erstellen(datei) != 0) throw std::runtime_error("cannot create " + datei);
  int64_t i = 0;
  for (const char* q : {"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja",
                        "R ZIEL . fertig", "U A (99) . ja", "V A . ja"})
    d.schreiben(i++, Pruefen(q));
  for (const auto& q : j) d.schreiben(i++, Pruefen(q));
  d.schreiben(i++, Pruefen("K ende"));
  d.schliessen();
  return datei;
}

// The rest of an iteration paused by its caller: `datei` loaded afresh, its
// run timed, then `nachher` untimed; a message shown skips the benchmark.
void Lauf_messen(benchmark::State& state, const skript::Skriptplattform& plattform,
                 const std::string& datei, const std::function<void()>& nachher) {
  Laden(datei);
  skript::Skriptumgebung umgebung;
  TForm5 lauf(umgebung);
  state.ResumeTiming();
  lauf.Starte();
  state.PauseTiming();
  nachher();
  if (!plattform.meldungen.empty()) state.SkipWithError("a message was shown");
  state.ResumeTiming();
}

void BM_Maske_loeschen(benchmark::State& state) {
  const fs::path ordner = Neuer_Ordner();
  const fs::path daten = ordner / "daten";
  const std::string maske = state.range(0) == 0 ? "*.txt" : "*.*";
  const std::string datei = Basis_schreiben(ordner, {"J +M . daten\\" + maske, "J +M / +M"});
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  size_t geloescht = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(daten);
    fs::create_directory(daten);
    for (int k = 0; k < 10000; ++k)
      std::ofstream(daten / ("Datei_" + std::to_string(k) + (k % 2 ? ".txt" : ".doc"))) << "x";
    Lauf_messen(state, plattform, datei, [&] {
      geloescht = 10000 - static_cast<size_t>(std::distance(fs::directory_iterator(daten),
                                                             fs::directory_iterator()));
    });
  }
  state.counters["geloescht"] = static_cast<double>(geloescht);
  fs::remove_all(ordner);
}
BENCHMARK(BM_Maske_loeschen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Textdatei_laden(benchmark::State& state) {
  const fs::path ordner = Neuer_Ordner();
  {
    std::string text;
    while (text.size() < (1u << 20)) text += "Zeile " + std::to_string(text.size()) + " Gr\xC3\xBC\xC3\x9F" "e\n";
    text.resize(1u << 20);
    text.back() = '\n';
    std::ofstream(ordner / "gross.txt", std::ios::binary) << text;
  }
  const std::string datei =
      Basis_schreiben(ordner, {"J ++N . gross.txt", "J ++N 2 ++R", "J ++N 2 ++R"});
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  for (auto _ : state) {
    state.PauseTiming();
    Lauf_messen(state, plattform, datei, [&] {
      if (!Variable_suchen("++R") || Variablenwert.size() < 1000000)
        state.SkipWithError("the text was not stored");
    });
  }
  fs::remove_all(ordner);
}
BENCHMARK(BM_Textdatei_laden)->Unit(benchmark::kMillisecond);

}  // namespace
