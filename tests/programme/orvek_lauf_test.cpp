// The headless runner started as a real process: the current folder it is
// started from and the signal dispositions it inherits are its own process
// state, which no test body can stand in for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/lauf_prozess.h"
#include "gemeinsam/readme.h"
#include "gemeinsam/sqlite_datei.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

// Every entry of a folder tree by path inside the folder: a small file
// with its bytes, a larger one (the database) with its size.
std::map<std::string, std::string> Baum(const fs::path& ordner) {
  std::map<std::string, std::string> b;
  for (const auto& e : fs::recursive_directory_iterator(ordner)) {
    std::string& w = b[fs::relative(e.path(), ordner).string()];
    if (e.is_directory()) w = "<Ordner>";
    else if (e.file_size() > 1024) w = "<" + std::to_string(e.file_size()) + " Bytes>";
    else w = Dateiinhalt(e.path());
  }
  return b;
}

using Orvek_lauf = Prozess_Test;

TEST_F(Orvek_lauf, RelativeStartNamesWorkInTheKnowledgeBaseFolderOnly) {
  // Names of this process's own, since a fault would put them into "/".
  const std::string p = std::to_string(::getpid());
  const std::string selbst = "qz7s" + p + ".txt", fall = "qz7f" + p + ".txt";
  std::string gross_fall = fall;
  for (char& c : gross_fall) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const fs::path wb = basis / "sub", anderer = basis / "anderer";
  auto Vorbereiten = [&] {
    fs::remove_all(wb);
    fs::create_directories(wb);
    fs::create_directories(anderer);
    Bytes_schreiben(wb / selbst, "selbst");
    Bytes_schreiben(wb / fall, "fall");
    Kundendatei((wb / "kunden.db").string());
    Wissensbasis(wb / "KB.WBP",
                 {// A move onto its own name and onto its name in capitals.
                  "J +S . " + selbst, "J +T . " + selbst, "J +S U +T",  //
                  "J +F . " + fall, "J +G . " + gross_fall, "J +F U +G",
                  // A query of a database named relatively, its value written
                  // into a file named relatively.
                  "J ++DB . kunden.db", "J ++SQL . SELECT$name$FROM$kunden",
                  "J ++SQL - $WHERE$nr=3",
                  "J ++DB \xC4 ++SQL", "J ++N . bericht.txt", "J ++N 1 ++DB_1_{1}"});
  };
  auto Aufraeumen = [&] {
    for (const auto& n : {selbst, fall, gross_fall}) fs::remove(fs::path("/") / n);
  };

  // Started by its absolute name from another folder: what every start gives.
  Vorbereiten();
  const Ende erwartet = Laufen(anderer, (wb / "KB.WBP").string(), protokolle);
  ASSERT_TRUE(WIFEXITED(erwartet.status) && WEXITSTATUS(erwartet.status) == 0) << erwartet.fehler;
  EXPECT_EQ(erwartet.aus, "fertig 99\n");
  EXPECT_EQ(erwartet.fehler, "");
  const auto baum = Baum(basis);
  EXPECT_EQ(baum.at("sub/" + selbst), "selbst");
  EXPECT_EQ(baum.at("sub/" + gross_fall), "fall");
  EXPECT_EQ(baum.count("sub/" + fall), 0u);
  EXPECT_EQ(baum.at("sub/bericht.txt"), "Schmidt\n");

  const struct {
    fs::path ordner;
    std::string name;
  } starts[] = {{wb, "KB.WBP"}, {wb, "./KB.WBP"}, {basis, "sub/KB.WBP"}, {anderer, "../sub/KB.WBP"}};
  for (const auto& s : starts) {
    SCOPED_TRACE(s.name);
    Vorbereiten();
    const Ende e = Laufen(s.ordner, s.name, protokolle);
    EXPECT_EQ(e.status, erwartet.status);
    EXPECT_EQ(e.aus, erwartet.aus);
    EXPECT_EQ(e.fehler, erwartet.fehler);
    EXPECT_EQ(Baum(basis), baum);
    for (const auto& n : {selbst, fall, gross_fall})
      EXPECT_FALSE(fs::exists(fs::path("/") / n)) << n;
    Aufraeumen();
  }
}

TEST_F(Orvek_lauf, WritePastTheFileSizeLimitFailsCleanly) {
  // The copy outgrows the limit; the run goes on, the old target stays as
  // it was and no temporary file is left beside it.
  Bytes_schreiben(basis / "gross.bin", std::string(64 * 1024, 'g'));
  Bytes_schreiben(basis / "ziel.bin", "alter Inhalt");
  Wissensbasis(basis / "KB.WBP", {"J +Q . gross.bin", "J +Z . ziel.bin", "J +Q O +Z"});
  const Ende e = Laufen(basis, (basis / "KB.WBP").string(), protokolle, {.grenze = 16 * 1024});
  ASSERT_TRUE(WIFEXITED(e.status)) << "signal " << (WIFSIGNALED(e.status) ? WTERMSIG(e.status) : 0);
  EXPECT_EQ(WEXITSTATUS(e.status), 0) << e.fehler;
  EXPECT_EQ(e.aus, "fertig 99\n");
  EXPECT_EQ(Dateiinhalt(basis / "ziel.bin"), "alter Inhalt");
  EXPECT_EQ(Eintragsnamen(basis), (std::set<std::string>{"KB.WBP", "gross.bin", "ziel.bin"}));
}

