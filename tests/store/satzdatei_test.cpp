/*
 * Tests the record file layer: records round-trip through 84-byte slots on disk, malformed files
 * are read as far as whole records go, and missing, protected or device paths give distinct error
 * codes. Insertion and overlapping moves are checked against a plain vector of expected records,
 * including files large enough that a move spans more than one block. Two ways of failing writes
 * show that a failed insert or write leaves the file as it was: a file size limit set by
 * `test::Im_Kind_mit_Dateigrenze`, and the `pwrite` replacement below, counted down through
 * `Schreibfehler_bei`. Each test works in a fresh folder that TearDown removes.
 */
#include "store/satzdatei.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gemeinsam/dateien.h"
#include "gemeinsam/dateigrenze.h"

using namespace orvek;
namespace fs = std::filesystem;

// A failing disk for the record layer: when set to k > 0, the k-th write
// from now fails with EIO and writes nothing; every other write goes
// through.
static int Schreibfehler_bei = 0;

// With C linkage this definition takes the place of the library's pwrite; the real function is
// looked up once through RTLD_NEXT, and every call not chosen to fail goes straight to it.
extern "C" ssize_t pwrite(int fd, const void* puffer, size_t n, off_t stelle) {
  using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
  static const auto echt = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
  // Counts down only while positive: with 3, two writes pass, the third fails and leaves the
  // counter at 0, so later writes all pass again.
  if (Schreibfehler_bei > 0 && --Schreibfehler_bei == 0) {
    errno = EIO;
    return -1;
  }
  return echt(fd, puffer, n, stelle);
}

namespace {
class Satzdatei_Test : public ::testing::Test {
 protected:
  void SetUp() override { ordner = test::Neuer_Ordner("orvek_satz"); }
  void TearDown() override {
    // Gives the owner full rights on the folder first, so that its mode does not stop the removal.
    fs::permissions(ordner, fs::perms::owner_all);
    fs::remove_all(ordner);
  }
  std::string pfad(const char* name) { return (ordner / name).string(); }
  fs::path ordner;
};

}  // namespace

TEST_F(Satzdatei_Test, Rundreise_von_Saetzen) {
  Satzdatei d;
  ASSERT_EQ(d.erstellen(pfad("a.wbp")), 0);
  const std::string zeilen[] = {
      "", "K" + std::string(82, ' '), "R \xAB\xBB\xDC\xD6\xC4", std::string(83, 'x'),
  };
  // Covers an empty record, bytes above 0x7F, and exactly 83 characters, the longest text a record
  // keeps.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(d.schreiben(i, zeilen[i]), 0);
  // Too long: cut to 83; beyond the end + 1: refused.
  ASSERT_EQ(d.schreiben(4, std::string(90, 'y')), 0);
  // The file holds records 0..4, so 5 would append; 6 would leave a gap and is refused.
  EXPECT_EQ(d.schreiben(6, "x"), EA_UNGUELTIG);
  int64_t n = 0;
  ASSERT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(n, 5);
  // 84 bytes per record on disk: 5 records make 420.
  EXPECT_EQ(fs::file_size(pfad("a.wbp")), 5u * 84u);
  for (int i = 0; i < 4; ++i) {
    std::string z;
    ASSERT_EQ(d.lesen(i, z), 0);
    EXPECT_EQ(z, zeilen[i]);
  }
  std::string z;
  ASSERT_EQ(d.lesen(4, z), 0);
  EXPECT_EQ(z, std::string(83, 'y'));
  // A failed read also leaves the target string empty.
  EXPECT_EQ(d.lesen(5, z), EA_LESEFEHLER);
  EXPECT_EQ(z, "");
  ASSERT_EQ(d.kuerzen(2), 0);
  ASSERT_EQ(d.anzahl(n), 0);
  EXPECT_EQ(n, 2);
  ASSERT_EQ(d.schliessen(), 0);
  EXPECT_EQ(d.schliessen(), EA_NICHT_OFFEN);
}

