// The editor beside other processes: a run that changes or replaces the
// open file, a kill in the middle of an editor change, and a lock held by
// another program. The other programs are real processes; the editor is
// driven as the editor tests drive it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/fremde_sperre.h"
#include "gemeinsam/dateien.h"
#include "gemeinsam/lauf_prozess.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "shell/editor.h"
#include "store/dateischutz.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"

using namespace orvek;
using test::Fremde_Sperre;
namespace fs = std::filesystem;

namespace {

const std::string Schreibfehlertext = "Die Wissensbasis konnte nicht geschrieben werden !";

// The records of a file, read by its name.
std::vector<std::string> Saetze_von(const std::string& pfad) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(pfad, Satzdatei::Modus::Lesen), 0) << pfad;
  int64_t n = 0;
  EXPECT_EQ(d.anzahl(n), 0);
  std::vector<std::string> z(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) EXPECT_EQ(d.lesen(i, z[static_cast<size_t>(i)]), 0);
  return z;
}

// Where two files' records part: "" when they are the same.
std::string Abweichung(const std::vector<std::string>& ist, const std::vector<std::string>& soll) {
  for (size_t i = 0; i < std::min(ist.size(), soll.size()); ++i)
    if (ist[i] != soll[i])
      return "line " + std::to_string(i + 1) + " holds \"" + Rechts_kuerzen(ist[i]) +
             "\" in place of \"" + Rechts_kuerzen(soll[i]) + "\"";
  if (ist.size() != soll.size())
    return std::to_string(ist.size()) + " lines in place of " + std::to_string(soll.size());
  return {};
}

class Editor_Prozess_Test : public test::Editor_Programm_Test {
 protected:
  void SetUp() override {
    Editor_Programm_Test::SetUp();
    datei = (ordner / "daten.WBP").string();
    protokolle = test::Neuer_Ordner("orvek_Editor_Prozess_Test_protokolle");
  }
  void TearDown() override {
    Sperrfrist_ms = Sperrfrist_Vorgabe_ms;
    fs::remove_all(protokolle);
    Editor_Programm_Test::TearDown();
  }
  std::vector<std::string> Meldungstexte() const {
    std::vector<std::string> t;
    for (const auto& m : sp.meldungen) t.push_back(m.text);
    return t;
  }
  // Marks the 1-based lines von and bis; false when a move was refused.
  static bool Markieren(Zeileneditor& e, int von, int bis) {
    if (!e.Rollen(von - 1)) return false;
    e.Von_1();
    if (!e.Rollen(bis - 1)) return false;
    e.Bis_1();
    return true;
  }

  fs::path protokolle;  // the runner's output
};

}  // namespace

// ============================================================ another run changes the file

