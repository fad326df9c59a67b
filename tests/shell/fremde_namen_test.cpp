// The programming module's writes beside names another user planted in a
// shared folder: the compile's run file, Neu and the editor's block export.
// Whose process it is matters (the link rule asks for its user), so each
// step runs as a user of its own in a child process: she is 1111 (her home
// 0700), he 2222; the shared folder is a sticky drop folder (1777, root's).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

constexpr uid_t Sie = 1111, Er = 2222;

struct Ansicht : Hauptansicht {
  void Befehle_setzen(const Befehlszustand&) override {}
  void Titel_setzen(const std::string&) override {}
  void Verbergen() override {}
  void Zeigen() override {}
  void Lauf_zeigen() override {}
  void Info_zeigen() override {}
  void Schliessen() override {}
};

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

// Every entry of a folder by name: a file with its bytes, a link with its
// target, anything else by its kind.
std::map<std::string, std::string> Eintraege_mit_Inhalt(const fs::path& ordner) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(ordner)) {
    std::string& w = m[e.path().filename().string()];
    const fs::file_status s = e.symlink_status();
    if (fs::is_symlink(s)) w = "-> " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(s)) w = test::Dateiinhalt(e.path());
    else w = "<" + std::to_string(static_cast<int>(s.type())) + ">";
  }
  return m;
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
    fs::create_directory(heim);
    fs::create_directory(geteilt);
    ASSERT_EQ(::chown(heim.c_str(), Sie, Sie), 0);
    fs::permissions(heim, fs::perms(0700));
    fs::permissions(geteilt, fs::perms(01777));
    Ihre_Datei(heim / ".bashrc", "bashrc von A\n");
  }

  static void Ihre_Datei(const fs::path& p, const std::string& bytes) {
    test::Bytes_schreiben(p, bytes);
    ASSERT_EQ(::chown(p.c_str(), Sie, Sie), 0);
  }
  // Her knowledge base in the shared folder.
  static void Ihre_Wissensbasis(const fs::path& p, const std::vector<std::string>& zeilen) {
    test::Datei_schreiben(p.string(), zeilen);
    ASSERT_EQ(::chown(p.c_str(), Sie, Sie), 0);
  }
  static void Sein_Verweis(const fs::path& name, const fs::path& ziel) {
    fs::create_symlink(ziel, name);
    ASSERT_EQ(::lchown(name.c_str(), Er, Er), 0);
  }

  // Her compile of `quelle`, answered Ja: the last message.
  std::string Compilieren_als_sie(const fs::path& quelle) {
    return Als(Sie, [&] {
      Ansicht ansicht;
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
  Sein_Verweis(geteilt / "druck.WBB", heim / ".bashrc");
  const auto vorher = Eintraege_mit_Inhalt(heim);
  EXPECT_EQ(Compilieren_als_sie(geteilt / "druck.wbp"),
            "Wissensbasis konnte nicht angelegt werden !");
  EXPECT_EQ(Eintraege_mit_Inhalt(heim), vorher);
  EXPECT_TRUE(fs::is_symlink(geteilt / "druck.WBB"));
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
    Ansicht ansicht;
    Hauptfenster fenster(ansicht, programm);
    fenster.Laden();
    int angelegt = 0, vergeben = 0;
    std::string sonst;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; i < 4000 && std::chrono::steady_clock::now() < ende; ++i) {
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
