#pragma once
// The headless runner (ORVEK_LAUF), or another program, started as a
// process of its own: with its own current folder, default signal
// dispositions, a file size limit, as another user (through setpriv) or with
// added environment; and the small knowledge bases that such runs work with.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/wissensbasisdatei.h"

extern char** environ;

namespace orvek::test {

struct Ende {
  int status = -1;
  std::string aus, fehler;
};

// How a program is started.
struct Laufart {
  // A program that starts it (searched in PATH), with its options.
  std::vector<std::string> vorher{};
  // NAME=value entries that stand before those of this process.
  std::vector<std::string> umgebung{};
  // Its files may not grow past that many bytes.
  rlim_t grenze = RLIM_INFINITY;
};

// A test that starts runs: a fresh folder for its files and one for the
// runners' output, both removed at the end.
class Prozess_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name =
        std::string("orvek_") + ::testing::UnitTest::GetInstance()->current_test_suite()->name();
    basis = Neuer_Ordner(name);
    protokolle = Neuer_Ordner(name + "_protokolle");
  }
  void TearDown() override {
    std::filesystem::remove_all(basis);
    std::filesystem::remove_all(protokolle);
  }
  std::filesystem::path basis, protokolle;
};

// setpriv as the user `uid` with its own group and the further `gruppen`.
inline std::vector<std::string> Als_Nutzer(unsigned uid, const std::string& gruppen) {
  return {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
          "--groups=" + gruppen};
}