// While the editor is open, a run appends a line to the file or puts
// another file under its name; the editor's next commit goes into the file
// that has the name, beside the appended line, but not over a line of the
// other file that the editor never showed; the editor shows the file as it
// now is.
TEST_F(Editor_Prozess_Test, Die_naechste_Zeile_landet_in_der_Datei_die_der_Lauf_hinterliess) {
  test::Datei_schreiben((ordner / "quelle.wbp").string(), Nummeriert(5, "K q"));
  const std::string neu = test::Laufform("K neu");
  std::vector<std::string> angehaengt = {neu};
  for (int i = 2; i <= 20; ++i) angehaengt.push_back("K " + std::to_string(i));
  angehaengt.push_back(test::Laufform("K angehaengt"));
  struct Fall {
    const char* name;
    std::vector<std::string> aufgabe;
    std::vector<std::string> danach;
    bool geschrieben;  // the edited line went in
  } faelle[] = {
      {"a line appended in place", test::W_Aufgabe("= (\xBB)", 1025, "K$angehaengt"), angehaengt,
       true},
      {"another file copied onto the name",
       {"V A . ja", "J +Q . quelle.wbp", "J +Z . daten.wbp", "J +Q O +Z"},
       Nummeriert(5, "K q"),
       false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Globale_zuruecksetzen();
    sp.meldungen.clear();
    Oeffnen(Nummeriert(20));
    Zeileneditor e(programm);
    const std::string lauf = (ordner / "lauf.WBP").string();
    test::Aufgabenwissensbasis(lauf, f.aufgabe);
    const test::Ende ende = test::Laufen(ordner, lauf, protokolle);
    EXPECT_EQ(ende.aus, "fertig 99\n");
    EXPECT_EQ(ende.fehler, "");

    e.Eingabe("K neu");
    e.Taste(Editortaste::Runter);
    EXPECT_EQ(Meldungstexte(),
              f.geschrieben ? std::vector<std::string>{} : std::vector{Schreibfehlertext});
    EXPECT_EQ(Saetze_von(datei), f.danach);
    // The editor shows the file as it now is: on the next line after the
    // commit, on the same line when it was refused.
    const int zeile = f.geschrieben ? 1 : 0;
    EXPECT_EQ(Aktuelle_Zeile, zeile);
    EXPECT_EQ(e.Anzeige().rollbereich_bis, static_cast<int>(f.danach.size()) - 1);
    EXPECT_EQ(e.Feldtext(), Rechts_kuerzen(f.danach[static_cast<size_t>(zeile)]));
    EXPECT_FALSE(e.Geaendert());
    e.Ende();
    EXPECT_EQ(e.Feldtext(), Rechts_kuerzen(f.danach.back()));
  }
}

// ============================================================ lines moved by another program

namespace {

// What the editor does on a file of 600 lines: `vorher` while the file is
// as the editor showed it, `danach` once another program has changed it.
struct Editorbefehl {
  const char* name;
  std::function<bool(Zeileneditor&)> vorher;  // false when it could not be set up
  std::function<void(Zeileneditor&)> danach;
};

}  // namespace

// Another program inserts or deletes a line before the editor's line or its
// marked block (a run's W 1010 or W 1030 at line 1, another editor's Enter
// behind line 10), which gives every line behind it another number. Each
// editor change that acts on those lines then writes nothing: it says that
// the file could not be written and shows the file as the other program
// left it, on the same line number, without marks. Once the numbers had
// moved, the commit of line 501 overwrote the line before it, Enter put the
// new line one line early, and the block commands took lines 500-510 (or
// 502-512) in place of the marked ones.
TEST_F(Editor_Prozess_Test, Eine_Aenderung_an_verschobenen_Zeilen_wird_nicht_geschrieben) {
  const std::string quelle = (ordner / "quelle.wbp").string();
  const std::string ziel = (ordner / "teil.WBP").string();  // the name the export writes
  test::Datei_schreiben(quelle, Nummeriert(3, "K q"));
  const std::string lauf = (ordner / "lauf.WBP").string();

  struct Aenderung {
    const char* name;
    std::function<void()> ausfuehren;
    size_t saetze;         // records afterwards
    std::string zeile_501;  // what line 501 then holds
  } aenderungen[] = {
      {"a run inserts a line at 1",
       [&] {
         test::Aufgabenwissensbasis(lauf, test::W_Aufgabe("= (\xBB)", 1010));
         EXPECT_EQ(test::Laufen(ordner, lauf, protokolle).aus, "fertig 99\n");
       },
       601, "K 500"},
      {"a run deletes line 1",
       [&] {
         test::Aufgabenwissensbasis(lauf, test::W_Aufgabe("= (\xBB)", 1030));
         EXPECT_EQ(test::Laufen(ordner, lauf, protokolle).aus, "fertig 99\n");
       },
       599, "K 502"},
      {"another editor inserts a line behind line 10",
       [&] {
         // A process of its own, with a descriptor (and so locks) of its own.
         const pid_t kind = ::fork();
         if (kind == 0) {
           if (Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen_Schreiben) != 0) ::_exit(2);
           Editorposition = 9;
           Zeileneditor zweiter(programm);
           zweiter.Taste(Editortaste::Enter);
           ::_exit(sp.meldungen.empty() && Aktuelle_Zeile == 10 ? 0 : 1);
         }
         int status = 0;
         ASSERT_EQ(::waitpid(kind, &status, 0), kind);
         EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
       },
       601, "K 500"},
  };

  const Editorbefehl befehle[] = {
      {"commit line 501", [](Zeileneditor& e) { return e.Rollen(500); },
       [](Zeileneditor& e) {
         e.Eingabe("K neu");
         e.Taste(Editortaste::Runter);
       }},
      {"Enter on line 501", [](Zeileneditor& e) { return e.Rollen(500); },
       [](Zeileneditor& e) { e.Taste(Editortaste::Enter); }},
      {"import behind line 501", [](Zeileneditor& e) { return e.Rollen(500); },
       [&](Zeileneditor& e) {
         sp.dateiantworten.push_back(quelle);
         e.Ueb_1();
       }},
      {"delete lines 501-511", [](Zeileneditor& e) { return Markieren(e, 501, 511); },
       [](Zeileneditor& e) { e.Loeschen_1(); }},
      {"move lines 501-511 behind line 100",
       [](Zeileneditor& e) { return Markieren(e, 501, 511) && e.Rollen(99); },
       [](Zeileneditor& e) { e.Verschieben_1(); }},
      {"copy lines 501-511 behind line 100",
       [](Zeileneditor& e) { return Markieren(e, 501, 511) && e.Rollen(99); },
       [](Zeileneditor& e) { e.Kopieren_1(); }},
      {"export lines 501-511",
       [](Zeileneditor& e) { return Markieren(e, 501, 511); },
       [&](Zeileneditor& e) {
         sp.dateiantworten.push_back(ziel);
         e.Ueb_1();
       }},
  };

  for (const auto& a : aenderungen) {
    for (const auto& b : befehle) {
      SCOPED_TRACE(std::string(a.name) + ", then " + b.name);
      Globale_zuruecksetzen();
      sp.meldungen.clear();
      fs::remove(ziel);
      Oeffnen(Nummeriert(600));
      Zeileneditor e(programm);
      ASSERT_TRUE(b.vorher(e));
      const int zeile = Aktuelle_Zeile;
      a.ausfuehren();
      const std::vector<std::string> danach = Saetze_von(datei);
      ASSERT_EQ(danach.size(), a.saetze);
      ASSERT_EQ(danach[500], a.zeile_501);

      b.danach(e);
      EXPECT_EQ(Meldungstexte(), std::vector<std::string>{Schreibfehlertext});
      EXPECT_EQ(Abweichung(Saetze_von(datei), danach), "");
      EXPECT_FALSE(fs::exists(ziel));
      // The file as it now is, on the same line, without marks.
      EXPECT_EQ(Aktuelle_Zeile, zeile);
      EXPECT_EQ(e.Feldtext(), danach[static_cast<size_t>(zeile)]);
      EXPECT_FALSE(e.Geaendert());
      EXPECT_EQ(e.Anzeige().rollbereich_bis, static_cast<int>(a.saetze) - 1);
      EXPECT_EQ(Block_Von, -100);
      EXPECT_EQ(Block_Bis, -100);
    }
  }
}

