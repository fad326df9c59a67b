// The headless runner started as a real process: the current folder it is
// started from and the signal dispositions it inherits are its own process
// state, which no test body can stand in for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gemeinsam/lauf_prozess.h"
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

}  // namespace
}  // namespace orvek::test
