// W lines of "«" and "»" tasks on small knowledge-base files in a temp
// folder that stands for the folder of the running program.
#include "interpreter/wissensbasisbefehle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "gemeinsam/fremde_sperre.h"
#include "interpreter/aufgaben.h"
#include "lauf_hilfe.h"
#include "platform/pfade.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

// The records of a file, each as its text.
std::vector<std::string> Saetze(const fs::path& p) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(p.string(), Satzdatei::Modus::Lesen), 0) << p;
  std::vector<std::string> z;
  int64_t n = 0;
  d.anzahl(n);
  for (int64_t i = 0; i < n; ++i) z.push_back(d.lesen_pruefen(i));
  return z;
}

// Stored definition lines as the writer makes them.
std::string Teil(const char* name, char op, const std::string& teil, int laenge = 82) {
  return Auffuellen("J " + Auffuellen(name, 30) + "      " + op + " " + teil, laenge);
}
std::string Zaehler(int n, int laenge = 82) {
  return Auffuellen("J [+LEERZEICHEN    ]                  . " + Zahlenform(n), laenge);
}
const std::string K82 = Auffuellen("K", 82);

class WB_Befehle : public Lauf_Test {
 protected:
  void SetUp() override {
    Lauf_Test::SetUp();
    Modulart = 0;
    // A test that starts afresh for each case keeps its folder.
    if (ordner.empty()) ordner = Neuer_Ordner("orvek_wb");
    Folgedatei = (ordner / "PROG.WBP").string();
  }
  void TearDown() override {
    fs::remove_all(ordner);
    Lauf_Test::TearDown();
  }

  // A program of the W lines between two comment lines, with an empty
  // variable stack above it.
  void Programm(const std::vector<std::string>& w, int max_zeilen = 1000) {
    std::vector<std::string> q = {"K"};
    q.insert(q.end(), w.begin(), w.end());
    q.push_back("K");
    Quelle(q, max_zeilen);
    Letzte_Programmzeile = Letzter_Eintrag;
    Variablen_Basis = Letzter_Eintrag;
    Taste = 32;
    pf->meldungen.clear();
  }
  void Lesen() {
    lauf->Aufgabenfeld[TForm5::Slot_Lesen] = 0;
    Wissensbasis_Lesen(*lauf);
  }
  void Schreiben() {
    lauf->Aufgabenfeld[TForm5::Slot_Schreiben] = 0;
    Wissensbasis_Schreiben(*lauf);
  }
  static void Setzen(std::string_view name, std::string_view wert) {
    ASSERT_GE(Variable_speichern(name, wert, "99", "02"), 0);
  }
  static void Nr(double n) { Setzen(Klammer("+WBNR"), Zahlenform(n)); }
  static std::optional<std::string> WBNR() { return Wert(Klammer("+WBNR")); }

  // The codes of the errors reported, in order (3 and 17 share a text).
  std::vector<int> Fehler() const {
    std::vector<int> f;
    for (const auto& m : pf->meldungen) {
      if (m.titel == "Wissensbasis zu gro\xDF")
        f.push_back(24);
      else if (m.text.find("Schreibbefehl") != std::string::npos)
        f.push_back(19);
      else if (m.text.find("Fehler beim") != std::string::npos)
        f.push_back(20);
      else if (m.text.find("Befehlszeile") != std::string::npos)
        f.push_back(21);
      else if (m.text == "Variable nicht gefunden")
        f.push_back(17);
      else
        f.push_back(-1);
    }
    return f;
  }

  // Temp files left in the folder (their names begin with ".").
  size_t Tempdateien() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(ordner))
      n += e.path().filename().string()[0] == '.';
    return n;
  }

  fs::path ordner;
};

// Records of the reading fixture: "MEIER" in records 2 and 4, a stored
// definition of ++NOTIZ in records 5 to 7.
std::vector<std::string> Lesedatei(const std::string& kopf) {
  return {Auffuellen(kopf, 82),
          Auffuellen("F KUNDE                          (99) . Meier", 82),
          Auffuellen("F KUNDE                          (99) . Schulz", 82),
          Auffuellen("K meier zuletzt  ", 82),
          Teil("++NOTIZ", '.', "Guten"),
          Zaehler(25),
          Teil("++NOTIZ", '-', "Tag"),
          K82};
}

