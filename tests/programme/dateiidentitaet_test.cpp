// A file that a run changes stays the same file: its inode, owner, group,
// mode and further names; where it cannot be changed safely it is left as
// it was. Other users are other processes (setpriv), so the runner runs as
// a process of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/lauf_prozess.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

// What makes a file the same file for its users.
struct Identitaet {
  dev_t dev = 0;
  ino_t ino = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t modus = 0;
  nlink_t links = 0;
  bool operator==(const Identitaet&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Identitaet& i) {
  return o << "inode " << i.ino << ", " << i.uid << ":" << i.gid << " " << std::oct << i.modus
           << std::dec << ", " << i.links << " links";
}

Identitaet Identitaet_von(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return {st.st_dev, st.st_ino, st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink};
}

// A run that wrote `datei` and one that reads it back. The reading run
// reaches its goal only when it read the new content.
struct Schreibfall {
  std::string name;
  std::string datei;
  std::string alt, neu;  // its bytes before and after
  std::vector<std::string> schreiben;
  std::vector<std::string> lesen, bedingungen;
};

const std::string Altdaten = Satzbytes(Auffuellen("K erste", 82)) + Satzbytes(Auffuellen("K", 82));

// A text file read into ++T; the goal holds when it reads "neuer Text".
const std::vector<std::string> Text_lesen = {"V A . ja", "J +Z . ziel.txt", "J +Z 2 ++T"};
const std::vector<std::string> Text_gelesen = {"U ++T (99) . neuer$Text"};

Schreibfall W_Anhaengen(const fs::path&) {
  return {"W 1025",
          "daten.WBP",
          Altdaten,
          Altdaten + Satzbytes(Auffuellen("K angehaengt", 82)),
          W_Aufgabe("= (\xBB)", 1025, "K$angehaengt"),
          // The appended line is found as record 3.
          [] {
            auto a = W_Aufgabe("= (\xAB)", 2030);
            a.insert(a.end() - 2, "J ++WB_LESEN . angehaengt");
            return a;
          }(),
          {"U [+WBNR] (99) = (3)"}};
}

Schreibfall W_Einfuegen(const fs::path&) {
  return {"W 1010 at 1",
          "daten.WBP",
          Altdaten,
          Satzbytes(Auffuellen("K", 82)) + Altdaten,
          W_Aufgabe("= (\xBB)", 1010),
          W_Aufgabe("= (\xAB)", 2010),
          {"U [+WBNR] (99) = (3)"}};
}

Schreibfall Kopie(const fs::path& ordner) {
  Bytes_schreiben(ordner / "quelle.txt", "neuer Text\n");
  return {"J O",
          "ziel.txt",
          "alter Text\n",
          "neuer Text\n",
          {"V A . ja", "J +Q . quelle.txt", "J +Z . ziel.txt", "J +Q O +Z"},
          Text_lesen,
          Text_gelesen};
}

class Dateiidentitaet : public Prozess_Test {
 protected:
  void SetUp() override {
    Prozess_Test::SetUp();
    // Other users reach the folders inside.
    fs::permissions(basis, fs::perms(0755));
  }

