// Variable command "Ä": SQL statements on real SQLite files.
#include "gemeinsam/sqlite_datei.h"
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

// Message text that every failing statement in these tests must show, compared whole.
constexpr const char* Sql_Fehler = "Fehler beim ausf\xFChren der SQL-Anwei\xDFung";

// J lines that build a long text of any length from literals: "." for the
// first part, "-" for the others; no part ends in a blank, since an append
// drops the trailing blanks of what it appends to.
std::vector<std::string> Langtext(std::string_view name, std::string_view text) {
  std::vector<std::string> zeilen;
  // a is where the next piece starts. An empty text gives no lines at all, so the variable is then
  // never set.
  size_t a = 0;
  while (a < text.size()) {
    // A piece holds at most 30 characters, the width of a J operand. The inner loop then drops
    // trailing blanks but always keeps at least one character. Example: 40 characters with a blank
    // at index 29 give a first piece of 29. The second piece then starts with that blank, and an
    // append keeps leading blanks.
    size_t n = std::min<size_t>(30, text.size() - a);
    while (n > 1 && text[a + n - 1] == ' ') --n;
    std::string teil(text.substr(a, n));
    // Blanks are written as '$' in J operands.
    for (char& c : teil)
      if (c == ' ') c = '$';
    zeilen.push_back("J " + std::string(name) + (a == 0 ? " . " : " - ") + teil);
    a += n;
  }
  return zeilen;
}

// Numbers come back in this form: Zahl(4) is "(", then "4.000" brought to 16 columns by
// Rechtsbuendig, then ")".
std::string Zahl(int n) { return "(" + Rechtsbuendig(Ganzzahl_text(n) + ".000", 16) + ")"; }

class Datenbank_Lauf : public Mit_Ordner<Variablen_Test> {
 protected:
  void SetUp() override {
    Mit_Ordner::SetUp();
    // Relative database names are looked up in this folder, next to the knowledge base file.
    Folgedatei = (ordner / "WISSEN.WBP").string();
    db = (ordner / "kunden.db").string();
    // Builds the kunden table the tests read. They expect three rows with the fields name, ort,
    // umsatz and nr.
    Kundendatei(db);
  }
  // The J lines: +DB := the file name, ++SQL := the statement, then "Ä".
  void Abfrage_laden(std::string_view datei, std::string_view sql,
                     std::vector<std::string> danach = {}, int max_zeilen = 1000) {
    // The file name lines come first, then the statement lines, so both variables exist when the
    // command line runs.
    std::vector<std::string> j = Langtext("++DB", datei);
    for (auto& z : Langtext("++SQL", sql)) j.push_back(z);
    // The A operand holds the file name and the B operand holds the statement.
    j.push_back("J ++DB \xC4 ++SQL");
    for (auto& z : danach) j.push_back(z);
    V_Laden(j, max_zeilen);
  }
  std::vector<std::string> Meldungstexte() const {
    std::vector<std::string> t;
    for (const auto& m : pf->meldungen) t.push_back(m.text);
    return t;
  }
  // Counters and field variables of the stack, in the order written.
  static std::vector<std::string> Datenbanknamen() {
    std::vector<std::string> r;
    for (const auto& n : Stapelnamen())
      if (n.rfind("++DB_", 0) == 0) r.push_back(n);
    return r;
  }
  // Full path of the test file, used to read it back after a run.
  std::string db;
};

