#include "store/namensindex.h"

#include <algorithm>
#include <cstring>

namespace orvek {

namespace {

uint64_t Wort(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

bool Namensindex::Passt(std::string_view satz, std::string_view name, size_t breite) {
  if (name.size() < breite) return false;
  if (breite == Breite && satz.size() >= breite) {
    uint64_t d = 0;
    for (size_t ab : {0, 8, 16, 22}) d |= Wort(satz.data() + ab) ^ Wort(name.data() + ab);
    return d == 0;
  }
  if (satz.size() >= breite) return std::memcmp(satz.data(), name.data(), breite) == 0;
  if (std::memcmp(satz.data(), name.data(), satz.size()) != 0) return false;
  for (size_t k = satz.size(); k < breite; ++k)
    if (name[k] != ' ') return false;
  return true;
}

Namensindex& Namensindex_der_Wissensbasis() {
  static Namensindex index;
  return index;
}

void Namensindex::Sockel_setzen(const Satzfeld& feld, int sockel) {
  if (sockel < sockel_) {
    // Records that were left to the scan join the index.
    const int alt = std::min<int64_t>(sockel_, static_cast<int64_t>(feld.size()) - 1);
    sockel_ = sockel;
    for (int i = std::max(sockel + 1, 0); i <= alt; ++i)
      Satz_geschrieben(static_cast<size_t>(i), std::string_view(), feld[i]);
    return;
  }
  sockel_ = sockel;
  werte_.clear();
  werte_aktiv_ = false;
  // A large program is likely to use many names: room for them at once
  // rather than rehashing as they come.
  stellen_.reserve(static_cast<size_t>(std::min(std::max(sockel, 0), 1 << 20) / 2));
  for (auto it = stellen_.begin(); it != stellen_.end();) {
    auto& v = it->second;
    v.erase(v.begin(), std::upper_bound(v.begin(), v.end(), sockel));
    it = v.empty() ? stellen_.erase(it) : std::next(it);
  }
}

void Namensindex::Feld_neu() {
  stellen_.clear();
  sockel_ = -1;
  werte_.clear();
  werte_aktiv_ = false;
}

Namensindex::Schluessel Namensindex::Schluessel_aus(std::string_view satz) {
  Schluessel s;
  s.fill(' ');
  if (!satz.empty()) std::memcpy(s.data(), satz.data(), std::min(satz.size(), Breite));
  return s;
}

bool Namensindex::Leer(const Schluessel& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

void Namensindex::Satz_geschrieben(size_t i, std::string_view alt, std::string_view neu) {
  if (static_cast<int64_t>(i) <= sockel_) return;
  const int index = static_cast<int>(i);
  const Schluessel a = Schluessel_aus(alt), n = Schluessel_aus(neu);
  if (werte_aktiv_) {
    if (a == werte_name_) Wert_austragen(alt, index);
    if (n == werte_name_) Wert_eintragen(neu, index);
  }
  if (a == n) return;
  // Blank names are never indexed: a never written record is blank too.
  if (!Leer(a)) {
    auto it = stellen_.find(a);
    if (it != stellen_.end()) {
      auto& v = it->second;
      auto p = std::lower_bound(v.begin(), v.end(), index);
      if (p != v.end() && *p == index) v.erase(p);
      if (v.empty()) stellen_.erase(it);
    }
  }
  if (!Leer(n)) {
    auto& v = stellen_[n];
    if (v.empty() || v.back() < index)
      v.push_back(index);
    else
      v.insert(std::lower_bound(v.begin(), v.end(), index), index);
  }
}

namespace {

// Columns 32-61 of a record, blanks past its end.
std::array<char, Namensindex::Breite> Wert_aus(std::string_view satz) {
  std::array<char, Namensindex::Breite> w;
  w.fill(' ');
  if (satz.size() > 31) std::memcpy(w.data(), satz.data() + 31, std::min<size_t>(satz.size() - 31, w.size()));
  return w;
}

}  // namespace

void Namensindex::Wert_eintragen(std::string_view satz, int index) {
  auto& v = werte_[Wert_aus(satz)];
  if (v.empty() || v.back() < index)
    v.push_back(index);
  else if (auto p = std::lower_bound(v.begin(), v.end(), index); p == v.end() || *p != index)
    v.insert(p, index);
}

void Namensindex::Wert_austragen(std::string_view satz, int index) {
  auto it = werte_.find(Wert_aus(satz));
  if (it == werte_.end()) return;
  auto& v = it->second;
  auto p = std::lower_bound(v.begin(), v.end(), index);
  if (p != v.end() && *p == index) v.erase(p);
  if (v.empty()) werte_.erase(it);
}

int Namensindex::Wert_finden(const Satzfeld& feld, std::string_view name, std::string_view wert,
                             int unten, int oben) {
  if (name.size() != Breite || wert.size() != Breite) return -1;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  if (oben < unten) return -1;
  const Schluessel s = Schluessel_aus(name);
  auto passt = [&](int i) { return Passt(feld[i], name, Breite) && Wert_aus(feld[i]) == Schluessel_aus(wert); };
  if (Leer(s)) {
    for (int i = oben; i >= unten; --i)
      if (passt(i)) return i;
    return -1;
  }
  if (!werte_aktiv_ || werte_name_ != s) {
    werte_.clear();
    werte_name_ = s;
    werte_aktiv_ = true;
    if (auto it = stellen_.find(s); it != stellen_.end())
      for (const int i : it->second) Wert_eintragen(feld[i], i);
  }
  if (oben > sockel_) {
    auto it = werte_.find(Schluessel_aus(wert));
    if (it != werte_.end()) {
      const auto& v = it->second;
      auto p = std::upper_bound(v.begin(), v.end(), oben);
      if (p != v.begin() && *std::prev(p) >= std::max(unten, sockel_ + 1)) return *std::prev(p);
    }
  }
  for (int i = std::min(oben, sockel_); i >= unten; --i)
    if (passt(i)) return i;
  return -1;
}

int Namensindex::Durchsuchen(const Satzfeld& feld, std::string_view name, size_t breite, int unten,
                             int oben) {
  if (name.size() < breite) return -1;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  for (int i = oben; i >= unten; --i)
    if (Passt(feld[i], name, breite)) return i;
  return -1;
}

int Namensindex::Finden(const Satzfeld& feld, std::string_view name, int unten, int oben) const {
  if (name.size() != Breite) return -1;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  if (oben < unten) return -1;
  const Schluessel s = Schluessel_aus(name);
  if (Leer(s)) return Durchsuchen(feld, name, Breite, unten, oben);
  if (oben > sockel_) {
    auto it = stellen_.find(s);
    if (it != stellen_.end()) {
      const auto& v = it->second;
      auto p = std::upper_bound(v.begin(), v.end(), oben);
      if (p != v.begin() && *std::prev(p) >= std::max(unten, sockel_ + 1)) return *std::prev(p);
    }
  }
  if (unten <= sockel_) return Durchsuchen(feld, name, Breite, unten, std::min(oben, sockel_));
  return -1;
}

}  // namespace orvek
