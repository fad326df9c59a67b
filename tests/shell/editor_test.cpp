// The line editor without a window: display, moves, commit, insert, ways
// out, filler characters, search, help and stores, on real files.
#include "shell/editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/skript/skript.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"

using namespace orvek;
namespace fs = std::filesystem;
using test::Datei_schreiben;
using test::Laufform;

namespace {

// The exact text the tests expect whenever the checker refuses an edited line; several tests
// compare messages against it.
const std::string Fehlerhaft = "Ihre Programmzeile ist Fehlerhaft";

// Each helper reads back what the editor did: Bytes gives the raw file for byte-for-byte
// before/after checks, Saetze gives the stored records and Letzte_Meldung gives the newest
// message.
class Editor_Test : public test::Editor_Programm_Test {
 protected:
  std::string Bytes() const { return test::Dateiinhalt(datei); }
  // Reads the record count, then every record by index from 0. EXPECT rather than ASSERT is used,
  // so a failed read is reported but the vector is still returned with that entry as it was left.
  std::vector<std::string> Saetze() const {
    int64_t n = 0;
    EXPECT_EQ(Programmdatei.anzahl(n), 0);
    std::vector<std::string> z(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) EXPECT_EQ(Programmdatei.lesen(i, z[static_cast<size_t>(i)]), 0);
    return z;
  }
  std::string Letzte_Meldung() const {
    // An empty string when no message was shown, so a comparison against a message text fails
    // cleanly instead of calling back() on an empty vector.
    return sp.meldungen.empty() ? std::string() : sp.meldungen.back().text;
  }
};

}  // namespace

// ============================================================ opening and display

TEST_F(Editor_Test, Oeffnet_an_der_Editorposition_hoechstens_auf_der_letzten_Zeile) {
  // Twenty records, where record i holds "K i+1" as the Feldtext check below shows; the scroll
  // range therefore ends at index 19.
  Oeffnen(Nummeriert(20));
  struct Fall {
    int position, zeile;
  } faelle[] = {{0, 0}, {12, 12}, {19, 19}, {20, 19}, {5000, 19}};
  // A fresh editor per case, because the clamp happens on opening: positions 20 and 5000 both land
  // on 19, the last index, and the scroll position follows the clamped line.
  for (const auto& f : faelle) {
    Editorposition = f.position;
    Zeileneditor e(programm);
    EXPECT_EQ(Aktuelle_Zeile, f.zeile) << f.position;
    EXPECT_EQ(e.Feldtext(), "K " + std::to_string(f.zeile + 1));
    EXPECT_FALSE(e.Geaendert());
    EXPECT_EQ(e.Anzeige().rollbereich_bis, 19);
    EXPECT_EQ(e.Anzeige().rollposition, f.zeile);
  }
}

// Opening resets the block marks, stores 2 and 3 and the search text, whatever an earlier session
// left in them.
TEST_F(Editor_Test, Oeffnen_leert_Marken_Ablagen_und_Suchtext) {
  Oeffnen(Nummeriert(3));
  Block_Von = 1;
  Block_Bis = 2;
  Ablage_2 = "A";
  Ablage_3 = "B";
  Zeileneditor e(programm);
  // -100 is the value both marks take when nothing is marked; the half-marked case in the display
  // test sets it by hand.
  EXPECT_EQ(Block_Von, -100);
  EXPECT_EQ(Block_Bis, -100);
  EXPECT_EQ(Ablage_2, "");
  EXPECT_EQ(Ablage_3, "");
  EXPECT_EQ(e.Suchtext(), "");
  // The unmarked state: insert, transfer and "Von"; no continued search.
  EXPECT_EQ(e.Knoepfe(),
            (Editorknoepfe{true, false, false, false, true, false, true, false, false, false}));
}

TEST_F(Editor_Test, Zeilen_Nummer_und_Farben) {
  // Three records: a short one, one with a tab and CR LF inside, and one padded to 83 characters
  // to test the cut.
  Oeffnen({"K erste", "K mit\ttab und\r\nzeilenende", Auffuellen("K lang", 83)});
  Zeileneditor e(programm);
  const auto& a = e.Anzeige();
  // On the first line the seven labels above are blank.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(a.zeilen[static_cast<size_t>(i)], std::string(83, ' '));
  // Row 7 shows the record after the current one. Tab, CR and LF each become "#", and the row ends
  // in one blank rather than being padded to 83.
  EXPECT_EQ(a.zeilen[7], "K mit#tab und##zeilenende ");
  // At most 82 characters of a record, then a blank.
  EXPECT_EQ(a.zeilen[8], Auffuellen("K lang", 82) + " ");
  // No record 2 exists, so this row is 83 blanks.
  EXPECT_EQ(a.zeilen[9], std::string(83, ' '));
  // The 1-based line number, right-aligned in six columns after "Zeile = "; the six-digit test
  // below fills them all.
  EXPECT_EQ(a.zeilenanzeige, "Zeile =      1");

  // Labels of a marked block are red, the current line included.
  Block_Von = 0;
  Block_Bis = 1;
  e.Programmzeilen_aktualisieren();
  EXPECT_TRUE(a.feld_rot);
  EXPECT_TRUE(a.rot[7]);
  EXPECT_FALSE(a.rot[8]);
  EXPECT_FALSE(a.rot[6]);
  EXPECT_EQ(e.Knoepfe(),
            (Editorknoepfe{false, true, true, true, true, true, false, false, true, false}));
  // Half-marked: nothing red.
  Block_Bis = -100;
  e.Programmzeilen_aktualisieren();
  EXPECT_FALSE(a.feld_rot);
  EXPECT_EQ(e.Knoepfe(),
            (Editorknoepfe{true, false, false, false, true, false, false, true, false, false}));
}

TEST_F(Editor_Test, Zeilenanzeige_sechsstellig) {
  // A file of 123456 empty records.
  { std::ofstream f(datei, std::ios::binary); }
  // The file is first truncated to zero length, then grown to 123456 whole records, all zero
  // bytes, and only then opened for reading and writing.
  fs::resize_file(datei, 123456u * Satzgroesse);
  ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen_Schreiben), 0);
  // The last index, so the display shows 123456, six digits with no leading blank.
  Editorposition = 123455;
  Zeileneditor e(programm);
  EXPECT_EQ(e.Anzeige().zeilenanzeige, "Zeile = 123456");
  // The labels below the last line are blank.
  EXPECT_EQ(e.Anzeige().zeilen[7], std::string(83, ' '));
}

