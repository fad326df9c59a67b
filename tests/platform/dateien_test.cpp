/*
 * Tests the platform file functions: the regular-file check, copy, move, delete, mask matching and
 * deletion, and text file reading and writing. Each fixture test gets a fresh folder, builds
 * entries with the shared test helpers, calls one function and checks its result, the contents of
 * the files and the exact set of names in the folder, so a temporary file left behind fails the
 * test. Failing writes are forced in a child process with a file size limit. The move tests also
 * fork and kill a mover, or hold another program's lock on the file.
 */
#include "platform/dateien.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "gemeinsam/fremde_sperre.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "store/dateischutz.h"
#include "store/satzdatei.h"

using namespace orvek;
using namespace orvek::plattform;
namespace fs = std::filesystem;
using test::Bytes_schreiben;
using test::Dateiinhalt;
using test::Eintragsnamen;
using test::Loeschfaelle_anlegen;
using test::Ordner_auf_anderem_Dateisystem;

namespace {

// Builds a repeatable byte pattern that is not periodic in 256: i*7 walks the byte values and
// i/251 shifts them, so i=251 gives (1757+1)&0xFF = 222, not 1757&0xFF. A shifted or dropped block
// then changes the compared content.
std::string Muster(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// Runs `aktion` in a child whose writes fail beyond `grenze` bytes of a
// file (EFBIG instead of SIGXFSZ); returns what the action returned.
bool Mit_Dateigrenze(rlim_t grenze, const std::function<bool()>& aktion) {
  // The action's true becomes exit value 0, so every other result of the helper counts as false.
  return test::Im_Kind_mit_Dateigrenze(grenze, [&] { return aktion() ? 0 : 1; }) == 0;
}

class Dateien_Test : public ::testing::Test {
 protected:
  // Each test works in a folder of its own, so the entry-set checks see only what that test made.
  void SetUp() override { ordner = test::Neuer_Ordner("orvek_dateien"); }
  void TearDown() override {
    // Read-only entries would not stop root, but be tidy for anyone else.
    std::error_code f;
    // The error_code overloads keep TearDown from throwing. owner_all is added to each entry's
    // mode, not set in its place, before the tree is removed.
    for (const auto& e : fs::recursive_directory_iterator(ordner, f))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, f);
    fs::remove_all(ordner, f);
  }
  // Builds the full path string that the functions under test take.
  std::string P(const std::string& name) const { return (ordner / name).string(); }
  fs::path ordner;
};

}  // namespace

// ---- the file test ----

TEST_F(Dateien_Test, Datei_vorhanden_nur_fuer_regulaere_Dateien_auch_durch_Verweise) {
  Bytes_schreiben(ordner / "datei.txt", "x");
  Bytes_schreiben(ordner / "leer.txt", "");
  fs::create_directory(ordner / "ordner");
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0644), 0);
  fs::create_symlink("datei.txt", ordner / "dateiverweis");
  fs::create_directory_symlink("ordner", ordner / "ordnerverweis");
  fs::create_symlink("fehlt.txt", ordner / "ins_leere");
  struct Fall {
    std::string pfad;
    bool datei;
  };
  // Only regular files count, including an empty one and one reached through a symlink. A folder,
  // a FIFO, a device, a link into nothing, a missing name and the empty path do not.
  const Fall faelle[] = {
      {P("datei.txt"), true},      {P("leer.txt"), true},       {P("ordner"), false},
      {P("fifo"), false},          {P("dateiverweis"), true},   {P("ordnerverweis"), false},
      {P("ins_leere"), false},     {P("fehlt.txt"), false},     {"/dev/null", false},
      {"", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.pfad);
    EXPECT_EQ(Datei_vorhanden(f.pfad), f.datei);
  }
}

// ---- copy ----

TEST_F(Dateien_Test, Kopieren_ist_bytegenau_und_ersetzt_das_Ziel_ganz) {
  // The sizes sit at and around multiples of 8192: empty, one byte, exactly 8192, one byte over,
  // and several blocks with a 5-byte tail.
  for (size_t groesse : {size_t{0}, size_t{1}, size_t{8192}, size_t{8193}, size_t{3 * 8192 + 5}}) {
    SCOPED_TRACE(groesse);
    const std::string daten = Muster(groesse);
    Bytes_schreiben(ordner / "quelle.bin", daten);
    // The target starts with 20000 bytes, more than any source, so a copy that kept the old length
    // would leave a tail and fail the comparison.
    Bytes_schreiben(ordner / "ziel.bin", std::string(20000, 'x'));
    ASSERT_TRUE(Datei_kopieren(P("quelle.bin"), P("ziel.bin")));
    EXPECT_EQ(Dateiinhalt(ordner / "ziel.bin"), daten);
    EXPECT_EQ(Dateiinhalt(ordner / "quelle.bin"), daten);
  }
  // After five copies, no temporary name is left in the folder.
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"quelle.bin", "ziel.bin"}));
}

