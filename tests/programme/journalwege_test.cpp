// A file beside the journal of a killed change, moved, copied, deleted or
// changed through another name; files whose names leave no room for
// ".NAME-journal"; whole-file writes whose ".NAME-neu" another user took in
// a sticky folder. Kills (strace stops the runner at a chosen system call),
// other users and sticky folders are process state, so the runner runs as
// a process of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned Besitzer = 1111, Anderer = 2222;

// Kills the program at its `n`-th call of `aufruf`; `danach` (setpriv)
// stands between strace and the program.
Laufart Toeten_bei(const std::string& aufruf, int n, const std::vector<std::string>& danach = {}) {
  Laufart art{.vorher = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + aufruf, "-e",
                         "inject=" + aufruf + ":signal=KILL:when=" + std::to_string(n)}};
  art.vorher.insert(art.vorher.end(), danach.begin(), danach.end());
  return art;
}

bool Strace_geht() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

ino_t Inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// W_Aufgabe on the file `name` instead of daten.wbp; with `name_aus` the
// file's name is read from that text file (a name longer than a J line).
std::vector<std::string> W_auf(const std::string& name, int code, const std::string& text = {},
                               const char* block = "= (\xBB)") {
  std::vector<std::string> a = W_Aufgabe(block, code, text);
  for (auto i = a.begin(); i != a.end(); ++i)
    if (*i == "J ++DATEI . daten.wbp") {
      if (name.empty()) {
        *i = "J +N . name.txt";
        a.insert(i + 1, "J +N 2 ++DATEI");
      } else {
        *i = "J ++DATEI . " + name;
      }
      break;
    }
  return a;
}

class Journalwege : public Prozess_Test {
 protected:
  void SetUp() override {
    Prozess_Test::SetUp();
    fs::permissions(basis, fs::perms(0755));
    alt = Datensaetze(1000, "Kunde ");
  }

  // daten.WBP (in `ordner`, else basis) as its 1,000 old records, then a W
  // 1030 of record 1 killed between its write and its cut: the file is
  // half changed, its journal beside it.
  void Geloescht_und_getoetet(const fs::path& ordner, const std::vector<std::string>& als = {}) {
    Bytes_schreiben(ordner / "daten.WBP", alt);
    Aufgabenwissensbasis(ordner / "TOETEN.WBP", W_Aufgabe("= (\xBB)", 1030));
    Laufen(ordner, (ordner / "TOETEN.WBP").string(), protokolle, Toeten_bei("ftruncate", 1, als));
    ASSERT_TRUE(fs::exists(ordner / ".daten.WBP-journal"));
    ASSERT_NE(Dateiinhalt(ordner / "daten.WBP"), alt);
  }

  Ende Aufgabe_laufen(const fs::path& ordner, const std::vector<std::string>& aufgabe,
                      const std::vector<std::string>& bedingungen = {}, const Laufart& art = {},
                      const std::vector<std::string>& schalter = {}) {
    Aufgabenwissensbasis(ordner / "AUFGABE.WBP", aufgabe, bedingungen);
    return Laufen(ordner, (ordner / "AUFGABE.WBP").string(), protokolle, art, schalter);
  }

  std::string alt;
};

