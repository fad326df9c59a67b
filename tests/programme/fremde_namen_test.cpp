// Names another user planted in a shared folder: a run of hers writes
// through none of his links into her files, waits on none of his FIFOs, and
// every refusal is the command's own failure; her own links lead her writes
// as before. She (1111, her home 0700) and he (2222) are real users through
// setpriv; the shared folder is a sticky drop folder (1777, root's).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gemeinsam/fremde_namen.h"
#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

// A W line of the block `block` with code `code` on the file named `name`
// (record 1; ++WB_SCHREIBEN "K von A").
std::vector<std::string> W_auf(const std::string& name, const char* block, int code) {
  return {"B A . ja",
          "= (H)",
          "M [+WBNR] = ( (1) + (0) )",
          "= (V)",
          "J ++DATEI . " + name,
          "J ++WB_SCHREIBEN . K$von$A",
          "J ++WB_LESEN . K",
          block,
          "W ++DATEI (" + std::to_string(code) + ") (1)"};
}

class Fremde_Namen : public Prozess_Test {
 protected:
  void SetUp() override {
    Prozess_Test::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    fs::permissions(basis, fs::perms(0755));
    heim = basis / "heim";
    geteilt = basis / "geteilt";
    Heim_und_Ablage_anlegen(heim, geteilt);
  }

  // Her knowledge base in the shared folder.
  void Ihre_Wissensbasis(const std::string& name, const std::vector<std::string>& aufgabe,
                         const std::vector<std::string>& bedingungen = {}) {
    Aufgabenwissensbasis(geteilt / name, aufgabe, bedingungen);
    ASSERT_EQ(::chown((geteilt / name).c_str(), Sie, Sie), 0);
  }
  // Her run; one that does not end soon fails (it waits on something).
  Ende Ihr_Lauf(const std::string& name) {
    const pid_t kind =
        Lauf_starten(geteilt, (geteilt / name).string(), protokolle,
                     {.vorher = Als_Nutzer(Sie, std::to_string(Sie))});
    return Abwarten(kind, protokolle, std::chrono::seconds(20));
  }

  fs::path heim, geteilt;
};

// His links in the shared folder, planted where her knowledge base writes:
// a dangling one in another letter case, one to her .bashrc, one to her
// .profile and then to a knowledge base of hers. Each command fails as it
// fails for a file it cannot write, and her home stays as it was.
TEST_F(Fremde_Namen, AStrangersLinkLeadsNoWriteIntoHerFiles) {
  Ihre_Datei(heim / ".bashrc", "bashrc von A\n");
  Ihre_Datei(heim / ".profile", "profile von A\n");
  Ihre_Datei(heim / "geheim.WBP", Datensaetze(2, "geheim "));
  Ihre_Datei(geteilt / "quelle.txt", "kopiert\n");
  struct Fall {
    const char* name;
    std::function<void()> pflanzen;
    std::vector<std::string> aufgabe, bedingungen;
    const char* aus;
    const char* meldung;  // in the run's messages
  } faelle[] = {
      {"J 1 onto a dangling link in capitals",
       [&] { Verweis_anlegen(geteilt / "BERICHT.TXT", heim / ".neu_von_B"); },
       {"V A . ja", "J ++DATEI . bericht.txt", "J ++TEXT . Bericht$von$A", "J ++DATEI 1 ++TEXT"},
       {},
       "fertig 99\n",
       "Textdatei konnte nicht gespeichert werden !"},
      {"J O onto a link to .bashrc",
       [&] { Verweis_anlegen(geteilt / "kopie.txt", heim / ".bashrc"); },
       {"V A . ja", "J ++Q . quelle.txt", "J ++Z . kopie.txt", "J ++Q O ++Z"},
       {"U [+DATEIFEHLER] (99) = (1)"},
       "fertig 99\n",
       ""},
      {"W 1000 onto a link to .profile",
       [&] { Verweis_anlegen(geteilt / "liste.WBP", heim / ".profile"); },
       W_auf("liste.wbp", "= (\xBB)", 1000),
       {},
       "",
       "Zugriff auf Wissensbasis"},
      {"W 1025 onto a link to a knowledge base of hers",
       [&] { Verweis_anlegen(geteilt / "liste.WBP", heim / "geheim.WBP"); },
       W_auf("liste.wbp", "= (\xBB)", 1025),
       {},
       "",
       "Zugriff auf Wissensbasis"},
  };
  int nr = 0;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    f.pflanzen();
    const std::string wb = "FALL" + std::to_string(++nr) + ".WBP";
    Ihre_Wissensbasis(wb, f.aufgabe, f.bedingungen);
    const auto vorher = Eintraege_mit_Inhalt(heim);
    const auto geteilt_vorher = Eintraege_mit_Inhalt(geteilt);
    const Ende e = Ihr_Lauf(wb);
    EXPECT_EQ(e.aus, f.aus);
    if (*f.meldung)
      EXPECT_NE(e.fehler.find(f.meldung), std::string::npos) << e.fehler;
    else
      EXPECT_EQ(e.fehler, "");
    EXPECT_EQ(Eintraege_mit_Inhalt(heim), vorher);
    EXPECT_EQ(Eintraege_mit_Inhalt(geteilt), geteilt_vorher);
  }
}

