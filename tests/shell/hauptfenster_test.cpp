/*
 * Tests the main window controller Hauptfenster and its free helpers (title text, command states,
 * file-name helpers, choosing the start file) against a recording fake view and the platform fake
 * sp. The fixture makes bin and daten folders and points the program path into bin. Each test
 * builds a Hauptfenster on the fake view, calls Laden, then drives it through its Click methods
 * and Anzeigen. Tests observe the outcome through the recorded view calls, the dialogs, messages
 * and beeps that sp records, and globals such as Programmdatei, Folgedatei and Wissensbasis_Feld.
 * Globals like Modulart, Neustart, Startanforderung, Haltezeile and Max_Zeilen are set by tests,
 * often from inside the view's hooks, to steer the controller.
 */
#include "shell/hauptfenster.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/skript/skript.h"
#include "shell/titel.h"
#include "store/druckpuffer.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// Gives the text of the last message sp recorded, or an empty string when none was shown, so a
// test can check the latest message after several clicks.
std::string Meldungstext(const skript::Skriptplattform& sp) {
  return sp.meldungen.empty() ? std::string() : sp.meldungen.back().text;
}

using test::Datei_schreiben;

// Each show, hide, info and close call appends one fixed word to log, so a test can compare the
// exact order of view calls with one vector. Befehle_setzen and Titel_setzen keep only the latest
// value.
struct Ansicht : Hauptansicht {
  Befehlszustand zustand{};
  std::string titel;
  std::vector<std::string> log;
  // Runs from Lauf_zeigen after "lauf" is logged, that is, while a knowledge base runs; tests use
  // it to inspect globals, set Neustart, delete the file or throw.
  std::function<void()> lauf;
  // Runs from Editor_zeigen after "editor" is logged; tests set Startanforderung or Haltezeile
  // here to steer the edit loop.
  std::function<void()> editor;
  void Befehle_setzen(const Befehlszustand& z) override { zustand = z; }
  void Titel_setzen(const std::string& t) override { titel = t; }
  void Verbergen() override { log.push_back("verbergen"); }
  void Zeigen() override { log.push_back("zeigen"); }
  void Lauf_zeigen() override {
    log.push_back("lauf");
    if (lauf) lauf();
  }
  void Info_zeigen() override { log.push_back("info"); }
  void Editor_zeigen() override {
    log.push_back("editor");
    if (editor) editor();
  }
  void Schliessen() override { log.push_back("schliessen"); }
};

class Hauptfenster_Test : public test::Programm_Test {
 protected:
  // With this layout the run file beside the program is bin/orvekpro.WBB and the program folder is
  // bin/ with a trailing slash.
  void SetUp() override {
    Programm_Test::SetUp();
    fs::create_directories(ordner / "bin");
    fs::create_directories(ordner / "daten");
    programm = (ordner / "bin" / "orvekpro").string();
  }

  // Chooses `datei` in the open dialog of h.
  void Waehlen(Hauptfenster& h, const fs::path& datei) {
    // Exactly one answer is queued, so the next open dialog returns this path as the user's
    // choice.
    sp.dateiantworten = {datei.string()};
    h.OeffnenClick();
  }
  // Writes a knowledge base into the data folder and opens it in h.
  fs::path Oeffnen(Hauptfenster& h, const std::string& name,
                   std::initializer_list<std::string> zeilen) {
    // Files go into daten, not bin, so the first dialog's start folder (bin) differs from the
    // later ones (the last chosen folder) and the two can be told apart.
    const fs::path datei = ordner / "daten" / name;
    Datei_schreiben(datei, zeilen);
    Waehlen(h, datei);
    return datei;
  }

  Ansicht ansicht;
};

}  // namespace

// Module kind 1 gives the programming-module suffix and 0 the user-module one. An empty name still
// leaves the blanks between the dash and the suffix. Bytes above 0x7F in a name pass through
// unchanged.
TEST(Titel, Name_Version_und_Modul) {
  struct Fall {
    int modulart;
    std::string name, erwartet;
  } faelle[] = {
      {1, "test.wbp", "Expertensystem Orvek V 16.00 - test.wbp  [Programmiermodul]"},
      {1, "", "Expertensystem Orvek V 16.00 -   [Programmiermodul]"},
      {0, "KUNDEN.WBB", "Expertensystem Orvek V 16.00 - KUNDEN.WBB  [Benutzermodul]"},
      {0,
       "\xDC"
       "bung.wbb",
       "Expertensystem Orvek V 16.00 - \xDC"
       "bung.wbb  [Benutzermodul]"},
  };
  // Modulart is a global, so it is saved and restored for the tests that follow.
  const int alt = Modulart;
  for (const auto& f : faelle) {
    Modulart = f.modulart;
    EXPECT_EQ(Titel_text(f.name), f.erwartet) << f.name;
  }
  Modulart = alt;
}