TEST_F(WB_Befehle, ReadingCodesInBothKinds) {
  Datei_schreiben((ordner / "KUNDEN.WBP").string(), Lesedatei("K Quelle"));
  auto lauf = Lesedatei("K Lauf");
  lauf.push_back(K82);  // the run file holds one record more
  Datei_schreiben((ordner / "KUNDEN.WBB").string(), lauf);

  struct Fall {
    int code, art, nr;
    const char* lesen;  // ++WB_LESEN, nullptr: missing
    std::optional<int> wbnr;
    std::optional<std::string> gelesen;  // ++WB_LESEN afterwards
    int such;                            // [+WB_SUCH], -1: missing
    std::vector<int> elemente;
  };
  const Fall faelle[] = {
      {2000, 1, 1, nullptr, 1, "K Quelle", -1, {}},
      {2000, 2, 1, nullptr, 1, "K Lauf", -1, {}},
      {2000, 1, 3, nullptr, 3, "F KUNDE                          (99) . Schulz", -1, {}},
      {2010, 1, 1, nullptr, 8, std::nullopt, -1, {}},
      {2010, 2, 5, nullptr, 9, std::nullopt, -1, {}},
      {2020, 1, 8, nullptr, 9, std::nullopt, -1, {}},
      {2020, 2, 1, nullptr, 10, std::nullopt, -1, {}},
      // The search includes record [+WBNR]; no hit gives the record count.
      {2030, 1, 1, "meier", 2, "meier", -1, {}},
      {2030, 1, 2, "MEIER", 2, "MEIER", -1, {}},
      {2030, 1, 3, "meier  ", 4, "meier", -1, {}},
      {2030, 2, 5, "meier", 9, "meier", -1, {}},
      {2030, 1, 1, "Zuletzt", 4, "Zuletzt", -1, {}},
      {2030, 1, 4, nullptr, 4, std::nullopt, -1, {}},
      {2040, 1, 1, "meier", 1, "meier", 2, {2, 4}},
      {2040, 2, 3, "meier", 3, "meier", 1, {4}},
      {2040, 1, 1, "Krause", 1, "Krause", 0, {}},
      {2040, 1, 1, nullptr, 1, std::nullopt, 0, {}},
      {2050, 1, 1, "++notiz", 1, "++notiz", -1, {}},
      {2050, 2, 1, "++NOTIZ", 1, "++NOTIZ", -1, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.code) + " kind " + std::to_string(f.art) + " nr " +
                 std::to_string(f.nr));
    SetUp();
    Programm({"W DATEI (" + std::to_string(f.code) + ") (" + std::to_string(f.art) + ")"});
    Setzen("DATEI", "KUNDEN.TXT");
    Nr(f.nr);
    if (f.lesen) Setzen("++WB_LESEN", f.lesen);
    Lesen();
    EXPECT_EQ(Fehler(), std::vector<int>{});
    EXPECT_EQ(WBNR(), Zahlenform(*f.wbnr));
    EXPECT_EQ(Wert("++WB_LESEN"), f.gelesen);
    if (f.such < 0) {
      EXPECT_FALSE(Wert(Klammer("+WB_SUCH")));
    } else {
      EXPECT_EQ(Wert(Klammer("+WB_SUCH")), Zahlenform(f.such));
    }
    for (size_t m = 0; m < f.elemente.size(); ++m)
      EXPECT_EQ(Wert(Klammer("+WB_SUCH{" + std::to_string(m + 1) + "}")),
                Zahlenform(f.elemente[m]));
    EXPECT_FALSE(Wert(Klammer("+WB_SUCH{" + std::to_string(f.elemente.size() + 1) + "}")));
    if (f.code == 2050) {
      EXPECT_EQ(Wert("++NOTIZ"), "Guten" + std::string(25, ' ') + "Tag");
    }
  }
}

TEST_F(WB_Befehle, LinesRunInOrderUntilTheFirstError) {
  Datei_schreiben((ordner / "KUNDEN.WBP").string(), Lesedatei("K"));
  Programm({"W DATEI (2010) (1)", "W DATEI (2000) (1)", "W DATEI (2020) (1)", "W DATEI (2000) (1)",
            "W DATEI (2010) (1)"});
  Setzen("DATEI", "kunden.wbp");
  Nr(1);
  Lesen();
  // 2010 sets [+WBNR] to 8, 2000 reads the last record, 2020 sets 9, on
  // which the next 2000 fails; the last line does not run.
  EXPECT_EQ(Wert("++WB_LESEN"), "K");
  EXPECT_EQ(Fehler(), std::vector<int>{21});
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 5");
  EXPECT_EQ(WBNR(), Zahlenform(9));
  EXPECT_EQ(Taste, 27);
}