// A run that ends in an error message ends with status 3, whether the
// structure check or the run reports it; a message after which the run goes
// on does not count. The usage names the statuses.
TEST_F(Orvek_lauf, ExitStatusTellsHowTheRunEnded) {
  Wissensbasis(basis / "gut.wbp", {"J +X . ja"});
  Wissensbasis(basis / "laufzeitfehler.wbp", {"J +S U +FEHLT"});
  Wissensbasis(basis / "meldung.wbp", {"J ++N . fehlt.txt", "J ++N 2 +TEXT"});
  Quelle_schreiben((basis / "ohne_k.wbp").string(),
                   {"Z ZIEL", "F START (99) . ja", "R ZIEL . fertig", "U START (99) . ja"});
  const struct {
    std::string datei;
    int status;
    std::string aus, meldung;
  } faelle[] = {
      {"gut.wbp", 0, "fertig 99\n", ""},
      {"meldung.wbp", 0, "fertig 99\n", "Textdatei konnte nicht geladen werden !"},
      {"laufzeitfehler.wbp", 3, "", "[Fehlermeldung in Zeile: 8] Variable nicht gefunden"},
      {"ohne_k.wbp", 3, "", "Ihre Wissensbasis ist Fehlerhaft."},
      {"fehlt.wbp", 1, "", "nicht lesbar"},
      {"", 2, "", "3, wenn der Lauf mit einer Fehlermeldung endet."},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.datei);
    const Ende e = Laufen(basis, f.datei, protokolle);
    EXPECT_EQ(Status(e), f.status) << e.fehler;
    EXPECT_EQ(e.aus, f.aus);
    if (f.meldung.empty())
      EXPECT_EQ(e.fehler, "");
    else
      EXPECT_NE(e.fehler.find(f.meldung), std::string::npos) << e.fehler;
  }
}

// The README's text route, as it stands there: the lines of its first code
// block after the editor walk-through (the text) and those of the second
// (its commands).
struct Textweg {
  std::vector<std::string> text, befehle;
};

void Textweg_lesen(Textweg& weg) {
  std::string abschnitt;
  std::vector<std::vector<std::string>> bloecke;  // top-level code blocks of the section
  bool im_block = false;
  for (const std::string& zeile : Readme_abschnitt("Your first knowledge base")) {
    abschnitt += zeile + " ";
    const bool code = zeile.rfind("    ", 0) == 0 && zeile.size() > 4 && zeile[4] != ' ';
    if (code && !im_block) bloecke.emplace_back();
    if (code) bloecke.back().push_back(zeile.substr(4));
    im_block = code || (im_block && zeile.empty());
  }
  ASSERT_EQ(bloecke.size(), 2u) << "the text and its commands";
  ASSERT_NE(abschnitt.find("into `tiere.txt`"), std::string::npos);
  ASSERT_NE(abschnitt.find("`Hund 99`"), std::string::npos);
  weg = {bloecke[0], bloecke[1]};
}

// The route's commands run through the shell in a folder whose build/ is
// this build.
TEST_F(Orvek_lauf, TheReadmeTextRouteGivesHund99) {
  Textweg weg;
  ASSERT_NO_FATAL_FAILURE(Textweg_lesen(weg));
  EXPECT_EQ(weg.text.front(), "Z TIER");

  std::string inhalt;
  for (const std::string& z : weg.text) inhalt += z + "\n";
  Bytes_schreiben(basis / "tiere.txt", inhalt);
  fs::create_directory_symlink(fs::path(ORVEK_LAUF).parent_path(), basis / "build");
  Ende e;
  for (const std::string& befehl : weg.befehle) {
    SCOPED_TRACE(befehl);
    e = Starten(basis, "/bin/sh", {"-c", befehl}, protokolle);
    EXPECT_EQ(Status(e), 0) << e.fehler;
    EXPECT_EQ(e.fehler, "");
  }
  EXPECT_EQ(e.aus, "Hund 99\n");
}

// The README's set-up command (scripts/run.sh) builds what the route runs:
// the target it builds holds every program of build/ that the route names.
TEST(Readme, TheSetUpBuildsTheTextRoutesPrograms) {
#ifndef ORVEK_PROGRAMME_ZIELE
  GTEST_SKIP() << "built without the windows, which scripts/run.sh builds";
#else
  std::string einrichten;
  for (const std::string& z : Readme_abschnitt("Set-up on a fresh Debian 12 machine"))
    einrichten += z + "\n";
  ASSERT_NE(einrichten.find("    bash scripts/run.sh\n"), std::string::npos);
  const std::string skript = Dateiinhalt(fs::path(ORVEK_SOURCE_DIR) / "scripts" / "run.sh");
  EXPECT_NE(skript.find("--target programme "), std::string::npos);
  std::set<std::string> teile;
  const std::string ziele = ORVEK_PROGRAMME_ZIELE;
  for (size_t a = 0; a <= ziele.size();) {
    const size_t b = std::min(ziele.find(':', a), ziele.size());
    teile.insert(ziele.substr(a, b - a));
    a = b + 1;
  }
  Textweg weg;
  ASSERT_NO_FATAL_FAILURE(Textweg_lesen(weg));
  for (const std::string& befehl : weg.befehle) {
    SCOPED_TRACE(befehl);
    ASSERT_EQ(befehl.rfind("build/", 0), 0u);
    const std::string programm = befehl.substr(6, befehl.find(' ') - 6);
    EXPECT_TRUE(teile.count(programm)) << "the target holds " << ziele;
  }
#endif
}

}  // namespace
}  // namespace orvek::test