// Both dimensions count: a width or height under a threshold keeps the lower class. So 3000x500 is
// class 1 and 1600x1199 stays 4, while 1600x1200 reaches 5.
TEST(Editormass, Bildschirmklassen) {
  struct Fall {
    int breite, hoehe;
    Editormass mass;
  } faelle[] = {
      {640, 480, {1, 650, 420, 9700}},    {800, 599, {1, 650, 420, 9700}},
      {800, 600, {2, 650, 400, 11440}},   {1024, 767, {2, 650, 400, 11440}},
      {1024, 768, {3, 650, 400, 14286}},  {1280, 960, {4, 650, 400, 19000}},
      {1600, 1199, {4, 650, 400, 19000}}, {1600, 1200, {5, 650, 400, 19000}},
      {3840, 2160, {5, 650, 400, 19000}}, {3000, 500, {1, 650, 420, 9700}},
  };
  // The streamed size names the failing case in the test output.
  for (const auto& f : faelle)
    EXPECT_EQ(Editormass_fuer(f.breite, f.hoehe), f.mass) << f.breite << "x" << f.hoehe;
}

// ============================================================ commit

TEST_F(Editor_Test, Jeder_uebernehmende_Befehl_scheitert_an_einer_fehlerhaften_Zeile) {
  std::vector<std::string> zeilen;
  for (int i = 1; i <= 20; ++i) zeilen.push_back(i % 6 == 0 ? "P Teil" : "K " + std::to_string(i));
  Oeffnen(zeilen);
  struct Fall {
    const char* name;
    std::function<void(Zeileneditor&)> befehl;
    std::function<void(Zeileneditor&)> vorher = nullptr;  // before the line is edited
  } faelle[] = {
      {"Hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Hoch); }},
      {"Runter", [](Zeileneditor& e) { e.Taste(Editortaste::Runter); }},
      {"Bild hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_hoch); }},
      {"Bild runter", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_runter); }},
      {"Enter", [](Zeileneditor& e) { e.Taste(Editortaste::Enter); }},
      {"Rad runter", [](Zeileneditor& e) { e.Rad(-120); }},
      {"Rad hoch", [](Zeileneditor& e) { e.Rad(120); }},
      {"Rollbalken", [](Zeileneditor& e) { EXPECT_FALSE(e.Rollen(2)); }},
      {"Zeile oben", [](Zeileneditor& e) { e.Zeile_geklickt(-3); }},
      {"Zeile unten", [](Zeileneditor& e) { e.Zeile_geklickt(2); }},
      {"Anfang", [](Zeileneditor& e) { e.Anfang(); }},
      {"Ende", [](Zeileneditor& e) { e.Ende(); }},
      {"Minus_1", [](Zeileneditor& e) { e.Minus_1(); }},
      {"Plus_1", [](Zeileneditor& e) { e.Plus_1(); }},
      {"Einfuegen", [](Zeileneditor& e) { e.Einfuegen(); }},
      {"Suchen", [](Zeileneditor& e) { e.Suchen(); }},
      {"Weitersuchen", [](Zeileneditor& e) { e.Weitersuchen(); },
       [this](Zeileneditor& e) {
         sp.eingabeantworten = {{true, "K"}};
         e.Suchen();  // a hit on the current line enables the continued search
         ASSERT_TRUE(e.Knoepfe().Weitersuchen);
       }},
      {"Schliessen", [](Zeileneditor& e) { e.Schliessen(); }},
      {"Starten", [](Zeileneditor& e) { e.Starten(); }},
      {"Starten/Haltep.", [](Zeileneditor& e) { e.Starten_Haltepunkt(); }},
  };
  // Taken once: a refused commit may write nothing, so the file must match this for every case.
  const std::string vorher = Bytes();
  for (const auto& f : faelle) {
    Editorposition = 8;
    Zeileneditor e(programm);
    if (f.vorher) f.vorher(e);
    // Drops the prompt recorded by the preparation, so the check at the end sees only prompts
    // raised by the command under test.
    sp.eingaben.clear();
    // An R line with too few operands passes the breakpoint test but not
    // the checker.
    e.Eingabe("R ZIEL");
    sp.meldungen.clear();
    // An answer is queued so that a search that did prompt would get a reply; the test then proves
    // no prompt was made.
    sp.eingabeantworten = {{true, "K"}};
    f.befehl(e);
    EXPECT_EQ(Bytes(), vorher) << f.name;
    EXPECT_EQ(Aktuelle_Zeile, 8) << f.name;
    EXPECT_EQ(e.Feldtext(), "R ZIEL") << f.name;
    EXPECT_TRUE(e.Geaendert()) << f.name;
    EXPECT_FALSE(e.Beendet()) << f.name;
    EXPECT_FALSE(Startanforderung) << f.name;
    ASSERT_EQ(sp.meldungen.size(), 1u) << f.name;
    EXPECT_EQ(sp.meldungen[0].text, Fehlerhaft) << f.name;
    EXPECT_TRUE(sp.eingaben.empty()) << f.name;  // the search never asked
  }
}

// Two exits: Schliessen with a refused line, and Abbruch with an acceptable one.
TEST_F(Editor_Test, Abbruch_verwirft_die_Aenderung_und_Schliessen_loescht_den_Haltepunkt_vorher) {
  Oeffnen(Nummeriert(5));
  const std::string vorher = Bytes();
  {
    Zeileneditor e(programm);
    e.Eingabe("R ZIEL");
    Haltezeile = 3;
    // The commit is refused, so the editor stays open, yet Haltezeile is already 0.
    e.Schliessen();
    EXPECT_FALSE(e.Beendet());
    EXPECT_EQ(Haltezeile, 0);  // cleared before the refused commit
  }
  Editorposition = 2;
  Zeileneditor e(programm);
  e.Eingabe("K ersetzt");  // acceptable, but dropped
  Haltezeile = 4;
  e.Abbruch();
  EXPECT_TRUE(e.Beendet());
  EXPECT_EQ(Bytes(), vorher);
  EXPECT_EQ(Haltezeile, 0);
  EXPECT_EQ(Editorposition, 2);
  EXPECT_FALSE(Startanforderung);
}

