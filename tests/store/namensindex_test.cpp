#include <gtest/gtest.h>

#include <random>

#include "store/globale.h"
#include "store/namensindex.h"
#include "store/variablen.h"
#include "store/wissensbasis.h"
#include "wb_hilfe.h"

using namespace orvek;
using orvek::test::Wb_Test;

// The index must answer every lookup exactly as a scan of the array does,
// whatever wrote the records and wherever the stack boundaries stand.
TEST_F(Wb_Test, Namensindex_findet_was_die_Suche_im_Feld_findet) {
  const std::vector<std::string> namen = {
      "",     "+A",   "+B",   "FARBE", "[+I              ]", "++T1", "++T2", "K",
      std::string(30, 'Z'),   std::string(29, 'Z') + "Y"};
  auto satz = [&](std::mt19937& z) {
    const std::string& n = namen[z() % namen.size()];
    switch (z() % 4) {
      case 0: return n;  // shorter than a name field
      case 1: return Auffuellen(n, 30) + " " + (z() % 2 ? "WERT" : "ROT");
      case 2: return Auffuellen(n, 30) + "X";  // text right behind the name
      default: return Auffuellen(n, 82);
    }
  };
  std::vector<std::string> programm;
  std::mt19937 zufall(7);
  for (int i = 0; i < 20; ++i) programm.push_back(satz(zufall));
  Laden(programm, 40);  // 81 records; lines 0..19 left to the scan
  auto& index = Namensindex_der_Wissensbasis();
  const int groesse = static_cast<int>(Wissensbasis_Feld.size());

  for (int schritt = 0; schritt < 4000; ++schritt) {
    switch (zufall() % 8) {
      case 0: case 1: case 2:
        Eintrag_schreiben(satz(zufall), static_cast<int>(zufall() % static_cast<unsigned>(Letzter_Eintrag + 2)));
        break;
      case 3:
        Wissensbasis_Feld.setzen(zufall() % static_cast<unsigned>(groesse), satz(zufall));
        break;
      case 4:
        Eintraege_kuerzen(static_cast<int>(zufall() % static_cast<unsigned>(Letzter_Eintrag + 2)));
        break;
      case 5:
        Letzter_Eintrag = static_cast<int>(zufall() % static_cast<unsigned>(groesse));
        break;
      case 6:
        Variablen_Basis = static_cast<int>(zufall() % 50);
        break;
      default:
        if (zufall() % 50 == 0) index.Sockel_setzen(Wissensbasis_Feld, static_cast<int>(zufall() % 30) - 1);
        break;
    }
    for (const auto& n : namen) {
      const std::string key = Auffuellen(n, 30);
      const int unten = static_cast<int>(zufall() % 60) - 5;
      const int oben = static_cast<int>(zufall() % 90) - 5;
      ASSERT_EQ(index.Finden(Wissensbasis_Feld, key, unten, oben),
                Namensindex::Durchsuchen(Wissensbasis_Feld, key, 30, unten, oben))
          << "step " << schritt << " name '" << n << "' " << unten << ".." << oben;
      std::vector<int> alle;
      for (int i = std::max(unten, 0); i <= std::min(oben, groesse - 1); ++i)
        if (Spalten_gleich(Wissensbasis_Feld[i], 1, 30, key)) alle.push_back(i);
      ASSERT_EQ(index.Alle_finden(Wissensbasis_Feld, key, unten, oben), alle)
          << "step " << schritt << " name '" << n << "' " << unten << ".." << oben;
    }
    // The index by value follows one name (the goal's) through every change;
    // another name now and then rebuilds it.
    const std::string& n = zufall() % 10 == 0 ? namen[zufall() % namen.size()] : namen[3];
    for (const char* w : {"WERT", "ROT", ""}) {
      const std::string key = Auffuellen(n, 30), wert = Auffuellen(w, 30);
      const int unten = static_cast<int>(zufall() % 60) - 5;
      const int oben = static_cast<int>(zufall() % 90) - 5;
      int erwartet = -1;
      for (int i = std::min(oben, groesse - 1); i >= std::max(unten, 0) && erwartet < 0; --i)
        if (Namensindex::Passt(Wissensbasis_Feld[i], key, 30) &&
            Spalten(Wissensbasis_Feld[i], 32, 61) == wert)
          erwartet = i;
      ASSERT_EQ(index.Wert_finden(Wissensbasis_Feld, key, wert, unten, oben), erwartet)
          << "step " << schritt << " name '" << n << "' value '" << w << "' " << unten << ".."
          << oben;
    }
  }
}