// A change by another program that moves no line (a run replaces line 1)
// leaves the editor's changes as they were: each goes in as if nobody had
// touched the file.
TEST_F(Editor_Prozess_Test, Eine_Aenderung_die_keine_Zeile_verschiebt_laesst_den_Editor_schreiben) {
  const std::string lauf = (ordner / "lauf.WBP").string();
  const std::string ziel = (ordner / "teil.WBP").string();
  test::Aufgabenwissensbasis(lauf, test::W_Aufgabe("= (\xBB)", 1020, "K$ersetzt"));
  using Zeilen = std::vector<std::string>;
  auto block = [](const Zeilen& z) { return Zeilen(z.begin() + 500, z.begin() + 511); };
  struct Fall {
    Editorbefehl befehl;
    std::function<Zeilen(Zeilen)> erwartet;  // from the file the run left
  } faelle[] = {
      {{"commit line 501", [](Zeileneditor& e) { return e.Rollen(500); },
        [](Zeileneditor& e) {
          e.Eingabe("K neu");
          e.Taste(Editortaste::Runter);
        }},
       [](Zeilen z) {
         z[500] = test::Laufform("K neu");
         return z;
       }},
      {{"Enter on line 501", [](Zeileneditor& e) { return e.Rollen(500); },
        [](Zeileneditor& e) { e.Taste(Editortaste::Enter); }},
       [](Zeilen z) {
         z.insert(z.begin() + 501, Auffuellen("K", Satzlaenge));
         return z;
       }},
      {{"delete lines 501-511", [](Zeileneditor& e) { return Markieren(e, 501, 511); },
        [](Zeileneditor& e) { e.Loeschen_1(); }},
       [](Zeilen z) {
         z.erase(z.begin() + 500, z.begin() + 511);
         return z;
       }},
      {{"move lines 501-511 behind line 100",
        [](Zeileneditor& e) { return Markieren(e, 501, 511) && e.Rollen(99); },
        [](Zeileneditor& e) { e.Verschieben_1(); }},
       [&](Zeilen z) {
         const Zeilen b = block(z);
         z.erase(z.begin() + 500, z.begin() + 511);
         z.insert(z.begin() + 100, b.begin(), b.end());
         return z;
       }},
      {{"copy lines 501-511 behind line 100",
        [](Zeileneditor& e) { return Markieren(e, 501, 511) && e.Rollen(99); },
        [](Zeileneditor& e) { e.Kopieren_1(); }},
       [&](Zeilen z) {
         const Zeilen b = block(z);
         z.insert(z.begin() + 100, b.begin(), b.end());
         return z;
       }},
      {{"export lines 501-511", [](Zeileneditor& e) { return Markieren(e, 501, 511); },
        [&](Zeileneditor& e) {
          sp.dateiantworten.push_back(ziel);
          e.Ueb_1();
          const Zeilen alle = Nummeriert(511);
          EXPECT_EQ(Abweichung(Saetze_von(ziel), Zeilen(alle.begin() + 500, alle.end())), "");
        }},
       [](Zeilen z) { return z; }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.befehl.name);
    Globale_zuruecksetzen();
    sp.meldungen.clear();
    Oeffnen(Nummeriert(600));
    Zeileneditor e(programm);
    ASSERT_TRUE(f.befehl.vorher(e));
    EXPECT_EQ(test::Laufen(ordner, lauf, protokolle).aus, "fertig 99\n");
    const Zeilen danach = Saetze_von(datei);
    ASSERT_EQ(danach[0], test::Laufform("K ersetzt"));
    f.befehl.danach(e);
    EXPECT_TRUE(sp.meldungen.empty());
    EXPECT_EQ(Abweichung(Saetze_von(datei), f.erwartet(danach)), "");
  }
}