TEST(Befehlszustand, Nach_Modul_und_offener_Datei) {
  //                       Neu    Oeffn  Schl   Comp   Beend  Info  Bearb  Start  Hilfe
  EXPECT_EQ(Befehlszustand_fuer(1, false),
            (Befehlszustand{true, true, false, false, true, true, false, false, true}));
  EXPECT_EQ(Befehlszustand_fuer(1, true),
            (Befehlszustand{false, false, true, true, false, true, true, true, true}));
  EXPECT_EQ(Befehlszustand_fuer(0, false),
            (Befehlszustand{false, true, false, false, true, true, false, false, true}));
  // In the user module with a file open, only Schliessen, Info, Start and Hilfe are enabled. Neu
  // is never enabled there, even with no file open.
  EXPECT_EQ(Befehlszustand_fuer(0, true),
            (Befehlszustand{false, false, true, false, false, true, false, true, true}));
}

// Endung_gross upper-cases only the last extension and gives an empty string for a name with none
// or one that starts with a dot, as in ".orvek". Laufdatei_neben swaps that extension for .WBB and
// keeps earlier dots ("b.tar.wbb" becomes "b.tar.WBB"); dots in a folder name ("v1.2") are
// ignored. Programmordner ends in a slash and gives "./" for a bare name.
TEST(Dateinamen, Endung_Laufdatei_und_Programmordner) {
  struct Fall {
    std::string pfad, endung, laufdatei, ordner;
  } faelle[] = {
      {"/opt/orvek/orvek", "", "/opt/orvek/orvek.WBB", "/opt/orvek/"},
      {"/opt/orvek/orvek.exe", ".EXE", "/opt/orvek/orvek.WBB", "/opt/orvek/"},
      {"/opt/v1.2/orvek", "", "/opt/v1.2/orvek.WBB", "/opt/v1.2/"},
      {"/home/a/test.wbp", ".WBP", "/home/a/test.WBB", "/home/a/"},
      {"/home/a/.orvek", "", "/home/a/.orvek.WBB", "/home/a/"},
      {"/home/a/b.tar.wbb", ".WBB", "/home/a/b.tar.WBB", "/home/a/"},
      {"/home/a/gr\xC3\xBC\xC3\x9F"
       "e.w\xC3\xA4"
       "b",
       ".W\xC4"
       "B",
       "/home/a/gr\xC3\xBC\xC3\x9F"
       "e.WBB",
       "/home/a/"},
      {"orvek", "", "orvek.WBB", "./"},
  };
  for (const auto& f : faelle) {
    EXPECT_EQ(Endung_gross(f.pfad), f.endung) << f.pfad;
    EXPECT_EQ(Laufdatei_neben(f.pfad), f.laufdatei) << f.pfad;
    EXPECT_EQ(Programmordner(f.pfad), f.ordner) << f.pfad;
  }
}

// The run file beside the program is taken directly, so no open dialog is recorded.
TEST_F(Hauptfenster_Test, Startdatei_neben_dem_Programm_ohne_Dialog) {
  Datei_schreiben(ordner / "bin" / "orvekpro.WBB", {"K"});
  EXPECT_EQ(Startdatei_waehlen(programm), (ordner / "bin" / "orvekpro.WBB").string());
  EXPECT_TRUE(sp.oeffnen_dialoge.empty());
}

