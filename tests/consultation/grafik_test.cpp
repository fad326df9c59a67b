// Pictures, video and sound of a screen's G lines in the screen model, with
// the scripted platform standing in for the media player.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "consultation/bildschirm.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "hilfe.h"
#include "interpreter/bildschirmaufgabe.h"
#include "interpreter/tform5.h"
#include "platform/skript/skript.h"
#include "skriptbildschirme.h"
#include "store/zahl.h"

using namespace orvek;
using namespace orvek::test;
namespace fs = std::filesystem;

namespace {

class GrafikTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Modulart = 0;
    ordner = Neuer_Ordner("orvek_grafik");
  }
  void TearDown() override {
    Modulart = 0;
    fs::remove_all(ordner);
  }
  // A file in the knowledge base's folder.
  std::string Datei(const std::string& name, const std::string& inhalt = "BM") {
    const fs::path p = ordner / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << inhalt;
    return p.string();
  }
  void Programm(const std::vector<std::string>& quelle) { Grafikprogramm(ordner, quelle); }
  static void Zahl(const std::string& name, double v) {
    Setzen("[" + Auffuellen(name, 16) + "]", Auffuellen(Zahlenform(v), 30));
  }
  fs::path ordner;
  skript::Skriptplattform plattform;
};

}  // namespace

TEST(Zahlenpaar, Ganzteil_und_Tausendstel) {
  struct Fall {
    double v;
    int a, b;
  };
  const Fall faelle[] = {
      {120.045, 120, 45},
      {320.240, 320, 240},
      {0.0, 0, 0},
      {-12.5, -12, -500},
      {0.0625, 0, 62},
      {1.1875, 1, 188},
      {7.9996, 7, 1000},
      {1e20, 1000000000, 0},
      {-1e20, -1000000000, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {HUGE_VAL, 0, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.v);
    EXPECT_EQ(Zahlenpaar(f.v), std::make_pair(f.a, f.b));
  }
}

TEST(Bildlage, Grenzen) {
  EXPECT_EQ(Bildlage(120, 45, 320, 240), (Rechteck{120, 45, 320, 240}));
  EXPECT_EQ(Bildlage(-5, -7, -320, -1), (Rechteck{-5, -7, 0, 0}));
  EXPECT_EQ(Bildlage(1000000000, -1000000000, 1000000000, 12345),
            (Rechteck{9999, -9999, 9999, 9999}));
}

TEST_F(GrafikTest, Position_und_Groesse_aus_der_Zeile) {
  const std::string bild = Datei("foto.jpg");
  Programm({"G +BILD (120.045) (320.240)", "K danach"});
  Setzen("+BILD", "foto.jpg");
  Bildschirm b;
  EXPECT_EQ(Grafikzeile, 0);
  ASSERT_TRUE(b.Bild[1].sichtbar);
  EXPECT_EQ(b.Bild[1].lage, (Rechteck{120, 45, 320, 240}));
  EXPECT_EQ(b.Bild[1].datei, bild);
  EXPECT_EQ(std::tie(b.X, b.Y, b.CX, b.CY), std::make_tuple(120, 45, 320, 240));
  EXPECT_EQ(b.Medianame, "FOTO.JPG");
  EXPECT_EQ(b.Ext, "JPG");
  for (int k = 2; k <= Anzahl_Bilder; ++k) EXPECT_FALSE(b.Bild[k].sichtbar) << k;
  EXPECT_FALSE(b.Angeboten(Befehl_VideoSound));
  // The next screen without G lines of its own shows nothing.
  Bildschirm danach;
  EXPECT_FALSE(danach.Bild[1].sichtbar);
}

// Which picture lines fill which image slot: the name is upper-cased before
// the extension test, every BMP/JPG line uses up a slot whether its file
// exists or not, other lines use none.
TEST_F(GrafikTest, Bilder_in_ihren_Slots) {
  struct Fall {
    std::vector<std::string> namen;     // file names in the G lines, in order
    std::vector<std::string> erwartet;  // slot k: file shown there, "" none
  };
  const Fall faelle[] = {
      {{"foto.jpg"}, {"foto.jpg"}},
      {{"Foto.Bmp"}, {"Foto.Bmp"}},
      {{"bild.jpeg", "foto.jpg"}, {"foto.jpg"}},
      {{"fehlt.jpg", "foto.jpg"}, {"", "foto.jpg"}},
      {{"ordner.bmp", "foto.jpg"}, {"", "foto.jpg"}},
      {{"film.avi", "foto.jpg"}, {"foto.jpg"}},
      {{"bilder\\klein.bmp"}, {"bilder/klein.bmp"}},
  };
  Datei("foto.jpg");
  Datei("Foto.Bmp");
  Datei("bild.jpeg");
  Datei("film.avi");
  Datei("bilder/klein.bmp");
  fs::create_directory(ordner / "ordner.bmp");
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.namen.front() + (f.namen.size() > 1 ? ", " + f.namen[1] : ""));
    std::vector<std::string> quelle;
    for (size_t i = 0; i < f.namen.size(); ++i)
      quelle.push_back("G +BILD" + std::to_string(i) + " (1.001) (2.002)");
    Programm(quelle);
    for (size_t i = 0; i < f.namen.size(); ++i) Setzen("+BILD" + std::to_string(i), f.namen[i]);
    Bildschirm b;
    for (int k = 1; k <= Anzahl_Bilder; ++k) {
      const std::string soll =
          k <= static_cast<int>(f.erwartet.size()) ? f.erwartet[k - 1] : std::string();
      EXPECT_EQ(b.Bild[k].sichtbar, !soll.empty()) << "slot " << k;
      if (!soll.empty()) {
        EXPECT_EQ(b.Bild[k].datei, (ordner / soll).string()) << "slot " << k;
      }
    }
  }
}

