// The README's "Your first knowledge base", followed step by step in the
// real windows with the keys it names: the lines come from the README
// itself, so that the walk-through and this test cannot drift apart.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "consultation/bildschirm.h"
#include "consultation/qt/tform6.h"
#include "gemeinsam/dateien.h"
#include "gemeinsam/readme.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/skript/skript.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform2.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

// What the README tells the author to do with each line of the list.
constexpr const char* Anleitung =
    "For each line of the list below, press Delete to remove the \"K\", type the line, press "
    "Enter.";

std::string Ohne_Umbrueche(const std::string& text) {
  std::string s;
  for (char c : text) {
    const bool leer = c == ' ' || c == '\n';
    if (leer && (s.empty() || s.back() == ' ')) continue;
    s += leer ? ' ' : c;
  }
  return s;
}

struct Anleitungsabschnitt {
  std::string text;                 // the section, its line breaks as blanks
  std::vector<std::string> zeilen;  // the lines of its first code block
};

// The section "Your first knowledge base" of the README and the lines of its
// code block (indented inside the numbered list).
Anleitungsabschnitt Abschnitt_lesen() {
  Anleitungsabschnitt a;
  bool im_block = false, block_fertig = false;
  for (const std::string& zeile : test::Readme_abschnitt("Your first knowledge base")) {
    a.text += zeile + "\n";
    const bool eingerueckt = zeile.rfind("       ", 0) == 0 && zeile.size() > 7;
    if (eingerueckt && !block_fertig) {
      im_block = true;
      a.zeilen.push_back(zeile.substr(zeile.find_first_not_of(' ')));
    } else if (im_block && !zeile.empty()) {
      block_fertig = true;
    }
  }
  a.text = Ohne_Umbrueche(a.text);
  return a;
}

// The labels of the visible result screen, each simplified; clicks "Weiter".
// Empty while no result screen is up.
std::vector<std::string> Ergebnis_ablesen() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* f = qobject_cast<qt::TForm6*>(w);
    if (!f || !f->isVisible() || f->modell().Abbruch) continue;
    std::vector<std::string> texte;
    for (QLabel* l : f->findChildren<QLabel*>())
      if (!l->text().trimmed().isEmpty()) texte.push_back(l->text().simplified().toStdString());
    f->findChild<QToolButton*>(QStringLiteral("Weiter_Schalter"))->click();
    return texte;
  }
  return {};
}

bool Enthaelt(const std::vector<std::string>& texte, const std::string& s) {
  return std::find(texte.begin(), texte.end(), s) != texte.end();
}

class Erste_Wissensbasis : public ::testing::Test {
 protected:
  void SetUp() override {
    Globale_zuruecksetzen();
    Modulart = 1;
    ordner = test::Neuer_Ordner("orvek_erste");
  }
  void TearDown() override {
    Wissensbasis_freigeben();
    Globale_zuruecksetzen();
    Modulart = 1;
    fs::remove_all(ordner);
  }
  // Runs `befehl`, which shows screens, answering each result screen.
  static std::vector<std::vector<std::string>> Mit_Ergebnissen(const std::function<void()>& befehl) {
    std::vector<std::vector<std::string>> ergebnisse;
    QTimer antworter;
    antworter.setInterval(5);
    QObject::connect(&antworter, &QTimer::timeout, [&] {
      if (auto texte = Ergebnis_ablesen(); !texte.empty()) ergebnisse.push_back(texte);
    });
    antworter.start();
    befehl();
    antworter.stop();
    return ergebnisse;
  }

  skript::Skriptplattform sp;
  fs::path ordner;
};

}  // namespace

