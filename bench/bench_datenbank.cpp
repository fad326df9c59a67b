// The J operation "Ä" reading 10,000 rows of 5 columns from a SQLite file
// into 50,000 long-text variables: into an empty stack (Erste) and once more
// over the variables of the same query (Wiederholt).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "interpreter/aufgaben.h"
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
using bench::Pruefen;

// Rows in the table; with five columns a query stores Zeilen x 5 values, which is what
// SetItemsProcessed counts.
constexpr int Zeilen = 10000;

// Fixture shared by both benchmarks: a SQLite file, a three-line knowledge base with the J line,
// the loaded base, the two stored variables and the run object.
struct Umgebung {
  std::filesystem::path ordner;
  std::string wissensbasis;
  skript::Skriptplattform plattform;
  skript::Skriptumgebung fenster;
  std::unique_ptr<TForm5> lauf;
  int basis = 0;

  Umgebung() {
    ordner =
        std::filesystem::temp_directory_path() / ("orvek_bench_sql_" + std::to_string(::getpid()));
    std::filesystem::create_directories(ordner);
    const std::string db = (ordner / "daten.db").string();
    // An old file from the same process id would make CREATE TABLE fail.
    std::filesystem::remove(db);
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    // The recursive query counts i from 1 to Zeilen and inserts one row per i, with notiz always
    // NULL.
    const std::string sql =
        "CREATE TABLE t (name TEXT, ort TEXT, betrag REAL, nr INTEGER, notiz TEXT);"
        "INSERT INTO t WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM z WHERE i < " +
        std::to_string(Zeilen) +
        ") SELECT 'Kunde ' || i, 'Ort ' || (i % 97), i * 1.25, i, NULL FROM z;";
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("fixture");
    sqlite3_close(h);

    wissensbasis = (ordner / "WISSEN.WBP").string();
    Satzdatei d;
    d.erstellen(wissensbasis);
    int64_t i = 0;
    for (const char* q : {"K", "J ++DB \xC4 ++SQL", "K"}) d.schreiben(i++, Pruefen(q));
    d.schliessen();

    bench::Laden(wissensbasis);
    // Both are set to the last entry after loading and before the variables are stored.
    Letzte_Programmzeile = Letzter_Eintrag;
    Variablen_Basis = Letzter_Eintrag;
    Taste = 32;
    lauf = std::make_unique<TForm5>(fenster);
    Variable_speichern("++DB", "daten.db", "99", "02");
    Variable_speichern("++SQL", "SELECT name, ort, betrag, nr, notiz FROM t", "99", "02");
    // Last entry after the two variables; BM_Abfrage_Erste cuts the entries at basis + 1 before
    // each query, so it starts from an empty stack above them.
    basis = Letzter_Eintrag;
    lauf->Aufgabenfeld[TForm5::Slot_V] = 0;
  }
  // lauf is released before the globals are reset, and the folder goes last.
  ~Umgebung() {
    lauf.reset();
    Globale_zuruecksetzen();
    std::filesystem::remove_all(ordner);
  }
  // Runs the J line through Variablenbefehl; any message, or a missing ++DB_5_{10000}, throws.
  void Abfrage() {
    Variablenbefehl(*lauf);
    if (!plattform.meldungen.empty() || !Variable_suchen("++DB_5_{10000}"))
      throw std::runtime_error("query failed");
  }
};

// The cut runs untimed, so only the query is measured.
void BM_Abfrage_Erste(benchmark::State& state) {
  Umgebung u;
  for (auto _ : state) {
    state.PauseTiming();
    Eintraege_kuerzen(u.basis + 1);
    state.ResumeTiming();
    u.Abfrage();
  }
  state.SetItemsProcessed(state.iterations() * Zeilen * 5);
}
BENCHMARK(BM_Abfrage_Erste)->Unit(benchmark::kMillisecond);

// One untimed query first, so every timed one writes over the variables of the same query.
void BM_Abfrage_Wiederholt(benchmark::State& state) {
  Umgebung u;
  u.Abfrage();
  for (auto _ : state) u.Abfrage();
  state.SetItemsProcessed(state.iterations() * Zeilen * 5);
}
BENCHMARK(BM_Abfrage_Wiederholt)->Unit(benchmark::kMillisecond);

}  // namespace