TEST_F(Datenbank_Lauf, SelectFillsCountersAndFieldVariables) {
  Abfrage_laden("kunden.db", "select name, ort, umsatz, nr from kunden order by nr",
                {"J +DANACH . ja"});
  Starten();
  // The streamed text is built only when the expectation fails, so index 0 exists then.
  EXPECT_TRUE(pf->meldungen.empty()) << Meldungstexte()[0];
  // Four fields and three records.
  EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(4));
  EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), Zahl(3));
  EXPECT_EQ(Wert("++DB_1_{1}"), "M\xFCller");
  EXPECT_EQ(Wert("++DB_2_{1}"), "K\xF6ln");
  // REAL values come back as SQLite's text for them: 12.5, and 12.0 for a whole value.
  EXPECT_EQ(Wert("++DB_3_{1}"), "12.5");
  EXPECT_EQ(Wert("++DB_3_{2}"), "12.0");
  EXPECT_EQ(Wert("++DB_2_{2}"), "");  // NULL
  EXPECT_EQ(Wert("++DB_4_{3}"), "3");
  // Values read from the file get the certainty 99.
  EXPECT_EQ(Sicherheit("++DB_4_{3}"), 99);
  // Record by record, fields in order.
  EXPECT_EQ(Datenbanknamen(),
            (std::vector<std::string>{"++DB_1_{1}1", "++DB_2_{1}1", "++DB_3_{1}1", "++DB_4_{1}1",
                                      "++DB_1_{2}1", "++DB_2_{2}1", "++DB_3_{2}1", "++DB_4_{2}1",
                                      "++DB_1_{3}1", "++DB_2_{3}1", "++DB_3_{3}1", "++DB_4_{3}1"}));
  // The line after the command still ran.
  EXPECT_EQ(Wert("+DANACH"), "ja");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Datenbank_Lauf, SelectWithoutMatchCountsFieldsOnly) {
  Abfrage_laden("kunden.db", "SELECT name, nr FROM kunden WHERE nr > 5");
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(2));
  EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), Zahl(0));
  // The field count is still set, but with no records no field variable is made.
  EXPECT_TRUE(Datenbanknamen().empty());
}

TEST_F(Datenbank_Lauf, UpdateChangesTheFileAndReadsNothing) {
  Abfrage_laden("kunden.db", "UPDATE kunden SET ort = 'M\xFCnchen' WHERE nr = 2");
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(0));
  EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), Zahl(0));
  EXPECT_TRUE(Datenbanknamen().empty());
  EXPECT_EQ(Sqlite_spalte(db, "SELECT ort FROM kunden WHERE nr = 2"),
            std::vector<std::string>{"M\xC3\xBCnchen"});
}

TEST_F(Datenbank_Lauf, LeadingBlankRunsASelectWithoutReadingRows) {
  Abfrage_laden("kunden.db", " SELECT name FROM kunden");
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  // With the leading blank the statement runs but nothing is read, so both counters are 0.
  EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(0));
  EXPECT_TRUE(Datenbanknamen().empty());
}

TEST_F(Datenbank_Lauf, FailuresShowTheMessageAndTheTaskGoesOn) {
  struct Fall {
    const char* name;
    std::string datei, sql;
  } faelle[] = {
      {"two statements", "kunden.db", "DELETE FROM kunden; DELETE FROM kunden WHERE nr = 1"},
      {"missing file", "fehlt.db", "SELECT name FROM kunden"},
      {"unknown table", "kunden.db", "SELECT x FROM gibtsnicht"},
      {"S without columns", "kunden.db", "SAVEPOINT s"},
      {"in-memory database", ":memory:", "SELECT 1"},
      {"URI name", "file:kunden.db", "SELECT name FROM kunden"},
      {"broken update", "kunden.db", "UPDATE kunden SET"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Each case gets a new run and a newly built kunden.db.
    SetUp();
    // After a query that succeeded: its counters go back to 0, its values
    // stay.
    std::vector<std::string> danach = Langtext("++DB", f.datei);
    for (auto& z : Langtext("++SQL", f.sql)) danach.push_back(z);
    danach.push_back("J ++DB \xC4 ++SQL");
    danach.push_back("J +DANACH . ja");
    Abfrage_laden("kunden.db", "SELECT nr FROM kunden", danach);
    Starten();
    ASSERT_EQ(pf->meldungen.size(), 1u);
    EXPECT_EQ(pf->meldungen[0].text, Sql_Fehler);
    EXPECT_EQ(pf->meldungen[0].titel, "Orvek");
    EXPECT_EQ(pf->meldungen[0].flags, 0u);
    EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(0));
    EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), Zahl(0));
    // The failed statement leaves the first query's three values in place.
    EXPECT_EQ(Datenbanknamen().size(), 3u);
    EXPECT_EQ(Wert("+DANACH"), "ja");
    // The file keeps all three rows, so in the two-statement case not even the first DELETE ran.
    EXPECT_EQ(Sqlite_spalte(db, "SELECT count(*) FROM kunden"), std::vector<std::string>{"3"});
    EXPECT_FALSE(std::filesystem::exists(ordner / "fehlt.db"));
    EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
  }
}