// ============================================================ kills

// Each editor change killed at any moment leaves, once the next program has
// read the file, the old file or the whole new one, still the same file,
// and nothing beside it. Half the kills come at a random moment of a run,
// half as soon as the file shows any change, which catches a change made
// in place in its middle.
TEST_F(Editor_Prozess_Test, Eine_abgebrochene_Aenderung_hinterlaesst_die_alte_oder_die_neue_Datei) {
  constexpr int n = 200000;
  std::string alt;
  alt.reserve(static_cast<size_t>(n) * Satzgroesse);
  for (int i = 1; i <= n; ++i) alt += test::Satzbytes("K " + std::to_string(i));
  const std::string quelle = (ordner / "quelle.wbp").string();
  test::Datei_schreiben(quelle, Nummeriert(100, "K q"));
  test::Bytes_schreiben(datei, alt);
  const std::set<std::string> namen = test::Eintragsnamen(ordner);
  struct stat vorher {};
  ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);

  struct Fall {
    const char* name;
    std::function<bool(Zeileneditor&)> befehl;  // false when it could not start
    int64_t saetze;                             // records afterwards
  } faelle[] = {
      {"move lines 2 to 101 behind line 199990",
       [](Zeileneditor& e) {
         if (!Markieren(e, 2, 101) || !e.Rollen(199989)) return false;
         e.Verschieben_1();
         return true;
       },
       n},
      {"copy lines 2 to 101 behind line 1",
       [](Zeileneditor& e) {
         if (!Markieren(e, 2, 101) || !e.Rollen(0)) return false;
         e.Kopieren_1();
         return true;
       },
       n + 100},
      {"delete lines 2 to 101",
       [](Zeileneditor& e) {
         if (!Markieren(e, 2, 101)) return false;
         e.Loeschen_1();
         return true;
       },
       n - 100},
      {"import 100 lines behind line 1",
       [this, &quelle](Zeileneditor& e) {
         if (!e.Rollen(0)) return false;
         sp.dateiantworten.push_back(quelle);
         e.Ueb_1();
         return true;
       },
       n + 100},
      {"commit line 100000",
       [](Zeileneditor& e) {
         if (!e.Rollen(99999)) return false;
         e.Eingabe("K neu");
         e.Taste(Editortaste::Runter);
         return true;
       },
       n},
      {"insert behind line 1",
       [](Zeileneditor& e) {
         if (!e.Rollen(0)) return false;
         e.Einfuegen();
         return true;
       },
       n + 1},
  };

  std::mt19937 zufall(31);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // The editor in a process of its own, on the file it opens itself (a
    // descriptor shared with this process would keep its lock after a kill).
    auto kind = [&] {
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen_Schreiben) != 0) ::_exit(2);
        Zeileneditor e(programm);
        if (!f.befehl(e)) ::_exit(3);
        ::_exit(sp.meldungen.empty() ? 0 : 1);
      }
      return pid;
    };
    // The next program that reads the file.
    auto lesen = [&] {
      const pid_t pid = ::fork();
      if (pid == 0) {
        Satzdatei d;
        int64_t k = 0;
        ::_exit(d.oeffnen(datei, Satzdatei::Modus::Lesen) == 0 && d.anzahl(k) == 0 ? 0 : 1);
      }
      int status = 0;
      return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };

    // Once to its end: the new content and how long a run takes.
    test::Bytes_schreiben(datei, alt);
    const auto anfang = std::chrono::steady_clock::now();
    const pid_t erster = kind();
    int status = 0;
    ASSERT_EQ(::waitpid(erster, &status, 0), erster);
    const auto dauer = std::chrono::steady_clock::now() - anfang;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string neu = test::Dateiinhalt(datei);
    ASSERT_NE(neu, alt);
    ASSERT_EQ(neu.size(), static_cast<size_t>(f.saetze) * Satzgroesse);
    std::uniform_int_distribution<int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(dauer).count());

    for (int k = 0; k < 16; ++k) {
      test::Bytes_schreiben(datei, alt);
      struct stat geschrieben {};
      ASSERT_EQ(::stat(datei.c_str(), &geschrieben), 0);
      const bool bei_aenderung = k % 2 == 1;
      const auto frist = std::chrono::steady_clock::now() +
                         (bei_aenderung ? 2 * dauer : std::chrono::microseconds(moment(zufall)));
      const pid_t pid = kind();
      for (struct stat jetzt {}; std::chrono::steady_clock::now() < frist;) {
        if (bei_aenderung && ::stat(datei.c_str(), &jetzt) == 0 &&
            (jetzt.st_size != geschrieben.st_size ||
             jetzt.st_mtim.tv_sec != geschrieben.st_mtim.tv_sec ||
             jetzt.st_mtim.tv_nsec != geschrieben.st_mtim.tv_nsec))
          break;
      }
      ::kill(pid, SIGKILL);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(lesen()) << "kill " << k;
      const std::string danach = test::Dateiinhalt(datei);
      EXPECT_TRUE(danach == alt || danach == neu)
          << "kill " << k << ": " << danach.size() << " bytes, old " << alt.size() << ", new "
          << neu.size();
      struct stat jetzt {};
      ASSERT_EQ(::stat(datei.c_str(), &jetzt), 0);
      EXPECT_EQ(jetzt.st_ino, vorher.st_ino) << "kill " << k;
      EXPECT_EQ(test::Eintragsnamen(ordner), namen) << "kill " << k;
    }
  }
}