TEST_F(Editor_Test, Angenommene_Zeile_ersetzt_nur_ihren_Satz_in_Laufform) {
  // Record 1 is a line the checker would refuse, to show that moving alone never commits.
  Oeffnen({"K eins", "X alt und falsch", "K drei", "K vier"});
  const std::string vorher = Bytes();
  Editorposition = 2;
  Zeileneditor e(programm);
  // An unchanged line is not committed: moving over a stored line the
  // checker would refuse is possible.
  e.Taste(Editortaste::Hoch);
  EXPECT_EQ(Aktuelle_Zeile, 1);
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(Bytes(), vorher);

  // Typed in lower case. What reaches record 1 is the checker's run form, compared through
  // Laufform below.
  e.Eingabe("f farbe (50) . rot$und$blau");
  e.Taste(Editortaste::Runter);
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(Aktuelle_Zeile, 2);
  const std::string laufform = Laufform("f farbe (50) . rot$und$blau");
  const std::string nachher = Bytes();
  // The sizes are compared first so the substr comparisons line up: record 0 and records 2 onward
  // must keep their bytes.
  ASSERT_EQ(nachher.size(), vorher.size());
  EXPECT_EQ(nachher.substr(0, Satzgroesse), vorher.substr(0, Satzgroesse));
  EXPECT_EQ(nachher.substr(2 * Satzgroesse), vorher.substr(2 * Satzgroesse));
  EXPECT_EQ(Saetze()[1], laufform);
  // Shown again without its trailing blanks.
  e.Taste(Editortaste::Hoch);
  EXPECT_EQ(e.Feldtext(), Rechts_kuerzen(laufform));
  EXPECT_EQ(e.Anzeige().zeilen[7], "K drei ");
}

TEST_F(Editor_Test, Schreibgeschuetzte_Datei_meldet_den_Fehler_und_bleibt_wie_sie_war) {
  Oeffnen(Nummeriert(3));
  Programmdatei.schliessen();
  // Reopened for reading only, so every write attempt fails.
  ASSERT_EQ(Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen), 0);
  const std::string vorher = Bytes();
  Zeileneditor e(programm);
  e.Eingabe("K neu");
  e.Taste(Editortaste::Runter);
  EXPECT_EQ(Aktuelle_Zeile, 0);
  EXPECT_EQ(e.Feldtext(), "K neu");
  EXPECT_EQ(Letzte_Meldung(), "Die Wissensbasis konnte nicht geschrieben werden !");
  e.Abbruch();
  Zeileneditor f(programm);
  f.Einfuegen();
  EXPECT_EQ(Letzte_Meldung(), "Die Wissensbasis konnte nicht geschrieben werden !");
  // The two failures, one commit and one insert, leave sp.piepse at 2.
  EXPECT_EQ(sp.piepse, 2);
  EXPECT_EQ(Bytes(), vorher);
  EXPECT_EQ(Aktuelle_Zeile, 0);
}

// ============================================================ moves

