#pragma once
// A compact array of line records: one allocation, 84 bytes per record
// (length byte + 83 characters), no heap string per record.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <memory>
#include <string>
#include <string_view>

#include "store/satzdatei.h"
#include "store/text.h"

namespace orvek {

class Satzfeld {
 public:
  // Told of every change, so that an index over the records stays current.
  class Beobachter {
   public:
    virtual ~Beobachter() = default;
    // The array was allocated anew or released: every record is empty.
    virtual void Feld_neu() = 0;
    // Record i of `feld` changes from `alt` to `neu` (called before the
    // write, so that record i still holds `alt`).
    virtual void Satz_geschrieben(const Satzfeld& feld, size_t i, std::string_view alt,
                                  std::string_view neu) = 0;
  };
  void beobachten(Beobachter* b) { beobachter_ = b; }

  Satzfeld() = default;
  // A move hands over the records; each array keeps its own observer, and
  // both observers hear of the change.
  Satzfeld(Satzfeld&& o) noexcept { *this = std::move(o); }
  Satzfeld& operator=(Satzfeld&& o) noexcept {
    if (this == &o) return *this;
    daten_ = std::move(o.daten_);
    groesse_ = o.groesse_;
    o.groesse_ = 0;
    if (o.beobachter_) o.beobachter_->Feld_neu();
    if (beobachter_) {
      beobachter_->Feld_neu();
      for (size_t i = 0; i < groesse_; ++i)
        if (!(*this)[i].empty()) beobachter_->Satz_geschrieben(*this, i, {}, (*this)[i]);
    }
    return *this;
  }

  // (Re)allocates n empty records. A large array's memory comes zeroed
  // from the system page by page as it is first touched, so an array that
  // holds a small knowledge base costs next to nothing.
  void anlegen(size_t n) {
    daten_.reset();
    daten_ = Speicher(n * Satzgroesse);
    groesse_ = n;
    if (beobachter_) beobachter_->Feld_neu();
  }
  void freigeben() {
    daten_.reset();
    groesse_ = 0;
    if (beobachter_) beobachter_->Feld_neu();
  }
  size_t size() const { return groesse_; }
  bool empty() const { return groesse_ == 0; }

  // The record's text; valid until the record is written again. An index
  // outside the array reads as an empty line.
  std::string_view operator[](size_t i) const {
    if (i >= groesse_) return {};
    const char* s = daten_.get() + i * Satzgroesse;
    return {s + 1, static_cast<size_t>(static_cast<unsigned char>(s[0]))};
  }
  std::string_view operator[](int i) const {
    return i < 0 ? std::string_view() : (*this)[static_cast<size_t>(i)];
  }
  std::string zeile(int i) const { return std::string((*this)[i]); }

  // Records i.. in their file form (84 bytes each, the length byte first),
  // for loading them in one read. The observer is not told: only for
  // records it leaves to the scan. Length bytes above 83 are the caller's
  // to cut.
  char* roh(size_t i) { return daten_.get() + i * Satzgroesse; }
  // The first `anzahl` records are about to be written whole (a file read
  // in): large pages for them, where the system has them, cost fewer
  // faults than the small pages that the rest of the array grows into.
  void ganz_zu_schreiben(size_t anzahl) { daten_.ganz_zu_schreiben(std::min(anzahl, groesse_) * Satzgroesse); }

  // Writes record i, cut to 83 characters; false when i lies outside.
  bool setzen(size_t i, std::string_view s) {
    if (i >= groesse_) return false;
    char* z = daten_.get() + i * Satzgroesse;
    size_t l = s.size() < static_cast<size_t>(Satzlaenge) ? s.size() : Satzlaenge;
    if (beobachter_) beobachter_->Satz_geschrieben(*this, i, (*this)[i], s.substr(0, l));
    // s may point into this very record.
    std::memmove(z + 1, s.data(), l);
    z[0] = static_cast<char>(l);
    return true;
  }

 private:
  // Zeroed memory of a fixed size: mapped from the system when large.
  class Speicher {
   public:
    Speicher() = default;
    explicit Speicher(size_t bytes);
    Speicher(Speicher&& o) noexcept { *this = std::move(o); }
    Speicher& operator=(Speicher&& o) noexcept {
      if (this != &o) {
        reset();
        std::swap(p_, o.p_);
        std::swap(bytes_, o.bytes_);
        std::swap(gemappt_, o.gemappt_);
      }
      return *this;
    }
    ~Speicher() { reset(); }
    void reset();
    char* get() const { return p_; }
    void ganz_zu_schreiben(size_t bytes);

   private:
    char* p_ = nullptr;
    size_t bytes_ = 0;
    bool gemappt_ = false;
  };
  Speicher daten_;
  size_t groesse_ = 0;
  Beobachter* beobachter_ = nullptr;
};

}  // namespace orvek
