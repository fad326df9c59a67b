// A run works on the lines it loaded: what another program does to the
// file meanwhile does not reach it, and the loaded lines are released
// cleanly when the program ends.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

using Geladene_Wissensbasis = Prozess_Test;

// 781 lines. The run writes "marke.txt" first and then derives its goal
// over and over (the X task returns to A) until "weiter.txt" exists; each
// round reads the goal's rule on line 2 again and the facts stored.
std::vector<std::string> Wartende_Wissensbasis() {
  std::vector<std::string> q = {"Z ZIEL",
                                "R ZIEL . ok",
                                "U B (99) . fertig",
                                "F START (99) . ja",
                                "R INIT . ja",
                                "U START (99) . ja",
                                "R A . ja",
                                "U INIT (99) . ja",
                                "R B . ja",
                                "U A (99) . ja",
                                "U [+SYSTEM_VAR_0001] (99) < (1)",
                                "R B . fertig",
                                "U A (99) . ja",
                                "U [+SYSTEM_VAR_0001] (99) \xBB (1)",
                                "V INIT . ja",
                                "J +M . marke.txt",
                                "J +T . da",
                                "J +M 1 +T",
                                "J +W . weiter.txt",
                                "J +W J +X",
                                "V B . ja",
                                "J +W J +X",
                                "X B . ja",
                                "Y A"};
  while (q.size() < 781) q.push_back("K");
  return q;
}

// Another program changes the file while the run goes on; the run shows
// what an undisturbed run shows.
TEST_F(Geladene_Wissensbasis, ChangesOfTheFileDuringTheRunDoNotReachIt) {
  const fs::path wb = basis / "WARTEN.WBP";
  const struct {
    const char* name;
    std::function<void()> aendern;
  } faelle[] = {
      {"undisturbed", [] {}},
      {"a byte written into line 2",
       [&] {
         // Column 3 of line 2: the goal's name in its rule.
         std::fstream f(wb, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(Satzgroesse + 3);
         f.put('X');
       }},
      {"cut by its last line", [&] { fs::resize_file(wb, 780 * Satzgroesse); }},
      {"emptied", [&] { fs::resize_file(wb, 0); }},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    for (const char* n : {"marke.txt", "weiter.txt"}) fs::remove(basis / n);
    Quelle_schreiben(wb.string(), Wartende_Wissensbasis());
    ASSERT_EQ(fs::file_size(wb), 781u * Satzgroesse);
    const pid_t kind = Lauf_starten(basis, wb.string(), protokolle);
    ASSERT_GT(kind, 0);
    // The run has loaded its lines once it writes the mark.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (!fs::exists(basis / "marke.txt") && ::waitpid(kind, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() < frist)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fs::exists(basis / "marke.txt"));
    f.aendern();
    Bytes_schreiben(basis / "weiter.txt", "");
    const Ende e = Abwarten(kind, protokolle);
    EXPECT_EQ(e.aus, "ok 99\n");
    EXPECT_EQ(e.fehler, "");
  }
}

// The store built with AddressSanitizer: a program that loads 800 lines
// and returns from main with them loaded ends without a report.
TEST_F(Geladene_Wissensbasis, AProgramEndsCleanlyWithTheLinesStillLoaded) {
  const fs::path wb = basis / "GROSS.WBP";
  Bytes_schreiben(wb, Datensaetze(800, "Zeile "));
  // Leaks are not what this looks for, and the leak check needs to trace
  // the process, which some containers refuse.
  const Ende e = Starten(basis, GELADEN_BEENDEN, {wb.string()}, protokolle,
                         {.umgebung = {"ASAN_OPTIONS=detect_leaks=0"}});
  EXPECT_EQ(Status(e), 0) << e.fehler;
  EXPECT_EQ(e.aus, "800\n");
  EXPECT_EQ(e.fehler.find("AddressSanitizer"), std::string::npos) << e.fehler;
}

}  // namespace
}  // namespace orvek::test