TEST_F(Datenbank_Lauf, RelativeNameIsFoundInTheKnowledgeBaseFolderWhateverItsCase) {
  // The process's current folder is not looked at.
  const auto vorher = std::filesystem::current_path();
  // The current folder moves away, so a lookup through it would miss the file.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::create_directory(ordner / "Daten");
  std::filesystem::rename(db, ordner / "Daten" / "Kunden.DB");
  Abfrage_laden("daten\\kunden.db", "SELECT count(*) FROM kunden");
  Starten();
  // Restored right after the run so later tests see the old folder.
  std::filesystem::current_path(vorher);
  EXPECT_TRUE(pf->meldungen.empty());
  // count(*) of the three rows.
  EXPECT_EQ(Wert("++DB_1_{1}"), "3");
}

TEST_F(Datenbank_Lauf, NoStatementReachesAnotherFile) {
  // A relative name in SQL would be taken from the process's current folder.
  const auto vorher = std::filesystem::current_path();
  const auto anderswo = Neuer_Ordner("orvek_sql_cwd");
  const std::string zweite = (anderswo / "zweite.db").string();
  Kundendatei(zweite);
  const struct {
    const char* name;
    std::string sql;
  } faelle[] = {
      {"vacuum into relative", "VACUUM INTO 'kopie.db'"},
      {"vacuum into absolute", "VACUUM INTO '" + (ordner / "kopie.db").string() + "'"},
      {"attach an existing file", "ATTACH '" + zweite + "' AS z"},
      {"attach a new file", "ATTACH 'neu.db' AS z"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    // A relative file named in ATTACH or VACUUM INTO would land in anderswo.
    std::filesystem::current_path(anderswo);
    Abfrage_laden("kunden.db", f.sql, {"J +DANACH . ja"});
    Starten();
    std::filesystem::current_path(vorher);
    EXPECT_EQ(Meldungstexte(), std::vector<std::string>{Sql_Fehler});
    EXPECT_EQ(Wert("+DANACH"), "ja");
    // Neither folder gains a file.
    EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"kunden.db"}));
    EXPECT_EQ(Eintragsnamen(anderswo), (std::set<std::string>{"zweite.db"}));
    // Removes any copy so the next case starts without it.
    std::filesystem::remove(anderswo / "kopie.db");
  }
  std::filesystem::remove_all(anderswo);
}

TEST_F(Datenbank_Lauf, AbsoluteNameIsUsedAsItStands) {
  // db is the full path from SetUp.
  Abfrage_laden(db, "SELECT max(nr) FROM kunden");
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("++DB_1_{1}"), "3");
}