TEST_F(WB_Befehle, Errors) {
  const fs::path kunden = ordner / "KUNDEN.WBP";
  struct Fall {
    const char* name;
    std::string zeile;
    std::function<void()> vorbereiten;
    std::vector<int> fehler;
  };
  auto datei = [&](int saetze) {
    return [&, saetze] {
      std::vector<std::string> z(static_cast<size_t>(saetze), K82);
      Datei_schreiben(kunden.string(), z);
      Setzen("DATEI", "KUNDEN.WBP");
      Nr(1);
    };
  };
  const Fall faelle[] = {
      {"unknown code, missing name variable", "W DATEI (3000) (1)", [] { Nr(1); }, {19}},
      {"writing code in a read task", "W DATEI (1000) (1)", datei(2), {19}},
      {"missing name variable", "W DATEI (2010) (1)", [] { Nr(1); }, {17}},
      {"missing [+WBNR]",
       "W DATEI (2010) (1)",
       [&] {
         Datei_schreiben(kunden.string(), {K82});
         Setzen("DATEI", "KUNDEN.WBP");
       },
       {17}},
      {"empty file", "W DATEI (2010) (1)", datei(0), {21}},
      {"[+WBNR] 0",
       "W DATEI (2000) (1)",
       [&] {
         datei(2)();
         Nr(0);
       },
       {21}},
      {"[+WBNR] past the end",
       "W DATEI (2000) (1)",
       [&] {
         datei(2)();
         Nr(3);
       },
       {21}},
      // 2^32 + 1 is no 1.
      {"[+WBNR] far out",
       "W DATEI (2000) (1)",
       [&] {
         datei(2)();
         Nr(4294967297.0);
       },
       {21}},
      {"kind 3", "W DATEI (2010) (3)", datei(2), {21}},
      {"missing file",
       "W DATEI (2010) (1)",
       [] {
         Setzen("DATEI", "FEHLT.WBP");
         Nr(1);
       },
       {20}},
      {"a folder",
       "W DATEI (2010) (1)",
       [&] {
         fs::create_directory(ordner / "ORDNER.WBP");
         Setzen("DATEI", "ORDNER.WBP");
         Nr(1);
       },
       {20}},
      {"a FIFO",
       "W DATEI (2010) (1)",
       [&] {
         ASSERT_EQ(::mkfifo((ordner / "ROHR.WBP").c_str(), 0644), 0);
         Setzen("DATEI", "ROHR.WBP");
         Nr(1);
       },
       {20}},
      {"NUL in the name",
       "W DATEI (2010) (1)",
       [&] {
         datei(2)();
         // Cut at the NUL, the name would open this file.
         Datei_schreiben((ordner / "KUN").string(), {K82});
         Setzen("DATEI", std::string("KUN\0DEN.WBP", 11));
       },
       {20}},
      {"code variable missing", "W DATEI [+CODE] (1)", datei(2), {17, 19}},
      {"kind variable missing", "W DATEI (2010) [+ART]", datei(2), {17, 21}},
      {"code variable holds a text",
       "W DATEI [+CODE] (1)",
       [&] {
         datei(2)();
         Setzen(Klammer("+CODE"), "abc");
       },
       {19}},
      {"code and kind from variables",
       "W DATEI [+CODE] [+ART]",
       [&] {
         datei(2)();
         Setzen(Klammer("+CODE"), Zahlenform(2009.6));
         Setzen(Klammer("+ART"), Zahlenform(1.4));
       },
       {}},
      // A sparse file of the line limit: 24 even without [+WBNR].
      {"file at the line limit",
       "W DATEI (2010) (1)",
       [&] {
         std::ofstream(kunden, std::ios::binary).close();
         fs::resize_file(kunden, uint64_t{Zeilenlimit} * Satzgroesse);
         Setzen("DATEI", "KUNDEN.WBP");
       },
       {24}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Programm({f.zeile, "W SIEBEN (2010) (1)"});
    Datei_schreiben((ordner / "SIEBEN.WBP").string(), std::vector<std::string>(7, K82));
    Setzen("SIEBEN", "sieben.wbp");
    f.vorbereiten();
    Lesen();
    EXPECT_EQ(Fehler(), f.fehler);
    // An error ends the block: the next line does not run.
    if (!f.fehler.empty()) {
      EXPECT_EQ(Taste, 27);
      EXPECT_NE(WBNR(), Zahlenform(7));
    } else {
      EXPECT_EQ(WBNR(), Zahlenform(7));
    }
  }
}

TEST_F(WB_Befehle, FileNames) {
  // Each candidate file has its own record count, which 2010 tells.
  fs::create_directory(ordner / "Daten");
  const std::pair<fs::path, int> dateien[] = {
      {ordner / "KUNDEN.WBB", 1}, {ordner / "KU.WBP", 2},          {ordner / ".WBP", 3},
      {ordner / "liste.wbp", 4},  {ordner / "Daten" / "X.WBP", 5}, {ordner / "KUNDEN.WBP", 6},
  };
  for (const auto& [p, n] : dateien) Datei_schreiben(p.string(), std::vector<std::string>(n, K82));
  const std::string ordner_text = plattform::Pfad_zu_text(ordner.string());
  struct Fall {
    std::string wert;
    int art, anzahl;
  } faelle[] = {
      {"KUNDEN.TXT", 2, 1},
      {"KUNDEN", 1, 2},  // the last four characters give way to the extension
      {"AB", 1, 3},
      {"LISTE.WBP", 1, 4},  // an existing file of another case
      {"daten\\x.dat   ", 1, 5},
      {"C:" + ordner_text + "\\kunden.wbp", 1, 6},
  };
  // The process's own folder plays no part.
  const fs::path vorher = fs::current_path();
  fs::current_path(ordner / "Daten");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    SetUp();
    // A long text holds a name of any length.
    Programm({"W ++DATEI (2010) (" + std::to_string(f.art) + ")"});
    Setzen("++DATEI", f.wert);
    Nr(1);
    Lesen();
    EXPECT_EQ(Fehler(), std::vector<int>{});
    EXPECT_EQ(WBNR(), Zahlenform(f.anzahl));
  }
  fs::current_path(vorher);
}

TEST_F(WB_Befehle, ReadingNeedsNoWriteAccess) {
  const fs::path kunden = ordner / "KUNDEN.WBP";
  Datei_schreiben(kunden.string(), {K82, K82});
  ::chmod(kunden.c_str(), 0444);
  // Root may write any file: read as another user, who may not.
  ::chmod(ordner.c_str(), 0755);
  ASSERT_EQ(::chown(kunden.c_str(), 65534, 65534), 0);
  const pid_t kind = ::fork();
  if (kind == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    int fehler = 0;
    for (int modul : {0, 1}) {
      SetUp();
      Modulart = modul;
      Programm({"W DATEI (2010) (1)"});
      Setzen("DATEI", "KUNDEN.WBP");
      Nr(1);
      Lesen();
      fehler += !Fehler().empty() || WBNR() != Zahlenform(2);
    }
    fs::remove(datei);
    ::_exit(fehler);
  }
  int status = 0;
  ::waitpid(kind, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Writing it is refused, by its mode even where the user could override it.
  SetUp();
  Programm({"W DATEI (1010) (1)"});
  Setzen("DATEI", "KUNDEN.WBP");
  Nr(1);
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{20});
  EXPECT_EQ(Saetze(kunden).size(), 2u);
}

TEST_F(WB_Befehle, CountingIntoAFullStackIsError24) {
  // An array of 2 * 40 + 1 records: the matches do not all fit.
  std::vector<std::string> z(100, Auffuellen("F TREFFER", 82));
  Datei_schreiben((ordner / "T.WBP").string(), z);
  Programm({"W DATEI (2040) (1)"}, 40);
  Setzen("DATEI", "T.WBP");
  Nr(1);
  Setzen("++WB_LESEN", "treffer");
  Lesen();
  EXPECT_EQ(Fehler(), std::vector<int>{24});
  // What was stored before the stack ran full agrees with itself.
  const auto m = Wert(Klammer("+WB_SUCH"));
  ASSERT_TRUE(m);
  double x = 0;
  ASSERT_EQ(Zahl_lesen(Copy(*m, 2, 16), x), 0);
  EXPECT_GT(x, 0);
  EXPECT_EQ(Wert(Klammer("+WB_SUCH{" + Ganzzahl_text(static_cast<int64_t>(x)) + "}")),
            Zahlenform(x));
}

