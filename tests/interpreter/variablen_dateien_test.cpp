// Variable commands on files, folders, programs and documents. The
// knowledge base lies in a temp folder; the process's current folder is
// another one holding decoy files of the same names, so every test also
// shows that names are taken relative to the knowledge base.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

namespace fs = std::filesystem;

// Builds n bytes from the low byte of i*13 + i/253, so byte 1 is 13 and byte 20 is 4; the i/253
// term keeps the sequence from repeating every 256 bytes.
std::string Muster(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + i / 253) & 0xFF);
  return s;
}

const char* const Dateifehler = "[+DATEIFEHLER    ]";
// The bracketed text that Wert returns for a flag variable holding 1 or 0, right-aligned in 16
// columns.
const char* const Flag_1 = "(           1.000)";
const char* const Flag_0 = "(           0.000)";

class Dateibefehle : public Variablen_Test {
 protected:
  // The tests call SetUp again between cases to reset the interpreter, but the folders are made
  // and the chdir happens only on the first call, while ordner is still empty. Afterwards the
  // process works in the decoy folder, so any name resolved against the current folder would hit a
  // decoy.
  void SetUp() override {
    Variablen_Test::SetUp();
    if (ordner.empty()) {
      char alt[PATH_MAX];
      ASSERT_NE(::getcwd(alt, sizeof alt), nullptr);
      vorher = alt;
      ordner = Neuer_Ordner("orvek_jdateien");
      koeder = Neuer_Ordner("orvek_koeder");
      ASSERT_EQ(::chdir(koeder.c_str()), 0);
    }
    // Rebuilt on every call because Variablen_Test::SetUp may reset it.
    datei = (ordner / "wb.wbp").string();
  }
  // Returns to the old working folder before removing the folders it sat in.
  void TearDown() override {
    Variablen_Test::TearDown();
    if (!vorher.empty()) (void)::chdir(vorher.c_str());
    std::error_code f;
    // Gives owner rights back to every entry first, so entries that a case made read-only do not
    // block remove_all; errors collect in f and are ignored.
    for (const fs::path& o : {ordner, koeder}) {
      for (const auto& e : fs::recursive_directory_iterator(o, f))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, f);
      fs::remove_all(o, f);
    }
  }
  // Loads the J lines as the V task and runs them with Folgedatei naming
  // the knowledge base in `ordner`.
  void Laufen(const std::vector<std::string>& j) {
    // Folgedatei is set after V_Laden and before Starten, so the run resolves relative names
    // against ordner.
    V_Laden(j);
    Folgedatei = datei;
    Starten();
  }
  // Empties both folders for the next case of a table.
  void Leeren() {
    // Removes only the direct entries and keeps both folders, so later cases start from empty
    // folders without a new SetUp.
    for (const fs::path& o : {ordner, koeder})
      for (const auto& e : fs::directory_iterator(o)) {
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(e.path());
      }
  }
  // Runs `laufen` in a child whose file writes fail beyond `grenze` bytes;
  // the child's exit code is what `ergebnis` returns there.
  int Im_Kind_mit_Dateigrenze(rlim_t grenze, const std::function<void()>& laufen,
                              const std::function<int()>& ergebnis) {
    // Both lambdas run in the child, so ergebnis reads the interpreter state that laufen left
    // there; only its return value comes back, as the child's exit code.
    return test::Im_Kind_mit_Dateigrenze(grenze, [&] {
      laufen();
      return ergebnis();
    });
  }
  // The run window's hiding and showing before the result screen.
  std::vector<std::string> Fensterwechsel() const {
    // Cuts the closing "verbergen", "bildschirm 2", "zeigen" that every completed run adds for the
    // result screen. For example, {"verbergen", "zeigen", "verbergen", "bildschirm 2", "zeigen"}
    // becomes {"verbergen", "zeigen"}.
    std::vector<std::string> p = um->protokoll;
    const std::vector<std::string> ergebnis = {"verbergen", "bildschirm 2", "zeigen"};
    if (p.size() >= 3 && std::equal(ergebnis.begin(), ergebnis.end(), p.end() - 3)) p.resize(p.size() - 3);
    return p;
  }
  // Message texts in the order they were shown.
  std::vector<std::string> Texte() const {
    std::vector<std::string> t;
    for (const auto& m : pf->meldungen) t.push_back(m.text);
    return t;
  }

  // The working folder before the first SetUp; it stays empty if no chdir happened, and then
  // TearDown does not change folders.
  std::string vorher;
  fs::path ordner, koeder;
};

