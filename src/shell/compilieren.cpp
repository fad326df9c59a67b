// The compile command: the open source (".WBP") becomes a run file (".WBB")
// of the same records, without the comment lines but the last, each with a
// random digit appended. The run file is built beside the old one and
// replaces it only once every record is on the disk; an abort leaves no run
// file, a failure leaves the old one as it was.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/dateien.h"
#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"

namespace orvek {

using namespace plattform;

namespace {

constexpr const char* Informationstitel = "Information";

// Records go to the run file in blocks of this many.
constexpr size_t Block_Saetze = 1024;

// The generator of the appended digits, seeded once per compile from the
// clock.
class Ziffern {
 public:
  Ziffern() {
    const Zeitpunkt z = uhr().Jetzt();
    std::seed_seq saat{static_cast<unsigned>(uhr().Ticks()),
                       static_cast<unsigned>(uhr().Ticks() >> 32),
                       static_cast<unsigned>(z.millisekunde + 1000 * (z.sekunde + 60 * z.minute)),
                       static_cast<unsigned>(z.stunde + 24 * (z.tag + 31 * z.monat)),
                       static_cast<unsigned>(z.jahr)};
    zufall_.seed(saat);
  }
  // The integer part of a number in [0, 1) times 10.
  char naechste() {
    const double x = static_cast<double>(zufall_() >> 11) * 0x1.0p-53;
    return static_cast<char>('0' + static_cast<int>(x * 10.0));
  }

 private:
  std::mt19937_64 zufall_;
};

// The open source, read in blocks of records. The command holds its read
// lock, so no other program changes it meanwhile; its length is read again
// with each block all the same.
class Quelle {
 public:
  // Makes record i available (and reads the length again) unless it is in
  // the block at hand; i may lie past the end.
  int laden(int64_t i) {
    if (i >= ab_ && i < ab_ + n_) return 0;
    if (int r = Programmdatei.anzahl(anzahl_)) return r;
    ab_ = i;
    n_ = std::max<int64_t>(0, std::min<int64_t>(Block_Saetze, anzahl_ - i));
    block_.resize(static_cast<size_t>(n_) * Satzgroesse);
    return n_ > 0 ? Programmdatei.lesen_roh(i, n_, block_.data()) : 0;
  }
  int64_t anzahl() const { return anzahl_; }
  std::string satz(int64_t i) const {
    return Satz_dekodieren(block_.data() + static_cast<size_t>(i - ab_) * Satzgroesse);
  }

 private:
  std::vector<char> block_;
  int64_t ab_ = 0, n_ = 0, anzahl_ = 0;
};

// The run file, written in blocks of whole records.
class Laufdatei {
 public:
  int beginnen(const std::string& name) {
    puffer_.reserve(Block_Saetze * Satzgroesse);
    return datei_.beginnen(name);
  }
  int schreiben(const std::string& zeile) {
    char satz[Satzgroesse];
    Satz_kodieren(zeile, satz);
    puffer_.append(satz, Satzgroesse);
    return puffer_.size() >= Block_Saetze * Satzgroesse ? leeren() : 0;
  }
  int abschliessen() {
    if (int r = leeren()) {
      datei_.verwerfen();
      return r;
    }
    return datei_.abschliessen();
  }
  void verwerfen() { datei_.verwerfen(); }

 private:
  int leeren() {
    const int r = datei_.schreiben(puffer_.data(), puffer_.size());
    puffer_.clear();
    return r;
  }
  Ersatzdatei datei_;
  std::string puffer_;
};

}  // namespace

void Hauptfenster::CompilierenClick() {
  if (!offen_ || Modulart != 1 || !Programmdatei.offen()) return;
  if (dialoge().Meldung("Ihre Wissensbasis wird\r\n           compiliert.",
                        "Wissensbasis compilieren!", Fragebox) != ID_YES)
    return;
  Abbruch_gedrueckt = false;
  bool abgebrochen = false;

  WBB_Dateiname = WBB_Name_fuer(Dateiname);
  Laufdatei lauf;
  // A write-protected run file cannot be created anew; it is not replaced
  // behind its protection.
  int fehler =
      Schreibgeschuetzt(WBB_Dateiname) ? EA_ZUGRIFF_VERWEIGERT : lauf.beginnen(WBB_Dateiname);
  Ziffern ziffern;

  if (fehler == 0) {
    ansicht_.Fortschritt_zeigen();
    try {
      Dateisperre sperre(Programmdatei, Sperrart::Lesen);
      fehler = sperre.fehler();
      Quelle quelle;
      std::string zeile;
      for (int64_t i = 0; fehler == 0; ++i) {
        if ((fehler = quelle.laden(i)) != 0 || i > quelle.anzahl() - 1) break;
        nachrichten().Eine_verarbeiten();
        if (Abbruch_gedrueckt && !abgebrochen) {
          Signalton();
          abgebrochen = true;
          dialoge().Meldung("Compiliervorgang wurde abgebrochen", Informationstitel,
                            Infobox);
          // This pass is the last one.
          i = quelle.anzahl() - 1;
          if ((fehler = quelle.laden(i)) != 0) break;
        }
        zeile = quelle.satz(i);
        const bool letzte = i == quelle.anzahl() - 1;
        if (!zeile.empty() && zeile[0] == 'K' && !letzte) continue;
        zeile.push_back(ziffern.naechste());
        if (zeile.size() > static_cast<size_t>(Satzlaenge)) zeile.resize(Satzlaenge);
        if ((fehler = lauf.schreiben(zeile)) != 0) break;
      }
    } catch (...) {
      lauf.verwerfen();
      ansicht_.Fortschritt_schliessen();
      throw;
    }
    if (fehler == 0 && !abgebrochen) fehler = lauf.abschliessen();
    lauf.verwerfen();
    ansicht_.Fortschritt_schliessen();
  }

  if (abgebrochen) {
    // No run file remains, neither a new one nor the one compiled before.
    std::error_code f;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(WBB_Dateiname, f)))
      std::filesystem::remove(WBB_Dateiname, f);
    Signalton();
    dialoge().Meldung("Die Compilierung Ihrer Wissens-\r\n     basis wurde unterbrochen.",
                      Informationstitel, Infobox);
    return;
  }
  if (fehler != 0) {
    Signalton();
    Nachricht("Wissensbasis konnte nicht angelegt werden !");
    return;
  }
  dialoge().Meldung("Ihre Wissensbasis wurde\r\n   erfolgreich compiliert.", Informationstitel,
                    Infobox);
}

}  // namespace orvek