TEST_F(Erste_Wissensbasis, Der_Weg_aus_dem_README_endet_mit_Hund_99_und_der_Laufdatei) {
  const Anleitungsabschnitt readme = Abschnitt_lesen();
  ASSERT_NE(readme.text.find(Anleitung), std::string::npos)
      << "the README no longer says what this test does: " << Anleitung;
  ASSERT_GE(readme.zeilen.size(), 3u);
  EXPECT_EQ(readme.zeilen.front(), "Z TIER");

  // 1. Ctrl+N, named tiere.wbp.
  qt::TForm1 fenster((ordner / "orvekpro").string(), false);
  fenster.Starten();
  // A menu shortcut, with the main window active again after a modal window.
  auto strg = [&fenster](Qt::Key taste) {
    fenster.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
    QTest::keyClick(&fenster, taste, Qt::ControlModifier);
  };
  sp.dateiantworten = {(ordner / "tiere.wbp").string()};
  strg(Qt::Key_N);
  ASSERT_TRUE(Programmdatei.offen());

  // 2. Ctrl+E, then Delete, the line and Enter for each line; "Schließen".
  std::vector<std::string> vor_der_eingabe;
  fenster.editor_einrichten = [&](qt::TForm2& ed) {
    QTimer::singleShot(0, &ed, [&] {
      for (const std::string& z : readme.zeilen) {
        vor_der_eingabe.push_back(
            qt::aus_qstring(ed.Edit8->text()) + "|" + std::to_string(ed.Edit8->cursorPosition()) +
            (ed.Edit8->hasSelectedText() ? " selected" : ""));
        QTest::keyClick(ed.Edit8, Qt::Key_Delete);
        QTest::keyClicks(ed.Edit8, qt::zu_qstring(z));
        QTest::keyClick(ed.Edit8, Qt::Key_Return);
      }
      ed.Schliesen_1->click();
    });
  };
  strg(Qt::Key_E);
  EXPECT_TRUE(sp.meldungen.empty()) << sp.meldungen.front().text;
  // Each line was shown as "K" with the caret before it.
  EXPECT_EQ(vor_der_eingabe, std::vector<std::string>(readme.zeilen.size(), "K|0"));
  int64_t n = 0;
  Programmdatei.anzahl(n);
  ASSERT_EQ(n, static_cast<int64_t>(readme.zeilen.size()) + 1);
  for (size_t i = 0; i < readme.zeilen.size(); ++i) {
    std::string satz;
    Programmdatei.lesen(static_cast<int64_t>(i), satz);
    EXPECT_EQ(satz, test::Laufform(readme.zeilen[i])) << i;
  }
  std::string letzte;
  Programmdatei.lesen(n - 1, letzte);
  EXPECT_EQ(Rechts_kuerzen(letzte), "K");

  // 3. Ctrl+T: Hund with 99 %.
  const auto ergebnisse = Mit_Ergebnissen([&] { strg(Qt::Key_T); });
  ASSERT_EQ(ergebnisse.size(), 1u);
  EXPECT_TRUE(Enthaelt(ergebnisse[0], "Objekt = TIER"));
  EXPECT_TRUE(Enthaelt(ergebnisse[0], "Wert = Hund"));
  EXPECT_TRUE(Enthaelt(ergebnisse[0], "[Aussagewahrscheinlichkeit = 99 %]"));
  EXPECT_TRUE(sp.meldungen.empty()) << sp.meldungen.front().text;

  // 4. Ctrl+C, answered "Ja".
  sp.standardantwort_ja_nein = plattform::ID_YES;
  strg(Qt::Key_C);
  ASSERT_FALSE(sp.meldungen.empty());
  EXPECT_EQ(sp.meldungen.back().text, "Ihre Wissensbasis wurde\r\n   erfolgreich compiliert.");
  ASSERT_TRUE(fs::exists(ordner / "tiere.WBB"));
  fenster.Schliesen->trigger();

  // 5. The user module runs it as orvek.WBB beside itself.
  fs::copy_file(ordner / "tiere.WBB", ordner / "orvek.WBB");
  Globale_zuruecksetzen();
  Modulart = 0;
  sp.meldungen.clear();
  qt::TForm1 benutzer((ordner / "orvek").string());
  ASSERT_EQ(Startdatei, (ordner / "orvek.WBB").string());
  const auto im_benutzermodul = Mit_Ergebnissen([&] { benutzer.Starten(); });
  ASSERT_EQ(im_benutzermodul.size(), 1u);
  EXPECT_TRUE(Enthaelt(im_benutzermodul[0], "Wert = Hund"));
  EXPECT_TRUE(Enthaelt(im_benutzermodul[0], "[Aussagewahrscheinlichkeit = 99 %]"));
  EXPECT_TRUE(sp.meldungen.empty()) << sp.meldungen.front().text;
}
