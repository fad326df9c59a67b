/*
 * Tests of loading a knowledge-base file into the global record array and of writing single
 * records into it. Each load follows one order: write the file, open it as Programmdatei, set
 * Max_Zeilen, call Wissensbasis_laden, close the file. The tests then check the shared globals
 * this sets: Feldgroesse, Wissensbasis_Feld, Letzter_Eintrag, Regelanzahl and Regelindex.
 * Eintrag_schreiben, Eintraege_kuerzen and Wissensbasis_freigeben then act on that same state. The
 * fixture resets the globals before and after each test, and loops that load more than once
 * release the array between rounds.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "store/globale.h"
#include "store/wissensbasis.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

// With Max_Zeilen 7 the array holds 2 * 7 + 1 = 15 records even though no line is read.
// Letzter_Eintrag -1 marks an array with no line in it, and the rule index still has ten slots,
// all zero.
TEST_F(Wb_Test, Leere_Datei) {
  Laden({}, 7);
  EXPECT_EQ(Feldgroesse, 15);
  EXPECT_EQ(Wissensbasis_Feld.size(), 15u);
  EXPECT_EQ(Letzter_Eintrag, -1);
  EXPECT_EQ(Regelanzahl, 0);
  EXPECT_EQ(Regelindex, std::vector<int>(10, 0));
}

// Only lines beginning with an upper-case R count as rules. Slot 0 of Regelindex stays 0 and rules
// are numbered from 1: rule 1 is at record 1 and rule 2 at record 4. The lower-case line is stored
// unchanged, and record 6, just past the last line, is empty. With two rules the index has twelve
// slots, ten more than the rule count, as in the empty-file test.
TEST_F(Wb_Test, Regelindex_nur_fuer_grosses_R) {
  Laden({"F A", "R REGEL1", "r klein", "U X", "R REGEL2", "K"});
  EXPECT_EQ(Letzter_Eintrag, 5);
  EXPECT_EQ(Regelanzahl, 2);
  ASSERT_EQ(Regelindex.size(), 12u);
  EXPECT_EQ(Regelindex[0], 0);
  EXPECT_EQ(Regelindex[1], 1);
  EXPECT_EQ(Regelindex[2], 4);
  for (size_t k = 3; k < 12; ++k) EXPECT_EQ(Regelindex[k], 0) << k;
  EXPECT_EQ(Wissensbasis_Feld[2], "r klein");
  EXPECT_EQ(Wissensbasis_Feld[6], "");
}

TEST_F(Wb_Test, Drei_Zeilen_mit_einer_Regel_in_der_Mitte) {
  Laden({"F A", "R B", "K"});
  EXPECT_EQ(Regelanzahl, 1);
  EXPECT_EQ(Regelindex[1], 1);
}

// A line is a rule when i % 1000 == 999, so the rules are at 999, 1999, …, 8999: nine rules, the
// last at record 8999. Record 4096 and the last record show that lines far past the start of the
// file arrive intact.
TEST_F(Wb_Test, Laedt_mehr_Saetze_als_ein_Leseblock_fasst) {
  std::vector<std::string> zeilen;
  for (int i = 0; i < 9000; ++i) zeilen.push_back(i % 1000 == 999 ? "R " + std::to_string(i) : "F " + std::to_string(i));
  Laden(zeilen, 9000);
  EXPECT_EQ(Letzter_Eintrag, 8999);
  EXPECT_EQ(Regelanzahl, 9);
  EXPECT_EQ(Regelindex[9], 8999);
  EXPECT_EQ(Wissensbasis_Feld[4096], "F 4096");
  EXPECT_EQ(Wissensbasis_Feld[8999], "R 8999");
}

namespace {
// The file is mapped into this process (by the memory map's own account).
bool Eingeblendet(const std::string& pfad) {
  // Each line of /proc/self/maps ends with the path of the mapped file, so a suffix match on the
  // canonical path finds a mapping of this file. canonical needs the file to exist, which holds
  // here because the test calls this straight after loading.
  std::ifstream karte("/proc/self/maps");
  const std::string name = std::filesystem::canonical(pfad).string();
  for (std::string zeile; std::getline(karte, zeile);)
    if (zeile.size() >= name.size() && zeile.compare(zeile.size() - name.size(), name.size(), name) == 0)
      return true;
  return false;
}
}  // namespace

// Each record is 84 bytes: a length byte, then up to 83 characters. The file is built by hand,
// bypassing the helper, to test how the loader treats damaged records.
TEST_F(Wb_Test, Beschaedigte_Saetze_wie_beim_Lesen_einer_Datei) {
  // Length byte 200 reads as 83; bytes after the length do not count; a
  // partial last record is no line.
  std::string erster(84, 'x');
  // The length byte 200 exceeds 83, so the line is cut to all 83 characters that follow.
  erster[0] = static_cast<char>(200);
  std::string zweiter(84, 'y');
  // Length 2 keeps only "yy" of the 83 y's that follow.
  zweiter[0] = 2;
  // The loop runs twice, once with a tiny file and once with a file of 2000 records.
  for (const int zeilen : {2, 2000}) {
    SCOPED_TRACE(zeilen);
    std::string bytes;
    // Even records get the x pattern and odd ones the y pattern, so with an even count the last
    // full record is a y record and the one before it is an x record.
    for (int i = 0; i < zeilen; ++i) bytes += i % 2 ? zweiter : erster;
    // The 9-byte tail "R partial" is shorter than a record. It must be ignored, and the check on
    // Regelanzahl shows it adds no rule. The truncating open lets the second round replace the
    // first file.
    std::ofstream(datei, std::ios::binary | std::ios::trunc) << bytes + "R partial";
    ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
    // 20000 allowed lines leaves room for both 2 and 2000 records.
    Max_Zeilen = 20000;
    Wissensbasis_laden();
    Programmdatei.schliessen();
    EXPECT_EQ(Letzter_Eintrag, zeilen - 1);
    EXPECT_EQ(Wissensbasis_Feld[zeilen - 2], std::string(83, 'x'));
    EXPECT_EQ(Wissensbasis_Feld[zeilen - 1], "yy");
    // Index zeilen is the first record past the loaded lines.
    EXPECT_EQ(Wissensbasis_Feld[zeilen], "");
    EXPECT_EQ(Regelanzahl, 0);
    // The record behind the last line is empty storage for the stack.
    EXPECT_TRUE(Eintrag_schreiben("NEU", zeilen));
    EXPECT_EQ(Wissensbasis_Feld[zeilen], "NEU");
    // The array is released so the next round starts from a fresh load.
    Wissensbasis_freigeben();
  }
}

// The loader reads the lines into the array: whatever another program then
// does to the file, the loaded lines stay as they were, and the process
// neither maps the file nor dies of its cut.
TEST_F(Wb_Test, Geladene_Zeilen_bleiben_was_andere_mit_der_Datei_tun) {
  // Each case changes the file in a child process after the parent has loaded it.
  struct Fall {
    const char* titel;
    std::function<bool()> aendern;  // run by another process
  };
  const Fall faelle[] = {
      {"ein Byte in Zeile 2",
       [&] {
         std::fstream f(datei, std::ios::in | std::ios::out | std::ios::binary);
         // Byte 87 is byte 3 of the second 84-byte record, inside the line "R B".
         f.seekp(84 + 3);
         f.put('X');
         return static_cast<bool>(f.flush());
       }},
      {"angehaengt", [&] { return ::truncate(datei.c_str(), 84 * 2500) == 0; }},
      {"gekuerzt", [&] { return ::truncate(datei.c_str(), 84 * 10 + 5) == 0; }},
      {"geleert", [&] { return ::truncate(datei.c_str(), 0) == 0; }},
  };
  // There are 2000 lines, with a rule at record 1 and a comment as the last line, so the checks
  // below can tell the first, a middle and the last line apart.
  std::vector<std::string> zeilen(2000, "F A");
  zeilen[1] = "R B";
  zeilen.back() = "K";
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.titel);
    // Laden rewrites the file before loading, so each case starts from the same 2000 lines even
    // after the previous case damaged the file.
    Laden(zeilen, 20000);
    EXPECT_FALSE(Eingeblendet(datei));
    // The child only changes the file and leaves with _exit, which skips the test framework's exit
    // handlers in the forked copy. Exit code 2 reports that the change itself failed.
    const pid_t kind = ::fork();
    if (kind == 0) ::_exit(f.aendern() ? 0 : 2);
    int status = 0;
    // The parent waits until the change is complete before it checks the array, so every check
    // sees the file already altered.
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The array still shows the loaded lines after each change: record 11 lies past a cut to ten
    // records, and record 2000 stays empty even though the file grew to 2500 records.
    EXPECT_EQ(Letzter_Eintrag, 1999);
    EXPECT_EQ(Wissensbasis_Feld[0], "F A");
    EXPECT_EQ(Wissensbasis_Feld[1], "R B");
    EXPECT_EQ(Wissensbasis_Feld[11], "F A");
    EXPECT_EQ(Wissensbasis_Feld[1998], "F A");
    EXPECT_EQ(Wissensbasis_Feld[1999], "K");
    EXPECT_EQ(Wissensbasis_Feld[2000], "");
    // The array is released so the next case's load starts fresh.
    Wissensbasis_freigeben();
  }
}

// The first load leaves one line in the array. The second file has four lines, one more than the
// new limit of three.
TEST_F(Wb_Test, Zu_grosse_Datei_wird_nicht_geladen) {
  Laden({"F ALT"}, 5);
  test::Datei_schreiben(datei, {"F 1", "F 2", "F 3", "K"});
  ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
  Max_Zeilen = 3;
  // The limit check runs before the old array is replaced, so the failing load leaves the old line
  // and Letzter_Eintrag 0 in place.
  EXPECT_THROW(Wissensbasis_laden(), Wissensbasis_zu_gross);
  // Nothing of the new file arrived.
  EXPECT_EQ(Letzter_Eintrag, 0);
  EXPECT_EQ(Wissensbasis_Feld[0], "F ALT");
  // Exactly Max_Zeilen lines load.
  Max_Zeilen = 4;
  // The same open file is loaded again with a limit of exactly four, which succeeds. The array
  // then has 2 * 4 + 1 = 9 records.
  Wissensbasis_laden();
  EXPECT_EQ(Letzter_Eintrag, 3);
  EXPECT_EQ(Feldgroesse, 9);
}

TEST_F(Wb_Test, Ohne_offene_Datei_ein_Ein_Ausgabe_Fehler) {
  // With no file open, loading throws, and the array stays as empty as the reset in SetUp left it.
  EXPECT_THROW(Wissensbasis_laden(), Ein_Ausgabe_Fehler);
  EXPECT_TRUE(Wissensbasis_Feld.empty());
}

TEST_F(Wb_Test, Feldgroesse_aus_dem_Zeilenlimit) {
  // After the reset, Max_Zeilen is Zeilenlimit. The expected size of 1000003 = 2 * 500001 + 1
  // records follows from that limit.
  EXPECT_EQ(Max_Zeilen, Zeilenlimit);
  test::Datei_schreiben(datei, {"K"});
  ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
  Wissensbasis_laden();
  EXPECT_EQ(Feldgroesse, 1000003);
  EXPECT_EQ(Wissensbasis_Feld.size(), 1000003u);
  // The last index that can be written is Feldgroesse - 1; one past it is refused.
  EXPECT_TRUE(Eintrag_schreiben("X", 1000002));
  EXPECT_FALSE(Eintrag_schreiben("X", 1000003));
}

// Releasing frees the storage but keeps the boundary globals, so a test that reloads must set them
// again itself.
TEST_F(Wb_Test, Freigeben_laesst_die_Grenzen_stehen) {
  Laden({"R A", "K"});
  Variablen_Basis = 1;
  Wissensbasis_freigeben();
  EXPECT_TRUE(Wissensbasis_Feld.empty());
  EXPECT_TRUE(Regelindex.empty());
  EXPECT_EQ(Letzter_Eintrag, 1);
  EXPECT_EQ(Variablen_Basis, 1);
  // Nothing can be written into a released array.
  EXPECT_FALSE(Eintrag_schreiben("X", 0));
  EXPECT_EQ(Letzter_Eintrag, 1);
}

TEST_F(Wb_Test, Eintrag_schreiben_und_Letzter_Eintrag) {
  // Two lines with Max_Zeilen 2 give 5 records, indices 0 to 4, and Letzter_Eintrag 1.
  Laden({"F A", "K"}, 2);  // 5 records
  struct Fall {
    int index;
    bool geschrieben;
    int letzter_danach;
  };
  const Fall faelle[] = {
      {2, true, 2},    // at the top + 1: raised by one
      {1, true, 2},    // below: unchanged
      {2, true, 2},    // at the top: unchanged
      {4, true, 3},    // beyond the top + 1: still raised by exactly one
      {5, false, 3},   // past the array
      {-1, false, 3},  // before it
  };
  // The cases run in order against one array, so each case starts from the previous case's
  // Letzter_Eintrag. Writing at 4 with the top at 2 raises the top only to 3, not to 4.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.index);
    EXPECT_EQ(Eintrag_schreiben("NEU", f.index), f.geschrieben);
    EXPECT_EQ(Letzter_Eintrag, f.letzter_danach);
    if (f.geschrieben) {
      EXPECT_EQ(Wissensbasis_Feld[f.index], "NEU");
    }
  }
}

TEST_F(Wb_Test, Eintrag_schreiben_kuerzt_und_nimmt_eigene_Elemente) {
  Laden({"F A", "K"}, 2);
  // 90 characters are cut to the 83 a record holds.
  EXPECT_TRUE(Eintrag_schreiben(std::string(90, 'z'), 2));
  EXPECT_EQ(Wissensbasis_Feld[2], std::string(83, 'z'));
  // A record of the array itself, written one place up.
  EXPECT_TRUE(Eintrag_schreiben(Wissensbasis_Feld[0], 3));
  EXPECT_EQ(Wissensbasis_Feld[3], "F A");
}

TEST_F(Wb_Test, Eintraege_kuerzen) {
  Laden({"A", "B", "C", "D"});
  // Cutting at 2 keeps records 0 and 1, so Letzter_Eintrag becomes 1 and the next write at 2
  // raises it again.
  Eintraege_kuerzen(2);
  EXPECT_EQ(Letzter_Eintrag, 1);
  EXPECT_TRUE(Eintrag_schreiben("E", 2));
  EXPECT_EQ(Letzter_Eintrag, 2);
  EXPECT_EQ(Wissensbasis_Feld[2], "E");
  // A cut above the top drops nothing and raises nothing.
  Eintraege_kuerzen(10);
  EXPECT_EQ(Letzter_Eintrag, 2);
  Eintraege_kuerzen(0);
  EXPECT_EQ(Letzter_Eintrag, -1);
}

namespace {
// The padded marker fills the store slots so that any slot a write touched no longer matches it.
std::string Leer() { return Auffuellen("Leer", 82); }
}  // namespace

// A write is recorded in Letzte_Speicherungen only with Modulart 1 and a nonzero Variablen_Basis.
// Each case changes one of the two against the recorded first case.
TEST_F(Wb_Test, Speicherungen_nur_im_Lauf_des_Programmiermoduls) {
  struct Fall {
    const char* name;
    int modulart;
    int basis;
    bool aufgezeichnet;
  };
  const Fall faelle[] = {
      {"Programmiermodul im Lauf", 1, 1, true},
      {"Benutzermodul", 0, 1, false},
      {"vor dem Einrichten", 1, 0, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Laden({"F A", "K"});
    // Slots are numbered from 1 to Anzahl_Speicherungen; each one is reset so that a record left
    // by an earlier case cannot pass the test.
    for (size_t k = 1; k <= Anzahl_Speicherungen; ++k) Letzte_Speicherungen[k] = Leer();
    Modulart = f.modulart;
    Variablen_Basis = f.basis;
    ASSERT_TRUE(Eintrag_schreiben("EINTRAG", 2));
    // Slot 1 takes the newest write, and slot 2 keeps the marker after a single write.
    EXPECT_EQ(Letzte_Speicherungen[1], f.aufgezeichnet ? "EINTRAG" : Leer());
    EXPECT_EQ(Letzte_Speicherungen[2], Leer());
  }
}

TEST_F(Wb_Test, Nach_25_Schreibvorgaengen_die_letzten_20) {
  Laden({"F A", "K"});
  Variablen_Basis = 1;
  // Each write goes to one record above the top, so the top rises by one per write.
  for (int i = 1; i <= 25; ++i) ASSERT_TRUE(Eintrag_schreiben("E" + std::to_string(i), Letzter_Eintrag + 1));
  // Slot k holds write 26 - k. Slot 1 holds E25, the newest, and the oldest writes are dropped
  // once all slots are full.
  for (int k = 1; k <= Anzahl_Speicherungen; ++k)
    EXPECT_EQ(Letzte_Speicherungen[static_cast<size_t>(k)], "E" + std::to_string(26 - k)) << k;
}

TEST_F(Wb_Test, Zuruecksetzen_der_Globalen) {
  Laden({"R A"});
  Max_Zeilen = 3;
  Druckzeilen = 5;
  Fehler_Code = 7;
  Modulart = 0;
  // The reset releases the array, returns Max_Zeilen to Zeilenlimit, Druckzeilen to -1 and
  // Fehler_Code to 0. It sets Letzter_Eintrag to 0, not to the -1 an empty load gives, and leaves
  // Modulart alone.
  Globale_zuruecksetzen();
  EXPECT_TRUE(Wissensbasis_Feld.empty());
  EXPECT_EQ(Max_Zeilen, Zeilenlimit);
  EXPECT_EQ(Druckzeilen, -1);
  EXPECT_EQ(Fehler_Code, 0);
  EXPECT_EQ(Letzter_Eintrag, 0);
  EXPECT_EQ(Modulart, 0);  // fixed per program, not part of the reset
}