// ---- V and J ----

TEST_F(Dateibefehle, V_Namensteile_und_Programmpfade) {
  // A fixed source path, so the ++ORVEK_QUELLPFAD case has a known expected value.
  Quellpfad = "/opt/orvek/";
  struct Fall {
    std::string a, b, erwartet;
  };
  const std::string wb = ordner.string();  // ASCII: the same in CP1252
  const Fall faelle[] = {
      {"++ORVEK_EXT", "C:\\daten\\brief.doc", ".doc"},
      {"++ORVEK_NAME", "C:\\daten\\brief.doc", "brief.doc"},
      {"++ORVEK_VERZEICHNISS", "C:\\daten\\brief.doc", "C:\\daten\\"},
      {"++ORVEK_EXT", "C:\\daten.alt\\brief", ""},
      {"++ORVEK_NAME", "C:brief.doc", "brief.doc"},
      {"++ORVEK_EXT", "/home/anna/bild.jpg", ".jpg"},  // as the dialogs return it
      {"++ORVEK_NAME", "/home/anna/bild.jpg", "bild.jpg"},
      {"++ORVEK_QUELLPFAD", "x", "/opt/orvek/"},
      {"++ORVEK_QUELLPFAD_WB", "x", wb + "/"},
      {"++ORVEK_QUELLPFAD+WB", "x", wb + "/wb.wbp"},
      {"+ZIEL", "C:\\daten\\brief.doc", ""},
  };
  // SetUp resets the variables for each case, and A is set to "vorher" first, so an expected ""
  // proves that V cleared A and did not just leave it unset.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.a + " " + f.b);
    SetUp();
    Laufen({"J ++B . " + f.b, "J " + f.a + " . vorher", "J " + f.a + " V ++B"});
    EXPECT_TRUE(pf->meldungen.empty());
    EXPECT_EQ(Wert(f.a), f.erwartet);
  }
  // A missing B empties A, also for the paths that do not come from B.
  SetUp();
  // ++FEHLT is never assigned, so B is missing here.
  Laufen({"J ++ORVEK_QUELLPFAD . vorher", "J ++ORVEK_QUELLPFAD V ++FEHLT"});
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("++ORVEK_QUELLPFAD"), "");
}