  fs::path Fallordner(const std::string& name) {
    const fs::path ordner = basis / name;
    fs::create_directory(ordner);
    return ordner;
  }
  // The case's folder with the knowledge bases SCHREIBEN.WBP and LESEN.WBP
  // and the file in its old state.
  static Schreibfall Vorbereiten(const fs::path& ordner, Schreibfall (*fall)(const fs::path&)) {
    Schreibfall f = fall(ordner);
    Aufgabenwissensbasis(ordner / "SCHREIBEN.WBP", f.schreiben);
    Aufgabenwissensbasis(ordner / "LESEN.WBP", f.lesen, f.bedingungen);
    Bytes_schreiben(ordner / f.datei, f.alt);
    return f;
  }
  Ende Laufen_in(const fs::path& ordner, const char* wissensbasis, const Laufart& art = {}) {
    return Laufen(ordner, (ordner / wissensbasis).string(), protokolle, art);
  }
};

// Another user of the file's group changes it in a folder of that group
// (without the set-group-id bit): the file keeps its owner, group, mode
// and inode, and its owner reads it afterwards.
TEST_F(Dateiidentitaet, AnotherGroupMembersWriteKeepsOwnerGroupModeAndInode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
  constexpr unsigned Besitzer = 1111, Anderer = 2222, Gruppe = 5000;
  int nr = 0;
  for (auto fall : {W_Anhaengen, Kopie}) {
    const fs::path ordner = Fallordner("fall" + std::to_string(++nr));
    const Schreibfall f = Vorbereiten(ordner, fall);
    SCOPED_TRACE(f.name);
    ASSERT_EQ(::chown(ordner.c_str(), 0, Gruppe), 0);
    fs::permissions(ordner, fs::perms(0770));
    const fs::path datei = ordner / f.datei;
    ASSERT_EQ(::chown(datei.c_str(), Besitzer, Gruppe), 0);
    fs::permissions(datei, fs::perms(0660));
    const Identitaet vorher = Identitaet_von(datei);
    const std::set<std::string> eintraege = Eintragsnamen(ordner);

    const Ende e = Laufen_in(ordner, "SCHREIBEN.WBP",
                             {.vorher = Als_Nutzer(Anderer, std::to_string(Gruppe))});
    EXPECT_EQ(e.aus, "fertig 99\n");
    EXPECT_EQ(e.fehler, "");
    EXPECT_EQ(Identitaet_von(datei), vorher);
    EXPECT_EQ(Dateiinhalt(datei), f.neu);
    EXPECT_EQ(Eintragsnamen(ordner), eintraege);

    const Ende l =
        Laufen_in(ordner, "LESEN.WBP", {.vorher = Als_Nutzer(Besitzer, std::to_string(Gruppe))});
    EXPECT_EQ(l.aus, "fertig 99\n");
    EXPECT_EQ(l.fehler, "");
  }
}

// A second name of the file (a hard link) shows the new content too.
TEST_F(Dateiidentitaet, AHardLinkKeepsShowingTheFile) {
  int nr = 0;
  for (auto fall : {W_Anhaengen, W_Einfuegen, Kopie}) {
    const fs::path ordner = Fallordner("fall" + std::to_string(++nr));
    const Schreibfall f = Vorbereiten(ordner, fall);
    SCOPED_TRACE(f.name);
    const fs::path datei = ordner / f.datei;
    const fs::path zweiter = basis / ("zweiter_name_" + std::to_string(nr));
    fs::create_hard_link(datei, zweiter);
    const Identitaet vorher = Identitaet_von(datei);
    ASSERT_EQ(vorher.links, 2u);

    const Ende e = Laufen_in(ordner, "SCHREIBEN.WBP");
    EXPECT_EQ(e.aus, "fertig 99\n");
    EXPECT_EQ(e.fehler, "");
    EXPECT_EQ(Identitaet_von(datei), vorher);
    EXPECT_EQ(Dateiinhalt(datei), f.neu);
    EXPECT_EQ(Dateiinhalt(zweiter), f.neu);

    const Ende l = Laufen_in(ordner, "LESEN.WBP");
    EXPECT_EQ(l.aus, "fertig 99\n");
    EXPECT_EQ(l.fehler, "");
  }
}

// Where no journal can be made beside the file, a change is refused and
// the file stays byte for byte as it was; reading it still works. The file
// belongs to the user, its folder does not (root would write there anyway).
TEST_F(Dateiidentitaet, AChangeInAFolderWithoutWriteAccessIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr unsigned Nutzer = 2222;
  const Laufart als_nutzer{.vorher = Als_Nutzer(Nutzer, std::to_string(Nutzer))};
  const fs::path ordner = Fallordner("nur_lesen");
  const std::string alt = Datensaetze(200, "Zeile ");
  Bytes_schreiben(ordner / "daten.WBP", alt);
  ASSERT_EQ(::chown((ordner / "daten.WBP").c_str(), Nutzer, Nutzer), 0);
  Aufgabenwissensbasis(ordner / "ANHAENGEN.WBP", W_Aufgabe("= (\xBB)", 1025, "K$angehaengt"));
  Aufgabenwissensbasis(ordner / "EINFUEGEN.WBP", W_Aufgabe("= (\xBB)", 1010));
  Aufgabenwissensbasis(ordner / "ZAEHLEN.WBP", W_Aufgabe("= (\xAB)", 2010),
                       {"U [+WBNR] (99) = (200)"});
  fs::permissions(ordner, fs::perms(0755));
  const std::set<std::string> eintraege = Eintragsnamen(ordner);

  for (const char* wb : {"ANHAENGEN.WBP", "EINFUEGEN.WBP"}) {
    SCOPED_TRACE(wb);
    const Ende e = Laufen_in(ordner, wb, als_nutzer);
    EXPECT_NE(e.fehler.find("Zugriff auf Wissensbasis"), std::string::npos) << e.fehler;
    EXPECT_TRUE(Dateiinhalt(ordner / "daten.WBP") == alt);
    EXPECT_EQ(Eintragsnamen(ordner), eintraege);
  }
  const Ende l = Laufen_in(ordner, "ZAEHLEN.WBP", als_nutzer);
  EXPECT_EQ(l.aus, "fertig 99\n");
  EXPECT_EQ(l.fehler, "");
  EXPECT_EQ(Eintragsnamen(ordner), eintraege);
}

}  // namespace
}  // namespace orvek::test