TEST_F(Dateien_Test, Kopieren_verweigert_und_laesst_alles_wie_es_war) {
  Bytes_schreiben(ordner / "a.txt", "Quelle");
  Bytes_schreiben(ordner / "ziel.txt", "alt");
  fs::create_directory(ordner / "ordner");
  ASSERT_EQ(::mkfifo(P("fifo").c_str(), 0644), 0);
  fs::create_hard_link(ordner / "a.txt", ordner / "hart.txt");
  Bytes_schreiben(ordner / "nurlesen.txt", "geschuetzt");
  fs::permissions(ordner / "nurlesen.txt", fs::perms(0444));
  struct Fall {
    std::string quelle, ziel;
  };
  // Each case must fail. "./hart.txt" is the same file as a.txt under another name, so the
  // same-file case is caught by file identity, not by comparing path text.
  const Fall faelle[] = {
      {"fehlt.txt", "ziel.txt"},    // missing source
      {"ordner", "ziel.txt"},       // a folder
      {"fifo", "ziel.txt"},         // a FIFO (would block on open)
      {"a.txt", "a.txt"},           // onto itself
      {"a.txt", "./hart.txt"},      // through a hard link
      {"./a.txt", "a.txt"},         // through "./"
      {"a.txt", "ordner"},          // onto a folder
      {"a.txt", "nurlesen.txt"},    // onto a read-only file
      {"a.txt", "fehlt/neu.txt"},   // into a missing folder
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.quelle + " -> " + f.ziel);
    EXPECT_FALSE(Datei_kopieren(P(f.quelle), P(f.ziel)));
  }
  EXPECT_EQ(Dateiinhalt(ordner / "a.txt"), "Quelle");
  EXPECT_EQ(Dateiinhalt(ordner / "ziel.txt"), "alt");
  EXPECT_EQ(Dateiinhalt(ordner / "nurlesen.txt"), "geschuetzt");
  EXPECT_TRUE(fs::is_directory(ordner / "ordner"));
  EXPECT_TRUE(fs::is_empty(ordner / "ordner"));
  // The case with the missing folder must not have created "fehlt".
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"a.txt", "ziel.txt", "ordner", "fifo",
                                                          "hart.txt", "nurlesen.txt"}));
}

// Copying onto a symlink keeps the link. The file it points to takes the new content and keeps its
// own 0640 mode.
TEST_F(Dateien_Test, Kopieren_durch_einen_Verweis_ersetzt_sein_Ziel_mit_dessen_Modus) {
  Bytes_schreiben(ordner / "quelle", "neu");
  Bytes_schreiben(ordner / "echt", "alt");
  fs::permissions(ordner / "echt", fs::perms(0640));
  fs::create_symlink("echt", ordner / "verweis");
  ASSERT_TRUE(Datei_kopieren(P("quelle"), P("verweis")));
  EXPECT_TRUE(fs::is_symlink(ordner / "verweis"));
  EXPECT_EQ(Dateiinhalt(ordner / "echt"), "neu");
  EXPECT_EQ(fs::status(ordner / "echt").permissions(), fs::perms(0640));
}

TEST_F(Dateien_Test, Kopieren_das_beim_Schreiben_scheitert_laesst_das_alte_Ziel) {
  Bytes_schreiben(ordner / "quelle", Muster(8193));
  Bytes_schreiben(ordner / "ziel", "alter Inhalt");
  // With writes capped at 4096 bytes, the 8193-byte copy fails partway. The old target must stay
  // whole, with no partial or temporary entry beside it.
  EXPECT_FALSE(Mit_Dateigrenze(4096, [&] { return Datei_kopieren(P("quelle"), P("ziel")); }));
  EXPECT_EQ(Dateiinhalt(ordner / "ziel"), "alter Inhalt");
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"quelle", "ziel"}));
  // The same copy without the limit succeeds: the limit made it fail.
  EXPECT_TRUE(Mit_Dateigrenze(RLIM_INFINITY, [&] { return Datei_kopieren(P("quelle"), P("ziel")); }));
  EXPECT_EQ(Dateiinhalt(ordner / "ziel"), Muster(8193));
}