TEST_F(Dateibefehle, J_prueft_Dateien_im_Ordner_der_Wissensbasis) {
  // Da.txt differs in case from the name "da.TXT" used below, so the check must match names
  // regardless of case.
  Bytes_schreiben(ordner / "Da.txt", "x");
  Bytes_schreiben(koeder / "nur_koeder.txt", "x");
  fs::create_directory(ordner / "ordner");
  struct Fall {
    std::string name, erwartet;
  };
  // A file only in the decoy folder, a folder and a missing name all give 0; only a regular file
  // in the knowledge base's folder gives 1.
  const Fall faelle[] = {{"da.TXT", Flag_1}, {"nur_koeder.txt", Flag_0}, {"ordner", Flag_0},
                         {"fehlt.txt", Flag_0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Laufen({"J +N . " + f.name, "J +N J +NICHT_GELESEN"});
    EXPECT_TRUE(pf->meldungen.empty());
    EXPECT_EQ(Wert(Klammer("+SYSTEM_VAR_0001")), f.erwartet);
  }
  SetUp();
  // Wert returns an empty result here: with A missing, the flag variable is not even created.
  Laufen({"J +N J +X"});  // a missing A does nothing
  EXPECT_FALSE(Wert(Klammer("+SYSTEM_VAR_0001")));
  EXPECT_TRUE(pf->meldungen.empty());
}

// ---- O ----

TEST_F(Dateibefehle, O_Tabelle) {
  struct Fall {
    const char* name;
    std::function<void()> vorbereiten;
    std::string quelle, ziel;
    const char* flag;
    std::string ziel_danach;  // content of ordner/ziel.bin afterwards
  };
  // Flag 1 means the copy was refused, and the target keeps its old content. The 8192- and
  // 8193-byte sources straddle a size boundary that a copy loop in blocks would cross. The two
  // self-copy cases name the same file through a different case and through ".\", and both must be
  // refused.
  const std::vector<Fall> faelle = {
      {"missing source", [&] { Bytes_schreiben(ordner / "ziel.bin", "alt"); }, "fehlt.bin",
       "ziel.bin", Flag_1, "alt"},
      {"source only in the current folder",
       [&] {
         Bytes_schreiben(koeder / "q.bin", "Koeder");
         Bytes_schreiben(ordner / "ziel.bin", "alt");
       },
       "q.bin", "ziel.bin", Flag_1, "alt"},
      {"empty source", [&] { Bytes_schreiben(ordner / "q.bin", ""); }, "q.bin", "ziel.bin", Flag_0,
       ""},
      {"8192 bytes", [&] { Bytes_schreiben(ordner / "q.bin", Muster(8192)); }, "q.bin", "ziel.bin",
       Flag_0, Muster(8192)},
      {"8193 bytes onto an old file",
       [&] {
         Bytes_schreiben(ordner / "q.bin", Muster(8193));
         Bytes_schreiben(ordner / "ziel.bin", "alt");
       },
       "q.bin", "ziel.bin", Flag_0, Muster(8193)},
      {"onto itself in another case", [&] { Bytes_schreiben(ordner / "ziel.bin", "selbst"); },
       "ZIEL.BIN", "ziel.bin", Flag_1, "selbst"},
      {"onto itself through ./", [&] { Bytes_schreiben(ordner / "ziel.bin", "selbst"); },
       ".\\ziel.bin", "Ziel.Bin", Flag_1, "selbst"},
      {"a folder as source",
       [&] {
         fs::create_directory(ordner / "q.bin");
         Bytes_schreiben(ordner / "ziel.bin", "alt");
       },
       "q.bin", "ziel.bin", Flag_1, "alt"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    // Leeren runs before vorbereiten, so each case starts from empty folders and leftovers from
    // the previous case cannot change the result.
    Leeren();
    f.vorbereiten();
    Laufen({"J +Q . " + f.quelle, "J +Z . " + f.ziel, "J +Q O +Z"});
    EXPECT_TRUE(pf->meldungen.empty());
    EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), f.flag);
    EXPECT_EQ(Dateiinhalt(ordner / "ziel.bin"), f.ziel_danach);
    // No case may write the target into the current (decoy) folder.
    EXPECT_FALSE(fs::exists(koeder / "ziel.bin"));
    // Hidden while it works, shown again.
    EXPECT_EQ(Fensterwechsel(), (std::vector<std::string>{"verbergen", "zeigen"}));
  }
}

TEST_F(Dateibefehle, O_mit_fehlendem_Operanden_ist_Fehler_17) {
  Bytes_schreiben(ordner / "q.bin", "neu");
  Bytes_schreiben(ordner / "ziel.bin", "alt");
  // B names a variable that was never set, so O stops with an error instead of copying.
  Laufen({"J +Q . q.bin", "J +Q O +FEHLT"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung in Zeile: 9"});
  // The error comes before O sets the flag, so +DATEIFEHLER does not exist.
  EXPECT_FALSE(Wert(Klammer("+DATEIFEHLER")));
  EXPECT_EQ(Dateiinhalt(ordner / "ziel.bin"), "alt");
}

TEST_F(Dateibefehle, O_das_beim_Schreiben_scheitert_laesst_das_alte_Ziel) {
  Bytes_schreiben(ordner / "q.bin", Muster(8193));
  Bytes_schreiben(ordner / "ziel.bin", "alter Inhalt");
  // A 4096-byte write limit makes the copy of 8193 bytes fail partway through.
  const int flag = Im_Kind_mit_Dateigrenze(
      4096, [&] { Laufen({"J +Q . q.bin", "J +Z . ziel.bin", "J +Q O +Z"}); },
      [&] { return Wert(Klammer("+DATEIFEHLER")) == Flag_1 ? 1 : 0; });
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Dateiinhalt(ordner / "ziel.bin"), "alter Inhalt");
  // Only the three expected entries remain, so the failed copy leaves no extra file in the folder.
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"q.bin", "ziel.bin", "wb.wbp"}));
}

// ---- U, Ö, / ----

