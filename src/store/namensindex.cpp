/*
 * Keeps, for each 30-column name, the array records that begin with it, so that a lookup costs a
 * hash probe and a short chain walk rather than a scan. Satz_geschrieben, given a record's old and
 * new text, moves the record between key chains in namen_, and in werte_ for the one name
 * Wert_finden last asked about. Records at or below sockel_ are never indexed: each lookup answers
 * the part of its range above that floor from the chains and scans the part below. Sockel_setzen
 * and Feld_neu drop or rebuild the tables.
 */
#include "store/namensindex.h"

#include <algorithm>
#include <cstring>

namespace orvek {

namespace {

// Reads eight bytes at p with no alignment requirement; callers pass 30 readable bytes, and the
// offsets 0, 8, 16 and 22 overlap to cover bytes 0 to 29 exactly.
uint64_t Wort(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The fewest slots a table has; a power of two, as every slot count must be, since positions are
// masked with the count minus one.
constexpr size_t Kleinste_Tabelle = 16;

}  // namespace

bool Namensindex::Passt(std::string_view satz, std::string_view name, size_t breite) {
  if (name.size() < breite) return false;
  // Full-width fast path: the four overlapping words cover bytes 0-29, and any differing byte
  // leaves a bit set in d.
  if (breite == Breite && satz.size() >= breite) {
    uint64_t d = 0;
    for (size_t ab : {0, 8, 16, 22}) d |= Wort(satz.data() + ab) ^ Wort(name.data() + ab);
    return d == 0;
  }
  if (satz.size() >= breite) return std::memcmp(satz.data(), name.data(), breite) == 0;
  // The record ends before column breite, so its text must match and the name must be blank from
  // there on; e.g. record "ABC" matches "ABC  " at width 5.
  if (std::memcmp(satz.data(), name.data(), satz.size()) != 0) return false;
  for (size_t k = satz.size(); k < breite; ++k)
    if (name[k] != ' ') return false;
  return true;
}

Namensindex& Namensindex_der_Wissensbasis() {
  // Built on first call and shared by every caller.
  static Namensindex index;
  return index;
}

// ------------------------------------------------------------------ keys

Namensindex::Schluessel::Schluessel(std::string_view satz, size_t ab) {
  if (satz.size() >= ab + Breite) {
    std::memcpy(z, satz.data() + ab, Breite);
    return;
  }
  // Past the record's end the key is blank; e.g. a 40-character record read from ab 31 gives 9
  // characters and 21 blanks.
  std::memset(z, ' ', Breite);
  if (satz.size() > ab) std::memcpy(z, satz.data() + ab, satz.size() - ab);
}

bool Namensindex::Schluessel::leer() const {
  return std::all_of(z, z + Breite, [](char c) { return c == ' '; });
}

uint32_t Namensstreuung(const char* z) {
  // The 30 bytes as four overlapping words, mixed.
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (size_t ab : {0, 8, 16, 22}) {
    h = (h ^ Wort(z + ab)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  // Folds the 64-bit state to the 32 bits a slot stores.
  return static_cast<uint32_t>(h ^ (h >> 32));
}

uint32_t Namensindex::Schluessel::streuung() const { return Namensstreuung(z); }

bool Namensindex::Schluessel::in(std::string_view satz, size_t ab) const {
  if (satz.size() >= ab + Breite)
    return Passt(satz.substr(ab), std::string_view(z, Breite), Breite);
  // da is how many key columns the record really has; when it ends before column ab + 1 it is
  // zero, and only a blank key matches.
  const size_t da = satz.size() > ab ? satz.size() - ab : 0;
  if (da > 0 && std::memcmp(satz.data() + ab, z, da) != 0) return false;
  return std::all_of(z + da, z + Breite, [](char c) { return c == ' '; });
}

// --------------------------------------------------------------- the table

void Namensindex::Tabelle::leeren() {
  // The chain arrays keep their contents: their entries count only for records in the table.
  slots_.assign(Kleinste_Tabelle, Slot{0, -1});
  belegt_ = 0;
}

void Namensindex::Tabelle::vorsehen(size_t schluessel) {
  size_t plaetze = std::max(slots_.size(), Kleinste_Tabelle);
  while (plaetze < 2 * schluessel) plaetze *= 2;
  if (plaetze != slots_.size()) neu_verteilen(plaetze);
}

void Namensindex::Tabelle::neu_verteilen(size_t plaetze) {
  // After the swap alt holds the old slots; each is re-placed by its stored hash alone, since the
  // keys in a table are distinct and need no comparison.
  std::vector<Slot, Grosse_Seiten<Slot>> alt(plaetze, Slot{0, -1});
  alt.swap(slots_);
  const size_t maske = plaetze - 1;
  for (const Slot& s : alt) {
    if (s.neuester < 0) continue;
    size_t p = s.streuung & maske;
    while (slots_[p].neuester >= 0) p = (p + 1) & maske;
    slots_[p] = s;
  }
}

void Namensindex::Tabelle::ketten_fuer(size_t i, size_t feldgroesse) {
  if (i < kettenlaenge_) return;
  // Grows to at least the array's size and at least doubles, so records joining one by one rarely
  // copy.
  const size_t laenge = std::max({i + 1, feldgroesse, 2 * kettenlaenge_});
  // Not initialised: an element is written when its record joins.
  auto aelter = std::make_unique_for_overwrite<int32_t[]>(laenge);
  auto juenger = std::make_unique_for_overwrite<int32_t[]>(laenge);
  if (kettenlaenge_ > 0) {
    std::memcpy(aelter.get(), aelter_.get(), kettenlaenge_ * sizeof(int32_t));
    std::memcpy(juenger.get(), juenger_.get(), kettenlaenge_ * sizeof(int32_t));
  }
  aelter_ = std::move(aelter);
  juenger_ = std::move(juenger);
  kettenlaenge_ = laenge;
}

size_t Namensindex::Tabelle::suchen(const Satzfeld& feld, const Schluessel& k, uint32_t h) const {
  const size_t maske = slots_.size() - 1;
  // Linear probing; eintragen keeps the table at most half full, so a free slot ends the loop. A
  // hash match is confirmed against the newest record's columns from ab_ + 1.
  for (size_t p = h & maske;; p = (p + 1) & maske) {
    const Slot& s = slots_[p];
    if (s.neuester < 0 || (s.streuung == h && k.in(feld[s.neuester], ab_))) return p;
  }
}

void Namensindex::Tabelle::slot_loeschen(size_t frei) {
  // Backward shift: the slots behind it that would not be found past a
  // free slot close up.
  const size_t maske = slots_.size() - 1;
  for (size_t p = (frei + 1) & maske; slots_[p].neuester >= 0; p = (p + 1) & maske) {
    const size_t heim = slots_[p].streuung & maske;
    // Stays when its home lies cyclically in (frei, p].
    const bool bleibt = frei <= p ? (heim > frei && heim <= p) : (heim > frei || heim <= p);
    if (bleibt) continue;
    slots_[frei] = slots_[p];
    frei = p;
  }
  slots_[frei] = Slot{0, -1};
  --belegt_;
}

void Namensindex::Tabelle::eintragen(const Satzfeld& feld, const Schluessel& k, int i) {
  if (slots_.empty()) leeren();
  ketten_fuer(static_cast<size_t>(i), feld.size());
  // Doubles before the insert would pass half full; e.g. 16 slots with 8 used grow to 32.
  if (2 * (belegt_ + 1) > slots_.size()) neu_verteilen(2 * slots_.size());
  const uint32_t h = k.streuung();
  Slot& s = slots_[suchen(feld, k, h)];
  int32_t* aelter = aelter_.get();
  int32_t* juenger = juenger_.get();
  if (s.neuester < 0) {
    s = Slot{h, i};
    ++belegt_;
    aelter[i] = juenger[i] = -1;
    return;
  }
  int j = s.neuester;
  if (i > j) {  // the common case: a new top entry of the name
    aelter[i] = j;
    juenger[i] = -1;
    juenger[j] = i;
    s.neuester = i;
    return;
  }
  // Between older records: after the lowest record above i.
  if (i == j) return;
  while (aelter[j] > i) j = aelter[j];
  if (aelter[j] == i) return;
  const int u = aelter[j];
  aelter[i] = u;
  juenger[i] = j;
  aelter[j] = i;
  if (u >= 0) juenger[u] = i;
}

void Namensindex::Tabelle::austragen(const Satzfeld& feld, const Schluessel& k, int i) {
  if (slots_.empty() || static_cast<size_t>(i) >= kettenlaenge_) return;
  const size_t p = suchen(feld, k, k.streuung());
  Slot& s = slots_[p];
  if (s.neuester < 0) return;
  const int a = aelter_[static_cast<size_t>(i)], j = juenger_[static_cast<size_t>(i)];
  // i heads the chain: the slot passes to the next older record, or is deleted when there is none.
  if (s.neuester == i) {
    if (a < 0) {
      slot_loeschen(p);
    } else {
      s.neuester = a;
      juenger_[static_cast<size_t>(a)] = -1;
    }
    return;
  }
  if (j < 0) return;  // not in the table
  // Unlinks i from the middle by joining its neighbours; i's own links stay as they were.
  aelter_[static_cast<size_t>(j)] = a;
  if (a >= 0) juenger_[static_cast<size_t>(a)] = j;
}

int Namensindex::Tabelle::neuester(const Satzfeld& feld, const Schluessel& k) const {
  if (slots_.empty()) return -1;
  return slots_[suchen(feld, k, k.streuung())].neuester;
}

int Namensindex::Tabelle::hoechster_bis(const Satzfeld& feld, const Schluessel& k, int oben) const {
  int i = neuester(feld, k);
  while (i > oben) i = aelter_[static_cast<size_t>(i)];
  return i;
}

// --------------------------------------------------------------- the index

void Namensindex::Sockel_setzen(const Satzfeld& feld, int sockel) {
  // Lowering the floor: sockel_ is set first because Satz_geschrieben ignores records at or below
  // it; an empty alt gives a blank key, so nothing is removed.
  if (sockel < sockel_) {
    // Records that were left to the scan join the index.
    const int alt = std::min<int64_t>(sockel_, static_cast<int64_t>(feld.size()) - 1);
    sockel_ = sockel;
    for (int i = std::max(sockel + 1, 0); i <= alt; ++i)
      Satz_geschrieben(feld, static_cast<size_t>(i), std::string_view(), feld[i]);
    return;
  }
  // Raising or keeping the floor drops the value table for the next Wert_finden to rebuild, and
  // reserves a quarter as many names as the floor, e.g. floor 4000 gives 1000 names, 2048 slots.
  sockel_ = sockel;
  werte_.leeren();
  werte_aktiv_ = false;
  if (!namen_.leer()) {
    // Records at or below the new floor leave: the rest is indexed anew.
    namen_.leeren();
    const int bis = std::min<int64_t>(hoechster_, static_cast<int64_t>(feld.size()) - 1);
    hoechster_ = -1;
    for (int i = std::max(sockel + 1, 0); i <= bis; ++i)
      Satz_geschrieben(feld, static_cast<size_t>(i), std::string_view(), feld[i]);
  }
  // A large program is likely to use many names: room for some of them at
  // once rather than growing as they come.
  namen_.vorsehen(static_cast<size_t>(std::max(sockel, 0)) / 4);
}

void Namensindex::Feld_neu() {
  namen_.leeren();
  werte_.leeren();
  sockel_ = -1;
  hoechster_ = -1;
  werte_aktiv_ = false;
}

void Namensindex::Satz_geschrieben(const Satzfeld& feld, size_t i, std::string_view alt,
                                   std::string_view neu) {
  // Records at or below the floor are left to the scan.
  if (static_cast<int64_t>(i) <= sockel_) return;
  const int index = static_cast<int>(i);
  const Schluessel a(alt, 0), n(neu, 0);
  // Value chains change even when the name does not, so this precedes the early return; offset 31
  // reads columns 32-61.
  if (werte_aktiv_) {
    if (a == werte_name_) werte_.austragen(feld, Schluessel(alt, 31), index);
    if (n == werte_name_) werte_.eintragen(feld, Schluessel(neu, 31), index);
  }
  if (a == n) return;
  // Blank names are never indexed: a never written record is blank too.
  if (!a.leer()) namen_.austragen(feld, a, index);
  if (!n.leer()) {
    namen_.eintragen(feld, n, index);
    // hoechster_ only rises; it bounds the rebuild in Sockel_setzen rather than naming the highest
    // record still indexed.
    hoechster_ = std::max(hoechster_, index);
  }
}

int Namensindex::Wert_finden(const Satzfeld& feld, std::string_view name, std::string_view wert,
                             int unten, int oben) {
  if (name.size() != Breite || wert.size() != Breite) return -1;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  if (oben < unten) return -1;
  const Schluessel s(name), w(wert);
  auto passt = [&](int i) { return s.in(feld[i], 0) && w.in(feld[i], 31); };
  if (s.leer()) {
    for (int i = oben; i >= unten; --i)
      if (passt(i)) return i;
    return -1;
  }
  // The value table holds one name; another name rebuilds it from that name's chain, which holds
  // only records above the floor.
  if (!werte_aktiv_ || !(werte_name_ == s)) {
    werte_.leeren();
    werte_name_ = s;
    werte_aktiv_ = true;
    // The name's records from the oldest up, so that each joins on top.
    std::vector<int> stellen;
    for (int i = namen_.neuester(feld, s); i >= 0; i = namen_.aelter(i)) stellen.push_back(i);
    for (auto i = stellen.rbegin(); i != stellen.rend(); ++i)
      werte_.eintragen(feld, Schluessel(feld[*i], 31), *i);
  }
  // E.g. floor 99 and range 50..200: the index answers 100..200, and only without a hit there is
  // 99 down to 50 scanned.
  if (oben > sockel_) {
    const int i = werte_.hoechster_bis(feld, w, oben);
    if (i >= std::max(unten, sockel_ + 1)) return i;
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

std::vector<int> Namensindex::Alle_finden(const Satzfeld& feld, std::string_view name, int unten,
                                          int oben) const {
  std::vector<int> stellen;
  if (name.size() != Breite) return stellen;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  const Schluessel s(name);
  // Blank names and the records left to the scan are scanned.
  const int gescannt = s.leer() ? oben : std::min(oben, sockel_);
  for (int i = unten; i <= gescannt; ++i)
    if (Passt(feld[i], name, Breite)) stellen.push_back(i);
  if (gescannt >= oben) return stellen;
  const size_t ab = stellen.size();
  for (int i = namen_.hoechster_bis(feld, s, oben); i >= std::max(unten, gescannt + 1);
       i = namen_.aelter(i))
    stellen.push_back(i);
  std::reverse(stellen.begin() + static_cast<std::ptrdiff_t>(ab), stellen.end());
  return stellen;
}

int Namensindex::Finden(const Satzfeld& feld, std::string_view name, int unten, int oben) const {
  if (name.size() != Breite) return -1;
  oben = std::min(oben, static_cast<int>(feld.size()) - 1);
  unten = std::max(unten, 0);
  if (oben < unten) return -1;
  const Schluessel s(name);
  if (s.leer()) return Durchsuchen(feld, name, Breite, unten, oben);
  // Indexed records lie above every scanned one, so an index hit is the highest and ends the
  // search.
  if (oben > sockel_) {
    const int i = namen_.hoechster_bis(feld, s, oben);
    if (i >= std::max(unten, sockel_ + 1)) return i;
  }
  if (unten <= sockel_) return Durchsuchen(feld, name, Breite, unten, std::min(oben, sockel_));
  return -1;
}

}  // namespace orvek
