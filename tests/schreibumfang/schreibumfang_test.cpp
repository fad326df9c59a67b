// What a change of a record file puts on the disk: which bytes of the file
// it writes, how much it saves in the journal, and how often it flushes.
// This program's writes and flushes are counted (gemeinsam/schreibzaehler.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/schreibzaehler.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "store/satzdatei.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

constexpr int64_t Alte_anzahl = 1000;

struct Umfangsfall {
  std::string name;  // the W line that makes such a change
  std::vector<Satzaenderung> aenderungen;
  // The records of the new file that are written, each once, and nothing else.
  std::vector<std::pair<int64_t, int64_t>> geschrieben;  // [von, bis)
  // How many old records the journal may hold.
  int64_t im_journal;
};

void PrintTo(const Umfangsfall& f, std::ostream* aus) { *aus << f.name; }

std::vector<Umfangsfall> Umfangsfaelle() {
  return {
      {"1020 in the middle", {{500, 1, {"ersetzt"}}}, {{500, 501}}, 1},
      {"1020 at 1", {{0, 1, {"ersetzt"}}}, {{0, 1}}, 1},
      {"1020 at the end", {{999, 1, {"ersetzt"}}}, {{999, 1000}}, 1},
      {"1050 with as many lines", {{10, 3, {"a", "b", "c"}}}, {{10, 13}}, 3},
      // Two stretches apart: the journal holds the records between them too.
      {"two records apart", {{5, 1, {"a"}}, {900, 1, {"b"}}}, {{5, 6}, {900, 901}}, 896},
      // A line in and one out further on: the records between move by one.
      {"one in and one out", {{100, 0, {"dazu"}}, {200, 1, {}}}, {{100, 201}}, 101},
      {"1025", {{1000, 0, {"angehaengt"}}}, {{1000, 1001}}, 0},
      {"1010 at 1", {{0, 0, {"eingefuegt"}}}, {{0, 1001}}, 1000},
      {"1030 at 1", {{0, 1, {}}}, {{0, 999}}, 1000},
      {"1030 at the end", {{999, 1, {}}}, {}, 1},
  };
}

// The lines after the changes, applied one by one from the last.
std::vector<std::string> Erwartet(std::vector<std::string> zeilen,
                                  const std::vector<Satzaenderung>& aenderungen) {
  for (auto a = aenderungen.rbegin(); a != aenderungen.rend(); ++a) {
    zeilen.erase(zeilen.begin() + a->von, zeilen.begin() + a->von + a->entfernen);
    zeilen.insert(zeilen.begin() + a->von, a->neu.begin(), a->neu.end());
  }
  return zeilen;
}

class Schreibumfang : public ::testing::TestWithParam<Umfangsfall> {
 protected:
  void SetUp() override {
    ordner = test::Neuer_Ordner("orvek_umfang");
    datei = ordner / "D.WBP";
    for (int64_t i = 0; i < Alte_anzahl; ++i) zeilen.push_back("K " + std::to_string(i));
    test::Datei_schreiben(datei.string(), zeilen);
  }
  void TearDown() override { fs::remove_all(ordner); }

  fs::path ordner, datei;
  std::vector<std::string> zeilen;
};

// A change writes into the file only the records it changes or moves, and
// saves in the journal only what it overwrites or cuts; it puts the journal,
// the folder and the file on the disk once each.
TEST_P(Schreibumfang, AChangeWritesWhatItChangesAndFlushesThreeTimesAtMost) {
  const Umfangsfall& f = GetParam();
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(datei.string(), Satzdatei::Modus::Lesen_Schreiben), 0);
  const std::string ordnername = fs::canonical(ordner).string();
  std::vector<test::Schreibvorgang> vorgaenge;
  long sicherungen = 0;
  {
    test::Schreibprotokoll protokoll(ordnername);
    const long vorher = test::Sicherungen;
    ASSERT_EQ(Saetze_aendern(d, f.aenderungen), 0);
    sicherungen = test::Sicherungen - vorher;
    vorgaenge = protokoll.vorgaenge();
  }
  ASSERT_EQ(d.schliessen(), 0);

  std::vector<std::string> jetzt;
  {
    Satzdatei l;
    ASSERT_EQ(l.oeffnen(datei.string(), Satzdatei::Modus::Lesen), 0);
    std::string_view s;
    for (Satzleser leser(l, 0, l.anzahl_pruefen()); leser.naechster(s);) jetzt.emplace_back(s);
  }
  EXPECT_EQ(jetzt, Erwartet(zeilen, f.aenderungen));
  EXPECT_EQ(test::Eintragsnamen(ordner), std::set<std::string>{"D.WBP"});
  EXPECT_LE(sicherungen, 3);

  // Each byte of the file written at most once, all of them inside the
  // records named.
  const std::string dateiname = ordnername + "/D.WBP";
  std::vector<std::pair<uint64_t, uint64_t>> in_der_datei;
  uint64_t journal = 0;
  for (const test::Schreibvorgang& v : vorgaenge) {
    if (v.datei == dateiname)
      in_der_datei.emplace_back(v.ab, v.ab + v.laenge);
    else
      journal += v.laenge;
  }
  std::sort(in_der_datei.begin(), in_der_datei.end());
  std::vector<std::pair<uint64_t, uint64_t>> vereint;
  uint64_t doppelt = 0;
  for (const auto& [von, bis] : in_der_datei) {
    if (!vereint.empty() && von < vereint.back().second)
      doppelt += std::min(bis, vereint.back().second) - von;
    if (!vereint.empty() && von <= vereint.back().second)
      vereint.back().second = std::max(vereint.back().second, bis);
    else
      vereint.emplace_back(von, bis);
  }
  std::vector<std::pair<uint64_t, uint64_t>> soll;
  for (const auto& [von, bis] : f.geschrieben)
    soll.emplace_back(static_cast<uint64_t>(von) * Satzgroesse,
                      static_cast<uint64_t>(bis) * Satzgroesse);
  EXPECT_EQ(vereint, soll);
  EXPECT_EQ(doppelt, 0u);
  // The old records, and a head for the journal and for each range saved.
  EXPECT_LE(journal, static_cast<uint64_t>(f.im_journal) * Satzgroesse + 512)
      << (journal / Satzgroesse) << " records' worth";
}

INSTANTIATE_TEST_SUITE_P(Saetze_aendern, Schreibumfang, ::testing::ValuesIn(Umfangsfaelle()),
                         [](const ::testing::TestParamInfo<Umfangsfall>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
