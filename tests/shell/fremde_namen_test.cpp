// The programming module's writes beside names another user planted in a
// shared folder: the compile's run file, Neu and the editor's block export.
// Whose process it is matters (the link rule asks for its user), so each
// step runs as a user of its own in a child process: she is 1111 (her home
// 0700), he 2222; the shared folder is a sticky drop folder (1777, root's).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/fremde_namen.h"
#include "gemeinsam/lauf_prozess.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/stille_ansicht.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/tform5.h"
#include "platform/pfade.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "shell/editor.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

using test::Eintraege_mit_Inhalt;
using test::Er;
using test::Ihre_Datei;
using test::Sie;
using test::Verweis_anlegen;

// Starts `schritt` in a child process running as `nutzer` (with its own
// group only); its text comes back through a pipe.
struct Kind {
  pid_t pid = -1;
  int lesen = -1;
};

Kind Kind_starten(uid_t nutzer, const std::function<std::string()>& schritt) {
  int rohr[2];
  if (::pipe2(rohr, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork";
    return {};
  }
  if (pid == 0) {
    ::close(rohr[0]);
    const gid_t gruppe = nutzer;
    if (::setgroups(1, &gruppe) != 0 || ::setresgid(gruppe, gruppe, gruppe) != 0 ||
        ::setresuid(nutzer, nutzer, nutzer) != 0)
      ::_exit(125);
    // It ends with the test, whatever becomes of the test (set after the
    // change of user, which clears it).
    (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string text = schritt();
    size_t n = 0;
    while (n < text.size()) {
      const ssize_t r = ::write(rohr[1], text.data() + n, text.size() - n);
      if (r <= 0) ::_exit(124);
      n += static_cast<size_t>(r);
    }
    ::_exit(0);
  }
  ::close(rohr[1]);
  return {pid, rohr[0]};
}

// Waits for the child's text; a child that has not ended within `frist`
// waits on something: it is killed and fails the test.
std::string Kind_abwarten(Kind k, std::chrono::seconds frist = std::chrono::seconds(20)) {
  if (k.pid < 0) return "<nicht gestartet>";
  const auto ende = std::chrono::steady_clock::now() + frist;
  std::string text;
  const auto lesen = [&] {
    char puffer[4096];
    ssize_t n;
    while ((n = ::read(k.lesen, puffer, sizeof puffer)) > 0)
      text.append(puffer, static_cast<size_t>(n));
  };
  int status = 0;
  (void)::fcntl(k.lesen, F_SETFL, O_NONBLOCK);
  for (;;) {
    lesen();
    if (::waitpid(k.pid, &status, WNOHANG) == k.pid) break;
    if (std::chrono::steady_clock::now() >= ende) {
      ::kill(k.pid, SIGKILL);
      ::waitpid(k.pid, &status, 0);
      ADD_FAILURE() << "the step did not end within " << frist.count() << " s";
      ::close(k.lesen);
      return "<blockiert>";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  lesen();
  ::close(k.lesen);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return text;
}

std::string Als(uid_t nutzer, const std::function<std::string()>& schritt) {
  return Kind_abwarten(Kind_starten(nutzer, schritt));
}

std::string Letzte_Meldung(const skript::Skriptplattform& sp) {
  return sp.meldungen.empty() ? std::string("<keine>") : sp.meldungen.back().text;
}

class Fremde_Namen_Programm : public test::Programm_Test {
 protected:
  void SetUp() override {
    Programm_Test::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    fs::permissions(ordner, fs::perms(0755));
    fs::create_directory(ordner / "bin");
    programm = (ordner / "bin" / "orvekpro").string();
    heim = ordner / "heim";
    geteilt = ordner / "geteilt";
    test::Heim_und_Ablage_anlegen(heim, geteilt);
    Ihre_Datei(heim / ".bashrc", "bashrc von A\n");
  }

  // Her knowledge base in the shared folder.
  static void Ihre_Wissensbasis(const fs::path& p, const std::vector<std::string>& zeilen) {
    test::Datei_schreiben(p.string(), zeilen);
    ASSERT_EQ(::chown(p.c_str(), Sie, Sie), 0);
  }

  // Her compile of `quelle`, answered Ja: the last message.
  std::string Compilieren_als_sie(const fs::path& quelle) {
    return Als(Sie, [&] {
      test::Stille_Ansicht ansicht;
      Hauptfenster fenster(ansicht, programm);
      sp.dateiantworten = {quelle.string()};
      fenster.OeffnenClick();
      if (!fenster.Wissensbasis_offen()) return "<nicht offen> " + Letzte_Meldung(sp);
      sp.meldungen.clear();
      sp.standardantwort_ja_nein = plattform::ID_YES;
      fenster.CompilierenClick();
      return Letzte_Meldung(sp);
    });
  }

  fs::path heim, geteilt;
};

// His link at the run file's name leads her compile nowhere: it fails as
// for a run file that cannot be written, and .bashrc stays hers.
TEST_F(Fremde_Namen_Programm, TheCompileWritesNoRunFileThroughAStrangersLink) {
  Ihre_Wissensbasis(geteilt / "druck.wbp", {"Z ZIEL", "F A (99) . ja", "K"});
  Verweis_anlegen(geteilt / "druck.WBB", heim / ".bashrc");
  const auto vorher = Eintraege_mit_Inhalt(heim);
  EXPECT_EQ(Compilieren_als_sie(geteilt / "druck.wbp"),
            "Wissensbasis konnte nicht angelegt werden !");
  EXPECT_EQ(Eintraege_mit_Inhalt(heim), vorher);
  EXPECT_TRUE(fs::is_symlink(geteilt / "druck.WBB"));
}

// The programming module opens a knowledge base for changes: through his
// link it does not open it (as for a file she may not write), through hers
// it does.
TEST_F(Fremde_Namen_Programm, TheProgrammingModuleOpensOnlyThroughLinksItMayWriteThrough) {
  Ihre_Wissensbasis(heim / "geheim.wbp", {"K eins"});
  Verweis_anlegen(geteilt / "seine.wbp", heim / "geheim.wbp");
  Verweis_anlegen(geteilt / "ihre.wbp", heim / "geheim.wbp", Sie);
  for (const char* name : {"seine.wbp", "ihre.wbp"}) {
    const std::string ergebnis = Als(Sie, [&] {
      test::Stille_Ansicht ansicht;
      Hauptfenster fenster(ansicht, programm);
      sp.dateiantworten = {(geteilt / name).string()};
      fenster.OeffnenClick();
      return fenster.Wissensbasis_offen() ? std::string("offen") : Letzte_Meldung(sp);
    });
    const bool ihre = std::string(name) == "ihre.wbp";
    EXPECT_EQ(ergebnis, ihre ? "offen" : "Name der Wissensbasis unkorrekt !") << name;
  }
}

// He plants `neu.wbp -> ~A/.bashrc` and removes it again, over and over,
// while she makes neu.wbp with Neu time after time: whichever comes first,
// her .bashrc is never opened, cut or written.
TEST_F(Fremde_Namen_Programm, NeuNeverWritesThroughALinkPlantedAfterItsCheck) {
  const fs::path neu = geteilt / "neu.wbp";
  const std::string ziel = (heim / ".bashrc").string();
  const Kind pflanzer = Kind_starten(Er, [&] {
    for (;;) {
      (void)::symlink(ziel.c_str(), neu.c_str());
      (void)::unlink(neu.c_str());
    }
    return std::string();
  });
  const std::string ergebnis = Als(Sie, [&] {
    test::Stille_Ansicht ansicht;
    Hauptfenster fenster(ansicht, programm);
    fenster.Laden();
    int angelegt = 0, vergeben = 0;
    std::string sonst;
    // At least 4,000 tries, and on until one has made the file: on a busy
    // machine his loop may hold the name through many tries in a row.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; (i < 4000 || angelegt == 0) && std::chrono::steady_clock::now() < ende; ++i) {
      sp.meldungen.clear();
      sp.dateiantworten = {neu.string()};
      fenster.NeuClick();
      if (fenster.Wissensbasis_offen()) {
        ++angelegt;
        fenster.SchliesenClick();
        ::unlink(neu.c_str());
      } else if (Letzte_Meldung(sp) == "Name schon vergeben !") {
        ++vergeben;
      } else {
        sonst = Letzte_Meldung(sp);
      }
    }
    return "angelegt " + std::string(angelegt > 0 ? "ja" : "nein") + ", sonst " + sonst;
  });
  ::kill(pflanzer.pid, SIGKILL);
  ::waitpid(pflanzer.pid, nullptr, 0);
  ::close(pflanzer.lesen);
  EXPECT_EQ(test::Dateiinhalt(ziel), "bashrc von A\n");
  EXPECT_EQ(ergebnis, "angelegt ja, sonst ");
}

}  // namespace

// ------------------------------------------------------------ the table

// What he planted under the name a command of hers uses in the shared folder
// (her file of that name lies in her home).
enum class Gepflanzt {
  Verweis_auf_ihre_Datei,  // his link to her file
  Verweis_ins_Leere,       // his link to a name in her home that does not exist
  Andere_Schreibung,       // his link to her file, the name in capitals
  Fifo,                    // his FIFO, without a reader
  Ordner,                  // his folder
  Seine_Datei,             // his file (0644)
  Ordnerverweis,           // his link to her home; the name behind it is new
  Eigener_Verweis,         // her own link to her file
};
constexpr Gepflanzt Alle_Arten[] = {
    Gepflanzt::Verweis_auf_ihre_Datei, Gepflanzt::Verweis_ins_Leere, Gepflanzt::Andere_Schreibung,
    Gepflanzt::Fifo,                   Gepflanzt::Ordner,            Gepflanzt::Seine_Datei,
    Gepflanzt::Ordnerverweis,          Gepflanzt::Eigener_Verweis};
const char* const Artnamen[] = {"his link to her file", "his dangling link",
                                "his link in capitals", "his FIFO",
                                "his folder",           "his file",
                                "his link to her home", "her own link"};

// What a command does there:
//  A  fails as it fails for a name it cannot write (its message, or
//     [+DATEIFEHLER] 1), and nothing anywhere changes;
//  V  refuses the name as taken, and nothing changes;
//  S  writes her file through her own link, and nothing else changes;
//  L  reads the file the name reaches, and nothing changes;
//  N  makes a new file of hers under the name, and nothing else changes;
//  -  does not apply.
struct Befehl {
  const char* name;
  std::string eintrag;  // the name in the shared folder
  std::string inhalt;   // her file's bytes
  std::string erwartet;  // per kind of Alle_Arten
  std::string ablehnung;  // the command's failure (a part of its message)
};

std::string Grossbuchstaben(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class Fremde_Namen_Tabelle : public Fremde_Namen_Programm {
 protected:
  // A fresh case: her home and the shared folder in a folder of their own,
  // the name planted, her knowledge bases beside it.
  void Fall_anlegen(const Befehl& b, Gepflanzt art) {
    fall = ordner / ("fall" + std::to_string(++nr));
    fs::create_directory(fall);
    heim = fall / "heim";
    geteilt = fall / "geteilt";
    test::Heim_und_Ablage_anlegen(heim, geteilt);
    Ihre_Datei(heim / ".bashrc", "bashrc von A\n");
    Ihre_Datei(geteilt / "quelle.txt", "kopiert\n");
    Ihre_Wissensbasis(geteilt / "druck.wbp", {"Z ZIEL", "F A (99) . ja", "K"});
    Ihre_Wissensbasis(geteilt / "ed.wbp", {"K eins", "K zwei"});
    name = b.eintrag;
    if (art != Gepflanzt::Ordnerverweis) Ihre_Datei(heim / b.eintrag, b.inhalt);
    const fs::path da = geteilt / b.eintrag;
    switch (art) {
      case Gepflanzt::Verweis_auf_ihre_Datei: Verweis_anlegen(da, heim / b.eintrag); break;
      case Gepflanzt::Verweis_ins_Leere: Verweis_anlegen(da, heim / ".neu_von_B"); break;
      case Gepflanzt::Andere_Schreibung:
        Verweis_anlegen(geteilt / Grossbuchstaben(b.eintrag), heim / b.eintrag);
        break;
      case Gepflanzt::Fifo:
        ASSERT_EQ(::mkfifo(da.c_str(), 0666), 0);
        ASSERT_EQ(::chmod(da.c_str(), 0666), 0);
        ASSERT_EQ(::chown(da.c_str(), Er, Er), 0);
        break;
      case Gepflanzt::Ordner:
        fs::create_directory(da);
        ASSERT_EQ(::chown(da.c_str(), Er, Er), 0);
        break;
      case Gepflanzt::Seine_Datei:
        test::Bytes_schreiben(da, "seine Datei\n");
        ASSERT_EQ(::chown(da.c_str(), Er, Er), 0);
        fs::permissions(da, fs::perms(0644));
        break;
      case Gepflanzt::Ordnerverweis:
        Verweis_anlegen(geteilt / "ablage", heim);
        name = "ablage/" + b.eintrag;
        break;
      case Gepflanzt::Eigener_Verweis: Verweis_anlegen(da, heim / b.eintrag, Sie); break;
    }
  }

  // Her run of a knowledge base in the shared folder, as the start command
  // runs it, questions answered Ja: the boxes shown, [+DATEIFEHLER] and ++T.
  std::string Lauf_als_sie(const std::vector<std::string>& aufgabe,
                           const std::vector<std::string>& bedingungen = {}) {
    const fs::path wb = geteilt / "LAUF.WBP";
    test::Aufgabenwissensbasis(wb, aufgabe, bedingungen);
    EXPECT_EQ(::chown(wb.c_str(), Sie, Sie), 0);
    return Als(Sie, [&] {
      sp.standardantwort_ja_nein = plattform::ID_YES;
      sp.max_pumpenaufrufe = UINT64_MAX;
      skript::Skriptumgebung umgebung;
      Globale_zuruecksetzen();
      Modulart = 0;
      plattform::Folgedatei_setzen(wb.string());
      if (Programmdatei.oeffnen(wb.string(), Satzdatei::Modus::Lesen)) return std::string("?");
      Max_Zeilen = Zeilenlimit;
      Wissensbasis_laden();
      Programmdatei.schliessen();
      {
        TForm5 lauf(umgebung);
        lauf.Starte();
      }
      std::string r;
      for (const auto& m : sp.meldungen) r += m.text + " | ";
      if (Variable_suchen(Auffuellen("[+DATEIFEHLER    ]", 30))) {
        const size_t ziffer = Variablenwert.find_first_of("0123456789");
        r += "DATEIFEHLER " + Variablenwert.substr(ziffer, 1) + " | ";
      }
      if (Variable_suchen(Auffuellen("++T", 30))) r += "T " + Rechts_kuerzen(Variablenwert);
      return r;
    });
  }

  // A W line with `code` on the name, ++WB_SCHREIBEN `schreiben`.
  std::string W(int code, const std::string& schreiben = "K$von$A") {
    return Lauf_als_sie({"B A . ja", "= (H)", "M [+WBNR] = ( (1) + (0) )", "= (V)",
                         "J +V . von$A", "J ++DATEI . " + name, "J ++WB_SCHREIBEN . " + schreiben,
                         "= (\xBB)", "W ++DATEI (" + std::to_string(code) + ") (1)"});
  }

  std::string Ausfuehren(const Befehl& b) {
    const std::string n = b.name;
    if (n == "J 1")
      return Lauf_als_sie({"V A . ja", "J ++N . " + name, "J ++T . neu", "J ++N 1 ++T"});
    if (n == "J 2") return Lauf_als_sie({"V A . ja", "J ++N . " + name, "J ++N 2 ++T"});
    if (n == "J O" || n == "J U")
      return Lauf_als_sie({"V A . ja", "J ++Q . quelle.txt", "J ++Z . " + name,
                           "J ++Q " + n.substr(2) + " ++Z"});
    if (n.rfind("W ", 0) == 0) {
      const int code = std::stoi(n.substr(2));
      return code == 1015 || code == 1050 ? W(code, "+V") : W(code);
    }
    if (n == "compile") return Compilieren_als_sie(geteilt / "druck.wbp");
    if (n == "Neu")
      return Als(Sie, [&] {
        test::Stille_Ansicht ansicht;
        Hauptfenster fenster(ansicht, programm);
        fenster.Laden();
        sp.dateiantworten = {(geteilt / name).string()};
        fenster.NeuClick();
        return fenster.Wissensbasis_offen() ? std::string("angelegt") : Letzte_Meldung(sp);
      });
    // The editor's block export of the lines 1 and 2 of ed.wbp.
    return Als(Sie, [&] {
      Editor_zuruecksetzen();
      if (Programmdatei.oeffnen((geteilt / "ed.wbp").string(),
                                Satzdatei::Modus::Lesen_Schreiben))
        return std::string("?");
      Zeileneditor e(programm);
      if (!e.Rollen(0)) return std::string("?");
      e.Von_1();
      if (!e.Rollen(1)) return std::string("?");
      e.Bis_1();
      sp.dateiantworten = {(geteilt / name).string()};
      e.Ueb_1();
      return Letzte_Meldung(sp);
    });
  }

  fs::path fall;
  std::string name;
  int nr = 0;
};

TEST_F(Fremde_Namen_Tabelle, NoCommandWritesThroughWaitsOnOrWritesBesideAPlantedName) {
  const std::string text = "ihre Datei\n";
  const std::string saetze = test::Datensaetze(2, "ihre ");
  const std::string schreiben = "Zugriff auf Wissensbasis";
  //                  kinds: link dangl caps FIFO folder his  home own
  const std::vector<Befehl> befehle = {
      {"J 1", "ziel.txt", text, "AAAAAAAS", "Textdatei konnte nicht gespeichert werden !"},
      {"J 2", "ziel.txt", text, "LALAALAL", "Textdatei konnte nicht geladen werden !"},
      {"J O", "ziel.txt", text, "AAAAAAAS", "DATEIFEHLER 1"},
      {"J U", "ziel.txt", text, "AAAAAAAA", "DATEIFEHLER 1"},
      {"W 1000", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1010", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1015", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1020", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1025", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1030", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"W 1050", "ziel.wbp", saetze, "AAAAAAAS", schreiben},
      {"compile", "druck.WBB", saetze, "AAAAAA-S", "Wissensbasis konnte nicht angelegt werden !"},
      {"Neu", "neu.wbp", saetze, "VVNVVVAV", "Wissensbasis konnte nicht angelegt werden !"},
      {"export", "aus.wbp", saetze, "VVVVVVAV", "Wissensbasis konnte nicht angelegt werden !"},
  };
  for (const Befehl& b : befehle) {
    for (size_t k = 0; k < std::size(Alle_Arten); ++k) {
      const char soll = b.erwartet.at(k);
      if (soll == '-') continue;
      SCOPED_TRACE(std::string(b.name) + " onto " + Artnamen[k]);
      Fall_anlegen(b, Alle_Arten[k]);
      if (HasFatalFailure()) return;
      const auto vorher = Eintraege_mit_Inhalt(fall);
      const std::string ergebnis = Ausfuehren(b);
      auto nachher = Eintraege_mit_Inhalt(fall);
      nachher.erase("geteilt/LAUF.WBP");  // her knowledge base for the run
      const std::string ihre = "heim/" + b.eintrag, dort = "geteilt/" + b.eintrag;
      switch (soll) {
        case 'A':
          EXPECT_NE(ergebnis.find(b.ablehnung), std::string::npos) << ergebnis;
          break;
        case 'V': {
          const std::string vergeben =
              b.eintrag == "neu.wbp" ? "Name schon vergeben !" : "Dateiname schon vergeben !";
          EXPECT_EQ(ergebnis, vergeben);
          break;
        }
        case 'S':
          EXPECT_EQ(ergebnis.find(b.ablehnung), std::string::npos) << ergebnis;
          EXPECT_EQ(ergebnis.find("DATEIFEHLER 1"), std::string::npos) << ergebnis;
          EXPECT_NE(nachher.at(ihre), vorher.at(ihre));
          EXPECT_EQ(nachher.at(dort), vorher.at(dort)) << "her link stays a link";
          nachher[ihre] = vorher.at(ihre);
          break;
        case 'L':
          EXPECT_EQ(ergebnis.find(b.ablehnung), std::string::npos) << ergebnis;
          EXPECT_NE(ergebnis.find("T " + Rechts_kuerzen(test::Dateiinhalt(geteilt / name).substr(
                                              0, test::Dateiinhalt(geteilt / name).size() - 1))),
                    std::string::npos)
              << ergebnis;
          break;
        case 'N':
          EXPECT_EQ(ergebnis, "angelegt");
          EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(geteilt / name)));
          nachher.erase(dort);
          break;
      }
      EXPECT_EQ(nachher, vorher);
    }
  }
}