// ============================================================ a lock held elsewhere


// Another program holds the file's lock longer than the editor waits: the
// commit fails with the write-error message, the file and the edit field
// stay as they were, and once the lock is free the same line goes in.
TEST_F(Editor_Prozess_Test, Eine_fremde_Sperre_laesst_Datei_und_Feld_wie_sie_waren) {
  Oeffnen(Nummeriert(5));
  const std::string vorher = test::Dateiinhalt(datei);
  Zeileneditor e(programm);
  Sperrfrist_ms = 200;
  Fremde_Sperre sperre(datei);

  e.Eingabe("K neu");
  e.Taste(Editortaste::Runter);
  EXPECT_EQ(Meldungstexte(), std::vector<std::string>{Schreibfehlertext});
  EXPECT_EQ(test::Dateiinhalt(datei), vorher);
  EXPECT_EQ(Aktuelle_Zeile, 0);
  EXPECT_EQ(e.Feldtext(), "K neu");
  EXPECT_TRUE(e.Geaendert());

  sperre.freigeben();
  sp.meldungen.clear();
  e.Taste(Editortaste::Runter);
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(Aktuelle_Zeile, 1);
  EXPECT_EQ(Saetze_von(datei)[0], test::Laufform("K neu"));
}

// While another program holds the lock the editor cannot count the lines:
// a command that needs the count says that it could not read the file and
// stays on its line, which it shows as before.
TEST_F(Editor_Prozess_Test, Ohne_Zeilenzahl_bleibt_der_Editor_auf_seiner_Zeile) {
  Oeffnen(Nummeriert(20));
  const std::string vorher = test::Dateiinhalt(datei);
  struct Fall {
    const char* name;
    std::function<void(Zeileneditor&)> befehl;
  } faelle[] = {
      {"Runter", [](Zeileneditor& e) { e.Taste(Editortaste::Runter); }},
      {"Bild hoch", [](Zeileneditor& e) { e.Taste(Editortaste::Bild_hoch); }},
      {"Ende", [](Zeileneditor& e) { e.Ende(); }},
      {"Plus_1", [](Zeileneditor& e) { e.Plus_1(); }},
      {"Zeile +3", [](Zeileneditor& e) { e.Zeile_geklickt(3); }},
      {"Rollen", [](Zeileneditor& e) { EXPECT_FALSE(e.Rollen(15)); }},
      {"Einfuegen", [](Zeileneditor& e) { e.Einfuegen(); }},
      {"Von",
       [](Zeileneditor& e) {
         e.Von_1();
         EXPECT_EQ(Block_Von, -100);
       }},
      {"Ueb with a marked block",
       [](Zeileneditor& e) {
         Block_Von = 1;
         Block_Bis = 3;
         e.Ueb_1();
         EXPECT_EQ(Block_Von, 1);
       }},
  };
  Sperrfrist_ms = 100;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sp.meldungen.clear();
    Editorposition = 10;
    Zeileneditor e(programm);
    Fremde_Sperre sperre(datei);
    f.befehl(e);
    EXPECT_EQ(Meldungstexte(),
              std::vector<std::string>{"Die Wissensbasis konnte nicht gelesen werden !"});
    EXPECT_EQ(Aktuelle_Zeile, 10);
    EXPECT_EQ(e.Feldtext(), "K 11");
    EXPECT_EQ(e.Anzeige().rollbereich_bis, 19);
    EXPECT_EQ(test::Dateiinhalt(datei), vorher);
  }
  EXPECT_TRUE(sp.oeffnen_dialoge.empty());
  EXPECT_TRUE(sp.speichern_dialoge.empty());
}