// A path longer than 30 characters needs a "++" variable: its whole value
// is the name.
TEST_F(GrafikTest, Langer_Pfad_aus_Langtextvariable) {
  const std::string name = "bilder\\unterordner\\ein_recht_langer_name.jpg";
  const std::string bild = Datei("bilder/unterordner/ein_recht_langer_name.jpg");
  Programm({"G ++PFAD (5.006) (7.008)"});
  Setzen("++PFAD", name);
  Bildschirm b;
  ASSERT_TRUE(b.Bild[1].sichtbar);
  EXPECT_EQ(b.Bild[1].datei, bild);
}

TEST_F(GrafikTest, Einunddreissig_Bilder) {
  Datei("b.bmp");
  std::vector<std::string> quelle;
  for (int i = 1; i <= 31; ++i) quelle.push_back("G +B (" + std::to_string(i) + ") (10.010)");
  Programm(quelle);
  Setzen("+B", "b.bmp");
  Bildschirm b;
  for (int k = 1; k <= Anzahl_Bilder; ++k) {
    ASSERT_TRUE(b.Bild[k].sichtbar) << k;
    EXPECT_EQ(b.Bild[k].lage, (Rechteck{k, 0, 10, 10})) << k;
  }
  // The 31st line was read (its numbers are the last ones) but shows nothing.
  EXPECT_EQ(b.X, 31);
}

// A bracket name that does not exist keeps the previous line's numbers, a
// missing file-name variable the previous file.
TEST_F(GrafikTest, Fehlende_Variablen_behalten_den_Wert) {
  Datei("a.bmp");
  Programm({"G +A (10.020) (30.040)", "G +A [+FEHLT] [+GROESSE]", "G +NICHTDA [+LINKS] [+FEHLT]"});
  Setzen("+A", "a.bmp");
  Zahl("+GROESSE", 50.06);
  Zahl("+LINKS", 7.008);
  Bildschirm b;
  EXPECT_EQ(b.Bild[1].lage, (Rechteck{10, 20, 30, 40}));
  EXPECT_EQ(b.Bild[2].lage, (Rechteck{10, 20, 50, 60}));
  ASSERT_TRUE(b.Bild[3].sichtbar);
  EXPECT_EQ(b.Bild[3].lage, (Rechteck{7, 8, 50, 60}));
  EXPECT_EQ(b.Bild[3].datei, (ordner / "a.bmp").string());
}