// A move (on one file system and across), copy or delete of a file whose
// change was killed: the file that arrives is the old file byte for byte,
// and no journal stays under either name.
TEST_F(Journalwege, AMoveCopyOrDeleteTakesTheOldFileAndLeavesNoJournal) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  const fs::path shm = Ordner_auf_anderem_Dateisystem(basis, "oj");
  struct Fall {
    std::string name;
    std::vector<std::string> j;
    fs::path ergebnis;                     // the file that holds the old bytes afterwards
    std::set<std::string> bleiben, dort;  // the entries of basis and shm afterwards
  };
  const std::set<std::string> wbs = {"TOETEN.WBP", "AUFGABE.WBP"};
  auto mit = [&](std::set<std::string> s) {
    s.insert(wbs.begin(), wbs.end());
    return s;
  };
  std::vector<Fall> faelle = {
      {"U", {"J +A . daten.wbp", "J +B . bewegt.wbp", "J +A U +B"}, basis / "bewegt.wbp",
       mit({"bewegt.wbp"}), {}},
      {"O", {"J +A . daten.wbp", "J +B . kopie.wbp", "J +A O +B"}, basis / "kopie.wbp",
       mit({"daten.WBP", "kopie.wbp"}), {}},
      {"\xD6", {"J +A . daten.wbp", "J +A \xD6 +A"}, {}, mit({}), {}},
      {"/", {"J +A . daten.*", "J +A / +A"}, {}, mit({}), {}},
  };
  if (!shm.empty())
    faelle.push_back({"U across file systems",
                      {"J +A . daten.wbp", "J +B . " + shm.string() + "/bewegt.wbp", "J +A U +B"},
                      shm / "bewegt.wbp",
                      mit({}),
                      {"bewegt.wbp"}});
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const auto& e : fs::directory_iterator(basis)) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(Geloescht_und_getoetet(basis));
    std::vector<std::string> aufgabe = {"V A . ja"};
    aufgabe.insert(aufgabe.end(), f.j.begin(), f.j.end());
    // The mask sets no error flag.
    const Ende e = Aufgabe_laufen(
        basis, aufgabe,
        f.name == "/" ? std::vector<std::string>{}
                      : std::vector<std::string>{"U [+DATEIFEHLER] (99) = (0)"});
    EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
    if (!f.ergebnis.empty()) { EXPECT_TRUE(Dateiinhalt(f.ergebnis) == alt); }
    if (f.name == "O") { EXPECT_TRUE(Dateiinhalt(basis / "daten.WBP") == alt); }
    EXPECT_EQ(Eintragsnamen(basis), f.bleiben);
    if (!shm.empty()) {
      EXPECT_EQ(Eintragsnamen(shm), f.dort);
      for (const auto& e : fs::directory_iterator(shm)) fs::remove_all(e.path());
    }
  }
  if (!shm.empty()) fs::remove_all(shm);
}

// A user who may rename the file but not write it cannot play its journal
// back: the move is refused, and the file stays where it is with its
// journal, for one who may write it.
TEST_F(Journalwege, AMoverWhoCannotPlayTheJournalBackLeavesTheFile) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::vector<std::string> als = Als_Nutzer(Anderer, std::to_string(Anderer));
  const fs::path ordner = basis / "eigen";
  fs::create_directory(ordner);
  ASSERT_EQ(::chown(ordner.c_str(), Anderer, Anderer), 0);
  Bytes_schreiben(ordner / "daten.WBP", alt);
  ASSERT_EQ(::chown((ordner / "daten.WBP").c_str(), Anderer, Anderer), 0);
  ASSERT_NO_FATAL_FAILURE(Geloescht_und_getoetet(ordner, als));
  fs::permissions(ordner / "daten.WBP", fs::perms(0444));
  const std::string halb = Dateiinhalt(ordner / "daten.WBP");

  const Ende e =
      Aufgabe_laufen(ordner, {"V A . ja", "J +A . daten.wbp", "J +B . bewegt.wbp", "J +A U +B"},
                     {"U [+DATEIFEHLER] (99) = (1)"}, {.vorher = als});
  EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
  EXPECT_FALSE(fs::exists(ordner / "bewegt.wbp"));
  EXPECT_TRUE(Dateiinhalt(ordner / "daten.WBP") == halb);
  EXPECT_TRUE(fs::exists(ordner / ".daten.WBP-journal"));

  // Root reads it: the old file.
  const Ende l = Aufgabe_laufen(ordner, W_Aufgabe("= (\xAB)", 2010), {"U [+WBNR] (99) = (1000)"});
  EXPECT_EQ(l.aus, "fertig 99\n") << l.fehler;
  EXPECT_TRUE(Dateiinhalt(ordner / "daten.WBP") == alt);
  EXPECT_FALSE(fs::exists(ordner / ".daten.WBP-journal"));
}

// Two names of one file in one folder: a change through the second name
// first plays back the change killed through the first, so what it adds
// stays.
TEST_F(Journalwege, AChangeThroughAnotherNameInTheFolderPlaysTheKilledChangeBack) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  ASSERT_NO_FATAL_FAILURE(Geloescht_und_getoetet(basis));
  fs::create_hard_link(basis / "daten.WBP", basis / "zweit.WBP");
  const Ende e = Aufgabe_laufen(basis, W_auf("zweit.wbp", 1025, "K$angehaengt"));
  EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
  EXPECT_FALSE(fs::exists(basis / ".daten.WBP-journal"));
  EXPECT_FALSE(fs::exists(basis / ".zweit.WBP-journal"));

  const Ende l = Aufgabe_laufen(basis, W_Aufgabe("= (\xAB)", 2010), {"U [+WBNR] (99) = (1001)"});
  EXPECT_EQ(l.aus, "fertig 99\n") << l.fehler;
  EXPECT_TRUE(Dateiinhalt(basis / "daten.WBP") == alt + Satzbytes(Auffuellen("K angehaengt", 82)));
  EXPECT_EQ(Inode(basis / "daten.WBP"), Inode(basis / "zweit.WBP"));
}