TEST_F(Satzdatei_Test, Unsaubere_Dateien) {
  // Junk after the text, a length byte above 83, a partial last record.
  std::string satz1(84, '\x55');
  // The first byte is the text length, so only "ABC" is read and the 0x55 filler behind it is
  // ignored.
  satz1[0] = 3;
  satz1.replace(1, 3, "ABC");
  std::string satz2(84, 'Z');
  // A length above 83 gives the whole 83-byte text.
  satz2[0] = static_cast<char>(200);
  test::Bytes_schreiben(pfad("b.wbp"), satz1 + satz2 + "rest");
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(pfad("b.wbp"), Satzdatei::Modus::Lesen), 0);
  // 2 × 84 + 4 = 172 bytes: the trailing 4 bytes are no whole record, so they are not counted.
  EXPECT_EQ(d.anzahl_pruefen(), 2);
  EXPECT_EQ(d.lesen_pruefen(0), "ABC");
  EXPECT_EQ(d.lesen_pruefen(1), std::string(83, 'Z'));
  EXPECT_THROW(d.lesen_pruefen(2), Ein_Ausgabe_Fehler);
  // Read-only: nothing is written.
  EXPECT_EQ(d.schreiben(0, "X"), EA_NICHT_ZUM_SCHREIBEN);
  EXPECT_EQ(d.kuerzen(0), EA_NICHT_ZUM_SCHREIBEN);
  EXPECT_EQ(fs::file_size(pfad("b.wbp")), 172u);
}

TEST_F(Satzdatei_Test, Fehlende_und_geschuetzte_Dateien) {
  Satzdatei d;
  EXPECT_EQ(d.oeffnen(pfad("fehlt.wbp"), Satzdatei::Modus::Lesen), EA_DATEI_FEHLT);
  EXPECT_FALSE(d.offen());
  EXPECT_EQ(d.oeffnen(pfad("nix/fehlt.wbp"), Satzdatei::Modus::Lesen), EA_DATEI_FEHLT);
  EXPECT_EQ(d.erstellen(pfad("nix/neu.wbp")), EA_DATEI_FEHLT);
  EXPECT_EQ(d.oeffnen(ordner.string(), Satzdatei::Modus::Lesen), EA_ZUGRIFF_VERWEIGERT);
  int64_t n = 5;
  EXPECT_EQ(d.anzahl(n), EA_NICHT_OFFEN);
  // anzahl sets the count to 0 even when it fails.
  EXPECT_EQ(n, 0);
  EXPECT_THROW(d.anzahl_pruefen(), Ein_Ausgabe_Fehler);
  if (::geteuid() != 0) {  // root ignores permission bits
    test::Bytes_schreiben(pfad("schutz.wbp"), std::string(84, '\0'));
    fs::permissions(pfad("schutz.wbp"), fs::perms::owner_read);
    EXPECT_EQ(d.oeffnen(pfad("schutz.wbp"), Satzdatei::Modus::Lesen_Schreiben),
              EA_ZUGRIFF_VERWEIGERT);
  }
}

TEST_F(Satzdatei_Test, Volle_Platte_hinterlaesst_keinen_halben_Satz) {
  {
    Satzdatei d;
    ASSERT_EQ(d.erstellen(pfad("voll.wbp")), 0);
    ASSERT_EQ(d.schreiben(0, "K eins"), 0);
  }
  // The disk is full 16 bytes into the second record.
  const int r = test::Im_Kind_mit_Dateigrenze(Satzgroesse + 16, [&] {
    Satzdatei d;
    if (d.oeffnen(pfad("voll.wbp"), Satzdatei::Modus::Lesen_Schreiben) != 0) return 1;
    return d.schreiben(1, "K zwei") == EA_SCHREIBFEHLER ? 0 : 2;
  });
  EXPECT_EQ(r, 0);
  // The cut-off write must leave no partial record: the file stays exactly one record long.
  EXPECT_EQ(fs::file_size(pfad("voll.wbp")), static_cast<uintmax_t>(Satzgroesse));
  // A device is no record file, also one that takes every open.
  if (fs::exists("/dev/full")) {
    Satzdatei d;
    EXPECT_EQ(d.oeffnen("/dev/full", Satzdatei::Modus::Lesen_Schreiben), EA_ZUGRIFF_VERWEIGERT);
    EXPECT_EQ(d.oeffnen("/dev/full", Satzdatei::Modus::Lesen), EA_ZUGRIFF_VERWEIGERT);
  }
}

