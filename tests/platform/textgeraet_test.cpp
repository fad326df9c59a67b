#include "platform/textgeraet.h"

#include <gtest/gtest.h>

#include "platform/skript/skriptdrucker.h"

using namespace orvek;

namespace {

std::vector<std::vector<std::string>> Seiten(const skript::Aufgezeichneter_Auftrag& a) {
  std::vector<std::vector<std::string>> s;
  for (const auto& seite : a.seiten) s.push_back(seite.Texte());
  return s;
}

}  // namespace

// Lines go one below the other; an empty line only moves down; the line
// after a full page begins the next page at its top.
TEST(Textgeraet, VolleSeiteWechseltVonSelbst) {
  skript::Skriptdrucker drucker;
  drucker.masse.zeilen = 3;
  auto auftrag = drucker.Auftrag_beginnen("t");
  {
    plattform::Textgeraet g(*auftrag);
    for (const char* t : {"a", "", "c", "d", "e"}) g.Schreiben(t);
  }
  ASSERT_TRUE(auftrag->Beenden());
  using S = std::vector<std::string>;
  EXPECT_EQ(Seiten(drucker.auftraege.at(0)), (std::vector<S>{{"a", "", "c"}, {"d", "e"}}));
  // The empty line was not written at all.
  EXPECT_EQ(drucker.auftraege[0].seiten[0].zeilen.size(), 2u);
}

// A page turned by hand starts at the top; a full page turned by hand gives
// no empty page in between.
TEST(Textgeraet, SeitenwechselVonHand) {
  skript::Skriptdrucker drucker;
  drucker.masse.zeilen = 2;
  auto auftrag = drucker.Auftrag_beginnen("t");
  {
    plattform::Textgeraet g(*auftrag);
    g.Schreiben("a");
    g.Seitenwechsel();
    g.Schreiben("b");
    g.Schreiben("c");
    g.Seitenwechsel();
    g.Schreiben("d");
  }
  ASSERT_TRUE(auftrag->Beenden());
  using S = std::vector<std::string>;
  EXPECT_EQ(Seiten(drucker.auftraege.at(0)), (std::vector<S>{{"a"}, {"b", "c"}, {"d"}}));
}