TEST_F(Dateibefehle, U_ersetzt_nie_und_benennt_nur_im_Fall_um) {
  Bytes_schreiben(ordner / "a.txt", "A");
  Bytes_schreiben(ordner / "b.txt", "B");
  // U refuses to overwrite an existing target: the flag is 1 and both files keep their content.
  Laufen({"J +A . a.txt", "J +B . b.txt", "J +A U +B"});
  EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), Flag_1);
  EXPECT_EQ(Dateiinhalt(ordner / "a.txt"), "A");
  EXPECT_EQ(Dateiinhalt(ordner / "b.txt"), "B");

  SetUp();
  // A.TXT names the same file as a.txt in another case, so U renames it to the new spelling.
  Laufen({"J +A . a.txt", "J +B . A.TXT", "J +A U +B"});
  EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), Flag_0);
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"A.TXT", "b.txt", "wb.wbp"}));

  SetUp();
  fs::create_directory(ordner / "Archiv");
  // archiv is matched to the existing folder Archiv regardless of case, and the file moves there,
  // not into the decoy folder.
  Laufen({"J +A . a.txt", "J +B . archiv\\c.txt", "J +A U +B"});
  EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), Flag_0);
  EXPECT_EQ(Dateiinhalt(ordner / "Archiv" / "c.txt"), "A");
  EXPECT_TRUE(Eintragsnamen(koeder).empty());
  EXPECT_TRUE(pf->meldungen.empty());
}

TEST_F(Dateibefehle, U_auf_ein_anderes_Dateisystem) {
  // Short: a J literal holds 30 columns.
  const fs::path shm = Ordner_auf_anderem_Dateisystem(ordner, "oj");
  if (shm.empty()) GTEST_SKIP() << "/dev/shm is no other file system here";
  Bytes_schreiben(ordner / "a.txt", Muster(20000));
  Bytes_schreiben(shm / "belegt.txt", "B");
  // The first U targets an occupied name on the other file system and is refused; the second moves
  // a.txt there. The flag reflects the second U.
  Laufen({"J ++A . a.txt", "J ++B . " + shm.string() + "/belegt.txt", "J ++A U ++B",
          "J ++C . " + shm.string() + "/a.txt", "J ++A U ++C"});
  EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), Flag_0);
  EXPECT_FALSE(fs::exists(ordner / "a.txt"));
  EXPECT_EQ(Dateiinhalt(shm / "a.txt"), Muster(20000));
  EXPECT_EQ(Dateiinhalt(shm / "belegt.txt"), "B");
  EXPECT_EQ(Eintragsnamen(shm), (std::set<std::string>{"a.txt", "belegt.txt"}));
  // The other file system lies outside the fixture's folders, so TearDown would not remove this
  // folder.
  fs::remove_all(shm);
}