namespace {

// Reads every record in order; failures are reported through EXPECT without stopping the test.
std::vector<std::string> Alle(const Satzdatei& d) {
  int64_t n = 0;
  EXPECT_EQ(d.anzahl(n), 0);
  std::vector<std::string> z(static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) EXPECT_EQ(d.lesen(i, z[static_cast<size_t>(i)]), 0);
  return z;
}

// Builds "K von" up to "K bis"; with bis below von it is empty, as Nummern(0, -1) for a file
// without records.
std::vector<std::string> Nummern(int von, int bis) {
  std::vector<std::string> z;
  for (int i = von; i <= bis; ++i) z.push_back("K " + std::to_string(i));
  return z;
}

}  // namespace

TEST_F(Satzdatei_Test, Einfuegen_am_Anfang_in_der_Mitte_am_Ende_und_in_leere_Datei) {
  struct Fall {
    int zeilen, nr;
  } faelle[] = {{5, 0}, {5, 2}, {5, 4}, {5, 5}, {0, 0}, {1, 0}, {9000, 1}};
  for (const auto& f : faelle) {
    Satzdatei d;
    ASSERT_EQ(d.erstellen(pfad("e.wbp")), 0);
    std::vector<std::string> erwartet = Nummern(0, f.zeilen - 1);
    for (int i = 0; i < f.zeilen; ++i) ASSERT_EQ(d.schreiben(i, erwartet[static_cast<size_t>(i)]), 0);
    ASSERT_EQ(d.einfuegen(f.nr, "K neu"), 0) << f.zeilen << " " << f.nr;
    erwartet.insert(erwartet.begin() + f.nr, "K neu");
    EXPECT_EQ(Alle(d), erwartet) << f.zeilen << " " << f.nr;
    // After the insert the file holds zeilen + 1 records, so zeilen + 2 lies one past the append
    // position.
    EXPECT_EQ(d.einfuegen(f.zeilen + 2, "K"), EA_UNGUELTIG);
  }
}

TEST_F(Satzdatei_Test, Verschieben_ueberlappend_in_beide_Richtungen_ueber_Blockgrenzen) {
  // More records than one block moves at a time, overlapping source and target.
  struct Fall {
    int64_t von, anzahl, ziel;
  } faelle[] = {{0, 9000, 3}, {3, 9000, 0}, {100, 5000, 4000}, {4000, 5000, 100}, {7, 1, 7}};
  for (const auto& f : faelle) {
    Satzdatei d;
    ASSERT_EQ(d.erstellen(pfad("v.wbp")), 0);
    std::vector<std::string> z = Nummern(0, 9009);
    for (size_t i = 0; i < z.size(); ++i) ASSERT_EQ(d.schreiben(static_cast<int64_t>(i), z[i]), 0);
    ASSERT_EQ(d.verschieben(f.von, f.anzahl, f.ziel), 0);
    std::vector<std::string> erwartet = z;
    for (int64_t i = 0; i < f.anzahl; ++i)
      erwartet[static_cast<size_t>(f.ziel + i)] = z[static_cast<size_t>(f.von + i)];
    EXPECT_EQ(Alle(d), erwartet) << f.von << " " << f.anzahl << " " << f.ziel;
  }
  Satzdatei d;
  ASSERT_EQ(d.erstellen(pfad("w.wbp")), 0);
  ASSERT_EQ(d.schreiben(0, "K"), 0);
  // With one record, target 1 would need a record past the end.
  EXPECT_EQ(d.verschieben(0, 1, 1), EA_UNGUELTIG);  // the file never grows
}