// ---- move ----

TEST_F(Dateien_Test, Verschieben_ersetzt_nie) {
  Bytes_schreiben(ordner / "alt.txt", "A");
  Bytes_schreiben(ordner / "neu.txt", "N");
  // Moving onto an existing name is refused, and both files stay as they were.
  EXPECT_FALSE(Datei_verschieben(P("alt.txt"), P("neu.txt")));
  EXPECT_EQ(Dateiinhalt(ordner / "alt.txt"), "A");
  EXPECT_EQ(Dateiinhalt(ordner / "neu.txt"), "N");
  EXPECT_FALSE(Datei_verschieben(P("fehlt.txt"), P("x.txt")));
  // A name that differs only in case is another name here, so the rename goes through and
  // "alt.txt" is gone.
  ASSERT_TRUE(Datei_verschieben(P("alt.txt"), P("Alt.TXT")));  // case only
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"Alt.TXT", "neu.txt"}));
  fs::create_directory(ordner / "unter");
  ASSERT_TRUE(Datei_verschieben(P("Alt.TXT"), P("unter/x.txt")));
  EXPECT_EQ(Dateiinhalt(ordner / "unter" / "x.txt"), "A");
}

TEST_F(Dateien_Test, Verschieben_auf_ein_anderes_Dateisystem) {
  // An empty path means /dev/shm is on the same file system as the folder, so the
  // cross-file-system case cannot be tested.
  const fs::path shm = Ordner_auf_anderem_Dateisystem(ordner, "orvek_dateien");
  if (shm.empty()) GTEST_SKIP() << "/dev/shm is no other file system here";
  Bytes_schreiben(ordner / "brief.txt", Muster(10000));
  fs::permissions(ordner / "brief.txt", fs::perms(0600));
  Bytes_schreiben(shm / "belegt.txt", "B");
  // Onto an existing file: refused there as well.
  EXPECT_FALSE(Datei_verschieben(P("brief.txt"), (shm / "belegt.txt").string()));
  EXPECT_EQ(Dateiinhalt(shm / "belegt.txt"), "B");
  ASSERT_TRUE(Datei_verschieben(P("brief.txt"), (shm / "brief.txt").string()));
  EXPECT_FALSE(fs::exists(ordner / "brief.txt"));
  EXPECT_EQ(Dateiinhalt(shm / "brief.txt"), Muster(10000));
  // The 0600 mode survives the move across file systems.
  EXPECT_EQ(fs::status(shm / "brief.txt").permissions(), fs::perms(0600));
  EXPECT_EQ(Eintragsnamen(shm), (std::set<std::string>{"belegt.txt", "brief.txt"}));
  // And back, into a folder.
  ASSERT_TRUE(Datei_verschieben((shm / "brief.txt").string(), P("zurueck.txt")));
  EXPECT_EQ(Dateiinhalt(ordner / "zurueck.txt"), Muster(10000));
  fs::remove_all(shm);
}

// A move onto another file system killed at any moment leaves nothing
// beside the moved file there: the copy has no name until it is complete.
TEST_F(Dateien_Test, Ein_abgebrochenes_Verschieben_hinterlaesst_nichts_Halbes) {
  const fs::path shm = Ordner_auf_anderem_Dateisystem(ordner, "orvek_dateien");
  if (shm.empty()) GTEST_SKIP() << "/dev/shm is no other file system here";
  // The 32 MiB content makes the cross-file-system copy take long enough for a kill to land in the
  // middle of it.
  const std::string inhalt = Muster(32 << 20);
  for (int k = 0; k < 12; ++k) {
    Bytes_schreiben(ordner / "gross.txt", inhalt);
    const pid_t kind = ::fork();
    // The child moves the file and exits with 0 on success, so the parent can kill it at any
    // point.
    if (kind == 0) ::_exit(Datei_verschieben(P("gross.txt"), (shm / "gross.txt").string()) ? 0 : 1);
    // The first kills come as soon as anything shows up there, the later
    // ones a little after.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * (k / 2));
    // Spins until anything appears in the target folder, or until the child has already finished.
    while (Eintragsnamen(shm).empty()) {
      if (::waitpid(kind, nullptr, WNOHANG) == kind) break;
    }
    while (std::chrono::steady_clock::now() < frist) {
    }
    ::kill(kind, SIGKILL);
    ::waitpid(kind, nullptr, 0);
    const std::set<std::string> dort = Eintragsnamen(shm);
    // Only two outcomes are allowed: nothing at all, or the complete file under its final name.
    EXPECT_TRUE(dort.empty() || dort == std::set<std::string>{"gross.txt"}) << "kill " << k;
    if (dort.count("gross.txt")) {
      EXPECT_TRUE(Dateiinhalt(shm / "gross.txt") == inhalt) << "kill " << k;
    }
    // Clears the target for the next round. The source is rewritten at the top of the loop because
    // a finished move removed it.
    for (const auto& e : fs::directory_iterator(shm)) fs::remove(e.path());
  }
  fs::remove_all(shm);
}