TEST_F(Dateibefehle, Oe_loescht_nur_beschreibbare_Dateien) {
  Loeschfaelle_anlegen(ordner);
  Bytes_schreiben(koeder / "koeder.txt", "x");
  struct Fall {
    std::string name;
    const char* flag;
  };
  // The cases run in order on the same files, because nothing is emptied in between. WEG.TXT
  // deletes weg.txt regardless of case, so the next case finds nothing and gets 1. A read-only
  // file, a folder and a file only in the decoy folder are refused as well.
  const Fall faelle[] = {{"WEG.TXT", Flag_0},       {"weg.txt", Flag_1},   {"nurlesen.txt", Flag_1},
                         {"ordner", Flag_1},        {"koeder.txt", Flag_1}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Laufen({"J +N . " + f.name, "J +N \xD6 +N"});
    EXPECT_TRUE(pf->meldungen.empty());
    EXPECT_EQ(Wert(Klammer("+DATEIFEHLER")), f.flag);
  }
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"nurlesen.txt", "ordner", "wb.wbp"}));
  EXPECT_EQ(Eintragsnamen(koeder), std::set<std::string>{"koeder.txt"});

  SetUp();
  Bytes_schreiben(ordner / "bleibt.txt", "x");
  // A missing B stops the command with an error before any deletion.
  Laufen({"J +N . bleibt.txt", "J +N \xD6 +FEHLT"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_TRUE(fs::exists(ordner / "bleibt.txt"));
}

TEST_F(Dateibefehle, Maske_loescht_im_genannten_Ordner_nur_Dateien) {
  auto anlegen = [&] {
    for (const char* n : {"a.txt", "B.TXT", "c.doc", "README", "nurlesen.txt"})
      Bytes_schreiben(ordner / n, "x");
    // Mode 0444 makes the file read-only, so the mask must skip it.
    fs::permissions(ordner / "nurlesen.txt", fs::perms(0444));
    fs::create_directory(ordner / "sub.txt");
    Bytes_schreiben(ordner / "sub.txt" / "innen.txt", "x");
    Bytes_schreiben(koeder / "k.txt", "x");
  };
  anlegen();
  // *.txt deletes a.txt and B.TXT regardless of case, but keeps the read-only file and the folder
  // sub.txt.
  Laufen({"J +M . *.txt", "J +M / +M"});
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_FALSE(Wert(Klammer("+DATEIFEHLER")));
  EXPECT_EQ(Eintragsnamen(ordner),
            (std::set<std::string>{"c.doc", "README", "nurlesen.txt", "sub.txt", "wb.wbp"}));
  EXPECT_TRUE(fs::exists(ordner / "sub.txt" / "innen.txt"));
  EXPECT_EQ(Eintragsnamen(koeder), std::set<std::string>{"k.txt"});

  SetUp();
  // The folder part SUB.TXT is matched regardless of case, and only the folder's own files are
  // deleted.
  Laufen({"J +M . SUB.TXT\\*.*", "J +M / +M"});
  EXPECT_TRUE(Eintragsnamen(ordner / "sub.txt").empty());

  SetUp();
  // *.* also removes c.doc, README and the knowledge base file wb.wbp; only the read-only file and
  // the folder remain.
  Laufen({"J +M . *.*", "J +M / +M"});
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"nurlesen.txt", "sub.txt"}));
  EXPECT_EQ(Eintragsnamen(koeder), std::set<std::string>{"k.txt"});

  SetUp();
  // The last pass deleted most files, so Leeren and anlegen rebuild the whole set before the error
  // case.
  Leeren();
  anlegen();
  Laufen({"J +M . *.*", "J +M / +FEHLT"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_TRUE(fs::exists(ordner / "a.txt"));
}

// ---- 1 and 2 ----

TEST_F(Dateibefehle, Textdatei_Rundreise_mit_genauen_Bytes) {
  // The literal is split before "e" so that e is not read as another hex digit. "- <RETURN>"
  // appends a line break, and "$" in "Zeile$2" becomes a space.
  Laufen({"J ++T . Gr\xFC\xDF" "e", "J ++T - <RETURN>", "J ++T - Zeile$2", "J ++N . bericht",
          "J ++N 1 ++T", "J ++N 2 ++R"});
  EXPECT_TRUE(pf->meldungen.empty());
  // A name without .txt gets ".TXT" appended.
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"bericht.TXT", "wb.wbp"}));
  // Saving writes each single-byte character as two UTF-8 bytes and ends each line with LF.
  EXPECT_EQ(Dateiinhalt(ordner / "bericht.TXT"), "Gr\xC3\xBC\xC3\x9F" "e\nZeile 2\n");
  // Loading converts back to single bytes, joins the lines with CR LF and drops the final line
  // break.
  EXPECT_EQ(Wert("++R"), "Gr\xFC\xDF" "e\r\nZeile 2");
  EXPECT_TRUE(Eintragsnamen(koeder).empty());
  EXPECT_EQ(Fensterwechsel(), (std::vector<std::string>{"verbergen", "zeigen"}));

  // A name that ends in ".txt" in any case keeps it.
  SetUp();
  Leeren();
  Laufen({"J ++T . eins", "J ++N . Bericht.txt", "J ++N 1 ++T"});
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"Bericht.txt", "wb.wbp"}));
  EXPECT_EQ(Dateiinhalt(ordner / "Bericht.txt"), "eins\n");
}

TEST_F(Dateibefehle, Textdatei_ueberschreiben_nur_nach_Ja) {
  Bytes_schreiben(ordner / "b.TXT", "alt\n");
  // Without a scripted answer the question returns No, so the old file stays.
  Laufen({"J ++T . neu", "J ++N . b", "J ++N 1 ++T"});  // the scripted answer is No
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung!");
  EXPECT_EQ(pf->meldungen[0].text, "Vorhandene Textdatei \xFC" "berschreiben ?");
  EXPECT_EQ(pf->meldungen[0].flags, plattform::Fragebox);
  EXPECT_EQ(Dateiinhalt(ordner / "b.TXT"), "alt\n");

  SetUp();
  // Scripts Yes for the question with this title; the question is still shown, so Titel lists it.
  pf->Antwort_fuer("Fehlermeldung!", plattform::ID_YES);
  Laufen({"J ++T . neu", "J ++N . b", "J ++N 1 ++T"});
  EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung!"});
  EXPECT_EQ(Dateiinhalt(ordner / "b.TXT"), "neu\n");
}