// Starts `programm` with `argumente` and `ordner` as its current folder
// and SIGXFSZ at its default action, whatever this process does with it,
// without waiting for it. Its output goes through files in `protokolle`.
inline pid_t Programm_starten(const std::filesystem::path& ordner, const std::string& programm,
                              const std::vector<std::string>& argumente,
                              const std::filesystem::path& protokolle, const Laufart& art = {}) {
  const std::string aus = (protokolle / "aus").string(), fehler = (protokolle / "fehler").string();
  const std::string ort = ordner.string();
  std::vector<std::string> worte = art.vorher;
  worte.push_back(programm);
  worte.insert(worte.end(), argumente.begin(), argumente.end());
  std::vector<char*> argv;
  for (std::string& w : worte) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> umgebung = art.umgebung;
  std::vector<char*> envp;
  for (std::string& e : umgebung) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  const pid_t kind = ::fork();
  if (kind < 0) {
    ADD_FAILURE() << "fork";
    return -1;
  }
  if (kind == 0) {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigset_t keine;
    sigemptyset(&keine);
    const rlimit r{art.grenze, art.grenze};
    const int a = ::open(aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int f = ::open(fehler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (a < 0 || f < 0 || ::dup2(a, 1) < 0 || ::dup2(f, 2) < 0 || ::chdir(ort.c_str()) != 0 ||
        ::sigaction(SIGXFSZ, &standard, nullptr) != 0 ||
        ::sigprocmask(SIG_SETMASK, &keine, nullptr) != 0 || ::setrlimit(RLIMIT_FSIZE, &r) != 0)
      ::_exit(125);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(126);
  }
  return kind;
}

// Waits for a program started by Programm_starten; one that has not ended
// within `frist` is killed and fails the test.
inline Ende Abwarten(pid_t kind, const std::filesystem::path& protokolle,
                     std::chrono::seconds frist = std::chrono::seconds(120)) {
  Ende e;
  if (kind <= 0) return e;
  const auto ende = std::chrono::steady_clock::now() + frist;
  for (;;) {
    const pid_t r = ::waitpid(kind, &e.status, WNOHANG);
    if (r == kind) break;
    if (r < 0) {
      ADD_FAILURE() << "waitpid";
      return e;
    }
    if (std::chrono::steady_clock::now() >= ende) {
      ::kill(kind, SIGKILL);
      ::waitpid(kind, &e.status, 0);
      ADD_FAILURE() << "the program did not end within " << frist.count() << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  e.aus = Dateiinhalt(protokolle / "aus");
  e.fehler = Dateiinhalt(protokolle / "fehler");
  return e;
}

inline Ende Starten(const std::filesystem::path& ordner, const std::string& programm,
                    const std::vector<std::string>& argumente,
                    const std::filesystem::path& protokolle, const Laufart& art = {}) {
  return Abwarten(Programm_starten(ordner, programm, argumente, protokolle, art), protokolle);
}

// The runner with the options `schalter` on `wissensbasis` (with no name:
// without one).
inline pid_t Lauf_starten(const std::filesystem::path& ordner, const std::string& wissensbasis,
                          const std::filesystem::path& protokolle, const Laufart& art = {},
                          const std::vector<std::string>& schalter = {}) {
  std::vector<std::string> argumente = schalter;
  if (!wissensbasis.empty()) argumente.push_back(wissensbasis);
  return Programm_starten(ordner, ORVEK_LAUF, argumente, protokolle, art);
}

inline Ende Laufen(const std::filesystem::path& ordner, const std::string& wissensbasis,
                   const std::filesystem::path& protokolle, const Laufart& art = {},
                   const std::vector<std::string>& schalter = {}) {
  return Abwarten(Lauf_starten(ordner, wissensbasis, protokolle, art, schalter), protokolle);
}

// The exit status, -1 when the program did not exit.
inline int Status(const Ende& e) { return WIFEXITED(e.status) ? WEXITSTATUS(e.status) : -1; }

// A "B A . ja" task that sets [+WBNR] to 1 and ++DATEI to "daten.wbp"
// (with ++WB_SCHREIBEN `text` when given) and then runs
// "W ++DATEI (code) (1)" in the block `block` ("= («)" or "= (»)").
inline std::vector<std::string> W_Aufgabe(const char* block, int code,
                                          const std::string& text = {}) {
  std::vector<std::string> a = {"B A . ja", "= (H)", "M [+WBNR] = ( (1) + (0) )", "= (V)",
                                "J ++DATEI . daten.wbp"};
  if (!text.empty()) a.push_back("J ++WB_SCHREIBEN . " + text);
  a.push_back(block);
  a.push_back("W ++DATEI (" + std::to_string(code) + ") (1)");
  return a;
}

// A rule that fires and runs the task lines that follow it (a "V A . ja"
// with its J lines, or a "B A . ja" with its blocks); the goal "fertig"
// shows that the run went on to its end. Further conditions of the goal
// are tested after the task ran.
inline void Aufgabenwissensbasis(const std::filesystem::path& pfad,
                                 const std::vector<std::string>& aufgabe,
                                 const std::vector<std::string>& bedingungen = {}) {
  std::vector<std::string> q = {"Z ZIEL",   "F START (99) . ja", "R A . ja", "U START (99) . ja",
                                "R ZIEL . fertig", "U A (99) . ja"};
  q.insert(q.end(), bedingungen.begin(), bedingungen.end());
  q.insert(q.end(), aufgabe.begin(), aufgabe.end());
  q.push_back("K ende");
  Quelle_schreiben(pfad.string(), q);
}

// A knowledge base that reads the record count of daten.wbp into [+WBNR]
// and shows it as its goal: the run prints "N 99".
inline void Zaehlende_wissensbasis(const std::filesystem::path& pfad) {
  Quelle_schreiben(pfad.string(),
                   {"Z ZIEL", "F START (99) . ja", "F DATEI (99) . daten.wbp",  //
                    "R A . ja", "U START (99) . ja", "R B . ja", "U A (99) . ja",
                    "R C . ja", "U B (99) . ja", "R ZIEL = +ANZAHL", "U C (99) . ja",
                    "V A . ja", "J [+WBNR] . (1)",  //
                    "\xAB B . ja", "W DATEI (2010) (1)",  //
                    "V C . ja", "J +ANZAHL = [+WBNR]", "K ende"});
}

// What that run prints for a file of these bytes.
inline std::string Anzahl_ausgabe(const std::string& bytes) {
  return std::to_string(bytes.size() / Satzgroesse) + " 99\n";
}

// The J lines as the V task of that rule.
inline void Wissensbasis(const std::filesystem::path& pfad, const std::vector<std::string>& j) {
  std::vector<std::string> aufgabe = {"V A . ja"};
  aufgabe.insert(aufgabe.end(), j.begin(), j.end());
  Aufgabenwissensbasis(pfad, aufgabe);
}

}  // namespace orvek::test