// ============================================================ a folder without write access

// A user who may write the file but not its folder: no journal can be made
// beside it, so every change is refused with the write-error message, and
// the file, the current line and the copy's marks stay as they were.
TEST_F(Editor_Prozess_Test, Ohne_Schreibrecht_im_Ordner_bleibt_alles_wie_es_war) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Oeffnen(Nummeriert(10));
  Programmdatei.schliessen();
  const std::string quelle = (ordner / "quelle.wbp").string();
  test::Datei_schreiben(quelle, Nummeriert(3, "K q"));
  ASSERT_EQ(::chmod(ordner.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(datei.c_str(), 0666), 0);
  const std::string vorher = test::Dateiinhalt(datei);
  const std::set<std::string> namen = test::Eintragsnamen(ordner);
  struct Fall {
    const char* name;
    std::function<void(Zeileneditor&)> befehl;
    std::string feld;  // the edit field afterwards
  } faelle[] = {
      {"commit",
       [](Zeileneditor& e) {
         e.Eingabe("K neu");
         e.Taste(Editortaste::Runter);
       },
       "K neu"},
      {"insert", [](Zeileneditor& e) { e.Einfuegen(); }, "K 5"},
      {"copy",
       [](Zeileneditor& e) {
         if (Markieren(e, 7, 9) && e.Rollen(4)) e.Kopieren_1();
       },
       "K 5"},
      {"move",
       [](Zeileneditor& e) {
         if (Markieren(e, 7, 9) && e.Rollen(4)) e.Verschieben_1();
       },
       "K 5"},
      {"delete",
       [](Zeileneditor& e) {
         if (Markieren(e, 2, 3) && e.Rollen(4)) e.Loeschen_1();
       },
       "K 5"},
      {"import",
       [this, &quelle](Zeileneditor& e) {
         sp.dateiantworten.push_back(quelle);
         e.Ueb_1();
       },
       "K 5"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    test::Bytes_schreiben(datei, vorher);
    const pid_t kind = ::fork();
    if (kind == 0) {
      const gid_t keine[] = {65534};
      if (::setgroups(1, keine) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
      if (Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen_Schreiben) != 0) ::_exit(11);
      Editorposition = 4;
      Kopie_Von = 1;
      Kopie_Bis = 2;
      Zeileneditor e(programm);
      f.befehl(e);
      if (Meldungstexte() != std::vector<std::string>{Schreibfehlertext}) ::_exit(12);
      if (Aktuelle_Zeile != 4 || e.Feldtext() != f.feld) ::_exit(13);
      if (Block_Von != -100 || Block_Bis != -100 || Kopie_Von != 1 || Kopie_Bis != 2) ::_exit(14);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    EXPECT_TRUE(test::Dateiinhalt(datei) == vorher);
    EXPECT_EQ(test::Eintragsnamen(ordner), namen);
  }
}