TEST_F(Datenbank_Lauf, SmallerQueryAfterALargerOneKeepsTheOlderValues) {
  std::vector<std::string> danach;
  // There is no ++DB line here: the second statement reuses the file name still held in ++DB.
  for (auto& z : Langtext("++SQL", "SELECT nr FROM kunden WHERE nr = 2")) danach.push_back(z);
  danach.push_back("J ++DB \xC4 ++SQL");
  Abfrage_laden("kunden.db", "SELECT name, nr FROM kunden ORDER BY nr", danach);
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  // The counters describe only the second query.
  EXPECT_EQ(Wert(Klammer("+DB_ANZDBF")), Zahl(1));
  EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), Zahl(1));
  EXPECT_EQ(Wert("++DB_1_{1}"), "2");
  // Names the second query did not produce keep the first one's values.
  EXPECT_EQ(Wert("++DB_2_{1}"), "1");
  EXPECT_EQ(Wert("++DB_1_{3}"), "Schmidt");
  // 2 fields for each of 3 records from the first query, all still on the stack.
  EXPECT_EQ(Datenbanknamen().size(), 6u);
}

TEST_F(Datenbank_Lauf, LongValuesBecomeLongTexts) {
  const std::string lang(75, 'x');
  // 75 characters, more than the 30 columns of a text variable.
  Sqlite_ausfuehren(db, "UPDATE kunden SET name = '" + lang + "' WHERE nr = 1");
  Abfrage_laden("kunden.db", "SELECT name FROM kunden WHERE nr = 1");
  Starten();
  EXPECT_EQ(Wert("++DB_1_{1}"), lang);
}

TEST_F(Datenbank_Lauf, MissingOperandIsError17WithoutDatabaseAccess) {
  V_Laden({"J ++DB . kunden.db", "J ++DB \xC4 ++FEHLT", "J +DANACH . ja"});
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, "Variable nicht gefunden");
  // Neither counter is made, and the run stops before +DANACH, unlike the SQL failures above,
  // which go on.
  EXPECT_FALSE(Wert(Klammer("+DB_ANZDBF")));
  EXPECT_FALSE(Wert("+DANACH"));
}

TEST_F(Datenbank_Lauf, RowsThatDoNotFitTheStackAreError24) {
  struct Fall {
    const char* name;
    std::string sql;
    std::string anzdas;
    size_t felder;
  } faelle[] = {
      // More values than the whole stack holds: nothing is stored.
      {"too many values", "SELECT i, i FROM viele", Zahl(0), 0},
      // Fewer values, but of three parts each: the stack fills up while the
      // rows are copied, and what was stored stays.
      {"stack fills up", "SELECT printf('%075d', i) FROM viele WHERE i <= 900", Zahl(900), 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    // A table of 3000 rows numbered 1 to 3000.
    Sqlite_ausfuehren(db,
                      "CREATE TABLE viele AS WITH RECURSIVE z(i) AS (SELECT 1 UNION ALL "
                      "SELECT i + 1 FROM z WHERE i < 3000) SELECT i FROM z");
    // max_zeilen 1000 fixes the stack size for both cases.
    Abfrage_laden("kunden.db", f.sql, {"J +DANACH . ja"}, 1000);
    Starten();
    ASSERT_EQ(Titel(), std::vector<std::string>{"Wissensbasis zu gro\xDF"});
    EXPECT_EQ(Taste, 27);
    EXPECT_FALSE(Wert("+DANACH"));
    // In the second case the record counter shows all 900 rows, though not all of them were
    // stored.
    EXPECT_EQ(Wert(Klammer("+DB_ANZDAS")), f.anzdas);
    const size_t gespeichert = Datenbanknamen().size();
    // anzdas picks the case: either nothing stored or only part of it.
    if (f.anzdas == Zahl(0)) {
      EXPECT_EQ(gespeichert, 0u);
    } else {
      EXPECT_GT(gespeichert, 100u);
      // There are fewer variables than three parts for each of the 900 rows, so the copy stopped
      // part way.
      EXPECT_LT(gespeichert, 900u * 3);
      // printf('%075d', 1) pads 1 with 74 zeros to 75 characters.
      EXPECT_EQ(Wert("++DB_1_{1}"), std::string(74, '0') + "1");
    }
  }
}

}  // namespace
}  // namespace orvek::test
