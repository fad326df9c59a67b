/*
 * Tests the variable store on a prepared knowledge base. Variable_speichern writes 82-column
 * records onto a stack above Variablen_Basis. Variable_suchen finds the newest matching record and
 * leaves its value, number, security, type and position in the shared globals Variablenwert,
 * Zahlenwert, Variablensicherheit, Variablenart and Fundstelle. Each test starts from
 * Lauf_vorbereiten, and loops reset the stack with Eintraege_kuerzen so their cases do not see one
 * another's entries. The cases cover objects, "+" text variables, bracket numbers, "++" long texts
 * split into 30-character parts, key normalization, full and unloaded arrays, and brace indexes
 * resolved by Feldindex_aufloesen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "store/globale.h"
#include "store/variablen.h"
#include "store/zahl.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

namespace {

// An 18-column bracket name in its 30-column field.
std::string Klammer(const std::string& name) { return Auffuellen("[" + Auffuellen(name, 16) + "]", 30); }
// Pads or cuts a name to the 30-column key width; Auffuellen drops everything past column 30.
std::string N30(const std::string& name) { return Auffuellen(name, 30); }

// One call of Speichern in a scenario; the calls run in order before the lookup.
struct Speicherung {
  std::string name, wert;
};

// A scenario stores its values onto an empty stack, looks up suchname once and compares the
// globals that lookup leaves.
struct Szenario {
  const char* titel;
  std::vector<Speicherung> speicherungen;
  std::string suchname;
  bool gefunden;
  std::string wert;  // trimmed
  // Expected Zahlenwert; -1.0 where the found value is no number or nothing is found.
  double zahl;
  // Expected stack names from bottom to top, as Stapelnamen gives them without trailing blanks but
  // with the inner padding of bracket names.
  std::vector<std::string> stapel;
};

class Variablen_Test : public Wb_Test {
 protected:
  // Lauf_vorbereiten runs after the base setup so each test starts with an empty stack, whose
  // first store lands at index 2.
  void SetUp() override {
    Wb_Test::SetUp();
    Lauf_vorbereiten();
  }
  // The defaults give security 99 and type 2. The tests expect the index written, 0 for a long
  // text, or -1 when nothing is written.
  static int Speichern(const std::string& name, const std::string& wert, const char* s = "99",
                       const char* art = "02") {
    return Variable_speichern(name, wert, s, art);
  }
};

}  // namespace

TEST_F(Variablen_Test, Szenarien_der_Namensformen) {
  // The value 1.5 in the store's number form; scenarios compare it trimmed because stored values
  // fill 30 columns.
  const std::string zahl15 = Zahlenform(1.5);
  const std::vector<Szenario> szenarien = {
      {"Objekt: jeder Wert ein Eintrag, der neueste gilt",
       {{N30("FARBE"), "ROT"}, {N30("FARBE"), "GRUEN"}}, "FARBE", true, "GRUEN", -1.0,
       {"FARBE", "FARBE"}},
      {"Textvariable: ein Eintrag, ueberschrieben",
       {{N30("+FARBE"), "ROT"}, {N30("+FARBE"), "GRUEN"}}, "+FARBE", true, "GRUEN", -1.0,
       {"+FARBE"}},
      {"Zahlenvariable: ein Eintrag mit Zahlenwert",
       {{Klammer("+Z"), Zahlenform(2)}, {Klammer("+Z"), zahl15}}, Klammer("+Z"), true,
       Rechts_kuerzen(zahl15), 1.5, {"[+Z              ]"}},
      {"Zahlenobjekt: jeder Wert ein Eintrag",
       {{Klammer("Z"), Zahlenform(2)}, {Klammer("Z"), zahl15}}, Klammer("Z"), true,
       Rechts_kuerzen(zahl15), 1.5, {"[Z               ]", "[Z               ]"}},
      {"Suche in Kleinschrift und ohne Auffuellung",
       {{N30("+FARBE"), "Rot"}}, "+farbe", true, "Rot", -1.0, {"+FARBE"}},
      {"Speichern in Kleinschrift findet denselben Eintrag",
       {{"+farbe", "ROT"}, {N30("+FARBE"), "BLAU"}, {"+Farbe  ", "GELB"}}, "+FARBE", true, "GELB",
       -1.0, {"+FARBE"}},
      {"Fehlende Variable", {{N30("+A"), "X"}}, "+B", false, "", -1.0, {"+A"}},
      {"Kaputte Zahl liest sich als keine Zahl", {{Klammer("+Z"), "(1.2.3)"}}, Klammer("+Z"), true,
       "(1.2.3)", -1.0, {"[+Z              ]"}},
      {"Klammername in anderer Breite passt nicht", {{Klammer("+Z"), zahl15}}, "[+Z]", false, "",
       -1.0, {"[+Z              ]"}},
      {"Langer Wert wird auf 30 Spalten gekuerzt", {{N30("+A"), std::string(35, 'w')}}, "+A", true,
       std::string(30, 'w'), -1.0, {"+A"}},
      // The key: cut or padded to 30 columns, upper-cased by the CP1252 table.
      {"Name von genau 30 Spalten", {{"+" + std::string(29, 'n'), "W"}}, "+" + std::string(29, 'N'),
       true, "W", -1.0, {"+" + std::string(29, 'N')}},
      {"Laengerer Name wird auf 30 Spalten gekuerzt", {{"+" + std::string(29, 'N') + "XYZ", "W"}},
       "+" + std::string(29, 'n') + "abc", true, "W", -1.0, {"+" + std::string(29, 'N')}},
      {"Name von 31 Spalten endet mit einem Blank", {{"+" + std::string(29, 'N') + " ", "W"}},
       "+" + std::string(29, 'N'), true, "W", -1.0, {"+" + std::string(29, 'N')}},
      {"Umlaute gross, \xDF bleibt", {{"+gr\xF6\xDF" "e", "W"}}, "+GR\xD6\xDF" "E", true, "W", -1.0,
       {"+GR\xD6\xDF" "E"}},
      {"\xFF wird zu \x9F, \xF7 bleibt", {{"+\xFF\xF7\x9A", "W"}}, "+\x9F\xF7\x8A", true, "W", -1.0,
       {"+\x9F\xF7\x8A"}},
      {"Bytes ueber 0x7F sind keine Blanks", {{N30("+A\xA0"), "W"}}, "+A", false, "", -1.0, {"+A\xA0"}},
      {"Klammername in Kleinschrift", {{Klammer("+zahl"), zahl15}}, Klammer("+ZAHL"), true,
       Rechts_kuerzen(zahl15), 1.5, {"[+ZAHL           ]"}},
      {"Zahl ohne Inhalt zwischen den Klammern", {{Klammer("+Z"), "()"}}, Klammer("+Z"), true, "()",
       -1.0, {"[+Z              ]"}},
  };
  for (const auto& sz : szenarien) {
    SCOPED_TRACE(sz.titel);
    // Empties the stack so entries from earlier scenarios cannot match.
    Eintraege_kuerzen(Variablen_Basis + 1);
    for (const auto& s : sz.speicherungen) ASSERT_GT(Speichern(s.name, s.wert), 0);
    EXPECT_EQ(Variable_suchen(sz.suchname), sz.gefunden);
    // Trimmed because a found value is padded to 30 columns; a miss leaves a value that trims to
    // empty.
    EXPECT_EQ(Rechts_kuerzen(Variablenwert), sz.wert);
    EXPECT_EQ(Zahlenwert, sz.zahl);
    EXPECT_EQ(Stapelnamen(), sz.stapel);
    if (sz.gefunden) {
      EXPECT_EQ(Variablenwert.size(), 30u);
      EXPECT_EQ(Variablensicherheit, 99);
      EXPECT_EQ(Variablenart, 2);
      // A hit reports the newest entry for the name, so even an object with several entries is
      // found at the top of the stack.
      EXPECT_EQ(Fundstelle, Letzter_Eintrag);
    } else {
      // A miss marks position, security and type with -1.
      EXPECT_EQ(Fundstelle, -1);
      EXPECT_EQ(Variablensicherheit, -1);
      EXPECT_EQ(Variablenart, -1);
    }
  }
}

TEST_F(Variablen_Test, Eintrag_im_Aufbau_der_Spalten) {
  EXPECT_EQ(Speichern(N30("+A"), "Wert", "07", "01"), 2);
  // The record is the name, a blank, the value in 30 columns, then two columns each of security
  // and type (30+1+30+2+2 = 65), padded to 82.
  EXPECT_EQ(Wissensbasis_Feld[2], Auffuellen(N30("+A") + " " + Auffuellen("Wert", 30) + "0701", 82));
  ASSERT_TRUE(Variable_suchen("+A"));
  EXPECT_EQ(Variablensicherheit, 7);
  EXPECT_EQ(Variablenart, 1);
}

TEST_F(Variablen_Test, Sicherheit_und_Art_aus_zwei_Spalten) {
  // Columns 62-65 read as numbers; what is no number reads as 0.
  struct Fall {
    const char *sicherheit, *art;
    int erwartet_sicherheit, erwartet_art;
  };
  // A leading blank or sign still reads as a number (" 7" gives 7, "-1" gives -1, "+2" gives 2),
  // but a trailing blank or a letter gives 0. The one-character inputs read as 0 in both fields.
  const Fall faelle[] = {
      {"99", "02", 99, 2}, {"07", "01", 7, 1}, {" 7", "1 ", 7, 0},
      {"-1", "+2", -1, 2}, {"x9", "", 0, 0},   {"9", "1", 0, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(std::string(f.sicherheit) + "|" + f.art);
    // A text variable is overwritten in place, so every case writes index 2 again.
    ASSERT_EQ(Speichern(N30("+A"), "W", f.sicherheit, f.art), 2);
    ASSERT_TRUE(Variable_suchen("+A"));
    EXPECT_EQ(Variablensicherheit, f.erwartet_sicherheit);
    EXPECT_EQ(Variablenart, f.erwartet_art);
  }
}

TEST_F(Variablen_Test, Ergebnisse_nach_dem_Speichern_beschreiben_den_alten_Eintrag) {
  Speichern(N30("+FARBE"), "ROT", "50");
  EXPECT_EQ(Speichern(N30("+FARBE"), "GRUEN"), 2);
  // The store's own lookup of the old entry leaves ROT, security 50 and position 2 in the globals,
  // not the new value.
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "ROT");
  EXPECT_EQ(Variablensicherheit, 50);
  EXPECT_EQ(Fundstelle, 2);
}

TEST_F(Variablen_Test, Name_und_Wert_aus_dem_Variablenwert_selbst) {
  // Name or value may be the result of the previous lookup, which the
  // store's own lookup overwrites.
  Speichern(N30("+ZEIGER"), "+ziel");
  Speichern(N30("+ZIEL"), "WERT");
  Speichern(N30("+KOPIE"), "ALT");
  ASSERT_TRUE(Variable_suchen("+ZEIGER"));
  // The first lookup leaves "+ziel" padded in Variablenwert; it finds +ZIEL because keys are
  // upper-cased.
  ASSERT_TRUE(Variable_suchen(Variablenwert));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "WERT");

  struct Fall {
    std::string ziel;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {N30("+KOPIE"), "WERT"},  // existing: the store's lookup finds "ALT"
      {N30("+NEU"), "WERT"},    // missing: the lookup clears the value
      {N30("OBJEKT"), "WERT"},
      {"++LANG", "WERT"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.ziel);
    ASSERT_TRUE(Variable_suchen("+ZIEL"));
    // Variablenwert is passed by reference as the value, while the store's lookup of f.ziel
    // overwrites that same global. Each case expects WERT to be stored, not what that lookup
    // leaves behind.
    ASSERT_GE(Speichern(f.ziel, Variablenwert), 0);
    ASSERT_TRUE(Variable_suchen(f.ziel));
    EXPECT_EQ(Rechts_kuerzen(Variablenwert), f.erwartet);
  }
}

TEST_F(Variablen_Test, Unter_der_Basis_wird_nichts_gefunden) {
  // Program line 1 begins with the very name.
  Wissensbasis_Feld.setzen(1, Auffuellen(N30("+X") + " " + Auffuellen("PROGRAMM", 30) + "9902", 82));
  EXPECT_FALSE(Variable_suchen("+X"));
  EXPECT_EQ(Speichern(N30("+X"), "NEU"), 2);
  EXPECT_EQ(Stapelnamen(), std::vector<std::string>{"+X"});
}

TEST_F(Variablen_Test, Zielobjekt_behaelt_einen_Eintrag_je_Wert) {
  // Zielname is tried padded and unpadded; in both forms ZIEL must count as the goal object.
  for (const std::string& ziel : {N30("ZIEL"), std::string("ZIEL")}) {
    SCOPED_TRACE("Zielname '" + ziel + "'");
    Eintraege_kuerzen(Variablen_Basis + 1);
    Zielname = ziel;
    EXPECT_EQ(Speichern(N30("ZIEL"), "A", "40", "01"), 2);
    EXPECT_EQ(Speichern(N30("ZIEL"), "B", "50", "01"), 3);
    // Storing value A again for the goal replaces its entry at 2 instead of appending. It takes
    // the new security 90 and type 02 that columns 32-65 show.
    EXPECT_EQ(Speichern(N30("ZIEL"), "A", "90", "02"), 2);
    EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"ZIEL", "ZIEL"}));
    EXPECT_EQ(Spalten(Wissensbasis_Feld[2], 32, 65), Auffuellen("A", 30) + "9002");
    // Other objects append as ever.
    EXPECT_EQ(Speichern(N30("ANDERES"), "A"), 4);
    EXPECT_EQ(Speichern(N30("ANDERES"), "A"), 5);
  }
  // Without a goal (a single blank) a blank name is an ordinary object.
  Eintraege_kuerzen(Variablen_Basis + 1);
  Zielname = " ";
  EXPECT_EQ(Speichern(N30(""), "A"), 2);
  EXPECT_EQ(Speichern(N30(""), "A"), 3);
}

TEST_F(Variablen_Test, Ohne_geladenes_Feld_nichts_finden_nichts_schreiben) {
  Speichern(N30("+A"), "X");
  Wissensbasis_freigeben();
  // Read after the free, so the check at the end shows that the failed stores moved nothing.
  const int letzter = Letzter_Eintrag;
  EXPECT_FALSE(Variable_suchen("+A"));
  EXPECT_EQ(Speichern(N30("+A"), "Y"), -1);
  EXPECT_EQ(Speichern("++L", "Y"), -1);
  EXPECT_EQ(Letzter_Eintrag, letzter);
}

TEST_F(Variablen_Test, Volles_Feld_schreibt_nichts) {
  Lauf_vorbereiten(2);  // 5 records, stack from index 2
  EXPECT_EQ(Speichern(N30("A"), "1"), 2);
  EXPECT_EQ(Speichern(N30("A"), "2"), 3);
  EXPECT_EQ(Speichern(N30("A"), "3"), 4);
  // Indices 2 to 4 are the only stack records, so a fourth entry has no room.
  EXPECT_EQ(Speichern(N30("A"), "4"), -1);
  EXPECT_EQ(Letzter_Eintrag, 4);
  // Overwriting in place still works in a full array.
  Eintraege_kuerzen(4);
  EXPECT_EQ(Speichern(N30("+T"), "X"), 4);
  EXPECT_EQ(Speichern(N30("+T"), "Y"), 4);
  // A long text that needs more room than is left writes nothing at all.
  Eintraege_kuerzen(3);
  ASSERT_EQ(Speichern("++L", "kurz"), 0);
  // 61 characters need three parts, but only indices 3 and 4 remain, so the old one-part text
  // stays.
  EXPECT_EQ(Speichern("++L", std::string(61, 'x')), -1);
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"A", "++L1"}));
  ASSERT_TRUE(Variable_suchen("++L"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "kurz");
}

// Long texts.

TEST_F(Variablen_Test, Langtext_in_Teilen_zu_30_Zeichen) {
  // 65 characters make two full parts plus "ccccc"; the three trailing blanks added below still
  // fit in the third part.
  const std::string text = std::string(30, 'a') + std::string(30, 'b') + "ccccc";
  EXPECT_EQ(Speichern("++Notiz", text + "   ", "80", "02"), 0);
  // Each part is named by the upper-cased name plus a running number.
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"++NOTIZ1", "++NOTIZ2", "++NOTIZ3"}));
  EXPECT_EQ(Wissensbasis_Feld[4],
            Auffuellen(N30("++NOTIZ3") + " " + Auffuellen("ccccc", 30) + "8002", 82));
  ASSERT_TRUE(Variable_suchen("++notiz"));
  EXPECT_EQ(Fundstelle, 2);
  // The lookup reports the first part's index, 2, and joins the parts at 30 columns each: 3 x 30 =
  // 90 columns, the 65 characters plus 25 blanks.
  EXPECT_EQ(Variablenwert, text + std::string(25, ' '));
  EXPECT_EQ(Zahlenwert, -1.0);
  EXPECT_EQ(Variablensicherheit, 80);
}

TEST_F(Variablen_Test, Teilanzahl_eines_Langtexts) {
  // The part count is the length divided by 30 and rounded up, but at least 1: 0 gives 1, 31 gives
  // 2, 61 gives 3.
  const std::pair<int, int> faelle[] = {{0, 1}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}};
  for (auto [laenge, teile] : faelle) {
    SCOPED_TRACE(laenge);
    Eintraege_kuerzen(Variablen_Basis + 1);
    Speichern("++T", std::string(static_cast<size_t>(laenge), 'x'));
    // After the reset the parts are the only entries, so their count is the distance from the
    // base.
    EXPECT_EQ(Letzter_Eintrag - Variablen_Basis, teile);
  }
}

TEST_F(Variablen_Test, Langtext_an_seinem_Platz_ersetzen) {
  // The 65 characters take three parts at indices 2 to 4, with +X and Y above them.
  Speichern("++T", std::string(65, 't'));
  Speichern(N30("+X"), "X");
  Speichern(N30("Y"), "Y");
  // Shrinks: the entries above follow directly behind the one part.
  EXPECT_EQ(Speichern("++T", std::string(20, 'k')), 0);
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"++T1", "+X", "Y"}));
  ASSERT_TRUE(Variable_suchen("++T"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), std::string(20, 'k'));
  ASSERT_TRUE(Variable_suchen("+X"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "X");
  // Grows again, in place.
  EXPECT_EQ(Speichern("++T", std::string(70, 'g')), 0);
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"++T1", "++T2", "++T3", "+X", "Y"}));
  ASSERT_TRUE(Variable_suchen("++T"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), std::string(70, 'g'));
  ASSERT_TRUE(Variable_suchen("Y"));
  // Growing from one part to three moves +X and Y up by two, so Y is still the newest entry.
  EXPECT_EQ(Fundstelle, Letzter_Eintrag);
}

TEST_F(Variablen_Test, Langtext_oben_wird_abgeschnitten_und_angehaengt) {
  Speichern(N30("+X"), "X");
  Speichern("++T", std::string(65, 't'));
  // With ++T on top, 40 characters need two of its three parts: the third is dropped and the first
  // stays at index 3 above +X.
  EXPECT_EQ(Speichern("++T", std::string(40, 'n')), 0);
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"+X", "++T1", "++T2"}));
  ASSERT_TRUE(Variable_suchen("++T"));
  EXPECT_EQ(Fundstelle, 3);
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), std::string(40, 'n'));
  // The trimmed old text is left behind by the store's own lookup.
  EXPECT_EQ(Speichern("++T", ""), 0);
  // Unlike a found value, this is exactly 40 characters and is not padded to two 30-column parts.
  EXPECT_EQ(Variablenwert, std::string(40, 'n'));
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"+X", "++T1"}));
}

TEST_F(Variablen_Test, Langtext_Verschiebungen_gehen_in_die_Speicherungen) {
  // 35 characters take two parts below +X, so the one-part replacement must move +X down by one.
  Speichern("++T", std::string(35, 't'));
  Speichern(N30("+X"), "X");
  Speichern("++T", "neu");
  // Last writes: +X moved down, then the new part.
  EXPECT_EQ(Rechts_kuerzen(Spalten(Letzte_Speicherungen[1], 1, 30)), "++T1");
  EXPECT_EQ(Rechts_kuerzen(Spalten(Letzte_Speicherungen[2], 1, 30)), "+X");
}

// Brace indexes.

class Feldindex_Test : public Variablen_Test {
 protected:
  void SetUp() override {
    Variablen_Test::SetUp();
    // Bracket numbers used as indexes: whole, a half, zero, negative, 0.4 that rounds to 0, three
    // digits, text, and a 15-digit value.
    Speichern(Klammer("+I"), Zahlenform(3));
    Speichern(Klammer("+J"), Zahlenform(2.5));
    Speichern(Klammer("+N"), Zahlenform(0));
    Speichern(Klammer("+H"), Zahlenform(100));
    Speichern(Klammer("+K"), Zahlenform(0.4));
    Speichern(Klammer("+M"), Zahlenform(-3));
    Speichern(Klammer("+IDX"), Zahlenform(100));
    Speichern(Klammer("+T"), "TEXT");
    Speichern(Klammer("+LANGERINDEXNAM"), Zahlenform(1e14));
  }
};

TEST_F(Feldindex_Test, Aufloesen) {
  struct Fall {
    std::string name, ergebnis;
    int feldindex;
  };
  const std::vector<Fall> faelle = {
      {N30("+A{+I}"), N30("+A{3}"), 3},
      {N30("+A{+J}"), N30("+A{2}"), 2},  // 2.5 rounds to the even 2
      {N30("++L{+I}"), N30("++L{3}"), 3},
      {N30("+A{+I}:"), N30("+A{3}:"), 3},  // text after "}" stays
      {Klammer("+B{+I}"), Klammer("+B{3}"), 3},
      {N30("+A{+IDX}"), N30("+A{100}"), 100},
      // Left as written:
      {N30("+A{3}"), N30("+A{3}"), -1},         // literal
      {N30("+A{+N}"), N30("+A{+N}"), -1},       // zero
      {N30("+A{+M}"), N30("+A{+M}"), -1},       // negative
      {N30("+A{+K}"), N30("+A{+K}"), -1},       // rounds to 0
      {N30("+A{+H}"), N30("+A{+H}"), -1},       // three digits in a two-character text
      {N30("+A{+Q}"), N30("+A{+Q}"), -1},       // index variable missing
      {N30("+A{+T}"), N30("+A{+T}"), -1},       // index variable holds text
      {N30("+A{+I"), N30("+A{+I"), -1},         // no "}"
      {N30("+A}+I{"), N30("+A}+I{"), -1},       // "}" before "{"
      {N30("+A{"), N30("+A{"), -1},             // "{" at the end
      {N30("+A{+LANGERINDEXNAM}"), N30("+A{+LANGERINDEXNAM}"), -1},  // too large
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Set to 77 beforehand so each case shows that the call writes Feldindex: the index when the
    // braces are replaced, -1 when the name is left as written.
    Feldindex = 77;
    EXPECT_EQ(Feldindex_aufloesen(f.name), f.ergebnis);
    EXPECT_EQ(Feldindex, f.feldindex);
  }
}

TEST_F(Feldindex_Test, Fehler_Code_aus_der_Umwandlung) {
  // Set to 9 beforehand so the first check shows that a resolved index clears Fehler_Code; the
  // text in +T leaves an error set.
  Fehler_Code = 9;
  Feldindex_aufloesen(N30("+A{+I}"));
  EXPECT_EQ(Fehler_Code, 0);
  Feldindex_aufloesen(N30("+A{+T}"));
  EXPECT_NE(Fehler_Code, 0);
}

TEST_F(Feldindex_Test, Speichern_und_Suchen_mit_Index) {
  EXPECT_GT(Speichern(N30("+A{+I}"), "DREI"), 0);
  EXPECT_EQ(Feldindex, -1);  // the store's own lookup saw the resolved name
  // Stored under the resolved key "+A{3}", which a lower-case lookup finds. A literal index
  // resolves nothing, so Feldindex stays -1.
  ASSERT_TRUE(Variable_suchen("+a{3}"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "DREI");
  EXPECT_EQ(Feldindex, -1);
  ASSERT_TRUE(Variable_suchen("+A{+I}"));
  EXPECT_EQ(Feldindex, 3);
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "DREI");

  // Unresolved names are stored and found as written.
  EXPECT_GT(Speichern(N30("+A{+N}"), "NULL"), 0);
  // An unresolved name keeps "{+N}", so the literal "{0}" is a different key.
  EXPECT_FALSE(Variable_suchen("+A{0}"));
  ASSERT_TRUE(Variable_suchen("+A{+N}"));
  EXPECT_EQ(Feldindex, -1);

  // Long texts and bracket names with an index.
  EXPECT_EQ(Speichern(N30("++L{+J}"), std::string(31, 'l')), 0);
  // 31 characters need two parts, named by the resolved key plus the part number.
  EXPECT_EQ(Stapelnamen().back(), "++L{2}2");
  ASSERT_TRUE(Variable_suchen("++L{+J}"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), std::string(31, 'l'));
  EXPECT_GT(Speichern(Klammer("+B{+I}"), Zahlenform(7)), 0);
  // The index is resolved inside brackets too, and the value reads back as the number 7.
  ASSERT_TRUE(Variable_suchen(Klammer("+B{3}")));
  EXPECT_EQ(Zahlenwert, 7.0);

  // Objects have no index: the braces are part of the name.
  EXPECT_GT(Speichern(N30("O{+I}"), "X"), 0);
  EXPECT_EQ(Stapelnamen().back(), "O{+I}");
}

TEST_F(Feldindex_Test, Suchen_ohne_Klammer_laesst_Feldindex_stehen) {
  // A name without braces leaves Feldindex as it was, so an index from an earlier lookup remains.
  Feldindex = 5;
  Variable_suchen("+A");
  EXPECT_EQ(Feldindex, 5);
}