// ------------------------------------------------------------------ writing

TEST_F(WB_Befehle, LineCommands) {
  const fs::path daten = ordner / "DATEN.WBP";
  const std::string A = Auffuellen("K a", 82), B = Auffuellen("K b", 82), C = Auffuellen("K c", 82);
  const std::string F = Laufform("F FARBE (99) . rot");
  struct Fall {
    int code, art, nr;
    const char* schreiben;  // ++WB_SCHREIBEN
    std::vector<std::string> danach;
    int wbnr;
    std::vector<int> fehler;
  };
  const std::string K83 = K82 + "1";
  const Fall faelle[] = {
      {1010, 1, 1, nullptr, {K82, A, B, C}, 1, {}},
      {1010, 1, 2, nullptr, {A, K82, B, C}, 2, {}},
      {1010, 1, 4, nullptr, {A, B, C, K82}, 4, {}},
      {1010, 2, 4, nullptr, {A, B, C, K83}, 4, {}},
      {1010, 1, 5, nullptr, {A, B, C}, 5, {21}},
      {1030, 1, 1, nullptr, {B, C}, 1, {}},
      {1030, 1, 3, nullptr, {A, B}, 3, {}},
      {1030, 1, 4, nullptr, {A, B, C}, 4, {21}},
      {1020, 1, 2, "f farbe (99) . rot", {A, F, C}, 2, {}},
      {1020, 2, 3, "f farbe (99) . rot", {A, B, F + "1"}, 3, {}},
      {1020, 1, 2, "f farbe rot", {A, B, C}, 2, {21}},
      {1020, 1, 2, nullptr, {A, B, C}, 2, {21}},
      {1020, 1, 2, "   ", {A, B, C}, 2, {21}},
      {1025, 1, 1, "f farbe (99) . rot", {A, B, C, F}, 4, {}},
      {1025, 2, 3, "f farbe (99) . rot", {A, B, C, F + "1"}, 4, {}},
      {1025, 1, 1, "x", {A, B, C}, 1, {21}},
      {1000, 1, 1, nullptr, {K82}, 1, {}},
      {1000, 2, 1, nullptr, {K83}, 1, {}},
      // A mistyped number leaves the file as it was.
      {1000, 1, 2, nullptr, {A, B, C}, 2, {21}},
      {1000, 1, 0, nullptr, {A, B, C}, 0, {21}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.code) + " kind " + std::to_string(f.art) + " nr " +
                 std::to_string(f.nr));
    SetUp();
    const fs::path p = f.art == 1 ? daten : ordner / "DATEN.WBB";
    Datei_schreiben(p.string(), {A, B, C});
    ::chmod(p.c_str(), 0640);
    const std::string vorher = Dateiinhalt(p);
    Programm({"W DATEI (" + std::to_string(f.code) + ") (" + std::to_string(f.art) + ")"});
    Setzen("DATEI", "daten.txt");
    Nr(f.nr);
    if (f.schreiben) Setzen("++WB_SCHREIBEN", f.schreiben);
    Schreiben();
    EXPECT_EQ(Fehler(), f.fehler);
    EXPECT_EQ(Saetze(p), f.danach);
    EXPECT_EQ(WBNR(), Zahlenform(f.wbnr));
    if (!f.fehler.empty()) {
      EXPECT_EQ(Dateiinhalt(p), vorher);
    }
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Tempdateien(), 0u);
  }
}

TEST_F(WB_Befehle, CreateMakesANewFileAndEmptiesAnOldOne) {
  Programm({"W NEU (1000) (2)", "W ALT (1000) (1)", "W ALT (1010) (2)"});
  Setzen("NEU", "Unterordner\\neu.wbb");
  Setzen("ALT", "alt.wbp");
  Nr(1);
  fs::create_directory(ordner / "unterordner");
  Datei_schreiben((ordner / "ALT.WBP").string(),
                  std::vector<std::string>(5, Auffuellen("F X", 82)));
  Schreiben();
  // 1010 of kind 2 names ALT.WBB, which does not exist.
  EXPECT_EQ(Fehler(), std::vector<int>{20});
  EXPECT_EQ(Saetze(ordner / "unterordner" / "neu.WBB"), std::vector<std::string>{K82 + "1"});
  EXPECT_EQ(Saetze(ordner / "ALT.WBP"), std::vector<std::string>{K82});
  EXPECT_FALSE(fs::exists(ordner / "alt.WBB"));
  // The name variable and [+WBNR] are checked before anything is emptied.
  SetUp();
  Datei_schreiben((ordner / "ALT.WBP").string(), {Auffuellen("F X", 82), K82});
  const std::string vorher = Dateiinhalt(ordner / "ALT.WBP");
  Programm({"W ALT (1000) (1)"});
  Setzen("ALT", "alt.wbp");
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{17});
  EXPECT_EQ(Dateiinhalt(ordner / "ALT.WBP"), vorher);
  // Nor is anything but a regular file emptied or replaced.
  SetUp();
  ASSERT_EQ(::mkfifo((ordner / "ROHR.WBP").c_str(), 0644), 0);
  Programm({"W R (1000) (1)"});
  Setzen("R", "rohr.wbp");
  Nr(1);
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{20});
  EXPECT_TRUE(fs::is_fifo(ordner / "ROHR.WBP"));
}