TEST_F(Hauptfenster_Test, Startdatei_neben_dem_Programm_in_beliebiger_Schreibung) {
  // Neither a folder nor a FIFO of that name is a run file (reading the FIFO
  // would wait for a writer): the dialog asks.
  fs::create_directories(ordner / "bin" / "ORVEKPRO.WBB");
  ASSERT_EQ(::mkfifo((ordner / "bin" / "orvekpro.WBB").c_str(), 0644), 0);
  sp.dateiantworten = {""};
  EXPECT_EQ(Startdatei_waehlen(programm), "");
  EXPECT_EQ(sp.oeffnen_dialoge.size(), 1u);
  fs::remove(ordner / "bin" / "ORVEKPRO.WBB");
  fs::remove(ordner / "bin" / "orvekpro.WBB");

  // A regular file whose name differs only in case is found, so the name match ignores case. The
  // dialog count stays at the 1 left from the FIFO case.
  Datei_schreiben(ordner / "bin" / "OrvekPro.wbb", {"K"});
  EXPECT_EQ(Startdatei_waehlen(programm), (ordner / "bin" / "OrvekPro.wbb").string());
  EXPECT_EQ(sp.oeffnen_dialoge.size(), 1u);
}

TEST_F(Hauptfenster_Test, Startdatei_sonst_aus_dem_Dialog_im_Programmordner) {
  // An empty answer means nothing was chosen and yields an empty start file. A chosen path comes
  // back unchanged, even with a lower-case extension.
  sp.dateiantworten = {""};
  EXPECT_EQ(Startdatei_waehlen(programm), "");
  ASSERT_EQ(sp.oeffnen_dialoge.size(), 1u);
  EXPECT_EQ(sp.oeffnen_dialoge[0].titel,
            "\xD6"
            "ffnen [Expertensystem Orvek V 16.00]");
  EXPECT_EQ(sp.oeffnen_dialoge[0].filter, "WBB -  Wissensbasen ORVEK|*.WBB");
  EXPECT_EQ(sp.oeffnen_dialoge[0].ordner, (ordner / "bin").string() + "/");
  sp.dateiantworten = {"/x/y.wbb"};
  EXPECT_EQ(Startdatei_waehlen(programm), "/x/y.wbb");
}

TEST_F(Hauptfenster_Test, Neu_legt_eine_Datei_mit_einer_Kommentarzeile_an) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  EXPECT_EQ(ansicht.zustand, Befehlszustand_fuer(1, false));
  const fs::path neu = ordner / "daten" / "neu.wbp";
  sp.dateiantworten = {neu.string()};
  h.NeuClick();
  ASSERT_TRUE(h.Wissensbasis_offen());
  EXPECT_EQ(sp.speichern_dialoge.at(0).titel, "Neu");
  EXPECT_EQ(sp.speichern_dialoge.at(0).filter, "WBP -  Wissensbasen ORVEK|*.wbp");
  EXPECT_EQ(ansicht.zustand, Befehlszustand_fuer(1, true));
  EXPECT_EQ(ansicht.titel, Titel_text("neu.wbp"));
  EXPECT_TRUE(Programmdatei.offen());
  // One 84-byte record: a leading byte, "K", 81 padding spaces and a zero byte (1+1+81+1=84).
  EXPECT_EQ(fs::file_size(neu), 84u);
  std::ifstream ein(neu, std::ios::binary);
  std::string satz(84, '\0');
  ein.read(satz.data(), 84);
  EXPECT_EQ(satz, std::string(1, '\x52') + "K" + std::string(81, ' ') + std::string(1, '\0'));
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Hauptfenster_Test, Neu_lehnt_vergebene_Namen_und_falsche_Endungen_ab) {
  const fs::path alt = ordner / "daten" / "alt.WBP";
  Datei_schreiben(alt, {"K eins", "K zwei"});
  struct Fall {
    std::string name, meldung;
  } faelle[] = {
      {alt.string(), "Name schon vergeben !"},
      {(ordner / "daten" / "neu.wbb").string(), "Falsche Programmextention !"},
      {(ordner / "fehlt" / "neu.wbp").string(), "Wissensbasis konnte nicht angelegt werden !"},
  };
  Hauptfenster h(ansicht, programm);
  h.Laden();
  for (const auto& f : faelle) {
    sp.dateiantworten = {f.name};
    // Each refused name must add exactly one beep and leave no file open.
    const int piepse = sp.piepse;
    h.NeuClick();
    EXPECT_FALSE(h.Wissensbasis_offen()) << f.name;
    EXPECT_EQ(Meldungstext(sp), f.meldung);
    EXPECT_EQ(sp.piepse, piepse + 1);
  }
  // The first dialog starts in the program's folder, whatever the current
  // folder; the next ones where the last name was chosen.
  ASSERT_EQ(sp.speichern_dialoge.size(), 3u);
  // The first start folder is Programmordner's result with its trailing slash. Later ones are the
  // parent of the last chosen name, with no slash.
  EXPECT_EQ(sp.speichern_dialoge[0].ordner, (ordner / "bin").string() + "/");
  EXPECT_EQ(sp.speichern_dialoge[1].ordner, (ordner / "daten").string());
  EXPECT_EQ(sp.speichern_dialoge[2].ordner, (ordner / "daten").string());
  // 168 is two 84-byte records, so the existing file still holds only its two lines.
  EXPECT_EQ(fs::file_size(alt), 168u);  // untouched
  EXPECT_FALSE(fs::exists(ordner / "daten" / "neu.wbb"));
  EXPECT_EQ(ansicht.titel, Titel_text(""));
}