TEST_F(Dateibefehle, Textdatei_Fehler_zeigen_ihre_Meldung) {
  const std::string gespeichert = "Textdatei konnte nicht gespeichert werden !";
  const std::string geladen = "Textdatei konnte nicht geladen werden !";
  Bytes_schreiben(koeder / "k.TXT", "Koeder\n");
  fs::create_directory(ordner / "ordner.TXT");
  struct Fall {
    const char* name;
    std::vector<std::string> j;
    std::vector<std::string> texte;
  };
  const std::vector<Fall> faelle = {
      {"load a missing file (present in the current folder)",
       {"J ++N . k", "J ++N 2 ++R"}, {geladen}},
      {"empty name", {"J ++N V +FEHLT", "J ++T . x", "J ++N 1 ++T", "J ++N 2 ++R"},
       {gespeichert, geladen}},
      {"a folder", {"J ++N . ordner", "J ++T . x", "J ++N 1 ++T", "J ++N 2 ++R"},
       {gespeichert, geladen}},
      {"missing A or B: nothing", {"J ++T . x", "J ++FEHLT 1 ++T", "J ++N . n", "J ++N 1 ++FEHLT",
                                   "J ++FEHLT 2 ++R"}, {}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Laufen([&] {
      // Every case starts by setting R to "vorher", so a failed load visibly leaves R unchanged.
      std::vector<std::string> j = {"J ++R . vorher"};
      j.insert(j.end(), f.j.begin(), f.j.end());
      return j;
    }());
    EXPECT_EQ(Texte(), f.texte);
    for (const auto& m : pf->meldungen) {
      EXPECT_EQ(m.titel, "Fehlermeldung");
      EXPECT_EQ(m.flags, plattform::Warnbox);
    }
    EXPECT_EQ(Wert("++R"), "vorher");
  }
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"ordner.TXT", "wb.wbp"}));
  EXPECT_EQ(Dateiinhalt(koeder / "k.TXT"), "Koeder\n");
}

TEST_F(Dateibefehle, Textdatei_groesser_als_der_freie_Stapel_wird_nicht_geladen) {
  // An array of 1 + 2 * 40 records: some 60 free entries of 30 characters.
  Bytes_schreiben(ordner / "gross.txt", std::string(3000, 'g'));
  Bytes_schreiben(ordner / "klein.txt", std::string(600, 'k'));
  // The second argument sets the array size. The load of the small file after the failed one shows
  // that the failure does not block later loads.
  V_Laden({"J ++R . vorher", "J ++N . gross.txt", "J ++N 2 ++R", "J ++K . klein.txt",
           "J ++K 2 ++S"},
          40);
  Folgedatei = datei;
  Starten();
  EXPECT_EQ(Texte(), std::vector<std::string>{"Textdatei konnte nicht geladen werden !"});
  EXPECT_EQ(Wert("++R"), "vorher");
  EXPECT_EQ(Wert("++S"), std::string(600, 'k'));
}

TEST_F(Dateibefehle, Textdatei_laden_misst_den_Text_nicht_die_Bytes) {
  // An array of 1 + 2 * 30 records: some 45 free entries of 30 characters.
  // 800 umlauts take 1,600 bytes as UTF-8 but only 27 entries as text.
  std::string umlaute;
  for (int i = 0; i < 800; ++i) umlaute += "\xC3\xBC";
  Bytes_schreiben(ordner / "utf8.txt", umlaute);
  // 700 short lines take 1,400 bytes, but 2,099 characters once joined by
  // CR LF: too much for the stack, so B keeps its value.
  std::string zeilen;
  for (int i = 0; i < 700; ++i) zeilen += "a\n";
  Bytes_schreiben(ordner / "zeilen.txt", zeilen);
  V_Laden({"J ++R . vorher", "J ++N . utf8.txt", "J ++N 2 ++R", "J ++S . vorher",
           "J ++Z . zeilen.txt", "J ++Z 2 ++S"},
          30);
  Folgedatei = datei;
  Starten();
  EXPECT_EQ(Texte(), std::vector<std::string>{"Textdatei konnte nicht geladen werden !"});
  const auto r = Wert("++R");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->size(), 800u);
  // Each two-byte UTF-8 sequence becomes one byte, so 1,600 bytes on disk give 800 characters.
  EXPECT_TRUE(*r == std::string(800, '\xFC'));
  EXPECT_EQ(Wert("++S"), "vorher");
}