// Negative sizes count as 0; huge numbers are clamped before they become a
// picture's bounds.
TEST_F(GrafikTest, Zahlen_werden_begrenzt) {
  Datei("a.bmp");
  Programm({"G +A (-20.030) (-320.240)", "G +A [+RIESIG] [+RIESIG]"});
  Setzen("+A", "a.bmp");
  Zahl("+RIESIG", 99999999999.0);
  Bildschirm b;
  EXPECT_EQ(b.Bild[1].lage, (Rechteck{-20, -30, 0, 0}));
  EXPECT_EQ(b.Bild[2].lage, (Rechteck{9999, 0, 9999, 0}));
}

// The screen task notes the first G line; a G line after a later T line is
// not read.
TEST_F(GrafikTest, Nur_die_erste_Folge_von_G_Zeilen) {
  Datei("a.bmp");
  Datei("b.bmp");
  std::vector<std::string> zeilen{Auffuellen("N", 82)};
  for (const char* q : {"T Titel", "G +A (1.001) (2.002)", "T Zeile", "G +B (3.003) (4.004)"})
    zeilen.push_back(Laufform(q));
  Array_anlegen(zeilen);
  Setzen("+A", "a.bmp");
  Setzen("+B", "b.bmp");
  Folgedatei = (ordner / "KB.WBP").string();
  Skriptbildschirme schirme;
  TForm5 lauf{schirme};
  schirme.Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  ASSERT_EQ(schirme.gezeigt.size(), 1u);
  EXPECT_EQ(schirme.grafikzeilen, std::vector<int>{2});
  const Bildschirm& b = schirme.gezeigt[0];
  EXPECT_TRUE(b.Bild[1].sichtbar);
  EXPECT_EQ(b.Bild[1].datei, (ordner / "a.bmp").string());
  EXPECT_FALSE(b.Bild[2].sichtbar);
  EXPECT_EQ(Grafikzeile, 0);
}

// Video/Sound stands at the next toolbar place, once, however many media
// lines the screen has; the last line's file and rectangle are armed.
TEST_F(GrafikTest, VideoSound_im_Werkzeug) {
  Datei("film.avi");
  Datei("ton.wav");
  Programm({"G +FILM (10.020) (30.040)", "G +TON (50.060) (70.080)"});
  Setzen("+FILM", "film.avi");
  Setzen("+TON", "ton.wav");
  Setzen("+F", "x");
  Bildschirmpuffer[1] = Auffuellen("]+F]", 80);
  Modulart = 1;
  Bildschirm::Umfeld u;
  Bildschirm b(u);
  EXPECT_EQ(b.Werkzeug[Befehl_Einfuegen].x, 168);
  EXPECT_TRUE(b.Angeboten(Befehl_VideoSound));
  EXPECT_EQ(b.Werkzeug[Befehl_VideoSound].x, 200);
  EXPECT_EQ(b.Pos_Schalter, 200);
  EXPECT_EQ(b.Medianame_Hilf, "TON.WAV");
  EXPECT_EQ(std::tie(b.X_Hilf, b.Y_Hilf, b.CX_Hilf, b.CY_Hilf), std::make_tuple(50, 60, 70, 80));
  // Pictures and media on a result screen too.
  Modulart = 0;
  Bildschirmart = Bildschirmart_Keine_Loesung;
  Grafikzeile = 1;
  Bildschirm ergebnis;
  EXPECT_EQ(ergebnis.Werkzeug[Befehl_Weiter].x, 72);
  EXPECT_EQ(ergebnis.Werkzeug[Befehl_VideoSound].x, 104);
}