TEST_F(Hauptfenster_Test, Oeffnen_vergleicht_die_Endung_gross_geschrieben) {
  Datei_schreiben(ordner / "daten" / "test.wbp", {"K"});
  Datei_schreiben(ordner / "daten" / "lauf.WBB", {"K"});
  Hauptfenster h(ansicht, programm);
  h.Laden();
  h.Anzeigen();

  // The file exists, yet .WBB is refused, so the extension is checked before the file is read.
  Waehlen(h, ordner / "daten" / "lauf.WBB");
  EXPECT_FALSE(h.Wissensbasis_offen());
  EXPECT_EQ(Meldungstext(sp), "Falsche Programmextention !");

  // A missing .wbp file gives a different message. Two failures leave two beeps.
  Waehlen(h, ordner / "daten" / "fehlt.wbp");
  EXPECT_FALSE(h.Wissensbasis_offen());
  EXPECT_EQ(Meldungstext(sp), "Name der Wissensbasis unkorrekt !");
  EXPECT_EQ(sp.piepse, 2);

  Waehlen(h, ordner / "daten" / "test.wbp");
  ASSERT_TRUE(h.Wissensbasis_offen());
  // In the programming module a source file is opened for writing.
  EXPECT_TRUE(Programmdatei.beschreibbar());
  EXPECT_EQ(ansicht.titel, "Expertensystem Orvek V 16.00 - test.wbp  [Programmiermodul]");
  EXPECT_EQ(ansicht.zustand, Befehlszustand_fuer(1, true));

  // The first dialog starts in the program's folder, the next ones where the
  // last file was chosen.
  ASSERT_EQ(sp.oeffnen_dialoge.size(), 3u);
  EXPECT_EQ(sp.oeffnen_dialoge[0].ordner, (ordner / "bin").string() + "/");
  EXPECT_EQ(sp.oeffnen_dialoge[0].titel,
            "\xD6"
            "ffnen");
  EXPECT_EQ(sp.oeffnen_dialoge[0].filter, "WBP -  Wissensbasen ORVEK|*.wbp");
  EXPECT_EQ(sp.oeffnen_dialoge[1].ordner, (ordner / "daten").string());

  // Closing clears the file name, which leaves the empty-name title.
  h.SchliesenClick();
  EXPECT_FALSE(h.Wissensbasis_offen());
  EXPECT_FALSE(Programmdatei.offen());
  EXPECT_EQ(ansicht.titel, "Expertensystem Orvek V 16.00 -   [Programmiermodul]");
}

TEST_F(Hauptfenster_Test, Schliessen_des_Fensters_fragt_bei_offener_Datei) {
  Datei_schreiben(ordner / "daten" / "test.wbp", {"K"});
  Hauptfenster h(ansicht, programm);
  h.Laden();
  // With no file open the window closes without asking.
  EXPECT_TRUE(h.CanClose());
  EXPECT_TRUE(sp.meldungen.empty());

  Waehlen(h, ordner / "daten" / "test.wbp");
  // sp answers the confirmation box by its title. NO keeps the file open and refuses the close;
  // YES closes the file and allows it.
  sp.Antwort_fuer("Best\xE4tigung", plattform::ID_NO);
  EXPECT_FALSE(h.CanClose());
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text,
            "Wissensbasis schlie\xDF"
            "en ?");
  EXPECT_EQ(sp.meldungen[0].flags, 0x24u);
  EXPECT_TRUE(Programmdatei.offen());

  sp.Antwort_fuer("Best\xE4tigung", plattform::ID_YES);
  EXPECT_TRUE(h.CanClose());
  EXPECT_FALSE(Programmdatei.offen());
}