TEST_F(WB_Befehle, AnEmptiedFileTakesOnlyCreateAndInsertAtOne) {
  const fs::path p = ordner / "D.WBP";
  Datei_schreiben(p.string(), {K82});
  Programm({"W D (1030) (1)"});
  Setzen("D", "d.wbp");
  Nr(1);
  Schreiben();
  EXPECT_EQ(fs::file_size(p), 0u);
  for (int code : {1015, 1050, 1020, 1025, 1030}) {
    SCOPED_TRACE(code);
    pf->meldungen.clear();
    Programm({"W D (" + std::to_string(code) + ") (1)"});
    Setzen("D", "d.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", "f a . b");
    Schreiben();
    EXPECT_EQ(Fehler(), std::vector<int>{21});
  }
  Programm({"W D (1010) (1)"});
  Setzen("D", "d.wbp");
  Nr(1);
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{});
  EXPECT_EQ(Saetze(p), std::vector<std::string>{K82});
}

// -------------------------------------------------- stored text variables

struct Definitionsfall {
  const char* name;
  std::string text;
  std::vector<std::string> zeilen;  // after the first record
};

std::vector<Definitionsfall> Definitionsfaelle() {
  const std::string d30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const std::string d60 = d30 + "abcdefghijklmnopqrstuvwxyz4567";
  return {
      {"30 characters", d30, {Teil("++T", '.', d30)}},
      {"31 characters", d30 + "X", {Teil("++T", '.', d30), Teil("++T", '-', "X")}},
      {"60 characters", d60, {Teil("++T", '.', d30), Teil("++T", '-', d60.substr(30))}},
      {"inner blanks in a part", "Guten Tag  und so", {Teil("++T", '.', "Guten Tag  und so")}},
      {"blanks between parts",
       "A" + std::string(29, ' ') + "B",
       {Teil("++T", '.', "A"), Zaehler(29), Teil("++T", '-', "B")}},
      {"a part blank throughout",
       "A" + std::string(59, ' ') + "B",
       {Teil("++T", '.', "A"), Zaehler(29), Teil("++T", '-', ""), Zaehler(59),
        Teil("++T", '-', "B")}},
      {"a part that begins with blanks",
       d30 + "  X",
       {Teil("++T", '.', d30), Teil("++T", '-', "  X")}},
      {"trailing blanks dropped", "Ende   ", {Teil("++T", '.', "Ende")}},
      {"empty", "", {Teil("++T", '.', "")}},
  };
}

TEST_F(WB_Befehle, DefinitionsStoredAndReadBack) {
  for (const auto& f : Definitionsfaelle()) {
    SCOPED_TRACE(f.name);
    SetUp();
    const fs::path p = ordner / "TEXTE.WBP";
    Datei_schreiben(p.string(), {K82});
    Programm({"W D (1015) (1)"});
    Setzen("D", "texte.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", "++t");  // the name in any case
    Setzen("++T", f.text);
    Schreiben();
    EXPECT_EQ(Fehler(), std::vector<int>{});
    std::vector<std::string> erwartet = {K82};
    erwartet.insert(erwartet.end(), f.zeilen.begin(), f.zeilen.end());
    EXPECT_EQ(Saetze(p), erwartet);
    EXPECT_EQ(WBNR(), Zahlenform(static_cast<double>(erwartet.size())));

    // Read back after the variable was changed.
    Programm({"W D (2050) (1)"});
    Setzen("D", "texte.wbp");
    Nr(1);
    Setzen("++WB_LESEN", "++t");
    Setzen("++T", "anders");
    Lesen();
    EXPECT_EQ(Fehler(), std::vector<int>{});
    EXPECT_EQ(Wert("++T"), Rechts_kuerzen(f.text));

    // Run as the J lines of a V task, they give the same text.
    const auto gespeichert = Saetze(p);
    std::vector<std::string> zeilen;
    for (const char* q : {"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja",
                          "R ZIEL . fertig", "U A (99) . ja", "V A . ja"})
      zeilen.push_back(P(q));
    zeilen.insert(zeilen.end(), gespeichert.begin() + 1, gespeichert.end());
    zeilen.push_back(K82);
    SetUp();
    Laden(zeilen);
    Starten();
    EXPECT_EQ(Titel(), std::vector<std::string>{});
    EXPECT_EQ(Wert("++T"), Rechts_kuerzen(f.text));
  }
}

TEST_F(WB_Befehle, DefinitionLinesOfARunFile) {
  const fs::path p = ordner / "TEXTE.WBB";
  Datei_schreiben(p.string(), {K82 + "1"});
  Programm({"W D (1015) (2)"});
  Setzen("D", "texte.wbb");
  Nr(1);
  Setzen("++WB_SCHREIBEN", "++T");
  Setzen("++T", "A" + std::string(29, ' ') + "B");
  Schreiben();
  EXPECT_EQ(Saetze(p), (std::vector<std::string>{K82 + "1", Teil("++T", '.', "A", 83),
                                                 Zaehler(29, 83), Teil("++T", '-', "B", 83)}));
}