// A file that another program is changing (it holds the exclusive lock)
// neither moves nor goes while the change runs: its journal would stay
// behind a name without its file. Beside a reader (a shared lock) both
// go at once.
TEST_F(Dateien_Test, Verschieben_und_Loeschen_warten_auf_eine_laufende_Aenderung) {
  // A short lock wait, so the calls that must give up do so after 100 ms and the test stays quick.
  Sperrfrist_ms = 100;
  Bytes_schreiben(ordner / "a.txt", "A");
  {
    // Without a lock mode this holds the exclusive lock, the one a running change holds.
    test::Fremde_Sperre schreiber(P("a.txt"));
    EXPECT_FALSE(Datei_verschieben(P("a.txt"), P("b.txt")));
    EXPECT_FALSE(Datei_loeschen(P("a.txt")));
    EXPECT_EQ(Eintragsnamen(ordner), std::set<std::string>{"a.txt"});
  }
  {
    test::Fremde_Sperre leser(P("a.txt"), LOCK_SH);
    EXPECT_TRUE(Datei_verschieben(P("a.txt"), P("b.txt")));
    EXPECT_TRUE(Datei_loeschen(P("b.txt")));
    EXPECT_TRUE(Eintragsnamen(ordner).empty());
  }
  // Restores the default wait, so later tests see the usual value.
  Sperrfrist_ms = Sperrfrist_Vorgabe_ms;
}

// ---- delete ----

TEST_F(Dateien_Test, Loeschen_nur_beschreibbare_Dateien) {
  // Creates weg.txt, the read-only nurlesen.txt and the folder "ordner" that the checks below rely
  // on.
  Loeschfaelle_anlegen(ordner);
  fs::create_directory_symlink("ordner", ordner / "ordnerverweis");
  fs::create_symlink("weg.txt", ordner / "dateiverweis");
  // Deleting a symlink removes only the link, which the next line confirms.
  EXPECT_TRUE(Datei_loeschen(P("dateiverweis")));  // the link, not its file
  EXPECT_TRUE(fs::exists(ordner / "weg.txt"));
  EXPECT_TRUE(Datei_loeschen(P("weg.txt")));
  // A second delete of the same name fails, because the file is already gone.
  EXPECT_FALSE(Datei_loeschen(P("weg.txt")));
  EXPECT_FALSE(Datei_loeschen(P("nurlesen.txt")));
  EXPECT_FALSE(Datei_loeschen(P("ordner")));
  // A link to a folder is refused as well, even though only the link would go.
  EXPECT_FALSE(Datei_loeschen(P("ordnerverweis")));
  EXPECT_EQ(Eintragsnamen(ordner),
            (std::set<std::string>{"nurlesen.txt", "ordner", "ordnerverweis"}));
}