TEST_F(Editor_Test, Bewegungen_bleiben_in_der_Datei) {
  // 20 lines; "P" lines at 6 and 13 (0-based 5 and 12).
  std::vector<std::string> zeilen;
  for (int i = 0; i < 20; ++i) zeilen.push_back(i == 5 || i == 12 ? "P Teil" : "K");
  Oeffnen(zeilen);
  struct Fall {
    int von;
    const char* name;
    std::function<void(Zeileneditor&)> befehl;
    // The expected line after the command; the scroll position must follow it.
    int nach;
  } faelle[] = {
      {5, "Hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Hoch); }, 4},
      {0, "Hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Hoch); }, 0},
      {19, "Runter", [](Zeileneditor& e) { e.Taste(Editortaste::Runter); }, 19},
      {17, "Bild runter", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_runter); }, 19},
      {4, "Bild hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_hoch); }, 0},
      {15, "Bild hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_hoch); }, 5},
      {10, "Anfang", [](Zeileneditor& e) { e.Anfang(); }, 0},
      {3, "Ende", [](Zeileneditor& e) { e.Ende(); }, 19},
      {10, "Rad -120", [](Zeileneditor& e) { e.Rad(-120); }, 11},
      {10, "Rad +120", [](Zeileneditor& e) { e.Rad(120); }, 9},
      {10, "Rad -240", [](Zeileneditor& e) { e.Rad(-240); }, 10},
      {10, "Rad +60", [](Zeileneditor& e) { e.Rad(60); }, 10},
      {10, "Rollen 15", [](Zeileneditor& e) { EXPECT_TRUE(e.Rollen(15)); }, 15},
      {10, "Rollen 99", [](Zeileneditor& e) { EXPECT_TRUE(e.Rollen(99)); }, 19},
      {10, "Zeile -7", [](Zeileneditor& e) { e.Zeile_geklickt(-7); }, 3},
      {3, "Zeile -7", [](Zeileneditor& e) { e.Zeile_geklickt(-7); }, 3},
      {15, "Zeile +4", [](Zeileneditor& e) { e.Zeile_geklickt(4); }, 19},
      {15, "Zeile +5", [](Zeileneditor& e) { e.Zeile_geklickt(5); }, 15},
      {10, "Minus_1", [](Zeileneditor& e) { e.Minus_1(); }, 5},
      {5, "Minus_1", [](Zeileneditor& e) { e.Minus_1(); }, 0},
      {10, "Plus_1", [](Zeileneditor& e) { e.Plus_1(); }, 12},
      {12, "Plus_1", [](Zeileneditor& e) { e.Plus_1(); }, 19},
      {2, "Rad -120 Abschnitt",
       [](Zeileneditor& e) {
         // Section mode makes the wheel jump like Minus_1 and Plus_1: down from 2 to the "P" at 5,
         // up from 19 to the "P" at 12.
         Radmodus = 1;
         e.Rad(-120);
       },
       5},
      {19, "Rad +120 Abschnitt",
       [](Zeileneditor& e) {
         Radmodus = 1;
         e.Rad(120);
       },
       12},
  };
  for (const auto& f : faelle) {
    // Radmodus is global and two cases set it, so it is reset before each case.
    Radmodus = 0;
    Editorposition = f.von;
    Zeileneditor e(programm);
    f.befehl(e);
    // The table holds these rules. A page is 10 lines (15 up to 5) and is clamped at either end.
    // Only exactly ±120 moves the wheel one line; -240 and +60 do nothing. Rollen clamps 99 to 19.
    // A clicked row out of the file (3-7 or 15+5) is ignored, not clamped. Minus_1 from 5 goes to
    // 0, since only a "P" strictly above counts. Plus_1 from 12 goes to the last line.
    EXPECT_EQ(Aktuelle_Zeile, f.nach) << f.name << " von " << f.von;
    EXPECT_EQ(e.Anzeige().rollposition, f.nach) << f.name;
  }
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Editor_Test, Abschnittssprung_ohne_P_Zeilen_und_mittlere_Taste) {
  // Nine lines and no "P": the section jumps fall back to the first and last line.
  Oeffnen(Nummeriert(9));
  Editorposition = 4;
  Zeileneditor e(programm);
  e.Minus_1();
  EXPECT_EQ(Aktuelle_Zeile, 0);
  e.Plus_1();
  EXPECT_EQ(Aktuelle_Zeile, 8);
  // The middle button toggles the wheel's mode and waits 100 ms.
  e.Mittlere_Taste();
  EXPECT_EQ(Radmodus, 1);
  EXPECT_GE(sp.geschlafen, 100u);
  e.Rad(120);  // no "P" line above: the first line
  EXPECT_EQ(Aktuelle_Zeile, 0);
  e.Mittlere_Taste();
  EXPECT_EQ(Radmodus, 0);
}

// ============================================================ insert

TEST_F(Editor_Test, Einfuegen_am_Ende_in_der_Mitte_und_in_voller_Datei) {
  // The record Einfuegen writes: "K" padded to 83 characters.
  const std::string neu = Auffuellen("K", 83);
  Oeffnen({"K 1", "K 2", "K 3"});
  {
    Editorposition = 2;
    Zeileneditor e(programm);
    e.Einfuegen();
    EXPECT_EQ(Aktuelle_Zeile, 3);
    EXPECT_EQ(Saetze(), (std::vector<std::string>{"K 1", "K 2", "K 3", neu}));
    EXPECT_EQ(e.Feldtext(), "K");
    EXPECT_EQ(e.Anzeige().zeilenanzeige, "Zeile =      4");
  }
  {
    Editorposition = 0;
    Zeileneditor e(programm);
    // Enter commits the edited line first, inserts, and holds the field
    // read-only until the key is released.
    e.Eingabe("K eins");
    e.Taste(Editortaste::Enter);
    // Read-only is set by Enter and lifted only by Taste_losgelassen.
    EXPECT_TRUE(e.Schreibgeschuetzt());
    e.Taste_losgelassen();
    EXPECT_FALSE(e.Schreibgeschuetzt());
    EXPECT_EQ(Aktuelle_Zeile, 1);
    EXPECT_EQ(Saetze(), (std::vector<std::string>{Laufform("K eins"), neu, "K 2", "K 3", neu}));
  }
  {
    // A file of Max_Zeilen lines: message 1, also after a refused line.
    Max_Zeilen = 5;
    // The file now holds five records, equal to Max_Zeilen, so no insert may add one.
    const std::string vorher = Bytes();
    Zeileneditor e(programm);
    e.Einfuegen();
    EXPECT_EQ(Letzte_Meldung(), "Datenbasis zu gro\xDF!");
    e.Eingabe("R ZIEL");
    sp.meldungen.clear();
    e.Einfuegen();
    // Order matters: the refused line is reported first, then the full-file message still follows,
    // and nothing is written.
    ASSERT_EQ(sp.meldungen.size(), 2u);
    EXPECT_EQ(sp.meldungen[0].text, Fehlerhaft);
    EXPECT_EQ(sp.meldungen[1].text, "Datenbasis zu gro\xDF!");
    EXPECT_EQ(sp.meldungen[1].flags, plattform::Infobox);
    EXPECT_EQ(Bytes(), vorher);
  }
}

TEST_F(Editor_Test, Leere_Datei_zeigt_ein_leeres_Feld_und_nimmt_Zeile_0) {
  // A file with no records.
  Oeffnen({});
  {
    Editorposition = 3;
    Zeileneditor e(programm);
    EXPECT_EQ(Aktuelle_Zeile, 0);
    EXPECT_EQ(e.Feldtext(), "");
    EXPECT_EQ(e.Anzeige().zeilenanzeige, "Zeile =      1");
    EXPECT_EQ(e.Anzeige().rollbereich_bis, 0);
    e.Taste(Editortaste::Runter);  // nothing to move to, nothing written
    EXPECT_EQ(Aktuelle_Zeile, 0);
    EXPECT_TRUE(Saetze().empty());
    e.Eingabe("K erste");
    // Closing commits the typed line as the first record.
    e.Schliessen();
    EXPECT_TRUE(e.Beendet());
    EXPECT_EQ(Saetze(), (std::vector<std::string>{Laufform("K erste")}));
  }
  // Empties the file again for the next block.
  Programmdatei.kuerzen(0);
  {
    Zeileneditor e(programm);
    e.Einfuegen();
    EXPECT_EQ(Aktuelle_Zeile, 0);
    EXPECT_EQ(Saetze(), (std::vector<std::string>{Auffuellen("K", 83)}));
  }
  Programmdatei.kuerzen(0);
  {
    Zeileneditor e(programm);
    e.Eingabe("K getippt");
    e.Einfuegen();
    EXPECT_EQ(Aktuelle_Zeile, 1);
    EXPECT_EQ(Saetze(), (std::vector<std::string>{Laufform("K getippt"), Auffuellen("K", 83)}));
  }
}

TEST_F(Editor_Test, Enter_im_markierten_Block_verschiebt_die_Marken_mit_dem_Text) {
  Oeffnen(Nummeriert(10));
  Editorposition = 4;
  Zeileneditor e(programm);
  Block_Von = 3;
  Block_Bis = 6;
  e.Taste(Editortaste::Enter);  // behind line 4: inside the block
  EXPECT_EQ(Block_Von, 3);
  EXPECT_EQ(Block_Bis, 7);
  e.Anfang();
  e.Taste(Editortaste::Enter);  // before the block
  EXPECT_EQ(Block_Von, 4);
  EXPECT_EQ(Block_Bis, 8);
  // The marks still frame the same text: the original records 3 ("K 4") and 6 ("K 7") now sit at 4
  // and 8.
  EXPECT_EQ(Saetze()[4], "K 4");
  EXPECT_EQ(Saetze()[8], "K 7");
}

// ============================================================ ways out

TEST_F(Editor_Test, Wege_hinaus_und_Haltepunkte) {
  Oeffnen(
      {"K", "R ZIEL . ja", "= (V)", "= (<)", "B AUFGABE . x", "\xAB LESEN . x", "X Z . y", "K"});
  struct Fall {
    int zeile;
    const char* eingabe;  // nullptr: the line as stored
    int knopf;            // 0 Schliessen, 1 Abbruch, 2 Starten, 3 Starten/Haltep.
    bool beendet, start;
    int haltezeile;
  } faelle[] = {
      {0, nullptr, 0, true, false, 0},  {0, nullptr, 1, true, false, 0},
      {0, nullptr, 2, true, true, 0},   {1, nullptr, 3, true, true, 2},
      {2, nullptr, 3, true, true, 3},   {5, nullptr, 3, true, true, 6},
      {6, nullptr, 3, true, true, 7},   {3, nullptr, 3, false, false, 9},
      {4, nullptr, 3, false, false, 9}, {1, "r ZIEL . ja", 3, false, false, 9},
      {7, "", 3, false, false, 9},      {0, "R ZIEL . nein", 3, true, true, 1},
  };
  for (const auto& f : faelle) {
    Editorposition = f.zeile;
    Startanforderung = false;
    // 9 is a sentinel: a refused breakpoint must leave it untouched.
    Haltezeile = 9;
    sp.meldungen.clear();
    Zeileneditor e(programm);
    if (f.eingabe) e.Eingabe(f.eingabe);
    switch (f.knopf) {
      case 0: e.Schliessen(); break;
      case 1: e.Abbruch(); break;
      case 2: e.Starten(); break;
      default: e.Starten_Haltepunkt(); break;
    }
    const std::string wo = std::to_string(f.zeile) + "/" + std::to_string(f.knopf);
    EXPECT_EQ(e.Beendet(), f.beendet) << wo;
    EXPECT_EQ(Startanforderung, f.start) << wo;
    EXPECT_EQ(Haltezeile, f.haltezeile) << wo;
    if (f.beendet) {
      EXPECT_EQ(Editorposition, f.zeile) << wo;
      EXPECT_TRUE(sp.meldungen.empty()) << wo;
    } else {
      ASSERT_EQ(sp.meldungen.size(), 1u) << wo;
      EXPECT_EQ(sp.meldungen[0].text, "Kein zul\xE4ssiger Haltepunkt !");
      EXPECT_EQ(sp.meldungen[0].titel, "Fehlermeldung");
      EXPECT_EQ(sp.meldungen[0].flags, plattform::Warnbox);
    }
  }
  // The accepted edit on the way out reached the file.
  EXPECT_EQ(Saetze()[0], Laufform("R ZIEL . nein"));
}

TEST(Haltepunkt, Zulaessige_Zeilen) {
  // Accepted: one of these command characters first, or "= (" with one of those inside
  // parentheses; trailing blanks after the line are allowed.
  for (const char* ja : {"R", "\xAB X", "V", "H", "C", "N", "\xBB", "X", "= (\xAB)", "= (V)",
                         "= (H)", "= (C)", "= (N)", "= (\xBB)   "})
    EXPECT_TRUE(Haltepunkt_zulaessig(ja)) << ja;
  // Refused: the empty line, other letters, lower case, "<" and ">" in parentheses, two blanks
  // after "=", and a lower-case letter in parentheses.
  for (const char* nein : {"", "B", "<", ">", "r", "= (<)", "= (>)", "=  (V)", "= (v)", "K", "U"})
    EXPECT_FALSE(Haltepunkt_zulaessig(nein)) << nein;
}

// ============================================================ filler characters

TEST(Fuellzeichen, Regeln_und_Rundreise_durch_den_Pruefer) {
  struct Fall {
    const char* quelle;  // a source line; its stored run form is filled
    bool gefuellt;
  } faelle[] = {
      {"F FARBE (99) . rot$und$blau", true},
      {"F [ZAHL] (99) . (5)", false},
      {"U FARBE (50) . hell$rot", true},
      {"O FARBE (50) | hell$rot", true},
      {"U FARBE (50) = ANDERE", false},
      {"R ZIEL . ein$Wert", true},
      {"R ZIEL = NAME", false},
      {"B AUFGABE . mit$Blank", true},
      {"N SCHIRM | zwei$Worte", true},
      {"X RUECK . a$b", true},
      {"J +TEXT . Hallo$Welt", true},
      {"J +TEXT - Hallo$Welt", true},
      {"J [+ZAHL] . (5)", false},
      {"J +TEXT = [+ZAHL]", false},
      {"J +ADRESSE $ +INHALT", true},
      {"Z ZIEL", false},
      {"K ein Kommentar", false},
  };
  for (const auto& f : faelle) {
    // A stored record cut of its trailing blanks, as the editor would show it.
    const std::string laufform = Laufform(f.quelle);
    const std::string gezeigt = Rechts_kuerzen(laufform);
    const std::string gefuellt = Fuellzeichen(gezeigt);
    // The table says which lines the fill changes at all; the streamed line shows the filled
    // result when a case fails.
    EXPECT_EQ(gefuellt != gezeigt, f.gefuellt) << f.quelle << " -> " << gefuellt;
    // A second fill changes nothing; the filled line checks into the same
    // record.
    EXPECT_EQ(Fuellzeichen(gefuellt), gefuellt) << f.quelle;
    std::string r;
    Zeile_pruefen(gefuellt, r);
    // The checker must accept the filled line and map it back onto the exact stored record, so
    // fillers never alter what is written.
    EXPECT_EQ(Fehler_Code, 0) << gefuellt;
    EXPECT_EQ(r, laufform) << f.quelle;
  }
  // The value "rot$und$blau" (12 characters) gets 18 "$" to fill its 30-character field, while the
  // name stays padded with blanks to column 32.
  EXPECT_EQ(Fuellzeichen(Rechts_kuerzen(Laufform("F FARBE (99) . rot$und$blau"))),
            Auffuellen("F FARBE", 32) + " (99) . rot$und$blau" + std::string(18, '$'));
  // Mail line: only its blank operation becomes "$".
  EXPECT_EQ(Fuellzeichen(Rechts_kuerzen(Laufform("J +ADRESSE $ +INHALT"))),
            Auffuellen("J +ADRESSE", 38) + "$ +INHALT");
}

TEST(Fuellzeichen, Felder_und_Laengen) {
  auto zeile = [](char b, const std::string& name, char op, const std::string& wert) {
    // The field layout the fill works on: a kind letter and a blank, a 30-character name, six
    // blanks, the operation at index 38, a blank, then the value from index 40.
    return std::string(1, b) + " " + Auffuellen(name, 30) + "      " + op + " " + wert;
  };
  // S lines (not accepted by the checker) are filled all the same.
  EXPECT_EQ(Fuellzeichen(zeile('S', "ein name", '.', "ein wert")),
            "S ein$name" + std::string(22, '$') + "      . ein$wert" + std::string(22, '$'));
  // With ">" only the name is filled, since it holds a blank; the value keeps its blank padding.
  EXPECT_EQ(Fuellzeichen(zeile('S', "ein name", '>', "ein wert")),
            "S ein$name" + std::string(22, '$') + "      > " + Auffuellen("ein wert", 30));
  // A name in parentheses leaves the whole line unchanged.
  EXPECT_EQ(Fuellzeichen(zeile('S', "(name)", '.', "ein wert")),
            zeile('S', "(name)", '.', "ein wert"));
  EXPECT_EQ(Fuellzeichen(zeile('E', "x", '.', "a b")),
            zeile('E', "x", '.', "a$b" + std::string(27, '$')));
  // Columns 71 and beyond are lost when a field is filled.
  const std::string lang = zeile('R', "ZIEL", '.', std::string(30, 'w')) + "  rest";
  // The value field ends at column 70: a full 30-character value is kept, but "  rest" after it is
  // lost.
  EXPECT_EQ(Fuellzeichen(lang), lang.substr(0, 70));
  EXPECT_EQ(Fuellzeichen(""), "");
  EXPECT_EQ(Fuellzeichen("K a b c"), "K a b c");
}

TEST_F(Editor_Test, Markierungszeichen_fuellen_jede_gezeigte_Zeile) {
  Oeffnen(
      {Laufform("F FARBE (99) . rot$und$blau"), Laufform("F [N] (99) . (1)"), Laufform("K Ende")});
  const std::string vorher = Bytes();
  Zeileneditor e(programm);
  // Ticking the box fills the current line at once and counts as a change.
  e.Markierungszeichen_klicken(true);
  EXPECT_EQ(e.Feldtext(), Fuellzeichen(Rechts_kuerzen(Saetze()[0])));
  EXPECT_TRUE(e.Geaendert());
  // Moving commits every filled line; the records stay the same.
  e.Taste(Editortaste::Runter);
  // While the box is ticked, each newly shown line counts as changed, even when the fill found
  // nothing to do.
  EXPECT_EQ(e.Feldtext(), Rechts_kuerzen(Saetze()[1]));  // nothing to fill
  EXPECT_TRUE(e.Geaendert());
  e.Taste(Editortaste::Runter);
  e.Anfang();
  EXPECT_TRUE(sp.meldungen.empty());
  // Each move committed a filled line, and the checker stored the same records, so the file keeps
  // its bytes.
  EXPECT_EQ(Bytes(), vorher);
  // Clearing the box fills once more; the next line shows without fillers.
  e.Markierungszeichen_klicken(false);
  EXPECT_EQ(e.Feldtext(), Fuellzeichen(Rechts_kuerzen(Saetze()[0])));
  e.Taste(Editortaste::Runter);
  e.Taste(Editortaste::Runter);
  EXPECT_EQ(e.Feldtext(), "K Ende");
  // With the box cleared, a line reached by moving shows plain and is not modified.
  EXPECT_FALSE(e.Geaendert());
  EXPECT_EQ(Bytes(), vorher);
}

// ============================================================ search

TEST_F(Editor_Test, Suchen_und_Weitersuchen) {
  Oeffnen({"K Anfang", "K eine Regel und noch eine REGEL", "R ZIEL . regelrecht", "K nichts",
           "K \xE4rger mit \xC4pfeln", "K regel am Ende"});
  Zeileneditor e(programm);
  // Checks a hit: the editor sits on the hit's line and the field selects the search text, with
  // Fundspalte 1-based and Auswahl_anfang 0-based.
  auto weiter_ist = [&](int zeile, int spalte) {
    EXPECT_EQ(Aktuelle_Zeile, zeile);
    EXPECT_EQ(Fundzeile, zeile);
    EXPECT_EQ(Fundspalte, spalte);
    EXPECT_EQ(e.Auswahl_anfang(), spalte - 1);
    EXPECT_EQ(e.Auswahl_laenge(), static_cast<int>(e.Suchtext().size()));
  };
  // The answer is queued before Suchen, which reads it from the input box.
  sp.eingabeantworten = {{true, "regel"}};
  e.Suchen();
  ASSERT_EQ(sp.eingaben.size(), 1u);
  EXPECT_EQ(sp.eingaben[0].titel, "Suchen");
  EXPECT_EQ(sp.eingaben[0].aufforderung, "Bitte Suchtext eingeben");
  EXPECT_EQ(sp.eingaben[0].vorgabe, "");
  // The text is stored upper-cased, and matching ignores case: "Regel" and "REGEL" both match.
  EXPECT_EQ(e.Suchtext(), "REGEL");
  EXPECT_TRUE(e.Knoepfe().Weitersuchen);
  // "K eine Regel" puts R in column 8; the later hits are column 28 in the same line, column 10 of
  // "R ZIEL . regelrecht" and column 3 of "K regel".
  weiter_ist(1, 8);
  e.Weitersuchen();
  weiter_ist(1, 28);  // the next hit in the same line first
  e.Weitersuchen();
  weiter_ist(2, 10);
  e.Weitersuchen();
  weiter_ist(5, 3);
  EXPECT_TRUE(sp.meldungen.empty());
  e.Weitersuchen();
  EXPECT_EQ(Letzte_Meldung(), "Keine weiteren Eintr\xE4ge vorhanden !");
  EXPECT_EQ(sp.meldungen.back().flags, plattform::Infobox);
  // Running past the last hit beeps once and shows an info box; the search does not wrap.
  EXPECT_EQ(sp.piepse, 1);
  EXPECT_EQ(Aktuelle_Zeile, 5);
  // Still on the last hit's line: that line again from column 1.
  e.Weitersuchen();
  weiter_ist(5, 3);
  // Moved away: afresh from the current line.
  e.Rollen(1);
  e.Weitersuchen();
  weiter_ist(1, 8);

  // A cancelled box keeps the old text, offered as the default.
  e.Rollen(3);
  sp.eingabeantworten = {{false, "verworfen"}};
  e.Suchen();
  EXPECT_EQ(sp.eingaben.back().vorgabe, "REGEL");
  weiter_ist(5, 3);

  // Upper-casing covers umlauts; nothing above the current line is found.
  sp.eingabeantworten = {{true, "\xE4PFEL"}};
  e.Suchen();
  EXPECT_EQ(Letzte_Meldung(), "Suchwort nicht gefunden !");
  EXPECT_EQ(Aktuelle_Zeile, 5);
  e.Anfang();
  sp.eingabeantworten = {{true, "\xE4PFEL"}};
  e.Suchen();
  weiter_ist(4, 13);
  // A hit in column 1 of the current line itself.
  e.Rollen(2);
  sp.eingabeantworten = {{true, "r ziel"}};
  e.Suchen();
  weiter_ist(2, 1);
}

TEST_F(Editor_Test, Suchen_Randfaelle) {
  // The third record is 82 blanks after "K" with "Q" at column 83.
  Oeffnen({"K abc ? x", "K abc", Auffuellen("K", 82) + "Q"});
  Zeileneditor e(programm);
  // Taken after opening, so only messages raised by the empty search would grow the count.
  const size_t meldungen = sp.meldungen.size();
  // An empty text: column 1 of the current line, no selection, no message,
  // no continued search.
  e.Rollen(1);
  sp.eingabeantworten = {{true, ""}};
  e.Suchen();
  EXPECT_EQ(Aktuelle_Zeile, 1);
  EXPECT_EQ(Fundspalte, 1);
  EXPECT_EQ(e.Auswahl_laenge(), 0);
  EXPECT_EQ(sp.meldungen.size(), meldungen);
  EXPECT_FALSE(e.Knoepfe().Weitersuchen);
  // A text that would reach past the record's end does not match there.
  e.Anfang();
  sp.eingabeantworten = {{true, "abc ?"}};
  e.Suchen();
  EXPECT_EQ(Aktuelle_Zeile, 0);
  e.Weitersuchen();
  EXPECT_EQ(Letzte_Meldung(), "Keine weiteren Eintr\xE4ge vorhanden !");
  // Column 83 is no candidate.
  sp.eingabeantworten = {{true, "q"}};
  e.Suchen();
  // Only columns 1..82 are tried, so "Q" in column 83 is never found.
  EXPECT_EQ(Letzte_Meldung(), "Suchwort nicht gefunden !");
  // A text with characters outside the code page finds nothing, not its "?".
  e.Anfang();
  sp.eingabeantworten = {{true, "?", false}};
  e.Suchen();
  EXPECT_EQ(Letzte_Meldung(), "Suchwort nicht gefunden !");
  EXPECT_EQ(Aktuelle_Zeile, 0);
}

TEST_F(Editor_Test, Suche_findet_die_uebernommene_Laufform) {
  Oeffnen({"K", "K"});
  Zeileneditor e(programm);
  e.Rollen(1);
  e.Eingabe("f farbe (50) . gelb");
  e.Anfang();
  e.Eingabe("K");  // unchanged text, but modified
  sp.eingabeantworten = {{true, "(99)"}};
  e.Suchen();
  EXPECT_EQ(Aktuelle_Zeile, 1);
  // The hit comes from the stored run form, not the typed "(50)": its name field ends at column
  // 32, so "(" is column 34.
  EXPECT_EQ(Fundspalte, 34);
}

// ============================================================ help

TEST(Hilfethema, Nach_Befehlsbuchstaben) {
  struct Fall {
    const char* zeile;
    const char* thema;
  } faelle[] = {
      {"R X", "Regeln"},     {"u", "Regeln"},      {"O", "Regeln"},          {"B", "Aufgaben"},
      {"= (V)", "Aufgaben"}, {"\xAB", "WB_lesen"}, {"w X", "WB_lesen"},      {"V", "Variablen"},
      {"j", "Variablen"},    {"H", "Rechnen"},     {"M", "Rechnen"},         {"C", "Texte_d"},
      {"N", "Texte_n"},      {"t", "Texte_n"},     {"\xBB", "WB_schreiben"}, {"X", "Rueck"},
      {"Y", "Rueck"},        {"Z", "Ziel"},        {"F", "Fakten"},          {"K", "Kommentare"},
      {"G", "Media"},        {"p", "Projekt"},     {"E", "liesmich"},        {"<", "liesmich"},
      {"", "liesmich"},      {" R", "liesmich"},   {"\xE4", "liesmich"},
  };
  // Only the first character decides, and lower case counts like upper case. A leading blank, an
  // empty line or a character outside the table falls to "liesmich".
  for (const auto& f : faelle) EXPECT_EQ(Hilfethema(f.zeile), f.thema) << f.zeile;
}

TEST_F(Editor_Test, Hilfe_oeffnet_das_Dokument_neben_dem_Programm) {
  Oeffnen({"R ZIEL . ja", "K"});
  // Only these two documents exist next to the program; the topic for "K" lines is left missing on
  // purpose.
  for (const char* name : {"Regeln.pdf", "liesmich.pdf"}) std::ofstream(ordner / name) << "%PDF";
  Zeileneditor e(programm);
  e.Eingabe("R ZIEL");  // a refused line: help does not commit
  e.Taste(Editortaste::F1);
  e.Hilfe(Hilfeknopf::Befehle);
  e.Hilfe(Hilfeknopf::Allgemein);
  const std::string o = ordner.string() + "/";
  // F1 and the Befehle button both open the topic of the current R line; Allgemein opens
  // "liesmich".
  EXPECT_EQ(sp.geoeffnet,
            (std::vector<std::string>{o + "Regeln.pdf", o + "Regeln.pdf", o + "liesmich.pdf"}));
  EXPECT_TRUE(sp.meldungen.empty());
  // A missing document, and a viewer that does not start.
  e.Taste(Editortaste::Runter);  // refused: still on the R line
  e.Eingabe("K x");
  e.Hilfe(Hilfeknopf::Befehle);
  // The missing "Kommentare" document is not opened and leaves the count at 3.
  EXPECT_EQ(sp.geoeffnet.size(), 3u);
  ASSERT_EQ(sp.meldungen.size(), 2u);
  EXPECT_EQ(sp.meldungen[1].text, "Hilfedatei konnte nicht aufgerufen werden !");
  EXPECT_EQ(sp.meldungen[1].titel, "Fehlermeldung");
  EXPECT_EQ(sp.meldungen[1].flags, plattform::Warnbox);
  sp.desktop_ergebnis = false;
  // "liesmich.pdf" exists, but the viewer reports failure through sp.desktop_ergebnis, which gives
  // the same warning.
  e.Hilfe(Hilfeknopf::Allgemein);
  EXPECT_EQ(Letzte_Meldung(), "Hilfedatei konnte nicht aufgerufen werden !");
  EXPECT_EQ(sp.meldungen.size(), 3u);
}

// ============================================================ characters and stores

TEST_F(Editor_Test, Sonderzeichen_ersetzen_die_Auswahl) {
  Oeffnen({"U FARBE (50) x hell"});
  for (int knopf = 1; knopf <= 9; ++knopf) {
    Zeileneditor e(programm);
    // Selects the "x" at index 13, which each of the nine buttons replaces.
    e.Auswahl_setzen(13, 1);
    e.Sonderzeichen(knopf);
    EXPECT_EQ(e.Feldtext(), std::string("U FARBE (50) ") +
                                Zeileneditor::Sonderzeichen_text[static_cast<size_t>(knopf - 1)] +
                                " hell");
    EXPECT_TRUE(e.Geaendert());
    // The caret lands at 14, just after the inserted text, for every button.
    EXPECT_EQ(e.Auswahl_anfang(), 14);
  }
  EXPECT_EQ(std::string(Zeileneditor::Sonderzeichen_text[1]), "\xBB");
  EXPECT_EQ(std::string(Zeileneditor::Sonderzeichen_text[3]), "\xAB");
  Zeileneditor e(programm);
  // Selecting "50)" and inserting button 7's text shortens the line by two.
  e.Auswahl_setzen(9, 3);  // columns 10 .. 12
  e.Sonderzeichen(7);
  EXPECT_EQ(e.Feldtext(), "U FARBE (| x hell");
  e.Auswahl_setzen(0, 0);  // at the caret
  // With an empty selection, button 9's text is inserted at index 0.
  e.Sonderzeichen(9);
  EXPECT_EQ(e.Feldtext(), "#U FARBE (| x hell");
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Editor_Test, Ablagen_und_Zwischenablage) {
  Oeffnen({"J +NAME . Erika", "K"});
  Zeileneditor e(programm);
  // Store 1 is the system clipboard, stores 2 and 3 are Ablage_2 and Ablage_3.
  sp.zwischenablage_text = "alt";
  // Indices 2..6 cover "+NAME"; later 10..14 cover "Erika".
  e.Auswahl_setzen(2, 5);
  e.In_Ablage(1);
  EXPECT_EQ(sp.zwischenablage_text, "+NAME");
  e.In_Ablage(2);
  EXPECT_EQ(Ablage_2, "+NAME");
  e.Auswahl_setzen(10, 5);
  e.In_Ablage(3);
  EXPECT_EQ(Ablage_3, "Erika");
  // Copying into a store never marks the line modified.
  EXPECT_FALSE(e.Geaendert());
  // Nothing selected: store 2 empties, the clipboard keeps its text.
  e.Auswahl_setzen(3, 0);
  e.In_Ablage(1);
  e.In_Ablage(2);
  EXPECT_EQ(sp.zwischenablage_text, "+NAME");
  EXPECT_EQ(Ablage_2, "");

  e.Auswahl_setzen(10, 5);
  // Pasting "Erika" over "Erika" leaves the text equal but still counts as a change.
  e.Aus_Ablage(3);
  EXPECT_EQ(e.Feldtext(), "J +NAME . Erika");
  EXPECT_TRUE(e.Geaendert());
  e.Auswahl_setzen(2, 5);
  sp.zwischenablage_text = "+VOLLER_NAME\r\nzweite Zeile";  // cut at the line break
  // Only "+VOLLER_NAME", the text before the CR LF, replaces "+NAME".
  e.Aus_Ablage(1);
  EXPECT_EQ(e.Feldtext(), "J +VOLLER_NAME . Erika");
  // Indices 16..21 are " Erika" in the longer line, so emptying them leaves "J +VOLLER_NAME .".
  e.Auswahl_setzen(16, 6);
  e.Aus_Ablage(2);  // empty store: the selection goes
  EXPECT_EQ(e.Feldtext(), "J +VOLLER_NAME .");
  // Committed like typing: this line lacks its value and is refused.
  e.Schliessen();
  EXPECT_FALSE(e.Beendet());
  EXPECT_EQ(Letzte_Meldung(), Fehlerhaft);
  // The refused close writes nothing, so record 0 keeps its first text.
  EXPECT_EQ(Saetze()[0], "J +NAME . Erika");
}