TEST_F(WB_Befehle, ReplacingTouchesOnlyTheDefinition) {
  const fs::path p = ordner / "TEXTE.WBP";
  const std::string programmzeile = Auffuellen("J " + Auffuellen("++T", 30) + "      = ++B", 82);
  const std::string fremder_zaehler = Zaehler(5);
  const std::string andere = Teil("++TX", '.', "bleibt");
  const std::vector<std::string> alt = {K82,
                                        Teil("++T", '.', "alt1"),  // 1: definition, first copy
                                        Teil("++T", '-', "alt2"),  // 2
                                        fremder_zaehler,           // 3: not followed by a part line
                                        programmzeile,             // 4: a J line of the program
                                        andere,                    // 5: another name
                                        Teil("++T", '.', "zweite"),  // 6: second copy
                                        Zaehler(3),                  // 7
                                        Teil("++T", '-', "Kopie"),   // 8
                                        K82};
  struct Fall {
    const char* name;
    const char* schreiben;
    std::optional<std::string> text;  // ++T, nullopt: missing
    std::vector<std::string> danach;
    std::optional<int> wbnr;
  };
  const std::string lang = std::string(30, 'n') + "neu";
  const Fall faelle[] = {
      {"both copies replaced, the new lines where the first began",
       "++t",
       lang,
       {K82, Teil("++T", '.', std::string(30, 'n')), Teil("++T", '-', "neu"), fremder_zaehler,
        programmzeile, andere, K82},
       3},
      {"missing variable removes every copy",
       "++T",
       std::nullopt,
       {K82, fremder_zaehler, programmzeile, andere, K82},
       1},
      {"a name without a definition is appended", "++TX2", "x",
       [&] {
         auto z = alt;
         z.push_back(Teil("++TX2", '.', "x"));
         return z;
       }(),
       11},
      {"an all-blank name does nothing", "   ", "x", alt, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Datei_schreiben(p.string(), alt);
    Programm({"W D (1050) (1)"});
    Setzen("D", "texte.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", f.schreiben);
    if (f.text && !Rechts_kuerzen(f.schreiben).empty())
      Setzen(Grossschreibung(f.schreiben), *f.text);
    Schreiben();
    EXPECT_EQ(Fehler(), std::vector<int>{});
    EXPECT_EQ(Saetze(p), f.danach);
    EXPECT_EQ(WBNR(), Zahlenform(*f.wbnr));
  }
  // Reading back: both copies joined, neither the program line nor the
  // stray count line taken in.
  SetUp();
  Datei_schreiben(p.string(), alt);
  Programm({"W D (2050) (1)"});
  Setzen("D", "texte.wbp");
  Nr(1);
  Setzen("++WB_LESEN", "++t");
  Lesen();
  EXPECT_EQ(Wert("++T"), "alt1alt2zweite   Kopie");
}

TEST_F(WB_Befehle, ReadingBackNothingStoresAnEmptyText) {
  Datei_schreiben((ordner / "T.WBP").string(), {Teil("++T", '.', "im ersten Satz"), K82});
  Programm({"W D (2050) (1)", "W D (2050) (1)"});
  Setzen("D", "t.wbp");
  Nr(1);
  Setzen("++T", "vorher");
  Setzen("++WB_LESEN", "++T");
  Lesen();
  EXPECT_EQ(Fehler(), std::vector<int>{});
  EXPECT_EQ(Wert("++T"), "");
}

// -------------------------------------------------- failures and limits

TEST_F(WB_Befehle, AFailedWriteLeavesTheFileAsItWas) {
  const fs::path p = ordner / "D.WBP";
  std::vector<std::string> z;
  for (int i = 0; i < 200; ++i) z.push_back(Auffuellen("K " + std::to_string(i), 82));
  Datei_schreiben(p.string(), z);
  const std::string vorher = Dateiinhalt(p);
  for (int code : {1010, 1025, 1015, 1050}) {
    SCOPED_TRACE(code);
    Programm({"W D (" + std::to_string(code) + ") (1)"});
    Setzen("D", "d.wbp");
    Nr(100);
    Setzen("++WB_SCHREIBEN", code == 1025 ? "k neu" : "++T");
    Setzen("++T", std::string(100, 'x'));
    const int r = Im_Kind_mit_Dateigrenze(vorher.size() + 40, [this] {
      Schreiben();
      return Fehler() == std::vector<int>{20} ? 0 : 1;
    });
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Dateiinhalt(p), vorher);
    EXPECT_EQ(Tempdateien(), 0u);
  }
}

// Another program holds the file's lock: a W line waits for it at most
// Sperrfrist_ms, keeps the message pump going meanwhile, and the run's abort
// button ends the wait. A wait that ends fails with error 20 and changes
// nothing; a lock freed during the wait is taken.
TEST_F(WB_Befehle, ALockHeldElsewhereIsWaitedForBoundedAndTheAbortEndsTheWait) {
  const fs::path p = ordner / "D.WBP";
  Datei_schreiben(p.string(), {K82, K82});
  const std::string vorher = Dateiinhalt(p);
  Fremde_Sperre sperre(p.string());
  struct Zurueck {
    ~Zurueck() { Sperrfrist_ms = Sperrfrist_Vorgabe_ms; }
  } zurueck;
  auto lauf_mit = [&](const std::string& zeile) {
    Programm({zeile});
    Setzen("D", "d.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", "k neu");
    pf->pumpenaufrufe = 0;
    if (zeile.find("(20") != std::string::npos)
      Lesen();
    else
      Schreiben();
  };
  // The wait runs out.
  Sperrfrist_ms = 200;
  for (const char* zeile : {"W D (1025) (1)", "W D (2010) (1)"}) {
    SCOPED_TRACE(zeile);
    lauf_mit(zeile);
    EXPECT_EQ(Fehler(), std::vector<int>{20});
    EXPECT_GT(pf->pumpenaufrufe, 2u);
    EXPECT_EQ(Dateiinhalt(p), vorher);
  }
  // The abort button ends a long wait.
  Sperrfrist_ms = 600000;
  pf->Bei_Pumpenaufruf(5, [&] { lauf->Abbruch_druecken(); });
  lauf_mit("W D (1025) (1)");
  EXPECT_EQ(Fehler(), std::vector<int>{20});
  EXPECT_EQ(pf->pumpenaufrufe, 5u);
  EXPECT_EQ(Dateiinhalt(p), vorher);
  lauf->Abbruch_zuruecksetzen();
  // Freed during the wait.
  pf->Bei_Pumpenaufruf(5, [&] { sperre.freigeben(); });
  lauf_mit("W D (1025) (1)");
  EXPECT_TRUE(Fehler().empty());
  EXPECT_EQ(Saetze(p), (std::vector<std::string>{K82, K82, Auffuellen("K neu", 82)}));
}

