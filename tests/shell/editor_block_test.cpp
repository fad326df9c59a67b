// The editor's block commands without a window: marks, copy, move, delete,
// transfer and print on real files, against a plain vector model of the
// same arithmetic, and with writes that fail.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/satzdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

// ============================================================ failing writes
// The record-file layer writes through pwrite; a test can make its n-th call
// from now on fail as a full disk would.

namespace {
// Countdown shared by both pwrite overrides. A positive value k makes the k-th call from now on
// fail, and no later call fails. Zero or less never fails. It is atomic because the file layer may
// call pwrite from more than one thread.
std::atomic<long> pwrite_bis_fehler{0};  // 0: never fail

// Decrements only while the counter is positive and reports a failure just when it reaches zero.
// Example: set to 3, the first call leaves 2 (false), the second 1 (false), the third 0 (true),
// and every call after that sees 0 and returns false.
bool Pwrite_soll_fehlen() {
  if (pwrite_bis_fehler.load() <= 0) return false;
  return --pwrite_bis_fehler == 0;
}
}  // namespace

// Defining the C symbol pwrite in the test binary takes the place of the library's function for
// the record-file layer. The real one is found once through dlsym(RTLD_NEXT) and kept in a
// function-local static. A failing call writes nothing, sets errno to ENOSPC and returns -1, as a
// full disk would.
extern "C" ssize_t pwrite(int fd, const void* daten, size_t n, off_t pos) {
  using Echt = ssize_t (*)(int, const void*, size_t, off_t);
  static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "pwrite"));
  if (Pwrite_soll_fehlen()) {
    errno = ENOSPC;
    return -1;
  }
  return echt(fd, daten, n, pos);
}

// The same for pwrite64, which large-file builds call instead of pwrite. Both share one countdown,
// so k counts writes through either entry point.
extern "C" ssize_t pwrite64(int fd, const void* daten, size_t n, off64_t pos) {
  using Echt = ssize_t (*)(int, const void*, size_t, off64_t);
  static const Echt echt = reinterpret_cast<Echt>(::dlsym(RTLD_NEXT, "pwrite64"));
  if (Pwrite_soll_fehlen()) {
    errno = ENOSPC;
    return -1;
  }
  return echt(fd, daten, n, pos);
}

namespace {

// Mark value for "not set", compared against Block_Von and Block_Bis. Real marks are 0-based
// record numbers, so they are never negative.
constexpr int X = -100;  // a mark not set
// Exact message text the editor must show whenever writing the open file fails.
const std::string Schreibfehlertext = "Die Wissensbasis konnte nicht geschrieben werden !";

// ============================================================ the vector model
// The block commands' arithmetic on a vector of lines, step by step as the
// commands are described: placeholders appended, records shifted up, the
// block copied; records shifted down and the file cut.
struct Modell {
  // z holds the lines and c the 0-based current line. von and bis are the 0-based block marks.
  // kopie_von and kopie_bis are where the source block stood after the last accepted copy. max is
  // the line limit. meldungen collects message numbers: 1 for too large, 2 for the current line
  // inside the block.
  std::vector<std::string> z;
  int c = 0, von = X, bis = X, kopie_von = 0, kopie_bis = 0;
  int max = 500001;
  std::vector<int> meldungen;

  int N() const { return static_cast<int>(z.size()); }

  // Refused when N + (b - v) >= max, that is when N plus the block length would pass max. Example
  // with max 30 and 20 lines: block 0..9 gives 29 < 30 and is accepted (30 lines); block 0..10
  // gives 30 and is refused. The current line may be the block's last line but no earlier line in
  // it. Both messages can come together, the size first.
  bool kopieren() {
    int v = von, b = bis;
    const bool zu_gross = N() + (b - v) >= max;
    const bool im_block = v <= c && c <= b - 1;
    if (zu_gross) meldungen.push_back(1);
    if (im_block) meldungen.push_back(2);
    if (zu_gross || im_block) return false;
    const int n = b - v + 1, alt = N();
    // Appends n placeholder lines so the shift below has room at the end.
    z.insert(z.end(), static_cast<size_t>(n), " ");
    // Moves every line after c up by n, starting at the end so no line is overwritten before it
    // has been moved.
    for (int i = alt - 1; i >= c + 1; --i)
      z[static_cast<size_t>(i + n)] = z[static_cast<size_t>(i)];
    // A block lying after the current line was itself shifted by n. Example: block 4..6 with c = 1
    // becomes 7..9, which is the copy position the examples expect.
    if (v > c) {
      v += n;
      b += n;
    }
    // Fills the gap c+1 .. c+n from the block at its present place. The block lies wholly before
    // or wholly after the gap, so no source line is overwritten before it is read.
    for (int i = 0; i < n; ++i) z[static_cast<size_t>(c + 1 + i)] = z[static_cast<size_t>(v + i)];
    c += n;
    kopie_von = v;
    kopie_bis = b;
    von = bis = X;
    return true;
  }
  void loeschen() {
    const int v = von, b = bis, n = b - v + 1;
    z.erase(z.begin() + v, z.begin() + b + 1);
    if (v <= c && c <= b)
      c = v - 1;
    else if (c > b)
      c -= n;
    if (c >= N()) c = N() - 1;
    if (c < 0) c = 0;
  }
  // Unlike a copy, a move is refused when the current line is anywhere in the block, including its
  // last line, and only message 2 is recorded.
  bool verschieben() {
    if (von <= c && c <= bis) {
      meldungen.push_back(2);
      return false;
    }
    if (!kopieren()) return false;
    von = kopie_von;
    bis = kopie_bis;
    loeschen();
    return true;
  }
  // The size rule is alt + 2n > max because the lines are first appended and then moved by a copy,
  // which is refused when alt + n + (n - 1) >= max: the same condition. Example with max 30: 20 +
  // 2·5 = 30 is accepted, 21 + 2·5 is refused. An empty file importing 16 lines is refused too,
  // although only 16 would remain.
  void importieren(const std::vector<std::string>& zeilen) {
    const int n = static_cast<int>(zeilen.size()), alt = N();
    if (alt + 2 * n > max) {
      meldungen.push_back(1);
    } else if (n > 0 && alt == 0) {
      z = zeilen;
      c = n - 1;
    } else if (n > 0) {
      z.insert(z.end(), zeilen.begin(), zeilen.end());
      von = alt;
      bis = alt + n - 1;
      verschieben();
    }
    // Every import, refused or not, ends unmarked.
    von = bis = X;
  }
  // The buttons: the operation, then the unmarked state.
  template <class F>
  void knopf(F&& f) {
    // The editor clears the marks after every block button, even a refused one, so the model does
    // the same.
    f();
    von = bis = X;
  }
};

// ============================================================ fixture

class Block_Test : public test::Editor_Programm_Test {
 protected:
  // Resets the countdown so a failure armed by one test cannot hit writes in the next.
  void TearDown() override {
    pwrite_bis_fehler = 0;
    Editor_Programm_Test::TearDown();
  }