TEST_F(Wb_Test, Namensindex_nach_neuem_Laden_und_Freigeben) {
  Laden({"F A", "K"});
  Variablen_Basis = 1;
  ASSERT_EQ(Variable_speichern(Auffuellen("+X", 30), "1", "99", "02"), 2);
  // A new load starts with an empty index: the old +X is gone.
  Laden({"F A", "K", "F B"});
  Variablen_Basis = 2;
  EXPECT_FALSE(Variable_suchen("+X"));
  Wissensbasis_freigeben();
  EXPECT_FALSE(Variable_suchen("+X"));
  // A program line that holds a name is found before the run set-up.
  Laden({"F A", Auffuellen("+X", 30) + " " + Auffuellen("IM PROGRAMM", 30) + "9902", "K"});
  Variablen_Basis = 0;
  ASSERT_TRUE(Variable_suchen("+X"));
  EXPECT_EQ(Fundstelle, 1);
}

TEST_F(Wb_Test, Namensindex_nach_dem_Verschieben_eines_Felds) {
  Satzfeld anderes;
  anderes.anlegen(5);
  anderes.setzen(3, Auffuellen("+X", 30) + " " + Auffuellen("ANDERS", 30) + "9902");
  Laden({"F A", "K"}, 2);
  Variablen_Basis = 1;
  ASSERT_EQ(Variable_speichern(Auffuellen("+Y", 30), "1", "99", "02"), 2);
  Wissensbasis_Feld = std::move(anderes);
  Letzter_Eintrag = 4;
  ASSERT_TRUE(Variable_suchen("+X"));
  EXPECT_EQ(Fundstelle, 3);
  EXPECT_FALSE(Variable_suchen("+Y"));
}

// A model of the index beside a plain list of what each record holds: many
// names, so that the table grows and its slots close up when names leave;
// records written anywhere, lookups under any top and down a name's older
// records, and a fresh array that forgets everything.
TEST(Namensindex_Modell, Neuester_und_aeltere_Eintraege_wie_im_Modell) {
  constexpr int Groesse = 3000;
  Satzfeld feld;
  Namensindex index;
  feld.beobachten(&index);
  std::mt19937 zufall(11);
  std::vector<std::string> modell;
  auto name = [&] {
    // A few names with many records, many with few.
    const unsigned n = zufall() % 4 == 0 ? zufall() % 8 : zufall() % 700;
    return Auffuellen("+N" + std::to_string(n), 30);
  };
  auto neu_anlegen = [&] {
    feld.anlegen(Groesse);
    index.Sockel_setzen(feld, -1);
    modell.assign(Groesse, std::string());
  };
  // The highest record at or below oben whose name is `key`, by the model.
  auto erwartet = [&](const std::string& key, int oben) {
    for (int i = std::min(oben, Groesse - 1); i >= 0; --i)
      if (Auffuellen(modell[static_cast<size_t>(i)], 30) == key) return i;
    return -1;
  };
  neu_anlegen();
  int oben = -1;  // the top of the stack, as a run moves it
  for (int schritt = 0; schritt < 20000; ++schritt) {
    const unsigned art = zufall() % 20;
    if (art < 12) {  // a new entry on top
      if (oben + 1 < Groesse) {
        ++oben;
        const std::string satz = name() + " WERT";
        ASSERT_TRUE(feld.setzen(static_cast<size_t>(oben), satz));
        modell[static_cast<size_t>(oben)] = satz;
      }
    } else if (art < 16) {  // an entry below the top changes its name
      const int i = static_cast<int>(zufall() % static_cast<unsigned>(oben + 2));
      const std::string satz = zufall() % 8 == 0 ? std::string() : name();
      ASSERT_TRUE(feld.setzen(static_cast<size_t>(i), satz));
      modell[static_cast<size_t>(i)] = satz;
    } else if (art < 19) {  // the stack is cut; what lies above stays written
      oben = static_cast<int>(zufall() % static_cast<unsigned>(oben + 2)) - 1;
    } else if (zufall() % 100 == 0) {
      neu_anlegen();
      oben = -1;
    }
    if (schritt % 7 != 0) continue;
    const std::string key = name();
    int i = index.Finden(feld, key, 0, oben);
    ASSERT_EQ(i, erwartet(key, oben)) << "step " << schritt << " '" << key << "' top " << oben;
    // Down the older records of the name.
    while (i > 0) {
      const int aelter = index.Finden(feld, key, 0, i - 1);
      ASSERT_EQ(aelter, erwartet(key, i - 1)) << "step " << schritt << " below " << i;
      i = aelter;
    }
  }
}