// In a sticky folder another user put something under the replacement name
// of the owner's file, which the owner cannot remove: a copy onto the file
// and the whole-file writer (wbp_erzeugen) write in place under the journal,
// with unnamed files and on a file system without them; where the file is
// new (a copy, a text file "1"), it is made under its name. The planted
// entry stays as it is.
TEST_F(Journalwege, AReplacementNameTakenByAnotherUserMakesTheWriteGoInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  const fs::path ablage = basis / "ablage";
  fs::create_directory(ablage);
  fs::permissions(ablage, fs::perms(01777));
  const std::string wbp_erzeugen = (fs::path(ORVEK_LAUF).parent_path() / "wbp_erzeugen").string();
  struct Fall {
    std::string name, ziel;
    std::vector<std::string> j;  // none: wbp_erzeugen writes the file
    bool vorhanden;               // the file exists before
    std::string neu;
  };
  const std::string satz = Satzbytes(Laufform("K neu"));
  const Fall faelle[] = {
      {"O", "ziel.txt", {"J +Q . quelle.txt", "J +Z . ziel.txt", "J +Q O +Z"}, true, "neuer Text\n"},
      {"wbp_erzeugen", "ziel.WBP", {}, true, satz},
      {"O onto a new name", "ziel.txt", {"J +Q . quelle.txt", "J +Z . ziel.txt", "J +Q O +Z"}, false,
       "neuer Text\n"},
      {"1 into a new file", "ziel.txt", {"J +Z . ziel.txt", "J ++T . neuer$Text", "J +Z 1 ++T"}, false,
       "neuer Text\n"},
  };
  for (const Fall& f : faelle)
    for (const bool tmpfile : {true, false})
      for (const bool ordner_gepflanzt : {false, true}) {
        SCOPED_TRACE(f.name + (tmpfile ? "" : ", without unnamed files") +
                     (ordner_gepflanzt ? ", a folder planted" : ", a file planted"));
        for (const auto& e : fs::directory_iterator(ablage)) fs::remove_all(e.path());
        Bytes_schreiben(ablage / "quelle.txt", "neuer Text\n");
        Bytes_schreiben(ablage / "zeilen.txt", "K neu\n");
        const fs::path ziel = ablage / f.ziel;
        if (f.vorhanden) Bytes_schreiben(ziel, "alter Text\n");
        const fs::path gepflanzt = ablage / ("." + f.ziel + "-neu");
        if (ordner_gepflanzt)
          fs::create_directory(gepflanzt);
        else
          Bytes_schreiben(gepflanzt, "gepflanzt");
        ASSERT_EQ(::chown(gepflanzt.c_str(), Anderer, Anderer), 0);
        for (const auto& e : fs::directory_iterator(ablage))
          if (e.path() != gepflanzt) {
            ASSERT_EQ(::chown(e.path().c_str(), Besitzer, Besitzer), 0);
          }
        const ino_t inode = Inode(ziel);
        std::set<std::string> danach = Eintragsnamen(ablage);
        danach.insert(f.ziel);
        Laufart art{.vorher = Als_Nutzer(Besitzer, std::to_string(Besitzer))};
        if (!tmpfile) art.umgebung = {std::string("LD_PRELOAD=") + OHNE_TMPFILE};
        if (f.j.empty()) {
          const Ende e = Starten(ablage, wbp_erzeugen, {"zeilen.txt", f.ziel}, protokolle, art);
          EXPECT_EQ(Status(e), 0) << e.fehler;
        } else {
          std::vector<std::string> aufgabe = {"V A . ja"};
          aufgabe.insert(aufgabe.end(), f.j.begin(), f.j.end());
          const Ende e = Aufgabe_laufen(
              ablage, aufgabe,
              f.name[0] == 'O' ? std::vector<std::string>{"U [+DATEIFEHLER] (99) = (0)"}
                               : std::vector<std::string>{},
              art);
          EXPECT_EQ(e.aus, "fertig 99\n");
          EXPECT_EQ(e.fehler, "");
          danach.insert("AUFGABE.WBP");
        }
        EXPECT_TRUE(Dateiinhalt(ziel) == f.neu);
        if (f.vorhanden) {
          EXPECT_EQ(Inode(ziel), inode);
        }
        if (ordner_gepflanzt) {
          EXPECT_TRUE(fs::is_directory(gepflanzt));
        } else {
          EXPECT_EQ(Dateiinhalt(gepflanzt), "gepflanzt");
        }
        EXPECT_EQ(Eintragsnamen(ablage), danach);
      }
}