TEST_F(Hauptfenster_Test, Hilfe_oeffnet_liesmich_neben_dem_Programm) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  // With no liesmich.pdf in bin, a warning is shown and nothing is passed to the desktop.
  h.HilfeClick();
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Hilfedatei konnte nicht aufgerufen werden !");
  EXPECT_EQ(sp.meldungen[0].titel, "Fehlermeldung");
  EXPECT_EQ(sp.meldungen[0].flags, plattform::Warnbox);
  EXPECT_TRUE(sp.geoeffnet.empty());

  std::ofstream(ordner / "bin" / "liesmich.pdf") << "%PDF-1.4\n";
  h.HilfeClick();
  EXPECT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.geoeffnet, std::vector<std::string>{(ordner / "bin" / "liesmich.pdf").string()});

  // When the desktop reports failure, the same warning follows, though the open attempt is still
  // recorded.
  sp.desktop_ergebnis = false;
  h.HilfeClick();
  EXPECT_EQ(sp.meldungen.size(), 2u);

  // The user module refuses help with its own message and makes no open attempt, so geoeffnet
  // stays at 2.
  Modulart = 0;
  h.HilfeClick();
  EXPECT_EQ(Meldungstext(sp),
            "Innerhalb des Benutzermodules kann der\r\nHilfemodus nicht aktiviert werden !");
  EXPECT_EQ(sp.geoeffnet.size(), 2u);
}

TEST_F(Hauptfenster_Test, Starten_laedt_laeuft_versteckt_und_oeffnet_wieder) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  const fs::path datei = Oeffnen(h, "lauf.wbp", {"K eins", "K zwei", "K drei"});
  ASSERT_TRUE(h.Wissensbasis_offen());

  int laeufe = 0;
  // The history slots hold "Leer" padded to 82 at the start of each run. The second run still sees
  // "Leer" in slot 1 after the first wrote "benutzt", so they are reset before every run.
  ansicht.lauf = [&] {
    ++laeufe;
    // Inside the run: the file is closed, the array holds its lines, the
    // history is fresh and the print buffer empty.
    EXPECT_FALSE(Programmdatei.offen());
    EXPECT_EQ(Folgedatei, datei.string());
    EXPECT_EQ(Wissensbasis_Feld.zeile(1), "K zwei");
    EXPECT_EQ(Letzte_Speicherungen[1], Auffuellen("Leer", 82));
    EXPECT_EQ(Letzte_Speicherungen[20], Auffuellen("Leer", 82));
    EXPECT_EQ(Druckzeilen, -1);
    Letzte_Speicherungen[1] = "benutzt";
    Druckpuffer_anfuegen("gedruckt");
    Neustart = laeufe < 2;  // the first run asks to be run again
  };
  // Each run is wrapped in hide and show. Neustart set during a run repeats it: two runs give six
  // log entries.
  h.StartenClick();
  EXPECT_EQ(laeufe, 2);
  EXPECT_EQ(ansicht.log, (std::vector<std::string>{"verbergen", "lauf", "zeigen", "verbergen",
                                                   "lauf", "zeigen"}));
  // After the runs the file is reopened writable under the same path, and the array and print
  // buffer are emptied again.
  EXPECT_TRUE(h.Wissensbasis_offen());
  EXPECT_TRUE(Programmdatei.beschreibbar());
  EXPECT_EQ(Programmdatei.pfad(), datei.string());
  EXPECT_TRUE(Wissensbasis_Feld.empty());
  EXPECT_TRUE(Druckpuffer.empty());
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Hauptfenster_Test, Lauf_einer_relativ_genannten_Datei_kennt_ihren_absoluten_Namen) {
  const fs::path datei = ordner / "daten" / "lauf.wbp";
  Datei_schreiben(datei, {"K eins"});
  const fs::path vorher = fs::current_path();
  // A relative name is chosen from here. The current folder is restored before the checks, so a
  // failing check cannot leave it changed.
  fs::current_path(ordner);
  Hauptfenster h(ansicht, programm);
  h.Laden();
  sp.dateiantworten = {"./daten/lauf.wbp"};
  h.OeffnenClick();
  std::string im_lauf;
  ansicht.lauf = [&] { im_lauf = Folgedatei; };
  h.StartenClick();
  fs::current_path(vorher);
  EXPECT_EQ(im_lauf, datei.string());
  EXPECT_TRUE(h.Wissensbasis_offen());
}