TEST_F(WB_Befehle, GrowingToTheLineLimitIsError24) {
  const fs::path p = ordner / "GROSS.WBP";
  std::ofstream(p, std::ios::binary).close();
  fs::resize_file(p, uint64_t{Zeilenlimit - 1} * Satzgroesse);
  for (int code : {1025, 1010, 1015, 1050}) {
    SCOPED_TRACE(code);
    Programm({"W D (" + std::to_string(code) + ") (1)"});
    Setzen("D", "gross.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", code == 1025 ? "k neu" : "++T");
    Setzen("++T", "x");
    Schreiben();
    EXPECT_EQ(Fehler(), std::vector<int>{24});
    EXPECT_EQ(fs::file_size(p), uint64_t{Zeilenlimit - 1} * Satzgroesse);
  }
  // Deleting a record is no growth.
  Programm({"W D (1030) (1)"});
  Setzen("D", "gross.wbp");
  Nr(1);
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{});
  EXPECT_EQ(fs::file_size(p), uint64_t{Zeilenlimit - 2} * Satzgroesse);
}

// ------------------------------------------------------ inside a run

TEST_F(WB_Befehle, TasksAndBlocksOfARun) {
  Datei_schreiben((ordner / "LOG.WBP").string(), {K82});
  Quelle({"Z ZIEL", "F START (99) . ja", "F DATEI (99) . log.wbp", "R A . ja", "U START (99) . ja",
          "R ZIEL . fertig", "U A (99) . ja", "\xBB A . ja", "W DATEI (1010) (1)",
          "W DATEI (1010) (1)", "B A . ja", "= (H)", "M [+WBNR] = ( (1) + (0) )", "= (\xAB)",
          "W DATEI (2010) (1)", "K"});
  Starten();
  EXPECT_EQ(Fehler(), std::vector<int>{});
  // The block reads the count before the task inserts two lines.
  EXPECT_EQ(WBNR(), Zahlenform(1));
  EXPECT_EQ(Saetze(ordner / "LOG.WBP").size(), 3u);
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

}  // namespace
}  // namespace orvek::test

namespace orvek::test {
namespace {

TEST_F(WB_Befehle, AHugeBlankCountIsError24NotAnEndlessText) {
  Datei_schreiben((ordner / "T.WBP").string(),
                  {K82, Teil("++T", '.', "A"),
                   Auffuellen("J [+LEERZEICHEN    ]                  . (9999999999999999)", 82),
                   Teil("++T", '-', "B"), K82});
  Programm({"W D (2050) (1)"});
  Setzen("D", "t.wbp");
  Nr(1);
  Setzen("++WB_LESEN", "++T");
  Setzen("++T", "vorher");
  Lesen();
  EXPECT_EQ(Fehler(), std::vector<int>{24});
  EXPECT_EQ(Wert("++T"), "vorher");
}

}  // namespace
}  // namespace orvek::test

// ------------------------------------------- kills and a second writer