// A new text file made under its name beside a taken replacement name, on a
// file system without unnamed files, killed after its content and before
// its cut: the next access finds it empty, never half written, and nothing
// beside it.
TEST_F(Journalwege, ANewFileMadeUnderItsNameIsEmptyAfterAKill) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  const fs::path ablage = basis / "ablage";
  fs::create_directory(ablage);
  fs::permissions(ablage, fs::perms(01777));
  Bytes_schreiben(ablage / ".ziel.txt-neu", "gepflanzt");
  ASSERT_EQ(::chown((ablage / ".ziel.txt-neu").c_str(), Anderer, Anderer), 0);
  const std::vector<std::string> als = Als_Nutzer(Besitzer, std::to_string(Besitzer));
  Laufart art = Toeten_bei("ftruncate", 1, als);
  art.umgebung = {std::string("LD_PRELOAD=") + OHNE_TMPFILE};
  Aufgabe_laufen(ablage, {"V A . ja", "J +Z . ziel.txt", "J ++T . neuer$Text", "J +Z 1 ++T"}, {},
                 art);
  ASSERT_TRUE(fs::exists(ablage / ".ziel.txt-journal"));
  EXPECT_EQ(Dateiinhalt(ablage / "ziel.txt"), "neuer Text\n");

  const Ende l =
      Aufgabe_laufen(ablage, {"V A . ja", "J +Z . ziel.txt", "J +Z 2 ++T"}, {}, {.vorher = als});
  EXPECT_EQ(l.aus, "fertig 99\n") << l.fehler;
  EXPECT_EQ(Dateiinhalt(ablage / "ziel.txt"), "");
  EXPECT_EQ(Eintragsnamen(ablage),
            (std::set<std::string>{".ziel.txt-neu", "AUFGABE.WBP", "ziel.txt"}));
}

// Another user's link to a file whose change was killed: a copy made
// through the link (reads follow any link) plays the journal beside the
// file back and copies the old file, as through the file's own name.
TEST_F(Journalwege, ACopyThroughAnotherUsersLinkTakesTheOldFile) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_NO_FATAL_FAILURE(Geloescht_und_getoetet(basis));
  const fs::path ablage = basis / "ablage";
  fs::create_directory(ablage);
  fs::permissions(ablage, fs::perms(01777));
  fs::create_symlink("../daten.WBP", ablage / "x");
  ASSERT_EQ(::lchown((ablage / "x").c_str(), Anderer, Anderer), 0);

  const Ende e = Aufgabe_laufen(
      basis, {"V A . ja", "J +A . ablage/x", "J +B . kopie.wbp", "J +A O +B"},
      {"U [+DATEIFEHLER] (99) = (0)"});
  EXPECT_EQ(e.aus, "fertig 99\n") << e.fehler;
  EXPECT_TRUE(Dateiinhalt(basis / "kopie.wbp") == alt);
  EXPECT_TRUE(Dateiinhalt(basis / "daten.WBP") == alt);
  EXPECT_FALSE(fs::exists(basis / ".daten.WBP-journal"));
  EXPECT_FALSE(fs::exists(ablage / ".x-journal"));
}

// A file removed after a kill and made anew under its name by another tool
// (a backup put back with rm and cp): the file system may give the new file
// the old one's inode number, and the journal left beside the name, made
// for the file that is gone, is not played onto it. Other processes may
// take the freed number first, so the kill is tried again until the new
// file gets it.
TEST_F(Journalwege, AFileMadeAnewAfterAKillKeepsItsContentBesideTheOldJournal) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  const std::string neu = Datensaetze(5, "Neu ");
  bool gleich = false;
  for (int versuch = 0; versuch < 30 && !gleich; ++versuch) {
    for (const auto& e : fs::directory_iterator(basis)) fs::remove_all(e.path());
    ASSERT_NO_FATAL_FAILURE(Geloescht_und_getoetet(basis));
    const ino_t inode = Inode(basis / "daten.WBP");
    fs::remove(basis / "daten.WBP");
    Bytes_schreiben(basis / "daten.WBP", neu);
    gleich = Inode(basis / "daten.WBP") == inode;
  }
  if (!gleich) GTEST_SKIP() << "the file system never gave the new file the old inode";

  const Ende l = Aufgabe_laufen(basis, W_Aufgabe("= (\xAB)", 2010), {"U [+WBNR] (99) = (5)"});
  EXPECT_EQ(l.aus, "fertig 99\n") << l.fehler;
  EXPECT_TRUE(Dateiinhalt(basis / "daten.WBP") == neu);
  EXPECT_FALSE(fs::exists(basis / ".daten.WBP-journal"));
}

