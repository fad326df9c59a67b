// Re-storing long texts: parts rewritten where they stand and the entries
// above moved as one block give the same array as moving every entry one
// record at a time.
#include <gtest/gtest.h>

#include <random>

#include "store/globale.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "store/zahl.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

namespace {

int Teile(const std::string& wert) {
  return std::max<int>(1, static_cast<int>((wert.size() + 29) / 30));
}

std::string Eintrag(const std::string& name, const std::string& wert, const char* s,
                    const char* a) {
  return Auffuellen(Auffuellen(name, 30) + " " + Auffuellen(wert, 30) + s + a, 82);
}

// The store of a long text as it moves entries one record at a time: the
// gap of the old parts closed entry by entry, then n slots opened one by
// one. Other names go to the store itself.
int Einzeln_speichern(const std::string& name, const std::string& wert_, const char* s,
                      const char* a) {
  if (name.compare(0, 2, "++") != 0) return Variable_speichern(name, wert_, s, a);
  const std::string wert = Rechts_kuerzen(wert_);
  const int n = Teile(wert);
  int p = -1, m = 0;
  if (Variable_suchen(name)) {
    p = Fundstelle;
    m = Teile(Rechts_kuerzen(Variablenwert));
  }
  const int groesse = std::min(Feldgroesse, static_cast<int>(Wissensbasis_Feld.size()));
  if (Letzter_Eintrag - m + n >= groesse) return -1;
  const std::string basis = Rechts_kuerzen(name);
  if (m > 0 && p + m - 1 < Letzter_Eintrag) {
    for (int i = p + m; i <= Letzter_Eintrag; ++i) Eintrag_schreiben(Wissensbasis_Feld[i], i - m);
    Eintraege_kuerzen(Letzter_Eintrag - m + 1);
    for (int k = 0; k < n; ++k)
      for (int i = Letzter_Eintrag; i >= p; --i) Eintrag_schreiben(Wissensbasis_Feld[i], i + 1);
  } else {
    if (m > 0) Eintraege_kuerzen(p);
    p = Letzter_Eintrag + 1;
  }
  for (int j = 1; j <= n; ++j)
    Eintrag_schreiben(Eintrag(basis + Ganzzahl_text(j), Copy(wert, 30 * (j - 1) + 1, 30), s, a),
                      p + j - 1);
  return 0;
}

const char* const Namen[] = {"++L0", "++L1", "++L2", "++L3", "++L4", "+T0", "+T1", "OBJ"};

// Every record of the array, the top of the stack, the result of each store
// and what each name's lookup finds.
struct Abbild {
  std::vector<std::string> saetze;
  int oben = 0;
  std::vector<int> ergebnisse;
  std::vector<std::string> funde;
  bool operator==(const Abbild&) const = default;
};

class Langtext_Test : public Wb_Test {
 protected:
  // One random sequence of stores and cuts, run with the given store.
  template <class Speichern>
  Abbild Folge(uint32_t saat, int max_zeilen, Speichern speichern) {
    Globale_zuruecksetzen();
    Lauf_vorbereiten(max_zeilen);
    std::mt19937 zufall(saat);
    Abbild a;
    auto wuerfel = [&](int n) { return static_cast<int>(zufall() % static_cast<uint32_t>(n)); };
    for (int schritt = 0; schritt < 150; ++schritt) {
      if (wuerfel(12) == 0) {
        // Cut the stack back, perhaps into the middle of a long text.
        const int unten = Variablen_Basis + 1;
        Eintraege_kuerzen(unten + wuerfel(Letzter_Eintrag - unten + 2));
        continue;
      }
      const std::string name = Auffuellen(Namen[wuerfel(8)], 30);
      std::string wert;
      const int laenge = wuerfel(4) == 0 ? wuerfel(400) : wuerfel(100);
      for (int k = 0; k < laenge; ++k) wert += " abcxyz"[wuerfel(7)];
      a.ergebnisse.push_back(speichern(name, wert, wuerfel(2) ? "99" : "42", "02"));
    }
    for (size_t i = 0; i < Wissensbasis_Feld.size(); ++i)
      a.saetze.emplace_back(Wissensbasis_Feld[i]);
    a.oben = Letzter_Eintrag;
    for (const char* n : Namen)
      a.funde.push_back(Variable_suchen(n) ? Ganzzahl_text(Fundstelle) + ":" + Variablenwert : "-");
    return a;
  }
};

TEST_F(Langtext_Test, BlockMovesMatchEntryByEntryMoves) {
  for (uint32_t saat = 1; saat <= 60; ++saat) {
    const int max_zeilen = saat % 3 == 0 ? 40 : 400;  // small arrays run full
    SCOPED_TRACE("seed " + std::to_string(saat));
    const Abbild neu = Folge(saat, max_zeilen, Variable_speichern);
    const Abbild alt = Folge(saat, max_zeilen, Einzeln_speichern);
    ASSERT_EQ(neu.oben, alt.oben);
    ASSERT_EQ(neu.ergebnisse, alt.ergebnisse);
    ASSERT_EQ(neu.funde, alt.funde);
    ASSERT_EQ(neu.saetze, alt.saetze);
  }
}

TEST_F(Langtext_Test, GrowAndShrinkBelowOtherEntries) {
  Lauf_vorbereiten();
  const std::string a(70, 'a'), b(20, 'b'), c(130, 'c');
  ASSERT_EQ(Variable_speichern("++L", a, "99", "02"), 0);
  ASSERT_GT(Variable_speichern("+T", "oben", "99", "02"), 0);
  ASSERT_EQ(Variable_speichern("++L", c, "50", "02"), 0);
  EXPECT_EQ(Stapelnamen(),
            (std::vector<std::string>{"++L1", "++L2", "++L3", "++L4", "++L5", "+T"}));
  ASSERT_TRUE(Variable_suchen("++L"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), c);
  EXPECT_EQ(Variablensicherheit, 50);
  ASSERT_EQ(Variable_speichern("++L", b, "99", "02"), 0);
  EXPECT_EQ(Stapelnamen(), (std::vector<std::string>{"++L1", "+T"}));
  ASSERT_TRUE(Variable_suchen("+T"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), "oben");
  ASSERT_TRUE(Variable_suchen("++L"));
  EXPECT_EQ(Rechts_kuerzen(Variablenwert), b);
}

}  // namespace