// The exact command texts, the numbers cut to four characters, and the file
// named by its native path.
TEST_F(GrafikTest, Befehlsfolgen) {
  struct Fall {
    std::string wert, datei, lage, groesse;
    std::vector<std::string> befehle;  // "%f" stands for the file
  };
  const Fall faelle[] = {
      {"film.mpg",
       "Film.MPG",
       "(120.045)",
       "(320.240)",
       {"open %f type mpegvideo alias Film style popup", "put Film wait window at 120 45 320 240",
        "break Film on 27", "play Film wait", "close Film"}},
      {"clip.avi",
       "clip.avi",
       "(12345.678)",
       "(-1000.999)",
       {"open %f type avivideo alias Film style popup",
        "put Film wait window at 1234 678 -100 -999", "break Film on 27", "play Film wait",
        "close Film"}},
      {"ton.wav",
       "ton.wav",
       "(1.001)",
       "(1.001)",
       {"open %f type waveaudio alias Lied", "break Lied on 27", "play Lied wait", "close Lied"}},
      {"fehlt.wav", "", "(1.001)", "(1.001)", {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    plattform.medienbefehle.clear();
    std::string pfad;
    if (!f.datei.empty()) pfad = Datei(f.datei);
    Programm({"G +M " + f.lage + " " + f.groesse});
    Setzen("+M", f.wert);
    Bildschirm b;
    EXPECT_TRUE(b.Angeboten(Befehl_VideoSound));
    for (int mal = 1; mal <= 2; ++mal) {
      SCOPED_TRACE(mal);
      plattform.medienbefehle.clear();
      b.Video_Sound();
      std::vector<std::string> soll;
      for (std::string s : f.befehle) {
        if (auto p = s.find("%f"); p != std::string::npos) s.replace(p, 2, pfad);
        soll.push_back(s);
      }
      EXPECT_EQ(plattform.medienbefehle, soll);
    }
  }
}

// Every command is sent whatever the one before returned; Fehler_Code holds
// the last result.
TEST_F(GrafikTest, Fehlschlag_haelt_die_Folge_nicht_auf) {
  Datei("film.mpg");
  Programm({"G +M (1.001) (1.001)"});
  Setzen("+M", "film.mpg");
  Bildschirm b;
  plattform.medienergebnisse = {plattform::MCIERR_FILE_NOT_FOUND, 0, 0, 0,
                                plattform::MCIERR_INVALID_DEVICE_NAME};
  b.Video_Sound();
  EXPECT_EQ(plattform.medienbefehle.size(), 5u);
  EXPECT_EQ(Fehler_Code, plattform::MCIERR_INVALID_DEVICE_NAME);
  EXPECT_TRUE(plattform.meldungen.empty());
}

// A screen with media plays it as soon as it opens.
TEST_F(GrafikTest, Wiedergabe_beim_Oeffnen) {
  Datei("ton.wav");
  std::vector<std::string> zeilen{Auffuellen("N", 82)};
  for (const char* q : {"T Musik", "G +T (0) (0)"}) zeilen.push_back(Laufform(q));
  Array_anlegen(zeilen);
  Setzen("+T", "TON.WAV");
  Folgedatei = (ordner / "KB.WBP").string();
  Skriptbildschirme schirme;
  TForm5 lauf{schirme};
  size_t beim_ersten_schritt = 0;
  schirme.Schritt([&](Bildschirm&) { beim_ersten_schritt = plattform.medienbefehle.size(); })
      .Weiter();
  Anzeige_Texte_v_n(lauf, 0);
  EXPECT_EQ(beim_ersten_schritt, 4u);
  ASSERT_FALSE(plattform.medienbefehle.empty());
  EXPECT_EQ(plattform.medienbefehle[0],
            "open " + (ordner / "ton.wav").string() + " type waveaudio alias Lied");
}

// The button bitmap resolves against the knowledge base's folder too.
TEST_F(GrafikTest, Schalterbild_im_Ordner_der_Wissensbasis) {
  Datei("knopf.bmp", "BM....");
  Programm({});
  Grafikzeile = 0;
  Setzen("+S", "knopf.bmp");
  Schirm("T", {"<+S<"});
  Bildschirm b;
  EXPECT_EQ(b.S[1].glyphe, (ordner / "knopf.bmp").string());
  EXPECT_TRUE(plattform.meldungen.empty());
}

TEST_F(GrafikTest, Kurzer_Dateinamen) {
  const std::string ton = Datei("Ton.wav");
  Folgedatei = (ordner / "KB.WBP").string();
  EXPECT_EQ(Kurzer_Dateinamen("TON.WAV"), ton);
  EXPECT_EQ(Kurzer_Dateinamen(ton), ton);
  EXPECT_EQ(Kurzer_Dateinamen("fehlt.wav"), "");
  EXPECT_EQ(Kurzer_Dateinamen(""), "");
  EXPECT_EQ(Kurzer_Dateinamen("."), "");
}