// Names of 247 to 255 bytes, which leave no room for ".NAME-journal": each
// change works (a copy onto the file, a new text file "1" beside it), and a change killed between its write and its cut is
// played back by the next read. The names come from a text file, as a J
// line holds no more than 30 characters.
TEST_F(Journalwege, AFileWithALongNameCanBeChanged) {
  if (!Strace_geht()) GTEST_SKIP() << "strace cannot trace here";
  const std::string zeile = Satzbytes(Auffuellen("K angehaengt", 82));
  for (size_t laenge = 247; laenge <= 255; ++laenge) {
    const std::string stamm(laenge - 4, 'n');
    for (const bool tmpfile : {true, false}) {
      SCOPED_TRACE(std::to_string(laenge) + (tmpfile ? "" : ", without unnamed files"));
      for (const auto& e : fs::directory_iterator(basis)) fs::remove_all(e.path());
      Laufart art;
      if (!tmpfile) art.umgebung = {std::string("LD_PRELOAD=") + OHNE_TMPFILE};
      const fs::path wbp = basis / (stamm + ".wbp");
      const fs::path txt = basis / (stamm + ".txt");
      Bytes_schreiben(basis / "name.txt", wbp.filename().string());
      Bytes_schreiben(basis / "text.txt", txt.filename().string());
      Bytes_schreiben(basis / "quelle.wbp", alt);
      Bytes_schreiben(wbp, Datensaetze(3, "alt "));
      std::set<std::string> namen = Eintragsnamen(basis);
      namen.insert("AUFGABE.WBP");

      struct Schritt {
        std::string name;
        std::vector<std::string> aufgabe;
        fs::path datei;
        std::string danach;
      };
      const Schritt schritte[] = {
          {"W 1025", W_auf("", 1025, "K$angehaengt"), wbp, Datensaetze(3, "alt ") + zeile},
          {"W 1010", W_auf("", 1010), wbp, Satzbytes(Auffuellen("K", 82)) + Datensaetze(3, "alt ") + zeile},
          {"O",
           {"V A . ja", "J +N . name.txt", "J +N 2 ++Z", "J +Q . quelle.wbp", "J +Q O ++Z"},
           wbp,
           alt},
          {"1",
           {"V A . ja", "J +N . text.txt", "J +N 2 ++Z", "J ++T . neuer$Text", "J ++Z 1 ++T"},
           txt,
           "neuer Text\n"},
      };
      for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        const Ende e = Aufgabe_laufen(basis, s.aufgabe, {}, art);
        EXPECT_EQ(e.aus, "fertig 99\n");
        EXPECT_EQ(e.fehler, "");
        EXPECT_TRUE(Dateiinhalt(s.datei) == s.danach);
        namen.insert(s.datei.filename().string());
        EXPECT_EQ(Eintragsnamen(basis), namen);
      }

      // A W 1030 killed before its cut leaves the journal; a read plays it
      // back.
      Aufgabenwissensbasis(basis / "AUFGABE.WBP", W_auf("", 1030));
      Laufen(basis, (basis / "AUFGABE.WBP").string(), protokolle, Toeten_bei("ftruncate", 1));
      EXPECT_EQ(Eintraege(basis), namen.size() + 1);
      const Ende l = Aufgabe_laufen(basis, W_auf("", 2010, {}, "= (\xAB)"),
                                    {"U [+WBNR] (99) = (1000)"}, art);
      EXPECT_EQ(l.aus, "fertig 99\n") << l.fehler;
      EXPECT_TRUE(Dateiinhalt(wbp) == alt);
      EXPECT_EQ(Eintragsnamen(basis), namen);
    }
  }
}

}  // namespace
}  // namespace orvek::test