TEST_F(Satzdatei_Test, Einfuegen_in_volle_Platte_laesst_die_Datei_wie_sie_war) {
  const std::string p = pfad("voll.wbp");
  {
    Satzdatei d;
    ASSERT_EQ(d.erstellen(p), 0);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(d.schreiben(i, "K " + std::to_string(i)), 0);
  }
  const auto vorher = [&] {
    Satzdatei d;
    EXPECT_EQ(d.oeffnen(p, Satzdatei::Modus::Lesen), 0);
    return Alle(d);
  }();
  // 48 records are 4032 bytes: the file cannot grow by a whole record.
  const int status = test::Im_Kind_mit_Dateigrenze(4096, [&] {
    Satzdatei d;
    if (d.oeffnen(p, Satzdatei::Modus::Lesen_Schreiben) != 0) return 10;
    return d.einfuegen(3, "K neu") == EA_SCHREIBFEHLER ? 0 : 11;
  });
  EXPECT_EQ(status, 0);
  Satzdatei d;
  ASSERT_EQ(d.oeffnen(p, Satzdatei::Modus::Lesen), 0);
  EXPECT_EQ(Alle(d), vorher);
  EXPECT_EQ(fs::file_size(p), 48u * Satzgroesse);
}

TEST_F(Satzdatei_Test, Einfuegen_mit_fehlschlagendem_Schreiben_laesst_die_Datei_wie_sie_war) {
  // Which write fails: the growth, the move up (in one or more blocks), the
  // new record, or a write on the way back.
  struct Fall {
    int zeilen, nr, fehler_bei;
  } faelle[] = {{5, 2, 1}, {5, 2, 2}, {5, 2, 3}, {5, 0, 3}, {5, 4, 2},
                {9000, 1, 3}, {9000, 1, 4}, {9000, 1, 5}};
  for (const auto& f : faelle) {
    Satzdatei d;
    ASSERT_EQ(d.erstellen(pfad("f.wbp")), 0);
    const std::vector<std::string> vorher = Nummern(0, f.zeilen - 1);
    // All records are written before the countdown is set, so only the insert's own writes are
    // counted.
    ASSERT_EQ(d.anhaengen(vorher), 0);
    Schreibfehler_bei = f.fehler_bei;
    const int r = d.einfuegen(f.nr, "K neu");
    // A count left over means the insert made fewer writes than fehler_bei, so the chosen failure
    // never happened and the case would prove nothing.
    const int uebrig = Schreibfehler_bei;
    Schreibfehler_bei = 0;
    ASSERT_EQ(uebrig, 0) << "the failing write was not reached: " << f.zeilen << " " << f.nr;
    EXPECT_NE(r, EA_OK) << f.zeilen << " " << f.nr << " " << f.fehler_bei;
    EXPECT_EQ(Alle(d), vorher) << f.zeilen << " " << f.nr << " " << f.fehler_bei;
  }
}

TEST(Endungen, WBP_und_WBB_ohne_Gross_Klein) {
  EXPECT_TRUE(Ist_WBP("a.WBP"));
  EXPECT_TRUE(Ist_WBP("/x/y.wbp"));
  EXPECT_TRUE(Ist_WBP("y.Wbp"));
  EXPECT_FALSE(Ist_WBP("y.wbb"));
  EXPECT_FALSE(Ist_WBP("wbp"));
  EXPECT_TRUE(Ist_WBB("run.wBb"));
  EXPECT_FALSE(Ist_WBB("run.wbbx"));
  // Only the file name's own extension counts.
  EXPECT_FALSE(Ist_WBP("/daten.wbp/liste"));
  // Only the last path component counts, and a name that is nothing but the extension does not
  // match.
  EXPECT_FALSE(Ist_WBP("/daten/.wbp"));
}
