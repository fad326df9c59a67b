#pragma once
// The name index of the variable store: for every 30-column name the array
// indices whose record begins with it, kept current by every write into
// Wissensbasis_Feld. Records up to a floor (the loaded program lines) are
// not indexed and are scanned when a lookup reaches down to them.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/satzfeld.h"

namespace orvek {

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

  void Feld_neu() override;
  void Satz_geschrieben(size_t i, std::string_view alt, std::string_view neu) override;

 private:
  using Schluessel = std::array<char, Breite>;
  struct Streuung {
    // The 30 bytes as four overlapping words, mixed.
    size_t operator()(const Schluessel& s) const noexcept {
      uint64_t h = 0x9E3779B97F4A7C15ull;
      for (size_t ab : {0, 8, 16, 22}) {
        uint64_t w;
        std::memcpy(&w, s.data() + ab, sizeof w);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
      }
      return static_cast<size_t>(h);
    }
  };
  static Schluessel Schluessel_aus(std::string_view satz);
  static bool Leer(const Schluessel& s);

  void Wert_eintragen(std::string_view satz, int index);
  void Wert_austragen(std::string_view satz, int index);

  std::unordered_map<Schluessel, std::vector<int>, Streuung> stellen_;  // rising
  int sockel_ = -1;
  // The entries of one name by value (columns 32-61), for Wert_finden.
  bool werte_aktiv_ = false;
  Schluessel werte_name_{};
  std::unordered_map<Schluessel, std::vector<int>, Streuung> werte_;  // rising
};

// The index attached to Wissensbasis_Feld.
Namensindex& Namensindex_der_Wissensbasis();

}  // namespace orvek