TEST_F(Hauptfenster_Test, Lauf_der_seine_Datei_loescht_schliesst_sie) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  const fs::path datei = Oeffnen(h, "weg.wbp", {"K"});
  // Deleting the file makes the reopen after the run fail. Neustart set here is then ignored and
  // there is no second run.
  ansicht.lauf = [&] {
    fs::remove(datei);
    Neustart = true;  // no second run on a file that is gone
  };
  h.StartenClick();
  EXPECT_EQ(std::count(ansicht.log.begin(), ansicht.log.end(), "lauf"), 1);
  EXPECT_FALSE(h.Wissensbasis_offen());
  EXPECT_FALSE(Programmdatei.offen());
  // The failed reopen returns everything to the no-file state: command flags, title and a message.
  EXPECT_EQ(ansicht.zustand, Befehlszustand_fuer(1, false));
  EXPECT_EQ(ansicht.titel, Titel_text(""));
  EXPECT_EQ(Meldungstext(sp), "Name der Wissensbasis unkorrekt !");
  // A closed file takes no further command.
  h.StartenClick();
  EXPECT_EQ(std::count(ansicht.log.begin(), ansicht.log.end(), "lauf"), 1);
}

TEST_F(Hauptfenster_Test, Bearbeiten_startet_auf_Anforderung_und_oeffnet_den_Editor_wieder) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  // With nothing open the editor is not shown.
  h.BearbeitenClick();  // nothing open: no editor
  EXPECT_TRUE(ansicht.log.empty());
  Oeffnen(h, "ed.wbp", {"K eins", "K zwei"});
  int oeffnungen = 0;
  ansicht.editor = [&] {
    // Each editor opens with no start request; the first two ask for a run.
    EXPECT_FALSE(Startanforderung);
    EXPECT_TRUE(Programmdatei.offen());
    // Editors one and two ask for a run and editor three does not, giving editor, run, editor,
    // run, editor in nine log entries.
    Startanforderung = ++oeffnungen < 3;
  };
  ansicht.lauf = [&] { EXPECT_FALSE(Programmdatei.offen()); };
  h.BearbeitenClick();
  EXPECT_EQ(ansicht.log,
            (std::vector<std::string>{"editor", "verbergen", "lauf", "zeigen", "editor",
                                      "verbergen", "lauf", "zeigen", "editor"}));
  EXPECT_TRUE(h.Wissensbasis_offen());
}

TEST_F(Hauptfenster_Test, Bearbeiten_endet_wenn_die_Datei_nach_dem_Lauf_fehlt) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  const fs::path datei = Oeffnen(h, "weg.wbp", {"K"});
  ansicht.editor = [&] {
    Haltezeile = 1;
    Startanforderung = true;
  };
  // The file vanishes during the run, so the editor is not reopened and the file counts as closed.
  ansicht.lauf = [&] { fs::remove(datei); };
  h.BearbeitenClick();
  EXPECT_EQ(std::count(ansicht.log.begin(), ansicht.log.end(), "editor"), 1);
  EXPECT_FALSE(h.Wissensbasis_offen());
  // The breakpoint went with the file.
  EXPECT_EQ(Haltezeile, 0);
}

TEST_F(Hauptfenster_Test, Schliessen_loescht_den_Haltepunkt) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  Oeffnen(h, "h.wbp", {"K"});
  // Closing resets both the breakpoint line and the editor position to 0.
  Haltezeile = 5;
  Editorposition = 3;
  h.SchliesenClick();
  EXPECT_EQ(Haltezeile, 0);
  EXPECT_EQ(Editorposition, 0);
}

TEST_F(Hauptfenster_Test, Zu_grosse_Wissensbasis_wird_nicht_gestartet) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  EXPECT_EQ(Max_Zeilen, Zeilenlimit);
  // Four lines against a limit of 3 are refused before the view is hidden, with one warning and
  // one beep. With the limit raised to 4 the same file runs, so a line count equal to the limit is
  // allowed.
  Max_Zeilen = 3;
  Oeffnen(h, "gross.wbp", {"K 1", "K 2", "K 3", "K 4"});
  h.StartenClick();
  EXPECT_TRUE(ansicht.log.empty());
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].titel, "Wissensbasis zu gro\xDF");
  EXPECT_EQ(sp.meldungen[0].flags, plattform::Warnbox);
  EXPECT_EQ(sp.piepse, 1);
  // The file stays open and can be started once it fits.
  EXPECT_TRUE(h.Wissensbasis_offen());
  EXPECT_TRUE(Programmdatei.offen());
  Max_Zeilen = 4;
  h.StartenClick();
  EXPECT_EQ(std::count(ansicht.log.begin(), ansicht.log.end(), "lauf"), 1);
}