// Masks follow Windows rules. Case is ignored by the CP1252 case pairs, "*.*" also matches names
// without a dot, "?" just before a "." may match nothing, and a trailing "." matches only names
// without an extension.
TEST(Masken, Windowsregeln) {
  struct Fall {
    const char* maske;
    const char* name;
    bool passt;
  };
  const Fall faelle[] = {
      {"*.*", "README", true},
      {"*.*", "brief.txt", true},
      {"*.*", ".profil", true},
      {"*", "a.b.c", true},
      {"*.txt", "BRIEF.TXT", true},
      {"*.txt", "brief.txt.bak", false},
      {"*.txt", "txt", false},
      {"*.TXT", "\xE4rger.txt", true},
      {"\xC4*.txt", "\xE4rger.txt", true},   // Ä / ä by the CP1252 case rules
      {"\xDF*", "SS", false},                // ß has no upper case of its own
      {"brief?.doc", "brief1.doc", true},
      {"brief?.doc", "brief.doc", true},     // "?" before "." may match nothing
      {"brief?.doc", "brief12.doc", false},
      {"?a", "a", false},
      {"a??", "a", true},
      {"brief.*", "brief", true},
      {"brief.*", "brief.doc", true},
      {"brief.*", "briefe", false},
      {"*.", "README", true},
      {"*.", "a.txt", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYc.d", false},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(Maske_passt(f.maske, f.name), f.passt) << f.maske << " / " << f.name;
}

TEST_F(Dateien_Test, Maskenloeschen_nur_im_genannten_Ordner_und_nur_Dateien) {
  for (const char* n : {"a.txt", "B.TXT", "c.doc", "README", "nurlesen.txt"})
    Bytes_schreiben(ordner / n, "x");
  fs::permissions(ordner / "nurlesen.txt", fs::perms(0444));
  fs::create_directory(ordner / "sub.txt");
  Bytes_schreiben(ordner / "sub.txt" / "innen.txt", "x");
  // Only a.txt and B.TXT go. The read-only file and the folder sub.txt stay, and so does the file
  // inside the folder.
  EXPECT_EQ(Dateien_loeschen(ordner.string(), "*.txt"), 2);
  EXPECT_EQ(Eintragsnamen(ordner),
            (std::set<std::string>{"c.doc", "README", "nurlesen.txt", "sub.txt"}));
  EXPECT_TRUE(fs::exists(ordner / "sub.txt" / "innen.txt"));
  // A trailing slash on the folder is accepted. This removes c.doc and README.
  EXPECT_EQ(Dateien_loeschen(ordner.string() + "/", "*.*"), 2);
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"nurlesen.txt", "sub.txt"}));
  // A missing folder deletes nothing and yields 0.
  EXPECT_EQ(Dateien_loeschen((ordner / "fehlt").string(), "*.*"), 0);
}

// A mask never takes the journal or the replacement name of a file in the
// folder: they go with their file (a killed change's journal beside a file
// the mask leaves, here a read-only one, would otherwise be lost for good).
TEST_F(Dateien_Test, Maskenloeschen_laesst_Journal_und_Ersatzname_bei_ihrer_Datei) {
  // The 250-character name (246 plus ".txt") is close to the usual 255-byte limit for one name, so
  // the mask must also spare the journal and replacement names made for such a long name.
  const std::string lang(246, 'l');
  for (const std::string& n : {std::string("daten.WBP"), std::string("a.txt"), lang + ".txt"})
    Bytes_schreiben(ordner / n, "x");
  fs::permissions(ordner / "daten.WBP", fs::perms(0444));
  fs::permissions(ordner / (lang + ".txt"), fs::perms(0444));
  std::set<std::string> beiwerk;
  for (const std::string& n : {std::string("daten.WBP"), lang + ".txt"})
    for (const std::string& b : {Journalname(P(n)), Ersatzname(P(n))}) {
      Bytes_schreiben(b, "j");
      beiwerk.insert(fs::path(b).filename().string());
    }
  // This name only looks like an accessory file. No file of its name exists, so the masks delete
  // it.
  Bytes_schreiben(ordner / ".fremd-journal", "x");  // no file of that name
  // All three masks must spare the accessory files. The first one already removes a.txt.
  for (const char* maske : {"*.*", "*", ".*"}) {
    SCOPED_TRACE(maske);
    Dateien_loeschen(ordner.string(), maske);
    for (const std::string& b : beiwerk) EXPECT_TRUE(fs::exists(ordner / b)) << b;
  }
  EXPECT_FALSE(fs::exists(ordner / "a.txt"));
  EXPECT_FALSE(fs::exists(ordner / ".fremd-journal"));
}

// ---- text files ----