TEST_F(Dateibefehle, Textdatei_speichern_das_scheitert_laesst_die_alte) {
  Bytes_schreiben(ordner / "t.TXT", "alter Text\n");
  pf->Antwort_fuer("Fehlermeldung!", plattform::ID_YES);
  const int gezeigt = Im_Kind_mit_Dateigrenze(
      4096,
      [&] {
        // 28 characters doubled eight times give 7,168, far over the 4096-byte write limit.
        std::vector<std::string> j = {"J ++T . 0123456789012345678901234567", "J ++N . t"};
        for (int i = 0; i < 8; ++i) j.push_back("J ++T + ++T");  // 28 * 256 characters
        j.push_back("J ++N 1 ++T");
        Laufen(j);
      },
      [&] {
        // Both the overwrite question and the save error must appear, in this order, so the
        // failure happened after Yes.
        return Texte() == std::vector<std::string>{"Vorhandene Textdatei \xFC" "berschreiben ?",
                                                   "Textdatei konnte nicht gespeichert werden !"}
                   ? 1
                   : 0;
      });
  EXPECT_EQ(gezeigt, 1);
  EXPECT_EQ(Dateiinhalt(ordner / "t.TXT"), "alter Text\n");
  EXPECT_EQ(Eintragsnamen(ordner), (std::set<std::string>{"t.TXT", "wb.wbp"}));
}

// ---- W and F ----

TEST_F(Dateibefehle, W_und_F_durch_die_Dialoge) {
  // Answers are used in order of the dialogs: the empty string cancels the second open dialog, and
  // the third answer goes to the save dialog.
  pf->dateiantworten = {"/daten/Gr\xC3\xBC\xC3\x9F" "e.txt", "", "/daten/neu.wbp"};
  Laufen({"J ++F . Texte|*.txt", "J ++A W ++F", "J ++B . bleibt", "J ++B W +KEIN_FILTER",
          "J ++C F +KEIN_FILTER"});
  EXPECT_TRUE(pf->meldungen.empty());
  // The UTF-8 path from the dialog is stored converted to single-byte text.
  EXPECT_EQ(Wert("++A"), "/daten/Gr\xFC\xDF" "e.txt");
  EXPECT_EQ(Wert("++B"), "bleibt");  // cancelled
  EXPECT_EQ(Wert("++C"), "/daten/neu.wbp");
  ASSERT_EQ(pf->oeffnen_dialoge.size(), 2u);
  ASSERT_EQ(pf->speichern_dialoge.size(), 1u);
  const auto& w1 = pf->oeffnen_dialoge[0];
  EXPECT_EQ(w1.titel, "Datei ausw\xE4hlen");
  EXPECT_EQ(w1.filter, "Texte|*.txt");
  EXPECT_EQ(w1.ordner, ordner.string());
  EXPECT_EQ(w1.dateiname, "");
  // The second showing begins with the name chosen at the first.
  EXPECT_EQ(pf->oeffnen_dialoge[1].filter, "Alle Dateien|*.*");
  EXPECT_EQ(pf->oeffnen_dialoge[1].dateiname, "/daten/Gr\xC3\xBC\xC3\x9F" "e.txt");
  // The save dialog keeps its own name.
  EXPECT_EQ(pf->speichern_dialoge[0].titel, "");
  EXPECT_EQ(pf->speichern_dialoge[0].dateiname, "");
  EXPECT_EQ(Fensterwechsel(), (std::vector<std::string>{"verbergen", "zeigen", "verbergen",
                                                        "zeigen", "verbergen", "zeigen"}));
}

// ---- X, H, I ----

TEST_F(Dateibefehle, X_startet_mit_zerlegter_Befehlszeile_ohne_Shell) {
  fs::create_directory(ordner / "Bin");
  fs::create_directory(ordner / "Arbeit");
  Bytes_schreiben(ordner / "Bin" / "werkzeug", "#!/bin/sh\n");
  fs::permissions(ordner / "Bin" / "werkzeug", fs::perms(0755));
  const char* alt = std::getenv("PATH");
  const std::string alter_pfad = alt ? alt : "";
  ::setenv("PATH", (ordner / "Bin").c_str(), 1);
  // "$" separates arguments, and the quotes keep "c$d" as one argument "c d". The ";" reaches the
  // program unchanged, so no shell sees it. The second start names the program by a relative path
  // with a backslash and a different case, and F is missing.
  Laufen({"J ++C . werkzeug$\"c$d\"$a;b$-x", "J ++D . arbeit", "J ++C X ++D",
          "J ++E . bin\\WERKZEUG", "J ++F V +FEHLT", "J ++E X ++F"});
  ::setenv("PATH", alter_pfad.c_str(), 1);
  EXPECT_TRUE(pf->meldungen.empty());
  ASSERT_EQ(pf->gestartet.size(), 2u);
  const std::string werkzeug = (ordner / "Bin" / "werkzeug").string();
  EXPECT_EQ(pf->gestartet[0].programm, werkzeug);
  EXPECT_EQ(pf->gestartet[0].argumente, (std::vector<std::string>{"c d", "a;b", "-x"}));
  EXPECT_EQ(pf->gestartet[0].ordner, (ordner / "Arbeit").string());
  // An empty working folder is the knowledge base's folder.
  EXPECT_EQ(pf->gestartet[1].programm, ordner.string() + "/Bin/werkzeug");
  EXPECT_EQ(pf->gestartet[1].ordner, ordner.string());
  EXPECT_EQ(Fensterwechsel(), (std::vector<std::string>{"verbergen", "zeigen", "verbergen", "zeigen"}));
}