  // Reads every record of an open record file in order. A nonzero return code from counting or
  // reading is a test failure, and the vector is sized from the count.
  static std::vector<std::string> Saetze(const Satzdatei& d) {
    int64_t n = 0;
    EXPECT_EQ(d.anzahl(n), 0);
    std::vector<std::string> z(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) EXPECT_EQ(d.lesen(i, z[static_cast<size_t>(i)]), 0);
    return z;
  }
  // Records of the file the editor has open.
  std::vector<std::string> Saetze() const { return Saetze(Programmdatei); }
  // Opens a separate read-only handle, so files other than the open one can be checked.
  static std::vector<std::string> Saetze_von(const std::string& pfad) {
    Satzdatei d;
    EXPECT_EQ(d.oeffnen(pfad, Satzdatei::Modus::Lesen), 0) << pfad;
    return Saetze(d);
  }
  static std::string Bytes(const std::string& pfad) { return test::Dateiinhalt(pfad); }
  // Texts of the messages the editor has shown, oldest first.
  std::vector<std::string> Meldungstexte() const {
    std::vector<std::string> t;
    for (const auto& m : sp.meldungen) t.push_back(m.text);
    return t;
  }
  // Expected texts for message numbers, taken from the editor's own table so the comparison is on
  // the shown text.
  static std::vector<std::string> Texte_fuer(const std::vector<int>& nummern) {
    std::vector<std::string> t;
    for (int n : nummern) t.push_back(Zeileneditor::Meldungstext(n));
    return t;
  }
  // Marks the 1-based lines von and bis, in that order.
  static void Markieren(Zeileneditor& e, int von, int bis) {
    ASSERT_TRUE(e.Rollen(von - 1));
    e.Von_1();
    ASSERT_TRUE(e.Rollen(bis - 1));
    e.Bis_1();
  }

};

// Builds the expected lines "K <n>" in the given order, for results that are not a plain
// numbering.
std::vector<std::string> Zeilen(std::initializer_list<int> nummern) {
  std::vector<std::string> z;
  for (int n : nummern) z.push_back("K " + std::to_string(n));
  return z;
}

// ============================================================ marks

TEST_F(Block_Test, Marken_und_Knopfzustaende) {
  // A fresh file of ten lines, with no marks set yet.
  Oeffnen(Nummeriert(10));
  Zeileneditor e(programm);
  // The three expected button sets: unmarked, half-marked (Von set) and fully marked.
  const Editorknoepfe unmarkiert{true, false, false, false, true, false, true, false, false, false};
  const Editorknoepfe halb{true, false, false, false, true, false, false, true, false, false};
  const Editorknoepfe markiert{false, true, true, true, true, true, false, false, true, false};
  EXPECT_EQ(e.Knoepfe(), unmarkiert);

  // "Bis" above "Von" gives the block from the smaller line to the larger.
  ASSERT_TRUE(e.Rollen(7));
  e.Von_1();
  EXPECT_EQ(Block_Von, 7);
  EXPECT_EQ(Block_Bis, X);
  EXPECT_EQ(e.Knoepfe(), halb);
  EXPECT_FALSE(e.Anzeige().feld_rot);  // half-marked: nothing red
  ASSERT_TRUE(e.Rollen(2));
  // Bis above Von swaps the two, so the block is 2..7 (0-based) either way.
  e.Bis_1();
  EXPECT_EQ(Block_Von, 2);
  EXPECT_EQ(Block_Bis, 7);
  EXPECT_EQ(e.Knoepfe(), markiert);
  EXPECT_TRUE(e.Anzeige().feld_rot);
  // Lines 3 .. 8 red around the current line 3: Text7 (line 2) is not.
  EXPECT_FALSE(e.Anzeige().rot[6]);
  for (size_t i = 7; i <= 11; ++i) EXPECT_TRUE(e.Anzeige().rot[i]) << i;
  EXPECT_FALSE(e.Anzeige().rot[12]);

  // Aus clears both marks and brings back the unmarked buttons and display.
  e.Aus_1();
  EXPECT_EQ(Block_Von, X);
  EXPECT_EQ(Block_Bis, X);
  EXPECT_EQ(e.Knoepfe(), unmarkiert);
  EXPECT_FALSE(e.Anzeige().feld_rot);

  // The same block marked the other way round.
  Markieren(e, 3, 8);
  // Marking 3 then 8 (1-based) gives the same 0-based marks, 2..7, with no message.
  EXPECT_EQ(Block_Von, 2);
  EXPECT_EQ(Block_Bis, 7);
  EXPECT_TRUE(sp.meldungen.empty());
}

TEST_F(Block_Test, Marke_in_leerer_Datei_und_nach_verweigerter_Zeile) {
  // In an empty file Von finds no line and leaves the mark unset.
  Oeffnen({});
  Zeileneditor e(programm);
  e.Von_1();
  EXPECT_EQ(Block_Von, X);

  // A refused line stops the mark and changes nothing.
  Oeffnen(Nummeriert(3));
  Zeileneditor f(programm);
  // The field holds a line the editor refuses, so Von shows the error and does not set the mark.
  f.Eingabe("Q kein Befehl");
  f.Von_1();
  EXPECT_EQ(Block_Von, X);
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Ihre Programmzeile ist Fehlerhaft");
  // An accepted edit is written before the mark is set.
  f.Eingabe("K neu");
  f.Von_1();
  EXPECT_EQ(Block_Von, 0);
  EXPECT_EQ(Saetze()[0].substr(0, 5), "K neu");
}

TEST_F(Block_Test, Verweigerte_Zeile_haelt_jeden_Blockbefehl_auf) {
  Oeffnen(Nummeriert(6));
  const std::string vorher = Bytes(datei);
  struct Fall {
    const char* name;
    void (Zeileneditor::*befehl)();
  } faelle[] = {
      {"Kopieren", &Zeileneditor::Kopieren_1}, {"Verschieben", &Zeileneditor::Verschieben_1},
      {"Loeschen", &Zeileneditor::Loeschen_1}, {"Ueb", &Zeileneditor::Ueb_1},
      {"Drucken", &Zeileneditor::Drucken_1},   {"Aus", &Zeileneditor::Aus_1},
      {"Bis", &Zeileneditor::Bis_1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sp.meldungen.clear();
    Zeileneditor e(programm);
    Markieren(e, 2, 4);
    ASSERT_TRUE(e.Rollen(5));
    e.Eingabe("Q kein Befehl");
    // A file answer is queued so Ueb_1 would have a name if it got past the refusal. It is dropped
    // at the end of each case, and the final checks confirm that no save dialog or print job was
    // started.
    sp.dateiantworten.push_back((ordner / "teil.wbp").string());
    (e.*f.befehl)();
    EXPECT_EQ(Meldungstexte(), std::vector<std::string>{"Ihre Programmzeile ist Fehlerhaft"});
    EXPECT_EQ(Bytes(datei), vorher);
    EXPECT_EQ(Block_Von, 1);
    EXPECT_EQ(Block_Bis, 3);
    EXPECT_EQ(Aktuelle_Zeile, 5);
    EXPECT_EQ(e.Feldtext(), "Q kein Befehl");
    sp.dateiantworten.clear();
  }
  EXPECT_TRUE(sp.speichern_dialoge.empty());
  EXPECT_TRUE(sp.drucker.auftraege.empty());
}

// The editor's own changes keep its marks: lines committed at the block's
// ends, Enter inside and before the block and a first line written into an
// empty file leave the block where it was marked, and the command acts on it
// without a message.
TEST_F(Block_Test, Eigene_Aenderungen_lassen_den_Block_gelten) {
  // The record expected for a line that Enter leaves empty: "K" padded to the record length.
  const std::string leer = Auffuellen("K", Satzlaenge);
  struct Fall {
    const char* name;
    std::vector<std::string> zeilen;
    std::function<void(Zeileneditor&)> schritte;
    std::vector<std::string> danach;
  } faelle[] = {
      {"ends committed, Enter inside and before, then delete",
       Nummeriert(10),
       [](Zeileneditor& e) {
         Markieren(e, 8, 3);  // "Bis" above "Von", which ends on line 3
         e.Eingabe("K neu3");
         ASSERT_TRUE(e.Rollen(7));
         e.Eingabe("K neu8");
         ASSERT_TRUE(e.Rollen(4));
         e.Taste(Editortaste::Enter);
         e.Anfang();
         e.Taste(Editortaste::Enter);
         e.Loeschen_1();
       },
       {"K 1", leer, "K 2", "K 9", "K 10"}},
      {"ends committed, then copy behind the last line",
       Nummeriert(6),
       [](Zeileneditor& e) {
         Markieren(e, 2, 3);
         e.Eingabe("K neu3");
         ASSERT_TRUE(e.Rollen(1));
         e.Eingabe("K neu2");
         e.Ende();
         // The copy lands behind the last line. The two edited lines are expected in
         // test::Laufform's form both in place and in the copy.
         e.Kopieren_1();
       },
       {"K 1", test::Laufform("K neu2"), test::Laufform("K neu3"), "K 4", "K 5", "K 6",
        test::Laufform("K neu2"), test::Laufform("K neu3")}},
      {"the first line of an empty file marked and deleted", {},
       [](Zeileneditor& e) {
         e.Eingabe("K a");
         e.Von_1();
         e.Bis_1();
         e.Loeschen_1();
       },
       {}},
  };
  // Each case opens a fresh file. The command must run without a message and leave the expected
  // records and no marks.
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sp.meldungen.clear();
    Oeffnen(f.zeilen);
    Zeileneditor e(programm);
    f.schritte(e);
    EXPECT_TRUE(sp.meldungen.empty());
    EXPECT_EQ(Saetze(), f.danach);
    EXPECT_EQ(Block_Von, X);
  }
}

// ============================================================ the Part's examples

TEST_F(Block_Test, Kopieren_Verschieben_Loeschen_Beispiele) {
  enum class Op { Kopieren, Verschieben, Loeschen };
  struct Fall {
    const char* name;
    // Marks and current line are 1-based here; the copy positions below are 0-based.
    int n, von, bis, zeile;  // 1-based lines
    Op op;
    std::vector<std::string> danach;
    int aktuell;  // 1-based
    std::vector<int> meldungen;
    // Only checked for copies and moves that were carried out. Note "copy behind its first line"
    // is refused with message 2, while "behind its own last line" is accepted.
    int kopie_von, kopie_bis;  // 0-based, after a copy
    // clang-format off
  } faelle[] = {
      {"copy 4..6 behind 10", 20, 4, 6, 10, Op::Kopieren,
       Zeilen({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 4, 5, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
       13, {}, 3, 5},
      {"copy behind its own last line", 8, 4, 6, 6, Op::Kopieren,
       Zeilen({1, 2, 3, 4, 5, 6, 4, 5, 6, 7, 8}), 9, {}, 3, 5},
      {"copy behind its first line", 8, 4, 6, 4, Op::Kopieren, Zeilen({1, 2, 3, 4, 5, 6, 7, 8}), 4,
       {2}, 0, 0},
      {"copy of a block after the current line", 8, 5, 7, 2, Op::Kopieren,
       Zeilen({1, 2, 5, 6, 7, 3, 4, 5, 6, 7, 8}), 5, {}, 7, 9},
      {"copy of the whole file behind its last line", 3, 1, 3, 3, Op::Kopieren,
       Zeilen({1, 2, 3, 1, 2, 3}), 6, {}, 0, 2},
      {"copy behind the last line of a longer file", 6, 1, 4, 6, Op::Kopieren,
       Zeilen({1, 2, 3, 4, 5, 6, 1, 2, 3, 4}), 10, {}, 0, 3},
      {"move 10..12 behind 2", 20, 10, 12, 2, Op::Verschieben,
       Zeilen({1, 2, 10, 11, 12, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20}), 5, {}, 12,
       14},
      {"move 10..12 behind 11", 20, 10, 12, 11, Op::Verschieben, Nummeriert(20), 11, {2}, 0, 0},
      {"move behind its own last line", 20, 10, 12, 12, Op::Verschieben, Nummeriert(20), 12, {2}, 0,
       0},
      {"move 2..3 behind 6", 8, 2, 3, 6, Op::Verschieben, Zeilen({1, 4, 5, 6, 2, 3, 7, 8}), 6, {},
       1, 2},
      {"move to the end", 5, 1, 2, 5, Op::Verschieben, Zeilen({3, 4, 5, 1, 2}), 5, {}, 0, 1},
      {"delete around the current line", 10, 4, 6, 5, Op::Loeschen,
       Zeilen({1, 2, 3, 7, 8, 9, 10}), 3, {}, 0, 0},
      {"delete at the start", 10, 1, 3, 2, Op::Loeschen, Zeilen({4, 5, 6, 7, 8, 9, 10}), 1, {}, 0,
       0},
      {"delete before the current line", 10, 2, 3, 8, Op::Loeschen,
       Zeilen({1, 4, 5, 6, 7, 8, 9, 10}), 6, {}, 0, 0},
      {"delete after the current line", 10, 5, 10, 2, Op::Loeschen, Zeilen({1, 2, 3, 4}), 2, {}, 0,
       0},
      {"delete the end with the current line", 10, 8, 10, 9, Op::Loeschen,
       Zeilen({1, 2, 3, 4, 5, 6, 7}), 7, {}, 0, 0},
      {"delete every line", 4, 1, 4, 3, Op::Loeschen, {}, 1, {}, 0, 0},
  };
  // clang-format on
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Each case starts from reset globals, an empty message list and an empty cursor log.
    Globale_zuruecksetzen();
    sp.meldungen.clear();
    sp.mauszeiger_log.clear();
    Oeffnen(Nummeriert(f.n));
    Zeileneditor e(programm);
    Markieren(e, f.von, f.bis);
    ASSERT_TRUE(e.Rollen(f.zeile - 1));
    switch (f.op) {
      case Op::Kopieren: e.Kopieren_1(); break;
      case Op::Verschieben: e.Verschieben_1(); break;
      case Op::Loeschen: e.Loeschen_1(); break;
    }
    EXPECT_EQ(Saetze(), f.danach);
    EXPECT_EQ(Aktuelle_Zeile + 1, f.aktuell);
    EXPECT_EQ(Meldungstexte(), Texte_fuer(f.meldungen));
    EXPECT_EQ(Block_Von, X);
    EXPECT_EQ(Block_Bis, X);
    if (f.op != Op::Loeschen && f.meldungen.empty()) {
      EXPECT_EQ(Kopie_Von, f.kopie_von);
      EXPECT_EQ(Kopie_Bis, f.kopie_bis);
    }
    // Every command, refused or not, shows the hourglass and then the arrow again, each once.
    EXPECT_EQ(sp.mauszeiger_log, (std::vector<std::string>{"Sanduhr", "Pfeil"}));
    // The display shows the new current line.
    EXPECT_EQ(e.Feldtext(), f.danach.empty() ? "" : f.danach[static_cast<size_t>(f.aktuell - 1)]);
  }
}

TEST_F(Block_Test, Grenzen_bei_Max_Zeilen) {
  // With a limit of 30: 20 lines + (10 - 1) = 29 < 30 is accepted and ends at 30 lines; 20 + (11 -
  // 1) = 30 is refused; a full file of 30 with a one-line block gives 30 + 0 = 30 and is refused.
  Max_Zeilen = 30;
  struct Fall {
    const char* name;
    int n, von, bis;
    bool angenommen;
  } faelle[] = {
      {"copy reaches the limit", 20, 1, 10, true},
      {"copy one above the limit", 20, 1, 11, false},
      {"copy one above from a full file", 30, 1, 1, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Globale_zuruecksetzen();
    // Set again after Globale_zuruecksetzen so each case sees the limit of 30.
    Max_Zeilen = 30;
    sp.meldungen.clear();
    Oeffnen(Nummeriert(f.n));
    Zeileneditor e(programm);
    Markieren(e, f.von, f.bis);
    // Current line is the last line, outside each block, so only the size decides.
    ASSERT_TRUE(e.Rollen(f.n - 1));
    e.Kopieren_1();
    const int64_t danach = static_cast<int64_t>(Saetze().size());
    if (f.angenommen) {
      EXPECT_EQ(danach, f.n + f.bis - f.von + 1);
      EXPECT_TRUE(sp.meldungen.empty());
    } else {
      EXPECT_EQ(danach, f.n);
      EXPECT_EQ(Meldungstexte(), Texte_fuer({1}));
      // A refused copy keeps the current line on the last line.
      EXPECT_EQ(Aktuelle_Zeile, f.n - 1);
    }
    EXPECT_EQ(Block_Von, X);
  }

  // Too large and inside the block: both messages, the size first.
  Globale_zuruecksetzen();
  Max_Zeilen = 30;
  sp.meldungen.clear();
  Oeffnen(Nummeriert(25));
  Zeileneditor e(programm);
  Markieren(e, 1, 10);
  ASSERT_TRUE(e.Rollen(4));
  e.Kopieren_1();
  EXPECT_EQ(Meldungstexte(), Texte_fuer({1, 2}));
  EXPECT_EQ(Saetze(), Nummeriert(25));

  // A move refused for size deletes nothing.
  sp.meldungen.clear();
  // The refused copy cleared the marks, so the block is marked again.
  Markieren(e, 1, 10);
  ASSERT_TRUE(e.Rollen(20));
  e.Verschieben_1();
  EXPECT_EQ(Meldungstexte(), Texte_fuer({1}));
  EXPECT_EQ(Saetze(), Nummeriert(25));
  EXPECT_EQ(Aktuelle_Zeile, 20);
}

// ============================================================ the model-based test

TEST_F(Block_Test, Zufaellige_Befehle_wie_das_Vektormodell) {
  // Files to import: empty, one line, three lines and six lines.
  std::vector<std::vector<std::string>> quellen = {
      {}, Nummeriert(1, "K a"), Nummeriert(3, "K b"), Nummeriert(6, "K c")};
  // Each source is written to its own file so imports can choose it by path.
  std::vector<std::string> quellpfade;
  for (size_t i = 0; i < quellen.size(); ++i) {
    quellpfade.push_back((ordner / ("quelle" + std::to_string(i) + ".wbp")).string());
    test::Datei_schreiben(quellpfade.back(), quellen[i]);
  }
  int ausfuhren = 0, schritte_mit_aenderung = 0;
  // 150 fixed seeds make every walk repeatable. A failure names its seed and step through the
  // traces.
  for (unsigned saat = 1; saat <= 150; ++saat) {
    SCOPED_TRACE("seed " + std::to_string(saat));
    std::mt19937 zufall(saat);
    auto wurf = [&](int bis) { return std::uniform_int_distribution<int>(0, bis)(zufall); };
    Globale_zuruecksetzen();
    Editor_zuruecksetzen();
    sp.meldungen.clear();
    Modell m;
    // The limit falls in 6..30, small enough that size refusals come up often.
    m.max = 6 + wurf(24);
    Max_Zeilen = m.max;
    // Between 0 and min(10, max) lines, with the seed in the text so lines of different walks
    // differ.
    m.z = Nummeriert(wurf(std::min(10, m.max)), "K " + std::to_string(saat) + "_");
    Oeffnen(m.z);
    Zeileneditor e(programm);
    for (int schritt = 0; schritt < 40; ++schritt) {
      SCOPED_TRACE("step " + std::to_string(schritt));
      // Buttons are read before the step. The model's marks must already match them, and a
      // disabled button skips the step below.
      const Editorknoepfe k = e.Knoepfe();
      // The buttons follow the model's marks.
      const bool markiert = m.von != X && m.bis != X;
      ASSERT_EQ(k.Von_1, m.von == X);
      ASSERT_EQ(k.Bis_1, m.von != X && m.bis == X);
      ASSERT_EQ(k.Kopieren_1, markiert);
      ASSERT_EQ(k.Einfuegen, !markiert);
      std::string was;
      // A draw of 0..7: cases 0 and 1 both scroll, so moving the current line is twice as likely
      // as any one command.
      switch (wurf(7)) {
        case 0:
        case 1: {
          // A target in 0..N-1, or 0 for an empty file. The model clamps the current line into the
          // file as the editor does.
          const int p = wurf(std::max(m.N() - 1, 0));
          was = "go to " + std::to_string(p);
          ASSERT_TRUE(e.Rollen(p));
          m.c = std::max(std::min(p, m.N() - 1), 0);
          break;
        }
        case 2:
          was = "Von";
          // continue skips the state comparison for a step whose button is disabled. Nothing ran,
          // so there is nothing to compare.
          if (!k.Von_1) continue;
          e.Von_1();
          // In an empty file Von leaves the mark unset, as in the earlier test.
          if (m.N() >= 1) m.von = m.c;
          break;
        case 3:
          was = "Bis";
          if (!k.Bis_1) continue;
          e.Bis_1();
          // Bis above Von swaps the two, as the editor does.
          if (m.von > m.c) {
            m.bis = m.von;
            m.von = m.c;
          } else {
            m.bis = m.c;
          }
          break;
        case 4:
          was = "Kopieren";
          if (!k.Kopieren_1) continue;
          e.Kopieren_1();
          // knopf clears the model's marks after the command, accepted or refused.
          m.knopf([&] { m.kopieren(); });
          break;
        case 5:
          was = "Verschieben";
          if (!k.Verschieben_1) continue;
          e.Verschieben_1();
          m.knopf([&] { m.verschieben(); });
          break;
        case 6:
          was = "Loeschen";
          if (!k.Loeschen_1) continue;
          e.Loeschen_1();
          m.knopf([&] { m.loeschen(); });
          break;
        case 7: {
          // A fully marked block is exported to a fresh name for each seed and step. The open
          // file, the current line and the copy positions stay; only the marks are cleared.
          if (markiert) {
            was = "export";
            const std::string neu =
                (ordner / ("aus" + std::to_string(saat) + "_" + std::to_string(schritt) + ".wbp"))
                    .string();
            sp.dateiantworten.push_back(neu);
            e.Ueb_1();
            // The chosen name ends in ".wbp"; the editor writes the same stem with ".WBP".
            const std::string geschrieben = neu.substr(0, neu.size() - 4) + ".WBP";
            ASSERT_EQ(Saetze_von(geschrieben),
                      std::vector<std::string>(m.z.begin() + m.von, m.z.begin() + m.bis + 1));
            m.von = m.bis = X;
            ++ausfuhren;
          } else {
            // Without a full block a random source is imported, half-marked or not. Empty sources
            // and size refusals go through the model's own rules.
            const size_t q = static_cast<size_t>(wurf(3));
            was = "import " + std::to_string(q);
            sp.dateiantworten.push_back(quellpfade[q]);
            e.Ueb_1();
            m.importieren(quellen[q]);
          }
          break;
        }
      }
      // Adds the step's action to any failure message from the comparisons that follow.
      SCOPED_TRACE(was);
      // After every step the whole state must match: records, current line, marks, copy positions
      // and message texts.
      ASSERT_EQ(Saetze(), m.z);
      ASSERT_EQ(Aktuelle_Zeile, m.c);
      ASSERT_EQ(Block_Von, m.von);
      ASSERT_EQ(Block_Bis, m.bis);
      ASSERT_EQ(Kopie_Von, m.kopie_von);
      ASSERT_EQ(Kopie_Bis, m.kopie_bis);
      ASSERT_EQ(Meldungstexte(), Texte_fuer(m.meldungen));
      // Counts steps that ran a changing command or were refused with a message.
      if (!m.meldungen.empty() || was == "Kopieren" || was == "Verschieben" || was == "Loeschen")
        ++schritte_mit_aenderung;
      // Messages are cleared on both sides so each step compares only its own.
      sp.meldungen.clear();
      m.meldungen.clear();
    }
  }
  // The walk reached the commands and their refusals.
  EXPECT_GT(ausfuhren, 20);
  EXPECT_GT(schritte_mit_aenderung, 300);
}

// ============================================================ transfer

TEST_F(Block_Test, Uebertragungsnamen) {
  // A folder whose name has a dot shows that only the last part of the path supplies an extension.
  fs::create_directory(ordner / "alt.d");
  // An existing lower-case entry that chosen names differing only in case must resolve to.
  test::Datei_schreiben((ordner / "klein.wbp").string(), {});
  const std::string o = ordner.string() + "/";
  struct Fall {
    std::string gewaehlt, name;
  } faelle[] = {
      {o + "neu.wbp", o + "neu.WBP"},
      {o + "neu.txt", o + "neu.WBP"},
      {o + "n", o + "n.WBP"},
      {o + "n.tar.gz", o + "n.tar.WBP"},
      // The folder part stays whole.
      {o + "alt.d/abc", o + "alt.d/abc.WBP"},
      {o + ".wbp", o + ".wbp.WBP"},
      // An entry differing only in case is taken.
      {o + "KLEIN.wbp", o + "klein.wbp"},
      {o + "Klein", o + "klein.wbp"},
  };
  // The last extension, if any, is replaced by ".WBP"; a bare leading dot counts as part of the
  // name. A name matching an existing entry apart from case returns that entry unchanged.
  for (const auto& f : faelle) EXPECT_EQ(WBP_Name_fuer(f.gewaehlt), f.name) << f.gewaehlt;
}

TEST_F(Block_Test, Export_in_neue_Datei) {
  Oeffnen(Nummeriert(6));
  Zeileneditor e(programm);
  ASSERT_TRUE(e.Rollen(4));
  Markieren(e, 2, 4);
  // The queued path is what the save dialog answers.
  sp.dateiantworten.push_back((ordner / "teil.wbp").string());
  e.Ueb_1();
  ASSERT_EQ(sp.speichern_dialoge.size(), 1u);
  EXPECT_EQ(sp.speichern_dialoge[0].titel, "Neu");
  EXPECT_EQ(sp.speichern_dialoge[0].filter, "WBP -  Wissensbasen ORVEK|*.wbp");
  EXPECT_EQ(sp.speichern_dialoge[0].ordner, ordner.string());
  EXPECT_TRUE(sp.meldungen.empty());
  // The ".wbp" chosen becomes ".WBP" in the written name, and no lower-case file appears.
  EXPECT_EQ(WBB_Dateiname, (ordner / "teil.WBP").string());
  EXPECT_EQ(Saetze_von(WBB_Dateiname), Zeilen({2, 3, 4}));
  EXPECT_FALSE(fs::exists(ordner / "teil.wbp"));
  // The open file and the current line are unchanged; the block is gone.
  EXPECT_EQ(Saetze(), Nummeriert(6));
  EXPECT_EQ(Aktuelle_Zeile, 3);
  EXPECT_EQ(Block_Von, X);
  // The transfer file is closed again after the export.
  EXPECT_FALSE(Uebertragungsdatei.offen());

  // A cancelled dialog changes nothing.
  Markieren(e, 1, 1);
  e.Ueb_1();
  EXPECT_EQ(Block_Von, 0);
  EXPECT_EQ(Block_Bis, 0);
  EXPECT_TRUE(sp.meldungen.empty());

  // A short name without an extension gets one; nothing is cut from it.
  sp.dateiantworten.push_back((ordner / "x").string());
  e.Ueb_1();
  EXPECT_TRUE(sp.meldungen.empty());
  EXPECT_EQ(Saetze_von((ordner / "x.WBP").string()), Zeilen({1}));
}

TEST_F(Block_Test, Export_auf_vorhandene_oder_unmoegliche_Namen) {
  Oeffnen(Nummeriert(4));
  // A read-only file with a lower-case name, and a link pointing at a file that does not exist.
  test::Datei_schreiben((ordner / "alt.wbp").string(), {"K alt"});
  fs::create_symlink(ordner / "fehlt.wbp", ordner / "verweis.WBP");
  ::chmod((ordner / "alt.wbp").c_str(), 0444);
  struct Fall {
    const char* name;
    std::string gewaehlt;
    int meldung;
  } faelle[] = {
      {"existing file in another case", (ordner / "ALT.WBP").string(), 100},
      {"the open file itself", datei, 100},
      {"dangling link", (ordner / "verweis.wbp").string(), 100},
      {"missing folder", (ordner / "fehlt" / "neu.wbp").string(), 101},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sp.meldungen.clear();
    Zeileneditor e(programm);
    Markieren(e, 2, 3);
    sp.dateiantworten.push_back(f.gewaehlt);
    e.Ueb_1();
    EXPECT_EQ(Meldungstexte(), Texte_fuer({f.meldung}));
    // The state stays: the block is still marked.
    EXPECT_EQ(Block_Von, 1);
    EXPECT_EQ(Block_Bis, 2);
  }
  // Nothing was overwritten or created: the old file, the open file, the link's target and the
  // missing folder are as before.
  EXPECT_EQ(Saetze_von((ordner / "alt.wbp").string()), std::vector<std::string>{"K alt"});
  EXPECT_EQ(Saetze(), Nummeriert(4));
  EXPECT_FALSE(fs::exists(ordner / "fehlt.wbp"));
  EXPECT_FALSE(fs::exists(ordner / "fehlt"));
}

TEST_F(Block_Test, Import_Faelle) {
  // The read-only source shows that importing only reads. A folder with the extension must be
  // refused.
  test::Datei_schreiben((ordner / "quelle.wbp").string(), Nummeriert(3, "K q"));
  test::Datei_schreiben((ordner / "leer.wbp").string(), {});
  ::chmod((ordner / "quelle.wbp").c_str(), 0444);
  fs::create_directory(ordner / "ordner.wbp");
  struct Fall {
    const char* name;
    std::vector<std::string> vorher;
    int zeile;  // 0-based current line
    std::string gewaehlt;
    std::vector<std::string> danach;
    int aktuell;
    std::vector<int> meldungen;
    // clang-format off
  } faelle[] = {
      {"behind the current line, found in another case", Nummeriert(4), 1,
       (ordner / "QUELLE.WBP").string(),
       {"K 1", "K 2", "K q1", "K q2", "K q3", "K 3", "K 4"}, 4, {}},
      {"behind the last line", Nummeriert(2), 1, (ordner / "quelle").string(),
       {"K 1", "K 2", "K q1", "K q2", "K q3"}, 4, {}},
      {"into an empty file", {}, 0, (ordner / "quelle.wbp").string(), Nummeriert(3, "K q"), 2, {}},
      {"an empty source", Nummeriert(3), 1, (ordner / "leer.wbp").string(), Nummeriert(3), 1, {}},
      {"the open file itself", Nummeriert(3), 0, (ordner / "ed.WBP").string(),
       {"K 1", "K 1", "K 2", "K 3", "K 2", "K 3"}, 3, {}},
      {"a missing file", Nummeriert(3), 1, (ordner / "fehlt.wbp").string(), Nummeriert(3), 1,
       {102}},
      {"a folder", Nummeriert(3), 1, (ordner / "ordner.wbp").string(), Nummeriert(3), 1, {102}},
  };
  // clang-format on
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    sp.meldungen.clear();
    sp.oeffnen_dialoge.clear();
    Oeffnen(f.vorher);
    Zeileneditor e(programm);
    ASSERT_TRUE(e.Rollen(f.zeile));
    // Half-marked imports as well.
    e.Von_1();
    sp.dateiantworten.push_back(f.gewaehlt);
    e.Ueb_1();
    ASSERT_EQ(sp.oeffnen_dialoge.size(), 1u);
    // The title literal is split so the hex escape ends before the following letters, which would
    // otherwise be read as more hex digits.
    EXPECT_EQ(sp.oeffnen_dialoge[0].titel,
              "\xD6"
              "ffnen");
    EXPECT_EQ(sp.oeffnen_dialoge[0].filter, "WBP -  Wissensbasen ORVEK|*.wbp");
    EXPECT_EQ(Saetze(), f.danach);
    EXPECT_EQ(Aktuelle_Zeile, f.aktuell);
    EXPECT_EQ(Meldungstexte(), Texte_fuer(f.meldungen));
    // Message 102, for a missing file or a folder, keeps the half mark. An accepted import clears
    // it.
    if (!f.meldungen.empty()) {
      // Message 102 leaves the half-marked state as it was.
      EXPECT_EQ(Block_Von, f.zeile);
    } else {
      EXPECT_EQ(Block_Von, X);
      // Here aktuell is 0-based, so it indexes the expected records directly.
      EXPECT_EQ(e.Feldtext(), f.danach.empty() ? "" : f.danach[static_cast<size_t>(f.aktuell)]);
    }
    EXPECT_FALSE(Uebertragungsdatei.offen());
  }
  // Read-only: the source stays as it was, no sibling in upper case appears.
  EXPECT_EQ(Saetze_von((ordner / "quelle.wbp").string()), Nummeriert(3, "K q"));
  EXPECT_FALSE(fs::exists(ordner / "QUELLE.WBP"));
  EXPECT_FALSE(fs::exists(ordner / "quelle.WBP"));
}

TEST_F(Block_Test, Import_Grenzen) {
  // With a limit of 30, the rule is current lines + 2·source lines > 30: 20 + 10 is accepted, 21 +
  // 10 is refused, and 0 + 32 is refused although only 16 lines would be stored.
  struct Fall {
    const char* name;
    int n, quelle;
    bool angenommen;
  } faelle[] = {
      {"N + 2n at the limit", 20, 5, true},
      {"N + 2n one above", 21, 5, false},
      {"into an empty file one above", 0, 16, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    Globale_zuruecksetzen();
    Max_Zeilen = 30;
    sp.meldungen.clear();
    test::Datei_schreiben((ordner / "q.wbp").string(), Nummeriert(f.quelle, "K q"));
    Oeffnen(Nummeriert(f.n));
    Zeileneditor e(programm);
    ASSERT_TRUE(e.Rollen(0));
    e.Von_1();
    sp.dateiantworten.push_back((ordner / "q.wbp").string());
    e.Ueb_1();
    EXPECT_EQ(static_cast<int>(Saetze().size()), f.angenommen ? f.n + f.quelle : f.n);
    EXPECT_EQ(Meldungstexte(), f.angenommen ? std::vector<std::string>{} : Texte_fuer({1}));
    // Unlike message 102, a size refusal also clears the half mark.
    EXPECT_EQ(Block_Von, X);  // refused for size: unmarked as well
  }
}

TEST_F(Block_Test, Import_Groesse_in_64_Bit) {
  // A sparse file of 1.1 billion records: twice that overflows 32 bits.
  const std::string gross = (ordner / "gross.wbp").string();
  {
    const int fd = ::open(gross.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // ftruncate gives the file its length without writing data, so the record count can be huge.
    // Where that fails the test is skipped.
    if (::ftruncate(fd, off_t{1'100'000'000} * Satzgroesse) != 0) {
      ::close(fd);
      GTEST_SKIP() << "no sparse files here";
    }
    ::close(fd);
  }
  Oeffnen(Nummeriert(3));
  Zeileneditor e(programm);
  sp.dateiantworten.push_back(gross);
  // The limit check must come out as message 1 and change nothing. Twice 1.1 billion is 2.2
  // billion, above the 32-bit maximum of about 2.147 billion.
  e.Ueb_1();
  EXPECT_EQ(Meldungstexte(), Texte_fuer({1}));
  EXPECT_EQ(Saetze(), Nummeriert(3));
}

// ============================================================ failing writes

// Runs `befehl` in a child whose files may not grow past `grenze` bytes;
// `pruefen` runs there afterwards and says whether all is well.
void Im_Kind_mit_Dateigrenze(off_t grenze, const std::function<void()>& befehl,
                             const std::function<bool()>& pruefen) {
  // The command's ASSERT failures only return from the lambda. The child's exit code is 0 only
  // when the check afterwards passes, and the parent expects 0.
  const int code = test::Im_Kind_mit_Dateigrenze(static_cast<rlim_t>(grenze), [&] {
    befehl();
    return pruefen() ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

TEST_F(Block_Test, Schreibfehler_beim_Wachsen_laesst_die_Datei_unveraendert) {
  // Copies of 5 lines behind line 2 and behind line 9 of 10, moves and an
  // import, with room for none, one or four more records.
  test::Datei_schreiben((ordner / "q.wbp").string(), Nummeriert(5, "K q"));
  // A limit of room for `platz` more records plus 10 bytes. A copy of 5 lines needs 5 more records
  // and an import of 5 needs 10, so every case must hit the limit while growing the file.
  enum class Op { Kopieren, Verschieben, Importieren, Exportieren };
  struct Fall {
    const char* name;
    Op op;
    int von, bis, zeile;  // 1-based
  } faelle[] = {
      {"copy behind line 2", Op::Kopieren, 4, 8, 2},
      {"copy behind line 9 (block tail past the end)", Op::Kopieren, 1, 5, 9},
      {"move behind line 2", Op::Verschieben, 6, 10, 2},
      {"import behind line 2", Op::Importieren, 0, 0, 2},
  };
  for (const auto& f : faelle) {
    for (int platz : {0, 1, 4}) {
      SCOPED_TRACE(std::string(f.name) + ", room " + std::to_string(platz));
      Globale_zuruecksetzen();
      Oeffnen(Nummeriert(10));
      const std::string vorher = Bytes(datei);
      Im_Kind_mit_Dateigrenze(
          static_cast<off_t>(vorher.size()) + platz * Satzgroesse + 10,
          [&] {
            Zeileneditor e(programm);
            if (f.op == Op::Importieren) {
              ASSERT_TRUE(e.Rollen(f.zeile - 1));
              sp.dateiantworten.push_back((ordner / "q.wbp").string());
              e.Ueb_1();
              return;
            }
            Markieren(e, f.von, f.bis);
            ASSERT_TRUE(e.Rollen(f.zeile - 1));
            if (f.op == Op::Kopieren) e.Kopieren_1();
            if (f.op == Op::Verschieben) e.Verschieben_1();
          },
          [&] {
            // After the failed write the file must be byte-for-byte as before, the current line
            // unchanged, and exactly the write-failure message shown.
            return Bytes(datei) == vorher && Aktuelle_Zeile == f.zeile - 1 &&
                   Meldungstexte() == std::vector<std::string>{Schreibfehlertext};
          });
    }
  }
  // Checked in the parent: the file still holds exactly its ten records.
  EXPECT_EQ(Bytes(datei).size(), 10u * Satzgroesse);
}

TEST_F(Block_Test, Schreibfehler_beim_Export_hinterlaesst_keine_Datei) {
  Oeffnen(Nummeriert(10));
  const std::string ziel = (ordner / "teil.WBP").string();
  // Room for four records while the block has eight, so the export must fail part way.
  Im_Kind_mit_Dateigrenze(
      4 * Satzgroesse,
      [&] {
        Zeileneditor e(programm);
        Markieren(e, 1, 8);
        sp.dateiantworten.push_back(ziel);
        e.Ueb_1();
      },
      [&] {
        // The failed export leaves no file of that name, shows message 101 and keeps the block
        // 0..7 marked.
        return !fs::exists(ziel) && Meldungstexte() == Texte_fuer({101}) && Block_Von == 0 &&
               Block_Bis == 7;
      });
  EXPECT_FALSE(fs::exists(ziel));
}

// An export killed at any moment leaves either no file of the chosen name or
// the whole block under it, and nothing else in the folder. Half the kills
// come as soon as the name shows up, half at a random moment of a run.
TEST_F(Block_Test, Ein_abgebrochener_Export_hinterlaesst_nichts_Halbes) {
  // A large file makes one export last long enough to be killed part way through.
  constexpr int n = 200000;
  Oeffnen(Nummeriert(n));
  const std::string ziel = (ordner / "teil.WBP").string();
  // The block is the whole file, so a complete export must be byte-identical to the open file.
  const std::string ganz = Bytes(datei);
  // Each run forks a child that exports the whole file under the chosen name. It exits with 0 only
  // when no message was shown.
  auto kind = [&] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Zeileneditor e(programm);
      Markieren(e, 1, n);
      sp.dateiantworten.push_back((ordner / "teil.wbp").string());
      e.Ueb_1();
      ::_exit(sp.meldungen.empty() ? 0 : 1);
    }
    return pid;
  };
  // Once to its end: the whole block, and how long a run takes.
  const auto anfang = std::chrono::steady_clock::now();
  const pid_t erster = kind();
  int status = 0;
  ASSERT_EQ(::waitpid(erster, &status, 0), erster);
  const auto dauer = std::chrono::steady_clock::now() - anfang;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(Bytes(ziel), ganz);
  std::mt19937 zufall(7);
  // Random kill moments spread over 0 .. the measured run length, in microseconds.
  std::uniform_int_distribution<int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(dauer).count());
  for (int k = 0; k < 16; ++k) {
    fs::remove(ziel);
    // Even rounds poll with lstat until the name appears, even as a link, and kill then, with four
    // run lengths as a deadline. Odd rounds kill at the random moment.
    const bool beim_namen = k % 2 == 0;
    const auto frist = std::chrono::steady_clock::now() +
                       (beim_namen ? 4 * dauer : std::chrono::microseconds(moment(zufall)));
    const pid_t pid = kind();
    struct stat st {};
    while (std::chrono::steady_clock::now() < frist)
      if (beim_namen && ::lstat(ziel.c_str(), &st) == 0) break;
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A file under the name must be the complete block, never a partial one.
    if (fs::exists(ziel)) {
      EXPECT_EQ(Bytes(ziel).size(), ganz.size()) << "kill " << k;
      EXPECT_TRUE(Bytes(ziel) == ganz) << "kill " << k;
    }
    // Apart from the target, only the open file may remain; any other name in the folder would be
    // left over from the killed run.
    std::set<std::string> namen = test::Eintragsnamen(ordner);
    namen.erase("teil.WBP");
    EXPECT_EQ(namen, std::set<std::string>{"ed.wbp"}) << "kill " << k;
  }
}

// Every write of every step fails once in turn: after each failure the file
// is exactly as before and the failure is told; the last round succeeds.
TEST_F(Block_Test, Jeder_fehlschlagende_Schreibschritt_wird_zurueckgenommen) {
  test::Datei_schreiben((ordner / "q.wbp").string(), Nummeriert(3, "K q"));
  enum class Op { Kopieren, Verschieben, Loeschen, Importieren };
  struct Fall {
    const char* name;
    Op op;
    int von, bis, zeile;  // 1-based
  } faelle[] = {
      {"copy behind line 2", Op::Kopieren, 5, 7, 2},
      {"copy behind the block", Op::Kopieren, 2, 4, 4},
      {"copy behind line 9", Op::Kopieren, 1, 4, 9},
      {"move down", Op::Verschieben, 2, 3, 8},
      {"move up", Op::Verschieben, 7, 9, 1},
      {"delete", Op::Loeschen, 3, 5, 4},
      {"import", Op::Importieren, 0, 0, 5},
  };
  for (const auto& f : faelle) {
    bool gelungen = false;
    long k = 1;
    // Round k fails the k-th write. Rounds continue until one makes fewer than k writes, which is
    // the first round where no write fails.
    for (; k < 200 && !gelungen; ++k) {
      SCOPED_TRACE(std::string(f.name) + ", write " + std::to_string(k) + " fails");
      Globale_zuruecksetzen();
      sp.meldungen.clear();
      Oeffnen(Nummeriert(10));
      const std::string vorher = Bytes(datei);
      Zeileneditor e(programm);
      // Imports mark nothing; the other commands mark their block first.
      if (f.op != Op::Importieren) Markieren(e, f.von, f.bis);
      ASSERT_TRUE(e.Rollen(f.zeile - 1));
      if (f.op == Op::Importieren) sp.dateiantworten.push_back((ordner / "q.wbp").string());
      // Armed just before the command, so the writes made by opening the file and marking are not
      // counted.
      pwrite_bis_fehler = k;
      switch (f.op) {
        case Op::Kopieren: e.Kopieren_1(); break;
        case Op::Verschieben: e.Verschieben_1(); break;
        case Op::Loeschen: e.Loeschen_1(); break;
        case Op::Importieren: e.Ueb_1(); break;
      }
      // A counter still positive means it never reached zero. Example: a command making 5 writes
      // fails in rounds 1 to 5, and round 6 leaves the counter at 1 and succeeds.
      gelungen = pwrite_bis_fehler > 0;  // the command wrote fewer than k times
      pwrite_bis_fehler = 0;
      if (gelungen) {
        EXPECT_TRUE(sp.meldungen.empty());
        EXPECT_NE(Bytes(datei), vorher);
      } else {
        // After a failure at any write, even a late one, the file must be exactly as before, which
        // means earlier writes were taken back.
        ASSERT_EQ(Bytes(datei), vorher);
        EXPECT_EQ(Aktuelle_Zeile, f.zeile - 1);
        EXPECT_EQ(Meldungstexte(), std::vector<std::string>{Schreibfehlertext});
      }
    }
    EXPECT_TRUE(gelungen) << f.name;
    // k has already been advanced past the successful round, so k > 2 means the command wrote at
    // least once and round 1 did fail.
    EXPECT_GT(k, 2) << f.name << ": no write failed";
  }
}

// ============================================================ print

class Beobachter : public Editoransicht {
 public:
  void Fortschritt_zeigen() override { ++gezeigt, offen = true; }
  void Fortschritt_schliessen() override { ++geschlossen, offen = false; }
  int gezeigt = 0, geschlossen = 0;
  bool offen = false;
};

TEST_F(Block_Test, Druck_Seiten_zu_63_Zeilen) {
  struct Fall {
    int zeilen;
    std::vector<size_t> je_seite;  // block lines on each page
  } faelle[] = {{1, {1}}, {63, {63}}, {64, {63, 1}}, {130, {63, 63, 4}}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.zeilen);
    Globale_zuruecksetzen();
    sp.drucker.auftraege.clear();
    // Two more records than the block, so the block 2..zeilen+1 (1-based) has a line before it and
    // a line after it.
    std::vector<std::string> z = Nummeriert(f.zeilen + 2, "K zeile ");
    // A long first block line with a non-ASCII byte shows that printing neither cuts nor alters
    // it.
    z[1] = std::string("K \xC4rger") + std::string(76, 'x');  // 83 characters
    Oeffnen(z);
    Beobachter b;
    Zeileneditor e(programm);
    e.Ansicht_setzen(&b);
    Markieren(e, 2, f.zeilen + 1);
    // Every pump call made while printing must come while the progress window is open.
    sp.bei_jedem_pumpenaufruf = [&] { EXPECT_TRUE(b.offen); };
    e.Drucken_1();
    sp.bei_jedem_pumpenaufruf = nullptr;
    ASSERT_EQ(sp.drucker.auftraege.size(), 1u);
    const auto& a = sp.drucker.auftraege[0];
    EXPECT_EQ(a.titel, "ed.wbp");
    EXPECT_EQ(a.ende, skript::Auftragsende::beendet);
    ASSERT_EQ(a.seiten.size(), f.je_seite.size());
    // The block starts at record 1, so the expected lines are read from there.
    size_t zeile = 1;  // 0-based record of the next block line
    for (size_t s = 0; s < a.seiten.size(); ++s) {
      const std::vector<std::string> t = a.seiten[s].Texte();
      // Three empty lines, then the block lines after five blanks.
      ASSERT_EQ(t.size(), 3 + f.je_seite[s]) << "page " << s;
      for (size_t i = 0; i < 3; ++i) EXPECT_EQ(t[i], "");
      for (size_t i = 0; i < f.je_seite[s]; ++i, ++zeile) EXPECT_EQ(t[3 + i], "     " + z[zeile]);
    }
    // 5 blanks plus the 83-character line give 88: the long line is printed whole.
    EXPECT_EQ(a.seiten[0].Text(3).size(), 88u);
    // 100 ms per line, one message per line, the progress window around it.
    EXPECT_GE(a.ende_ticks - a.beginn_ticks, 100u * static_cast<unsigned>(f.zeilen));
    EXPECT_EQ(b.gezeigt, 1);
    EXPECT_EQ(b.geschlossen, 1);
    EXPECT_TRUE(sp.meldungen.empty());
    EXPECT_EQ(Block_Von, X);
    EXPECT_EQ(Block_Bis, X);
    // Resets the pump count before the next case.
    sp.pumpenaufrufe = 0;
  }
}

TEST_F(Block_Test, Druck_abgebrochen_oder_ohne_Drucker) {
  Oeffnen(Nummeriert(30));
  Beobachter b;
  Zeileneditor e(programm);
  e.Ansicht_setzen(&b);
  Markieren(e, 1, 30);
  // "Abbruch" pressed while the 10th line is due.
  sp.Bei_Pumpenaufruf(10, [] { Abbruch_gedrueckt = true; });
  e.Drucken_1();
  ASSERT_EQ(sp.drucker.auftraege.size(), 1u);
  EXPECT_EQ(sp.drucker.auftraege[0].ende, skript::Auftragsende::abgebrochen);
  EXPECT_EQ(sp.pumpenaufrufe, 10u);
  EXPECT_EQ(sp.piepse, 1);
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Druckvorgang wurde abgebrochen");
  EXPECT_EQ(sp.meldungen[0].flags, 0x40u);
  EXPECT_EQ(b.geschlossen, 1);
  // Even a cancelled print closes the progress window and clears the marks.
  EXPECT_EQ(Block_Von, X);

  // A printer that cannot start: the message, the block stays marked.
  sp.meldungen.clear();
  sp.drucker.startet = false;
  // A printer that fails to start: message and warning box, no second progress window (gezeigt
  // stays 1), and the block 0..1 stays marked.
  Markieren(e, 1, 2);
  e.Drucken_1();
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(sp.meldungen[0].titel, "Fehlermeldung");
  EXPECT_EQ(sp.meldungen[0].flags, plattform::Warnbox);
  EXPECT_EQ(b.gezeigt, 1);
  EXPECT_EQ(Block_Von, 0);
  EXPECT_EQ(Block_Bis, 1);

  // A printer that does not take the pages says so.
  sp.meldungen.clear();
  sp.drucker.startet = true;
  sp.drucker.beenden_ergebnis = false;
  // The block from the failed start is still marked. A printer that will not finish the job shows
  // the same message, but this time the marks are cleared.
  e.Drucken_1();
  ASSERT_EQ(sp.meldungen.size(), 1u);
  EXPECT_EQ(sp.meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(Block_Von, X);
}

}  // namespace