TEST_F(Dateien_Test, Textdatei_Rundreise_mit_genauen_Bytes) {
  // CP1252 "Grüße" with CR LF is written as UTF-8 with LF and a final newline. Reading it back
  // restores CR LF and drops that final newline.
  const std::string text = "Gr\xFC\xDF" "e\r\nZeile 2";
  ASSERT_EQ(Textdatei_schreiben(P("t.txt"), text), 0);
  EXPECT_EQ(Dateiinhalt(ordner / "t.txt"), "Gr\xC3\xBC\xC3\x9F" "e\nZeile 2\n");
  std::string gelesen;
  ASSERT_EQ(Textdatei_lesen(P("t.txt"), gelesen, 1 << 20), 0);
  EXPECT_EQ(gelesen, text);

  // Every CP1252 byte but the line breaks comes back as it went.
  std::string alle;
  // Every byte from 1 to 255 except CR and LF, twice, joined by one line break.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') alle += static_cast<char>(b);
  ASSERT_EQ(Textdatei_schreiben(P("alle.txt"), alle + "\r\n" + alle), 0);
  ASSERT_EQ(Textdatei_lesen(P("alle.txt"), gelesen, 1 << 20), 0);
  EXPECT_EQ(gelesen, alle + "\r\n" + alle);

  // Empty text gives an empty file, not a lone newline.
  ASSERT_EQ(Textdatei_schreiben(P("leer.txt"), ""), 0);
  EXPECT_EQ(Dateiinhalt(ordner / "leer.txt"), "");
}

TEST_F(Dateien_Test, Textdatei_lesen_erkennt_Kodierung_und_Zeilenenden) {
  struct Fall {
    std::string bytes, text;
  };
  // UTF-8 is chosen by a BOM or by valid UTF-8; otherwise the bytes are read as CP1252. A lone CR
  // or LF becomes CR LF and one final break is dropped. The euro sign maps to CP1252 0x80, a
  // character with no CP1252 form becomes "?", and an empty file replaces the old text with "".
  const Fall faelle[] = {
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r\n", "Gr\xFC\xDF" "e"},  // BOM, CR LF
      {"Gr\xFC\xDF" "e\rZeile 2\r", "Gr\xFC\xDF" "e\r\nZeile 2"},  // CP1252, CR
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\r\n\r\n", "a\r\n"},
      {"\xE2\x82\xAC \xE4\xB8\xAD", "\x80 ?"},                     // euro; no CP1252 char
      {"\xC3\x28", "\xC3("},                                       // broken UTF-8: CP1252
      {"", ""},
  };
  for (const auto& f : faelle) {
    Bytes_schreiben(ordner / "t.txt", f.bytes);
    std::string gelesen = "vorher";
    ASSERT_EQ(Textdatei_lesen(P("t.txt"), gelesen, 1 << 20), 0) << f.bytes;
    EXPECT_EQ(gelesen, f.text) << f.bytes;
  }
}

TEST_F(Dateien_Test, Textdatei_Fehler_aendern_nichts) {
  std::string text = "vorher";
  EXPECT_NE(Textdatei_lesen(P("fehlt.txt"), text, 100), 0);
  fs::create_directory(ordner / "ordner.txt");
  EXPECT_NE(Textdatei_lesen(P("ordner.txt"), text, 100), 0);
  Bytes_schreiben(ordner / "gross.txt", std::string(101, 'x'));
  // 101 bytes over a limit of 100 give EA_UNGUELTIG and leave the text as it was. A limit of 101
  // accepts the file, so a file of exactly the limit is read.
  EXPECT_EQ(Textdatei_lesen(P("gross.txt"), text, 100), EA_UNGUELTIG);
  EXPECT_EQ(text, "vorher");
  ASSERT_EQ(Textdatei_lesen(P("gross.txt"), text, 101), 0);
  EXPECT_EQ(text, std::string(101, 'x'));

  Bytes_schreiben(ordner / "nurlesen.txt", "alt");
  fs::permissions(ordner / "nurlesen.txt", fs::perms(0444));
  // Writing fails onto a read-only file and onto a folder.
  EXPECT_NE(Textdatei_schreiben(P("nurlesen.txt"), "neu"), 0);
  EXPECT_NE(Textdatei_schreiben(P("ordner.txt"), "neu"), 0);
  EXPECT_EQ(Dateiinhalt(ordner / "nurlesen.txt"), "alt");

  Bytes_schreiben(ordner / "t.txt", "alter Text\n");
  // 5000 bytes over a 4096-byte cap fail partway. The old text must stay, with no temporary name
  // left in the folder.
  EXPECT_FALSE(Mit_Dateigrenze(
      4096, [&] { return Textdatei_schreiben(P("t.txt"), std::string(5000, 'y')) == 0; }));
  EXPECT_EQ(Dateiinhalt(ordner / "t.txt"), "alter Text\n");
  EXPECT_EQ(Eintragsnamen(ordner),
            (std::set<std::string>{"gross.txt", "nurlesen.txt", "ordner.txt", "t.txt"}));
}