namespace orvek::test {
namespace {

// Runs `schritt` in a child process, which ends with its result.
pid_t Kind(const std::function<int()>& schritt) {
  const pid_t kind = ::fork();
  if (kind == 0) ::_exit(schritt());
  return kind;
}

// A change killed at any moment leaves, once the next program has read the
// file, the file as it was or as the whole change makes it, and nothing
// beside it. Half the kills come at a random moment of the run, half as soon
// as the file shows any change, which is where a change made in place is
// caught in its middle.
TEST_F(WB_Befehle, AKilledChangeLeavesTheOldOrTheNewFileAndNothingElse) {
  const fs::path p = ordner / "D.WBP";
  // 100,000 records with a short definition of ++T near the top.
  std::string alt = Datensaetze(100000, "Kunde ");
  char satz[Satzgroesse];
  Satz_kodieren(Teil("++T", '.', "vorher"), satz);
  alt.replace(5 * Satzgroesse, Satzgroesse, satz, Satzgroesse);
  std::string text;
  for (int i = 0; text.size() < 300003; ++i) text += static_cast<char>('a' + i % 26);
  text.resize(300003);
  std::mt19937 zufall(25);
  for (int code : {1015, 1050, 1010, 1030, 1025}) {
    SCOPED_TRACE(code);
    Bytes_schreiben(p, alt);
    Programm({"W D (" + std::to_string(code) + ") (1)"}, 30000);
    Setzen("D", "d.wbp");
    Nr(1);
    Setzen("++WB_SCHREIBEN", code == 1025 ? "K angehaengt" : "++T");
    Setzen("++T", text);
    auto lauf = [this] {
      Schreiben();
      return Fehler().empty() ? 0 : 1;
    };
    // The next program that reads the file.
    auto lesen = [&] {
      Satzdatei d;
      int64_t n = 0;
      return d.oeffnen(p.string(), Satzdatei::Modus::Lesen) == 0 && d.anzahl(n) == 0 ? 0 : 1;
    };
    // Once to its end: the new content and how long a run takes.
    const auto anfang = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(Kind(lauf), &status, 0);
    const auto dauer = std::chrono::steady_clock::now() - anfang;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string neu = Dateiinhalt(p);
    ASSERT_NE(neu, alt);
    struct stat vorher {};
    ASSERT_EQ(::stat(p.c_str(), &vorher), 0);
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(dauer).count());
    for (int k = 0; k < 16; ++k) {
      Bytes_schreiben(p, alt);
      struct stat geschrieben {};
      ASSERT_EQ(::stat(p.c_str(), &geschrieben), 0);
      // Watching for the first change, the kill comes at the latest when a
      // whole run would be over.
      const bool beim_ersten_zeichen = k % 2 == 1;
      const auto frist = std::chrono::steady_clock::now() +
                         (beim_ersten_zeichen ? dauer : std::chrono::microseconds(moment(zufall)));
      const pid_t kind = Kind(lauf);
      for (struct stat jetzt {}; std::chrono::steady_clock::now() < frist;) {
        if (beim_ersten_zeichen && ::stat(p.c_str(), &jetzt) == 0 &&
            (jetzt.st_size != geschrieben.st_size ||
             jetzt.st_mtim.tv_nsec != geschrieben.st_mtim.tv_nsec ||
             jetzt.st_mtim.tv_sec != geschrieben.st_mtim.tv_sec))
          break;
      }
      ::kill(kind, SIGKILL);
      ::waitpid(kind, &status, 0);
      ::waitpid(Kind(lesen), &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill " << k;
      const std::string danach = Dateiinhalt(p);
      EXPECT_TRUE(danach == alt || danach == neu)
          << "kill " << k << ": " << danach.size() << " bytes, old " << alt.size() << ", new "
          << neu.size();
      struct stat jetzt {};
      ASSERT_EQ(::stat(p.c_str(), &jetzt), 0);
      EXPECT_EQ(jetzt.st_ino, vorher.st_ino) << "kill " << k;
      EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"}) << "kill " << k;
    }
  }
}

// Two runs changing one file at the same time: every line that either
// adds stays, beside every line that was there.
TEST_F(WB_Befehle, TwoWritersAtOnceLoseNothing) {
  const fs::path p = ordner / "D.WBP";
  const std::string alt = Datensaetze(500, "alt ");
  for (int zweiter : {1025, 1010}) {
    SCOPED_TRACE(zweiter);
    Bytes_schreiben(p, alt);
    Programm({"W D (1025) (1)", "K", "W D (" + std::to_string(zweiter) + ") (1)"});
    Setzen("D", "d.wbp");
    // Both start when the pipe closes.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    auto schreiber = [&](int slot, const std::string& praefix) {
      return Kind([&, slot, praefix] {
        ::close(start[1]);
        char c;
        (void)::read(start[0], &c, 1);
        for (int i = 0; i < 100; ++i) {
          Setzen("++WB_SCHREIBEN", "k " + praefix + std::to_string(i));
          Nr(1);
          lauf->Aufgabenfeld[TForm5::Slot_Schreiben] = slot;
          Wissensbasis_Schreiben(*lauf);
          if (!Fehler().empty()) return 1;
        }
        return 0;
      });
    };
    const pid_t a = schreiber(0, "a");
    const pid_t b = schreiber(2, "b");
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t kind : {a, b}) {
      int status = 0;
      ASSERT_EQ(::waitpid(kind, &status, 0), kind);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> erwartet;
    for (int i = 0; i < 500; ++i) erwartet.push_back(Auffuellen("K alt " + std::to_string(i), 82));
    for (int i = 0; i < 100; ++i) {
      erwartet.push_back(Auffuellen("K a" + std::to_string(i), 82));
      erwartet.push_back(zweiter == 1025 ? Auffuellen("K b" + std::to_string(i), 82) : K82);
    }
    std::vector<std::string> da = Saetze(p);
    std::sort(erwartet.begin(), erwartet.end());
    std::sort(da.begin(), da.end());
    EXPECT_EQ(da.size(), erwartet.size());
    EXPECT_TRUE(da == erwartet);
    EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
  }
}

// On a nearly full disk an append needs room for the record and a journal
// of a few bytes, not for a copy of the file; a change that moves the whole
// file needs room for its journal and, without it, changes nothing. A small
// tmpfs stands for the disk.
TEST_F(WB_Befehle, AnAppendToANearlyFullDiskNeedsNoRoomForACopy) {
  const fs::path platte = ordner / "platte";
  fs::create_directory(platte);
  if (::geteuid() != 0 || ::system(("mount -t tmpfs -o size=700k tmpfs " + platte.string() +
                                    " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "needs to mount a tmpfs";
  struct Aushaengen {
    fs::path p;
    ~Aushaengen() { (void)::system(("umount " + p.string()).c_str()); }
  } aushaengen{platte};
  const fs::path p = platte / "D.WBP";
  Bytes_schreiben(p, Datensaetze(7000, "Kunde "));  // 588,000 bytes
  // The rest of the disk but about 30 KB.
  struct statvfs frei {};
  ASSERT_EQ(::statvfs(platte.c_str(), &frei), 0);
  const uint64_t rest = uint64_t{frei.f_bavail} * frei.f_frsize;
  ASSERT_GT(rest, 30000u);
  Bytes_schreiben(platte / "voll", std::string(rest - 30000, 'x'));
  const std::string vorher = Dateiinhalt(p);
  Folgedatei = (platte / "PROG.WBP").string();
  Programm({"W D (1010) (1)"});
  Setzen("D", "d.wbp");
  Nr(1);
  Schreiben();
  EXPECT_EQ(Fehler(), std::vector<int>{20});
  EXPECT_TRUE(Dateiinhalt(p) == vorher);
  EXPECT_EQ(Eintragsnamen(platte), (std::set<std::string>{"D.WBP", "voll"}));
  Programm({"W D (1025) (1)"});
  Setzen("D", "d.wbp");
  Nr(1);
  Setzen("++WB_SCHREIBEN", "k neu");
  Schreiben();
  EXPECT_TRUE(Fehler().empty());
  EXPECT_EQ(Dateiinhalt(p).size(), 7001u * Satzgroesse);
  EXPECT_EQ(Saetze(p).back(), Auffuellen("K neu", 82));
  EXPECT_EQ(Eintragsnamen(platte), (std::set<std::string>{"D.WBP", "voll"}));
}

}  // namespace
}  // namespace orvek::test
