#pragma once
// The name index of the variable store: for every 30-column name the array
// indices whose record begins with it, kept current by every write into
// Wissensbasis_Feld. Records up to a floor (the loaded program lines) are
// not indexed and are scanned when a lookup reaches down to them.
//
// A flat table with open addressing holds one slot per name: the name's hash
// and its newest record. The older records of the same name hang below it,
// chained through arrays indexed by record number, so that a lookup costs a
// slot, a comparison with the record it names and, only where newer entries
// lie above the stack's top, a step down the chain.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "store/grosse_seiten.h"
#include "store/satzfeld.h"

namespace orvek {

// The hash of a 30-column name (z holds 30 characters), as the index keeps
// it in its slots.
uint32_t Namensstreuung(const char* z);

class Namensindex : public Satzfeld::Beobachter {
 public:
  static constexpr size_t Breite = 30;

  // Records at indices up to `sockel` are left to the scan (set by the loader
  // before it fills the array); those above it in `feld` are indexed.
  void Sockel_setzen(const Satzfeld& feld, int sockel);

  // Highest index in unten..oben of `feld` whose columns 1-30 equal `name`
  // (exactly 30 characters), or -1.
  int Finden(const Satzfeld& feld, std::string_view name, int unten, int oben) const;
  // Highest index in unten..oben whose columns 1-30 equal `name` and columns
  // 32-61 equal `wert` (both exactly 30 characters), or -1. Kept for one
  // name at a time (the goal's): asking for another name rebuilds it.
  int Wert_finden(const Satzfeld& feld, std::string_view name, std::string_view wert, int unten,
                  int oben);
  // The same by scanning, from oben down.
  static int Durchsuchen(const Satzfeld& feld, std::string_view name, size_t breite, int unten,
                         int oben);

  // Columns 1..breite of a record (blanks past its end) equal `name`.
  static bool Passt(std::string_view satz, std::string_view name, size_t breite);

  // Every index in unten..oben of `feld` whose columns 1-30 equal `name`
  // (exactly 30 characters), from the lowest up.
  std::vector<int> Alle_finden(const Satzfeld& feld, std::string_view name, int unten,
                               int oben) const;

  // Room for `namen` more names, made at once rather than growing as they
  // come; changes no lookup.
  void Vorsehen(size_t namen) { namen_.vorsehen(namen_.anzahl() + namen); }

  // Brings the slot where a lookup of the 30 columns at `name` will start
  // toward the cache, so that fetching it overlaps other work; changes
  // nothing.
  void Vormerken(const char* name) const { namen_.vormerken(Namensstreuung(name)); }

  void Feld_neu() override;
  void Satz_geschrieben(const Satzfeld& feld, size_t i, std::string_view alt,
                        std::string_view neu) override;

 private:
  // 30 columns of a record from column `ab` + 1 on, blanks past its end.
  struct Schluessel {
    char z[Breite];
    Schluessel() { std::memset(z, ' ', Breite); }
    Schluessel(std::string_view satz, size_t ab);
    // `genau` has exactly 30 characters.
    explicit Schluessel(std::string_view genau) { std::memcpy(z, genau.data(), Breite); }
    bool operator==(const Schluessel& o) const { return std::memcmp(z, o.z, Breite) == 0; }
    bool leer() const;
    uint32_t streuung() const;
    // Columns ab + 1 .. ab + 30 of `satz` (blanks past its end) are this key.
    bool in(std::string_view satz, size_t ab) const;
  };

  // Record indices by a 30-column key (the name, or the value columns):
  // one slot per key, its records chained from the newest down.
  class Tabelle {
   public:
    explicit Tabelle(size_t ab) : ab_(ab) {}
    void leeren();
    void vorsehen(size_t schluessel);
    bool leer() const { return belegt_ == 0; }
    size_t anzahl() const { return belegt_; }
    void vormerken(uint32_t h) const {
      if (!slots_.empty()) __builtin_prefetch(&slots_[h & (slots_.size() - 1)]);
    }
    // Record i (whose key is k) joins or leaves its key's chain. The other
    // records in the table must hold their keys in `feld`.
    void eintragen(const Satzfeld& feld, const Schluessel& k, int i);
    void austragen(const Satzfeld& feld, const Schluessel& k, int i);
    // Newest record of k in the table, or -1.
    int neuester(const Satzfeld& feld, const Schluessel& k) const;
    int aelter(int i) const { return aelter_[static_cast<size_t>(i)]; }
    // Highest record of k at or below `oben`, or -1.
    int hoechster_bis(const Satzfeld& feld, const Schluessel& k, int oben) const;

   private:
    struct Slot {
      uint32_t streuung;
      int32_t neuester;  // -1: free
    };
    // The key's slot, or the free slot where it would go.
    size_t suchen(const Satzfeld& feld, const Schluessel& k, uint32_t h) const;
    void neu_verteilen(size_t plaetze);
    void ketten_fuer(size_t i, size_t feldgroesse);
    void slot_loeschen(size_t s);

    size_t ab_;
    std::vector<Slot, Grosse_Seiten<Slot>> slots_;
    size_t belegt_ = 0;
    // Per record: the next older and the next newer record of its key (-1
    // none). Valid only for records in the table.
    std::unique_ptr<int32_t[]> aelter_, juenger_;
    size_t kettenlaenge_ = 0;
  };

  Tabelle namen_{0};
  int sockel_ = -1;
  int hoechster_ = -1;  // highest index indexed since the last reset
  // The entries of one name by value (columns 32-61), for Wert_finden.
  bool werte_aktiv_ = false;
  Schluessel werte_name_;
  Tabelle werte_{31};
};


// The index attached to Wissensbasis_Feld.
Namensindex& Namensindex_der_Wissensbasis();

}  // namespace orvek
