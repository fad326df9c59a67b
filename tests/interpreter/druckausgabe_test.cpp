// The print task on the scripted printer: collecting, page layout, pictures,
// abort and a printer that cannot start.
#include <fstream>
#include <functional>

#include "lauf_hilfe.h"
#include "store/druckpuffer.h"

namespace orvek::test {
namespace {

using skript::Auftragsende;

constexpr const char* Nicht_gefunden = "Grafikdatei f\xFCr die Druckausgabe nicht gefunden";
constexpr const char* Unterbrochen = "Der Druckauftrag wurde unterbrochen";
constexpr const char* Nicht_moeglich = "Druckausgabe nicht m\xF6glich !";

// The goal value "fertig" runs the C task in the final phase.
std::vector<std::string> Druckbasis(const std::vector<std::string>& druckzeilen,
                                    const std::vector<std::string>& fakten = {}) {
  std::vector<std::string> q = {"Z ZIEL", "F START (99) . ja"};
  q.insert(q.end(), fakten.begin(), fakten.end());
  q.insert(q.end(), {"R ZIEL . fertig", "U START (99) . ja", "C ZIEL . fertig"});
  q.insert(q.end(), druckzeilen.begin(), druckzeilen.end());
  q.push_back("K");
  return q;
}

// T lines "Z<von>" .. "Z<bis>".
std::vector<std::string> Zeilen(int von, int bis) {
  std::vector<std::string> z;
  for (int i = von; i <= bis; ++i) z.push_back("T Z" + std::to_string(i));
  return z;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A page as printed: 4 empty top lines, then each text 5 blanks in.
std::vector<std::string> Seite(const std::vector<std::string>& texte) {
  std::vector<std::string> s(4);
  for (const auto& t : texte) s.push_back(t.empty() ? "" : "     " + t);
  while (!s.empty() && s.back().empty()) s.pop_back();
  return s;
}
std::vector<std::string> Seite(int von, int bis) {
  std::vector<std::string> t;
  for (int i = von; i <= bis; ++i) t.push_back("Z" + std::to_string(i));
  return Seite(t);
}

class Druck_Test : public Mit_Ordner<Lauf_Test> {
 protected:
  void SetUp() override {
    Mit_Ordner::SetUp();
    Datei("bild.jpg", "\xFF\xD8\xFF\xE0 jpeg");
    Datei("zwei.bmp", "BM bitmap");
    Datei("foto.jpeg", "\xFF\xD8\xFF\xE0 jpeg");
    Datei("kaputt.jpg", "kein Bild");
  }
  void Datei(const std::string& name, const std::string& inhalt) {
    std::ofstream(ordner / name, std::ios::binary) << inhalt;
  }
  // Runs with the knowledge base standing in the picture folder.
  void Drucklauf(const std::vector<std::string>& quelle) {
    Quelle(quelle);
    Folgedatei = (ordner / "DRUCK.WBP").string();
    Starten();
  }
  const std::vector<skript::Aufgezeichneter_Auftrag>& Auftraege() const {
    return pf->drucker.auftraege;
  }
  // Each page's lines, trailing blanks removed.
  static std::vector<std::vector<std::string>> Seiten(const skript::Aufgezeichneter_Auftrag& a) {
    std::vector<std::vector<std::string>> s;
    for (const auto& seite : a.seiten) {
      s.emplace_back();
      for (const auto& t : seite.Texte()) s.back().push_back(Rechts_kuerzen(t));
    }
    return s;
  }
  // "<page> <left>,<top> <width>x<height> <file name>" for every picture.
  static std::vector<std::string> Bilder(const skript::Aufgezeichneter_Auftrag& a) {
    std::vector<std::string> b;
    for (size_t i = 0; i < a.seiten.size(); ++i)
      for (const auto& bild : a.seiten[i].bilder)
        b.push_back(std::to_string(i + 1) + " " + std::to_string(bild.r.links) + "," +
                    std::to_string(bild.r.oben) + " " + std::to_string(bild.r.breite) + "x" +
                    std::to_string(bild.r.hoehe) + " " +
                    std::filesystem::path(bild.datei).filename().string());
    return b;
  }
  std::vector<std::string> Meldungstexte() const {
    std::vector<std::string> t;
    for (const auto& m : pf->meldungen) t.push_back(m.text);
    return t;
  }
  // Stores a variable once the run has begun (at its first message).
  void Vorab(std::function<void()> aktion) { pf->Bei_Pumpenaufruf(1, std::move(aktion)); }
};

// ---- page layout ------------------------------------------------------------

struct Seitenfall {
  const char* name;
  std::vector<std::string> zeilen;  // after the C task line
  std::vector<std::vector<std::string>> seiten;
  std::vector<std::string> bilder = {};
};

TEST_F(Druck_Test, PagesHoldFourTopLinesAndAtMost63Lines) {
  const std::vector<std::string> drucken = {"T <DRUCKEN>"};
  const std::vector<Seitenfall> faelle = {
      {"63 lines fill one page", Zeilen(1, 63) + drucken, {Seite(1, 63)}},
      {"the 64th line goes to page 2", Zeilen(1, 64) + drucken, {Seite(1, 63), Seite(64, 64)}},
      {"a picture after line 63 stays on page 1",
       Zeilen(1, 63) + std::vector<std::string>{"G BILD (10.010) (20.020)"} + Zeilen(64, 64) +
           drucken,
       {Seite(1, 63), Seite(64, 64)},
       {"1 100,100 200x200 bild.jpg"}},
      {"<NEUE_SEITE> first leaves page 1 empty",
       {"T <NEUE_SEITE>", "T a", "T <DRUCKEN>"},
       {{}, Seite({"a"})}},
      {"<NEUE_SEITE> after line 63 gives a page of top lines only",
       Zeilen(1, 63) + std::vector<std::string>{"T <NEUE_SEITE>"} + Zeilen(64, 64) + drucken,
       {Seite(1, 63), {}, Seite(64, 64)}},
      {"markup in lower and mixed case",
       {"T a", "T <neue_Seite> rest", "T b", "T <drucken>"},
       {Seite({"a"}), Seite({"b"})}},
      {"lines after the last <DRUCKEN> stay in the buffer",
       {"T a", "T <DRUCKEN>", "T b", "T c"},
       {Seite({"a"})}},
      {"a placeholder is filled in, a missing one stays",
       {"T Preis: [P[ Euro [FEHLT[", "T <DRUCKEN>"},
       {Seite({"Preis: 12  Euro [FEHLT["})}},
      {"a missing variable after << prints as text",
       {"T <<++FEHLT", "T <DRUCKEN>"},
       {Seite({"<<++FEHLT"})}},
      {"a single line prints",
       {"T nur eine", "T <DRUCKEN>"},
       {Seite({"nur eine"})}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    Drucklauf(Druckbasis(f.zeilen, {"F P (99) . 12", "F BILD (99) . bild.jpg"}));
    EXPECT_TRUE(pf->meldungen.empty()) << pf->meldungen[0].text;
    ASSERT_EQ(Auftraege().size(), 1u);
    EXPECT_EQ(Auftraege()[0].ende, Auftragsende::beendet);
    EXPECT_EQ(Seiten(Auftraege()[0]), f.seiten);
    EXPECT_EQ(Bilder(Auftraege()[0]), f.bilder);
    EXPECT_EQ(Taste, 32);
  }
}

TEST_F(Druck_Test, TextVariableIsPrintedLineByLine) {
  // Three lines, the last cut at 80; a line that begins with the page
  // markup breaks the page; a lone LF and a tab print as blanks.
  const std::string text = "eins\r\nzwei\tund\ndrei\r\n" + std::string(79, 'x') + "yz\r\n" +
                           "<NEUE_SEITE>\r\nvier\r\n";
  Vorab([&text] { ASSERT_GE(Variable_speichern("++BRIEF", text, "99", "02"), 0); });
  Drucklauf(Druckbasis({"T <<++brief", "T <DRUCKEN>"}));
  EXPECT_TRUE(pf->meldungen.empty());
  ASSERT_EQ(Auftraege().size(), 1u);
  EXPECT_EQ(Seiten(Auftraege()[0]),
            (std::vector<std::vector<std::string>>{
                Seite({"eins", "zwei und drei", std::string(79, 'x') + "y"}), Seite({"vier"})}));
}

TEST_F(Druck_Test, EmptyBufferAtDruckenPrintsNothing) {
  // A text variable without text adds no line.
  Vorab([] { ASSERT_GE(Variable_speichern("++LEER", "", "99", "02"), 0); });
  Drucklauf(Druckbasis({"T <DRUCKEN>", "T <<++LEER", "T <DRUCKEN>"}));
  EXPECT_EQ(pf->drucker.startversuche, 0);
  EXPECT_TRUE(um->hinweise.empty());
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Druckzeilen, -1);
}

TEST_F(Druck_Test, BufferOutlivesTheTaskAndBlocksPrintToo) {
  // Rule A's C task collects; rule B's "= (C)" block prints.
  Drucklauf({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R B . ja",
             "U A (99) . ja", "R ZIEL . fertig", "U B (99) . ja", "C A . ja", "T aus der Regel",
             "B B . ja", "= (C)", "T aus dem Block", "T <DRUCKEN>", "C ZIEL . fertig",
             "T danach", "K"});
  EXPECT_TRUE(pf->meldungen.empty());
  ASSERT_EQ(Auftraege().size(), 1u);
  EXPECT_EQ(Seiten(Auftraege()[0]),
            std::vector<std::vector<std::string>>{Seite({"aus der Regel", "aus dem Block"})});
  // The goal's own C task collected one more line, never printed.
  EXPECT_EQ(Druckzeilen, 0);
  EXPECT_EQ(Rechts_kuerzen(Druckpuffer[0]), "danach");
}

// ---- pictures -----------------------------------------------------------------

TEST_F(Druck_Test, PicturesArePlacedInCentimetres) {
  // 300 x 287 mm at 100 pixels per centimetre.
  pf->drucker.masse = {300, 287, 3000, 2870, 70, 41.0};
  Vorab([] {
    Variable_speichern(Klammer("+X"), Zahlenform(100.05), "99", "02");
    Variable_speichern(Klammer("+TEXT"), "kein Wert", "99", "02");
  });
  // A C task begins with a T line.
  Drucklauf(Druckbasis({"T Bilder", "G BILD (250.125) (40.030)",
                        // Position from a variable; the size stays.
                        "G BMP [+X] [+FEHLT]",
                        // No file-name variable: the previous picture at a new place;
                        // a variable that holds text keeps the size.
                        "G FEHLT (0.100) [+TEXT]", "T <DRUCKEN>"},
                       {"F BILD (99) . bild.jpg", "F BMP (99) . ZWEI.BMP"}));
  EXPECT_TRUE(pf->meldungen.empty());
  ASSERT_EQ(Auftraege().size(), 1u);
  EXPECT_EQ(Bilder(Auftraege()[0]),
            (std::vector<std::string>{"1 2500,1250 400x300 bild.jpg", "1 1000,500 400x300 zwei.bmp",
                                      "1 0,1000 400x300 zwei.bmp"}));
  const auto& bilder = Auftraege()[0].seiten[0].bilder;
  EXPECT_EQ(bilder[0].format, plattform::Bildformat::JPEG);
  EXPECT_EQ(bilder[1].format, plattform::Bildformat::BMP);
  EXPECT_EQ(bilder[0].datei, (ordner / "bild.jpg").string());
}

TEST_F(Druck_Test, PicturesThatCannotBeDrawnAreLeftOut) {
  struct Fall {
    const char* name;
    std::string datei;
    std::string g_zeile;
    std::vector<std::string> meldungen;
    std::vector<std::string> bilder;
  };
  const std::vector<Fall> faelle = {
      {"missing file", "fehlt.jpg", "G BILD (10) (20.020)", {Nicht_gefunden}, {}},
      {"no file-name variable on the first picture line", "", "G FEHLT (10) (20.020)",
       {Nicht_gefunden}, {}},
      {"a folder", "unter", "G BILD (10) (20.020)", {Nicht_gefunden}, {}},
      {".jpeg is not drawn", "foto.jpeg", "G BILD (10) (20.020)", {}, {}},
      {"unreadable JPG", "kaputt.jpg", "G BILD (10) (20.020)", {}, {}},
      {"no width", "bild.jpg", "G BILD (10.010) (0.020)", {}, {}},
      {"right of the page", "bild.jpg", "G BILD (2000) (20.020)", {}, {}},
      {"wholly above the page", "bild.jpg", "G BILD (-10.030) (20.020)", {}, {}},
      {"at the top edge", "bild.jpg", "G BILD (10.000) (20.020)", {},
       {"1 100,0 200x200 bild.jpg"}},
      {"partly above the page", "bild.jpg", "G BILD (-10.010) (20.020)", {},
       {"1 -100,-100 200x200 bild.jpg"}},
      {"a huge size is clamped", "bild.jpg", "G BILD (10.010) (999999999.500)", {},
       {"1 100,100 45820x5000 bild.jpg"}},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    std::filesystem::create_directory(ordner / "unter");
    Vorab([&f] {
      if (!f.datei.empty()) Variable_speichern(Auffuellen("BILD", 30), f.datei, "99", "02");
    });
    Drucklauf(Druckbasis({"T davor", f.g_zeile, "T danach", "T <DRUCKEN>"}));
    EXPECT_EQ(Meldungstexte(), f.meldungen);
    ASSERT_EQ(Auftraege().size(), 1u);
    EXPECT_EQ(Bilder(Auftraege()[0]), f.bilder);
    // Printing goes on after the picture line.
    EXPECT_EQ(Seiten(Auftraege()[0]),
              std::vector<std::vector<std::string>>{Seite({"davor", "danach"})});
  }
}

// ---- run window, abort and failures ---------------------------------------------

TEST_F(Druck_Test, NoticeShowsWhilePrintingAfterAPause) {
  Drucklauf(Druckbasis({"T a", "T <DRUCKEN>"}));
  ASSERT_EQ(Auftraege().size(), 1u);
  ASSERT_EQ(um->hinweise.size(), 2u);
  EXPECT_EQ(um->hinweise[0].text, "   Druckausgabe");
  EXPECT_EQ(um->hinweise[1].text, "Bearbeitung l\xE4uft !");
  EXPECT_GE(Auftraege()[0].beginn_ticks, um->hinweise[0].ticks + 300);
  EXPECT_GE(um->hinweise[1].ticks, Auftraege()[0].ende_ticks);
  EXPECT_EQ(Auftraege()[0].titel, "DRUCK.WBP");
}

TEST_F(Druck_Test, AbortDuringPrintingDiscardsTheJobAndTheRunGoesOn) {
  // The rule loop takes message 1; the print loop one before each line, so
  // message 4 comes before the third line.
  pf->Bei_Pumpenaufruf(4, [this] { lauf->Abbruch_druecken(); });
  Drucklauf(Druckbasis(Zeilen(1, 5) + std::vector<std::string>{"T <DRUCKEN>", "T neu"}));
  ASSERT_EQ(Auftraege().size(), 1u);
  EXPECT_EQ(Auftraege()[0].ende, Auftragsende::abgebrochen);
  EXPECT_EQ(Seiten(Auftraege()[0]), std::vector<std::vector<std::string>>{Seite(1, 2)});
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, Unterbrochen);
  EXPECT_EQ(pf->meldungen[0].flags, plattform::Infobox);
  // The request was answered by the print: no abort question, the task went on.
  EXPECT_FALSE(lauf->Abbruch_angefordert());
  EXPECT_EQ(Taste, 32);
  EXPECT_EQ(Druckzeilen, 0);
  EXPECT_EQ(um->hinweise.back().text, "Bearbeitung l\xE4uft !");
}

TEST_F(Druck_Test, AbortPressedBeforePrintingIsForgotten) {
  // Pressed while a screen of the same B task showed: the print clears the
  // request before it starts, so it neither aborts the print nor asks later.
  um->antwort = [this](const skript::Gezeigter_Bildschirm&) {
    lauf->Abbruch_druecken();
    Taste = 13;
  };
  Drucklauf({"Z ZIEL", "F START (99) . ja", "R A . ja", "U START (99) . ja", "R ZIEL . fertig",
             "U A (99) . ja", "B A . ja", "= (N)", "T Titel", "T Frage", "= (C)", "T a",
             "T <DRUCKEN>", "K"});
  ASSERT_EQ(Auftraege().size(), 1u);
  EXPECT_EQ(Auftraege()[0].ende, Auftragsende::beendet);
  EXPECT_EQ(Seiten(Auftraege()[0]), std::vector<std::vector<std::string>>{Seite({"a"})});
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Druck_Test, PrinterThatCannotStartGivesOneMessage) {
  for (const bool startet : {false, true}) {
    SCOPED_TRACE(startet ? "refused at the end" : "no printer");
    SetUp();
    pf->drucker.startet = startet;
    pf->drucker.beenden_ergebnis = false;
    Drucklauf(Druckbasis({"T a", "T b", "T <DRUCKEN>", "T c", "T <DRUCKEN>"}));
    EXPECT_EQ(pf->drucker.startversuche, 2);
    ASSERT_EQ(pf->meldungen.size(), 2u);
    for (const auto& m : pf->meldungen) {
      EXPECT_EQ(m.text, Nicht_moeglich);
      EXPECT_EQ(m.titel, "Fehlermeldung");
      EXPECT_EQ(m.flags, plattform::Warnbox);
    }
    // The buffer was emptied and the run went on to its end.
    EXPECT_EQ(Druckzeilen, -1);
    EXPECT_EQ(Taste, 32);
    EXPECT_EQ(um->hinweise.back().text, "Bearbeitung l\xE4uft !");
  }
}

TEST_F(Druck_Test, HeadlessDefaultPrinterCannotStart) {
  plattform::Dienste alt = plattform::dienste();
  plattform::Standarddienste();
  EXPECT_EQ(plattform::drucker().Auftrag_beginnen("x"), nullptr);
  plattform::dienste() = alt;
}

}  // namespace
}  // namespace orvek::test