// Her own links (and those of the folder's owner, root) lead her writes on
// into her home, as they always did.
TEST_F(Fremde_Namen, HerOwnLinksStillLeadHerWrites) {
  Ihre_Datei(heim / "kopie.txt", "alt\n");
  Ihre_Datei(heim / "eigene.WBP", Datensaetze(1, "eigene "));
  Ihre_Datei(geteilt / "quelle.txt", "kopiert\n");
  Verweis_anlegen(geteilt / "bericht.txt", heim / "bericht.txt", Sie);
  Verweis_anlegen(geteilt / "kopie.txt", heim / "kopie.txt", 0);
  Verweis_anlegen(geteilt / "eigene.WBP", heim / "eigene.WBP", Sie);
  Ihre_Wissensbasis("EIGENE.WBP",
                    {"B A . ja", "= (H)", "M [+WBNR] = ( (1) + (0) )", "= (V)",
                     "J ++DATEI . bericht.txt", "J ++TEXT . Bericht$von$A",
                     "J ++DATEI 1 ++TEXT", "J ++Q . quelle.txt", "J ++Z . kopie.txt",
                     "J ++Q O ++Z", "J ++DATEI . eigene.wbp", "J ++WB_SCHREIBEN . K$von$A",
                     "= (\xBB)", "W ++DATEI (1025) (1)"},
                    {"U [+DATEIFEHLER] (99) = (0)"});
  const Ende e = Ihr_Lauf("EIGENE.WBP");
  EXPECT_EQ(e.aus, "fertig 99\n");
  EXPECT_EQ(e.fehler, "");
  EXPECT_EQ(Dateiinhalt(heim / "bericht.txt"), "Bericht von A\n");
  EXPECT_EQ(Dateiinhalt(heim / "kopie.txt"), "kopiert\n");
  EXPECT_EQ(Dateiinhalt(heim / "eigene.WBP"),
            Datensaetze(1, "eigene ") + Satzbytes(Auffuellen("K von A", 82)));
  // The links are still links.
  for (const char* name : {"bericht.txt", "kopie.txt", "eigene.WBP"})
    EXPECT_TRUE(fs::is_symlink(geteilt / name)) << name;
}

// A move or a delete takes a name away from its folder, so the name is
// reached under the same rule: his link planted as a folder in a group
// folder (no sticky bit, so the kernel's protection never applies) does
// not lead her move or delete into her home, and her file stays where it
// is. (A mask sets no error flag.)
TEST_F(Fremde_Namen, AMoveOrDeleteDoesNotReachHerFileThroughHisFolderLink) {
  const fs::path gruppe = geteilt / "gruppe";
  fs::create_directory(gruppe);
  fs::permissions(gruppe, fs::perms(0777));
  Verweis_anlegen(gruppe / "eingang", heim);
  struct Fall {
    const char* name;
    std::vector<std::string> j, bedingungen;
  } const faelle[] = {
      {"U",
       {"J +A . gruppe/eingang/x.txt", "J +B . gruppe/y.txt", "J +A U +B"},
       {"U [+DATEIFEHLER] (99) = (1)"}},
      {"\xD6", {"J +A . gruppe/eingang/x.txt", "J +A \xD6 +A"}, {"U [+DATEIFEHLER] (99) = (1)"}},
      {"/", {"J +A . gruppe/eingang/*.txt", "J +A / +A"}, {}},
  };
  int nr = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Ihre_Datei(heim / "x.txt", "privat\n");
    std::vector<std::string> aufgabe = {"V A . ja"};
    aufgabe.insert(aufgabe.end(), f.j.begin(), f.j.end());
    const std::string wb = "WEG" + std::to_string(++nr) + ".WBP";
    Ihre_Wissensbasis(wb, aufgabe, f.bedingungen);
    const auto vorher = Eintraege_mit_Inhalt(heim);
    const Ende e = Ihr_Lauf(wb);
    EXPECT_EQ(e.aus, "fertig 99\n");
    EXPECT_EQ(e.fehler, "");
    EXPECT_EQ(Eintraege_mit_Inhalt(heim), vorher);
    EXPECT_FALSE(fs::exists(gruppe / "y.txt"));
    fs::remove(gruppe / "y.txt");
  }
}

}  // namespace
}  // namespace orvek::test