TEST_F(Hauptfenster_Test, Fehler_im_Lauf_beendet_das_Programm_nicht) {
  Hauptfenster h(ansicht, programm);
  h.Laden();
  Oeffnen(h, "lauf.wbp", {"K"});
  // An exception from a run is caught. The view is shown again, a message carries the exception
  // text, Neustart is not honoured and the array is emptied.
  ansicht.lauf = [] {
    Neustart = true;
    throw std::runtime_error("kaputt");
  };
  h.StartenClick();
  EXPECT_EQ(ansicht.log, (std::vector<std::string>{"verbergen", "lauf", "zeigen"}));
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_NE(sp.meldungen[0].text.find("kaputt"), std::string::npos);
  EXPECT_TRUE(h.Wissensbasis_offen());
  EXPECT_TRUE(Wissensbasis_Feld.empty());
}

TEST_F(Hauptfenster_Test, Benutzermodul_laeuft_einmal_und_endet) {
  // In the user module Anzeigen runs Startdatei at once and then closes the view, without hide or
  // show. The command state during the run is the one for module 0 with a file open.
  Modulart = 0;
  const fs::path datei = ordner / "bin" / "orvekpro.WBB";
  Datei_schreiben(datei, {"K"});
  {
    Hauptfenster h(ansicht, programm);
    h.Laden();
    Startdatei = Startdatei_waehlen(programm);
    ansicht.lauf = [&] {
      EXPECT_EQ(Folgedatei, datei.string());
      EXPECT_EQ(ansicht.zustand, Befehlszustand_fuer(0, true));
    };
    h.Anzeigen();
    // The main window is never shown or hidden around the run.
    EXPECT_EQ(ansicht.log, (std::vector<std::string>{"lauf", "schliessen"}));
    EXPECT_FALSE(h.Wissensbasis_offen());
    EXPECT_FALSE(Programmdatei.offen());
    EXPECT_TRUE(h.CanClose());
    EXPECT_TRUE(sp.meldungen.empty());
  }
  // No run file chosen: the program ends at once without a message.
  ansicht.log.clear();
  // An empty Startdatei closes straight away with no message.
  Startdatei.clear();
  {
    Hauptfenster h(ansicht, programm);
    h.Laden();
    h.Anzeigen();
    EXPECT_EQ(ansicht.log, std::vector<std::string>{"schliessen"});
    EXPECT_TRUE(sp.meldungen.empty());
  }
  // A source file is refused: message, no run, end.
  ansicht.log.clear();
  Datei_schreiben(ordner / "daten" / "quelle.wbp", {"K"});
  // A .wbp start file is refused with the extension message, and the view is closed without a run.
  Startdatei = (ordner / "daten" / "quelle.wbp").string();
  {
    Hauptfenster h(ansicht, programm);
    h.Laden();
    h.Anzeigen();
    EXPECT_EQ(ansicht.log, std::vector<std::string>{"schliessen"});
    EXPECT_EQ(Meldungstext(sp), "Falsche Programmextention !");
  }
}

TEST_F(Hauptfenster_Test, Benutzermodul_oeffnet_nur_lesend) {
  Modulart = 0;
  const fs::path datei = ordner / "daten" / "nur.wbb";
  Datei_schreiben(datei, {"K"});
  // The file is made read-only for everyone, so a writable open would fail.
  fs::permissions(datei, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Startdatei = datei.string();
  Hauptfenster h(ansicht, programm);
  h.Laden();
  bool lief = false;
  ansicht.lauf = [&] { lief = true; };
  // In the user module OeffnenClick opens Startdatei for reading only, and it is still read-only
  // when reopened after the run.
  h.OeffnenClick();
  ASSERT_TRUE(h.Wissensbasis_offen());
  EXPECT_FALSE(Programmdatei.beschreibbar());
  h.StartenClick();
  EXPECT_TRUE(lief);
  EXPECT_TRUE(h.Wissensbasis_offen());
  EXPECT_FALSE(Programmdatei.beschreibbar());
}