TEST_F(Dateibefehle, X_Fehler_zeigen_ihre_Meldung) {
  const std::string meldung = "Externes Programm konnte nicht ausgef\xFChrt werden !";
  struct Fall {
    const char* name;
    std::string befehl, ordner_text;
    bool start_ergebnis;
    size_t starts;
  };
  // The first three cases are refused before any start attempt (starts 0). Only the last one
  // reaches the platform, and the platform reports failure.
  const Fall faelle[] = {
      {"a Windows program", "notepad.exe$brief.txt", "", true, 0},
      {"a drive path", "C:\\Programme\\x.exe", "", true, 0},
      {"a missing working folder", "/bin/true", "fehlt", true, 0},
      {"the start fails", "/bin/true", "", false, 1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    pf->start_ergebnis = f.start_ergebnis;
    Laufen({"J ++C . " + f.befehl, f.ordner_text.empty() ? "J ++D V +FEHLT" : "J ++D . " + f.ordner_text,
            "J ++C X ++D"});
    EXPECT_EQ(Texte(), std::vector<std::string>{meldung});
    EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung"});
    EXPECT_EQ(pf->gestartet.size(), f.starts);
  }
  SetUp();
  // A missing B operand is an error: nothing starts, and the protokoll stays empty, so not even
  // the result screen was shown.
  Laufen({"J ++C . /bin/true", "J ++C X ++FEHLT"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_TRUE(pf->gestartet.empty());
  EXPECT_TRUE(um->protokoll.empty());
}

TEST_F(Dateibefehle, H_und_I_ueber_den_Desktop) {
  Bytes_schreiben(ordner / "Brief.pdf", "x");
  // A file whose name starts with "-" must be opened by its full path, as the expected list shows.
  Bytes_schreiben(ordner / "-x", "x");
  Bytes_schreiben(koeder / "koeder.pdf", "x");
  const std::string meldung = "Programmdatei konnte nicht aufgerufen werden !";
  // koeder.pdf exists only in the decoy folder, so both commands on it fail to open anything.
  Laufen({"J ++A . brief.pdf", "J ++A H +X", "J ++B . -x", "J ++B I +X",
          "J ++C . mailto:anna@example.org", "J ++C H +X", "J ++D . koeder.pdf", "J ++D H +X",
          "J ++D I +X"});
  EXPECT_EQ(pf->geoeffnet, (std::vector<std::string>{(ordner / "Brief.pdf").string(),
                                                     (ordner / "-x").string(),
                                                     "mailto:anna@example.org"}));
  EXPECT_EQ(Texte(), std::vector<std::string>{meldung});
  // Only "I" hides the run window.
  EXPECT_EQ(Fensterwechsel(), (std::vector<std::string>{"verbergen", "zeigen", "verbergen", "zeigen"}));

  SetUp();
  // The platform now reports failure for every open; both attempts are still recorded in
  // geoeffnet.
  pf->desktop_ergebnis = false;
  Laufen({"J ++A . brief.pdf", "J ++A H +X", "J ++A I +X"});
  EXPECT_EQ(Texte(), std::vector<std::string>{meldung});
  EXPECT_EQ(pf->geoeffnet.size(), 2u);

  SetUp();
  // The error on the first line ends the run, so the later H on "nicht_erreicht" never opens
  // anything.
  Laufen({"J ++A H +X", "J ++B . nicht_erreicht", "J ++B H +X"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_TRUE(pf->geoeffnet.empty());
  SetUp();
  Laufen({"J ++A I +X"});
  EXPECT_EQ(Texte(), std::vector<std::string>{"Variable nicht gefunden"});
  EXPECT_TRUE(pf->geoeffnet.empty());
}

}  // namespace
}  // namespace orvek::test
