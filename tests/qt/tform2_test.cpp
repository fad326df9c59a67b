// The editor window offscreen: wheel, middle button, keys, typing limit,
// pasting, scaling, the ways out, and the editor loop of the main window.
#include "shell/qt/tform2.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "consultation/bildschirm.h"
#include "gemeinsam/dateien.h"
#include "gemeinsam/programmtest.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/qt/laufenster.h"
#include "pdf_dokument.h"
#include "platform/qt/qtplattform.h"
#include "platform/skript/skript.h"
#include "shell/editor.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform7.h"
#include "store/cp1252.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

class Editor_Qt : public test::Editor_Programm_Test {
 protected:
  static void Rad(QWidget* w, int distanz) {
    const QPointF mitte(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(mitte, w->mapToGlobal(mitte), QPoint(), QPoint(0, distanz), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  static void Maus(QWidget* w, QEvent::Type art, Qt::MouseButton knopf) {
    const QPointF p(5, 5);
    QMouseEvent e(art, p, w->mapToGlobal(p), knopf,
                  art == QEvent::MouseButtonRelease ? Qt::NoButton : knopf, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Taste(QWidget* w, int taste, const QString& text = {}) {
    QKeyEvent druck(QEvent::KeyPress, taste, Qt::NoModifier, text);
    QApplication::sendEvent(w, &druck);
    QKeyEvent los(QEvent::KeyRelease, taste, Qt::NoModifier, text);
    QApplication::sendEvent(w, &los);
  }
};

}  // namespace

TEST_F(Editor_Qt, Rad_bewegt_um_eine_Zeile_je_Raste) {
  Oeffnen(Nummeriert(20));
  Editorposition = 10;
  qt::TForm2 f(nullptr, programm);
  Rad(f.Edit8, -120);
  EXPECT_EQ(Aktuelle_Zeile, 11);
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("K 12"));
  EXPECT_EQ(f.ScrollBar1->value(), 11);
  Rad(f.Text[0], 120);  // on a line label, and on the scroll bar
  Rad(f.ScrollBar1, 120);
  EXPECT_EQ(Aktuelle_Zeile, 9);
  // Finer wheels add up to a notch.
  Rad(f.Edit8, -60);
  EXPECT_EQ(Aktuelle_Zeile, 9);
  Rad(f.Edit8, -60);
  EXPECT_EQ(Aktuelle_Zeile, 10);
  EXPECT_EQ(f.Logik().Anzeige().zeilenanzeige, "Zeile =     11");
  EXPECT_EQ(f.Zeilenanzeige->text(), QStringLiteral("Zeile =     11"));
}

TEST_F(Editor_Qt, Mittlere_Taste_schaltet_das_Rad_um_und_fuegt_nichts_ein) {
  Oeffnen({"K 1", "P Teil", "K 3", "K 4", "K 5"});
  Editorposition = 4;
  qt::TForm2 f(nullptr, programm);
  QGuiApplication::clipboard()->setText(QStringLiteral("eingefuegt"));
  if (QGuiApplication::clipboard()->supportsSelection())
    QGuiApplication::clipboard()->setText(QStringLiteral("eingefuegt"), QClipboard::Selection);
  Maus(f.Edit8, QEvent::MouseButtonPress, Qt::MiddleButton);
  Maus(f.Edit8, QEvent::MouseButtonRelease, Qt::MiddleButton);
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("K 5"));
  EXPECT_FALSE(f.Logik().Geaendert());
  EXPECT_EQ(Radmodus, 1);
  Rad(f.Edit8, 120);  // to the previous section line
  EXPECT_EQ(Aktuelle_Zeile, 1);
  Maus(&f, QEvent::MouseButtonPress, Qt::MiddleButton);
  EXPECT_EQ(Radmodus, 0);
}

TEST_F(Editor_Qt, Zeilen_klicken_Tasten_und_Enter) {
  Oeffnen(Nummeriert(10));
  Editorposition = 5;
  qt::TForm2 f(nullptr, programm);
  Maus(f.Text[4], QEvent::MouseButtonPress, Qt::LeftButton);
  Maus(f.Text[4], QEvent::MouseButtonRelease, Qt::LeftButton);  // Text5: line -3
  EXPECT_EQ(Aktuelle_Zeile, 2);
  Taste(f.Edit8, Qt::Key_PageDown);
  EXPECT_EQ(Aktuelle_Zeile, 9);
  Taste(f.Edit8, Qt::Key_Up);
  EXPECT_EQ(Aktuelle_Zeile, 8);
  Taste(f.Edit8, Qt::Key_Return);
  EXPECT_EQ(Aktuelle_Zeile, 9);
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("K"));
  EXPECT_FALSE(f.Edit8->isReadOnly());  // writable again after the release
  int64_t n = 0;
  Programmdatei.anzahl(n);
  EXPECT_EQ(n, 11);
  // A page click on the scroll bar steps one line; with a refused line the
  // bar goes back.
  f.ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(Aktuelle_Zeile, 8);
  f.Logik().Eingabe("R ZIEL");
  f.ScrollBar1->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(Aktuelle_Zeile, 8);
  EXPECT_EQ(f.ScrollBar1->value(), 8);
  EXPECT_EQ(sp.meldungen.back().text, "Ihre Programmzeile ist Fehlerhaft");
  f.Logik().Abbruch();
  // Escape does nothing.
  f.show();
  Taste(f.Edit8, Qt::Key_Escape);
  Taste(&f, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
}

TEST_F(Editor_Qt, Tippen_endet_bei_82_Zeichen_Eingefuegtes_an_der_Zeilenschaltung) {
  const std::string lang = "K" + std::string(81, ' ') + "x";  // 83 characters, set by the program
  Oeffnen({"K", lang});
  qt::TForm2 f(nullptr, programm);
  f.Edit8->setFocus();
  f.Edit8->setCursorPosition(1);
  for (int i = 0; i < 90; ++i) Taste(f.Edit8, Qt::Key_A, QStringLiteral("a"));
  EXPECT_EQ(f.Edit8->text().size(), 82);
  EXPECT_EQ(f.Logik().Feldtext(), "K" + std::string(81, 'a'));
  EXPECT_TRUE(f.Logik().Geaendert());

  f.Logik().Abbruch();
  Editorposition = 1;
  qt::TForm2 g(nullptr, programm);
  EXPECT_EQ(g.Edit8->text().size(), 83);  // not cut
  g.Edit8->end(false);
  Taste(g.Edit8, Qt::Key_Backspace);  // shortening is always possible
  EXPECT_EQ(g.Logik().Feldtext(), lang.substr(0, 82));

  g.Edit8->setText(QStringLiteral("K "));
  g.Logik().Eingabe("K ");
  g.Edit8->setCursorPosition(2);
  QGuiApplication::clipboard()->setText(QStringLiteral("eins\r\nzwei"));
  g.Edit8->paste();
  EXPECT_EQ(g.Edit8->text(), QStringLiteral("K eins"));
  EXPECT_EQ(g.Logik().Feldtext(), "K eins");
}

TEST_F(Editor_Qt, Knoepfe_und_Auswahl) {
  Oeffnen({"U FARBE (50) x hell", "K"});
  qt::TForm2 f(nullptr, programm);
  // Unmarked: insert, transfer and "Von"; no continued search yet.
  for (QPushButton* k :
       {f.Verschieben_1, f.Loeschen_1, f.Kopieren_1, f.Drucken_1, f.Bis_1, f.Aus_1, f.Weitersuchen})
    EXPECT_FALSE(k->isEnabled()) << k->objectName().toStdString();
  for (QPushButton* k : {f.Einfuegen, f.Ueb_1, f.Von_1})
    EXPECT_TRUE(k->isEnabled()) << k->objectName().toStdString();
  EXPECT_EQ(f.So_Zei_P[1]->text(), QStringLiteral("\u00BB"));
  // The buttons take no focus, so the selection survives the click.
  f.show();
  f.Edit8->setFocus();
  f.Edit8->setSelection(13, 1);
  f.So_Zei_P[6]->click();
  EXPECT_EQ(f.Edit8->text(), QStringLiteral("U FARBE (50) | hell"));
  EXPECT_TRUE(f.Logik().Geaendert());
  f.Edit8->setSelection(2, 5);
  f.In_Ablage_[1]->click();
  EXPECT_EQ(Ablage_2, "FARBE");
  sp.eingabeantworten = {{true, "hell"}};
  f.Suchen->click();  // commits the line first
  EXPECT_EQ(f.Edit8->selectedText(), QStringLiteral("hell"));
  EXPECT_TRUE(f.Weitersuchen->isEnabled());
  EXPECT_FALSE(f.Logik().Geaendert());
}

TEST_F(Editor_Qt, Grosse_Bildschirmklasse_skaliert_Fenster_Felder_und_Schrift) {
  Oeffnen(Nummeriert(3));
  qt::TForm2 f(nullptr, programm, QSize(1600, 1200));
  EXPECT_EQ(f.Mass().klasse, 5);
  EXPECT_EQ(f.size(), QSize(1224, 726));
  EXPECT_EQ(f.Edit8->geometry(), QRect(15, 200, 1174, 29));
  EXPECT_EQ(f.Edit8->font().pixelSize(), 23);
  EXPECT_EQ(f.Ende->geometry(), QRect(1170, 654, 48, 48));
  qt::TForm2 klein(nullptr, programm, QSize(640, 480));
  EXPECT_EQ(klein.size(), QSize(Skaliert(644, 9700), Skaliert(382, 9700)));
  EXPECT_EQ(klein.Edit8->font().pixelSize(), 12);
}

// Every line and the edit field are drawn in one fixed-pitch font, whatever
// was shown before in the process: a file whose last record is 83 long (as
// Enter writes it) and one whose records are 82 long, opened one after the
// other from the main window, the current line on each record.
TEST_F(Editor_Qt, Zeilen_und_Feld_in_fester_Schrift_nach_jeder_Datei) {
  // Raw records: length byte, 83 bytes of text.
  auto satz = [](const std::string& text, size_t laenge) {
    std::string r(84, '\0');
    r[0] = static_cast<char>(laenge);
    r.replace(1, text.size(), text);
    std::fill(r.begin() + 1 + static_cast<std::ptrdiff_t>(text.size()),
              r.begin() + 1 + static_cast<std::ptrdiff_t>(laenge), ' ');
    return r;
  };
  const fs::path lang = ordner / "lang.wbp", kurz = ordner / "kurz.wbp";
  test::Bytes_schreiben(lang, satz("Z TEST", 82) + satz("K", 83));
  test::Bytes_schreiben(kurz, satz("Z TEST", 82) + satz("K", 82));

  // Whether a widget draws its "Z TEST" in a fixed pitch of `spalte` pixels:
  // the second T, three columns on, has the same dark pixels per column as
  // the first.
  auto fest_gezeichnet = [](QWidget* w, int spalte) {
    const QImage bild = w->grab().toImage();
    std::vector<int> dunkel(static_cast<size_t>(bild.width()) + 3 * static_cast<size_t>(spalte));
    for (int x = 0; x < bild.width(); ++x)
      for (int y = 0; y < bild.height(); ++y)
        if (qGray(bild.pixel(x, y)) < 100) ++dunkel[static_cast<size_t>(x)];
    // The first T: the second run of dark columns (after the Z).
    size_t x = 0;
    for (int lauf = 0; lauf < 2; ++lauf) {
      if (lauf > 0) while (x < dunkel.size() && dunkel[x] > 0) ++x;
      while (x < dunkel.size() && dunkel[x] == 0) ++x;
    }
    if (x >= dunkel.size()) return false;
    for (; dunkel[x] > 0; ++x)
      if (dunkel[x] != dunkel[x + 3 * static_cast<size_t>(spalte)]) return false;
    return true;
  };

  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  std::vector<std::string> befunde;
  int geprueft = 0;
  fenster.editor_einrichten = [&](qt::TForm2& ed) {
    ++geprueft;
    QTimer::singleShot(0, &ed, [&] {
      const std::string datei = fs::path(Programmdatei.pfad()).filename().string();
      // "Z TEST" in the edit field, then (one line down) in the label above.
      ed.Anfang->click();
      for (QWidget* z_test : {static_cast<QWidget*>(ed.Edit8), static_cast<QWidget*>(ed.Text[6])}) {
        if (z_test == ed.Edit8 ? ed.Edit8->text() != QStringLiteral("Z TEST")
                               : !ed.Text[6]->text().startsWith(QStringLiteral("Z TEST "))) {
          befunde.push_back(datei + ": " + z_test->objectName().toStdString() +
                            " does not show \"Z TEST\"");
          break;
        }
        std::vector<QWidget*> felder(ed.Text.begin(), ed.Text.end());
        felder.push_back(ed.Edit8);
        for (QWidget* w : felder) {
          const QFontInfo info = w->fontInfo();
          const QFontMetrics masse = w->fontMetrics();
          if (!info.fixedPitch() || info.family() != QStringLiteral("Liberation Mono") ||
              masse.horizontalAdvance(QLatin1Char('i')) != masse.horizontalAdvance(QLatin1Char('M')))
            befunde.push_back(datei + ": " + w->objectName().toStdString() + " in " +
                              info.family().toStdString());
        }
        // What is drawn, without the caret.
        z_test->clearFocus();
        if (!fest_gezeichnet(z_test, z_test->fontMetrics().horizontalAdvance(QLatin1Char('M'))))
          befunde.push_back(datei + ": " + z_test->objectName().toStdString() +
                            " draws \"Z TEST\" without a fixed pitch");
        Taste(ed.Edit8, Qt::Key_Down);
      }
      ed.Schliesen_1->click();
    });
  };
  for (const fs::path& p : {lang, kurz, lang}) {
    sp.dateiantworten = {p.string()};
    fenster.Oeffnen->trigger();
    ASSERT_TRUE(fenster.Bearbeiten->isEnabled()) << p;
    fenster.Bearbeiten->trigger();
  }
  EXPECT_EQ(geprueft, 3);
  EXPECT_EQ(befunde, std::vector<std::string>{});
}

TEST_F(Editor_Qt, Schliessen_des_Fensters_uebernimmt_zuerst) {
  Oeffnen(Nummeriert(3));
  qt::TForm2 f(nullptr, programm);
  QTimer::singleShot(0, &f, [&] {
    f.Logik().Eingabe("R ZIEL");  // refused: the window stays
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(sp.meldungen.back().text, "Ihre Programmzeile ist Fehlerhaft");
    f.Logik().Eingabe("K neu");
    f.close();
  });
  f.Ausfuehren();
  EXPECT_FALSE(f.isVisible());
  std::string z;
  Programmdatei.lesen(0, z);
  EXPECT_EQ(z, test::Laufform("K neu"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Editor_Qt, Hauptfenster_startet_aus_dem_Editor_und_oeffnet_ihn_wieder) {
  test::Quelle_schreiben(
      (ordner / "tiere.wbp").string(),
      {"Z TIER", "F BELLT (99) . ja", "R TIER . Hund", "U BELLT (50) . ja", "K Ende"});
  qt::TForm1 fenster(programm, false);
  fenster.Starten();
  ASSERT_TRUE(fenster.Bearbeiten->isEnabled() == false);
  sp.dateiantworten = {(ordner / "tiere.wbp").string()};
  fenster.Oeffnen->trigger();
  ASSERT_TRUE(fenster.Bearbeiten->isEnabled());
  ASSERT_TRUE(fenster.BearbeitenButton->isEnabled());

  std::vector<std::string> ablauf;
  int oeffnungen = 0;
  fenster.editor_einrichten = [&](qt::TForm2& ed) {
    ++oeffnungen;
    ablauf.push_back("editor " + std::to_string(Aktuelle_Zeile));
    QTimer::singleShot(0, &ed, [&ed, oeffnungen] {
      if (oeffnungen == 1) {
        ed.Logik().Rollen(2);
        ed.Starten_Haltepunkt->click();  // an R line: breakpoint 3
      } else {
        ed.Schliesen_1->click();
      }
    });
  };
  fenster.lauf_einrichten = [&](qt::Laufenster& lauf) {
    ablauf.push_back("lauf " + std::to_string(Haltezeile));
    lauf.bildschirm_zeigen = [] { orvek::Taste = 13; };
  };
  // The run stops at the breakpoint in the trace window: closed again.
  auto* zeitgeber = new QTimer(&fenster);
  zeitgeber->setInterval(5);
  QObject::connect(zeitgeber, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* t = qobject_cast<qt::TForm7*>(w);
      if (!t || !t->isVisible()) continue;
      ablauf.push_back("haltepunkt " + std::to_string(Haltezeile));
      t->Abbruch->click();
    }
  });
  zeitgeber->start();
  fenster.Bearbeiten->trigger();
  zeitgeber->stop();
  EXPECT_EQ(ablauf, (std::vector<std::string>{"editor 0", "lauf 3", "haltepunkt 3", "editor 2"}));
  EXPECT_TRUE(Programmdatei.offen());
  EXPECT_EQ(Haltezeile, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ============================================================ help documents

namespace {

// The text of a PDF through pdftotext ("" when the tool is missing).
std::string Pdf_text(const std::string& pfad, bool boxen = false, bool layout = false) {
  const std::string befehl = std::string("pdftotext ") + (boxen ? "-bbox " : "") +
                             (layout ? "-layout " : "") + "'" + pfad + "' - 2>/dev/null";
  std::string text;
  if (FILE* p = ::popen(befehl.c_str(), "r")) {
    char puffer[4096];
    size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, p)) > 0) text.append(puffer, n);
    ::pclose(p);
  }
  return text;
}

}  // namespace

TEST(Hilfedokumente, Jedes_Thema_liegt_neben_dem_Programm_mit_seiner_Schreibweise) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  const fs::path ordner = fs::path(ORVEK_PROGRAMM).parent_path();
  // A line of each topic and what its document must show.
  struct Fall {
    const char* zeile;
    std::vector<std::string> inhalt;
  } faelle[] = {
      {"R", {"R NAME . wert", "U NAME (gg) op wert", "O NAME (gg) op wert"}},
      {"B", {"B NAME . wert", "= (V)", "= (\xC2\xBB)"}},
      {"W", {"W +DATEI (code) (art)", "2030", "2050"}},
      {"J", {"J A op B", "J +NAME . Erika"}},
      {"M", {"M [ZIEL] = ( operand1 op operand2 )", "DABE", "UWLE"}},
      {"C", {"<DRUCKEN>", "<NEUE_SEITE>"}},
      {"T", {"]+NAME", "Eingabefeld", "Auswahlliste"}},
      {"\xBB", {"1025", "++WB_SCHREIBEN"}},
      {"Y", {"Y OBJEKT", "X NAME . wert"}},
      {"Z", {"Z NAME"}},
      {"F", {"F NAME (99) . wert", "F [ZAHL] (99) . (12.5)"}},
      {"K", {"K beliebiger Text"}},
      {"G", {"G +DATEI (lage) (groesse)"}},
      {"P", {"P Name des Abschnitts"}},
      {"E", {"Der Zeileneditor", "Markierungszeichen"}},
  };
  for (const auto& f : faelle) {
    const std::string pfad = (ordner / (Hilfethema(f.zeile) + ".pdf")).string();
    ASSERT_TRUE(fs::exists(pfad)) << pfad;
    const std::string text = Pdf_text(pfad);
    for (const auto& s : f.inhalt) EXPECT_NE(text.find(s), std::string::npos) << pfad << ": " << s;
    // Readable type: a word of the body text is at least 10 points high.
    const std::string boxen = Pdf_text(pfad, true);
    const size_t wort = boxen.find("<word", boxen.find("</word>"));
    ASSERT_NE(wort, std::string::npos) << pfad;
    auto wert = [&](const char* attribut) {
      const size_t a = boxen.find(attribut, wort) + std::strlen(attribut) + 2;
      double v = 0;
      std::from_chars(boxen.data() + a, boxen.data() + boxen.find('"', a), v);
      return v;
    };
    EXPECT_GT(wert("yMax") - wert("yMin"), 10.0) << pfad;
  }
}

// A heading never stands alone at the foot of a page: sections of growing
// length, some a table, put their headings at every height of a page, and
// each must share its page with the first line of its text.
TEST(Hilfedokumente, Ueberschrift_bleibt_auf_der_Seite_ihres_Textes) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  QString html;
  for (int k = 1; k <= 40; ++k) {
    html += QStringLiteral("<h%1>Abschnitt %2</h%1>").arg(k % 3 == 0 ? 3 : 2).arg(k);
    if (k % 2) {
      html += QStringLiteral("<table>");
      for (int z = 0; z < k; ++z) html += QStringLiteral("<tr><td>Zeile %1.%2</td></tr>").arg(k).arg(z);
      html += QStringLiteral("</table>");
    } else {
      for (int z = 0; z < k; ++z) html += QStringLiteral("<p>Zeile %1.%2</p>").arg(k).arg(z);
    }
  }
  const fs::path ordner = test::Neuer_Ordner("orvek_pdf_seiten");
  const std::string pfad = (ordner / "seiten.pdf").string();
  ASSERT_TRUE(Pdf_schreiben(QString::fromStdString(pfad), QStringLiteral("Seiten"), html));
  const std::string text = Pdf_text(pfad);
  fs::remove_all(ordner);

  // The first line of the page after each heading, by the heading's page.
  int seite = 1, ueberschriften = 0;
  std::string offen;  // a heading whose text has not come yet
  std::istringstream zeilen(text);
  for (std::string z; std::getline(zeilen, z);) {
    for (; !z.empty() && z[0] == '\f'; z.erase(0, 1)) {
      EXPECT_EQ(offen, "") << "alone at the foot of page " << seite;
      offen.clear();
      ++seite;
    }
    if (z.empty()) continue;
    if (!offen.empty()) {
      EXPECT_EQ(z, "Zeile " + offen.substr(offen.find(' ') + 1) + ".0") << offen;
      offen.clear();
    }
    if (z.rfind("Abschnitt ", 0) == 0) {
      offen = z;
      ++ueberschriften;
    }
  }
  EXPECT_EQ(ueberschriften, 40);
  EXPECT_GT(seite, 10);

  // The main window's help document, where it was seen.
  const std::string liesmich =
      Pdf_text((fs::path(ORVEK_PROGRAMM).parent_path() / "liesmich.pdf").string());
  const size_t ueberschrift = liesmich.find("Das Dialogfenster \xE2\x80\x9E" "Datenbasis");
  ASSERT_NE(ueberschrift, std::string::npos);
  EXPECT_EQ(liesmich.find('\f', ueberschrift),
            liesmich.find('\f', liesmich.find("Das Dialogfenster zur Ablaufverfolgung")));
}

TEST(Hilfedokumente, Jede_Beispielzeile_besteht_die_Pruefung) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  const fs::path ordner = fs::path(ORVEK_PROGRAMM).parent_path();
  // The "Beispiel" section runs up to the prose after it, which begins with
  // a word; every line before is a source line.
  auto ist_prosa = [](const std::string& z) {
    auto buchstabe = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return z.size() > 1 && buchstabe(z[0]) && buchstabe(z[1]);
  };
  for (const char* thema : {"Regeln", "Aufgaben", "WB_lesen", "Variablen", "Rechnen", "Texte_d",
                            "Texte_n", "WB_schreiben", "Rueck", "Ziel", "Fakten", "Kommentare",
                            "Media", "Projekt"}) {
    const std::string text =
        utf8_zu_cp1252(Pdf_text((ordner / (std::string(thema) + ".pdf")).string(), false, true));
    const size_t beispiel = text.find("\nBeispiel\n");
    ASSERT_NE(beispiel, std::string::npos) << thema;
    size_t zeilen = 0;
    size_t a = beispiel + 10;
    while (a < text.size()) {
      const size_t e = std::min(text.find('\n', a), text.size());
      const std::string z = text.substr(a, e - a);
      a = e + 1;
      if (z.empty() || z[0] == '\f') continue;  // a page break
      if (ist_prosa(z)) break;
      ++zeilen;
      std::string r;
      Fehler_Code = 1;
      Zeile_pruefen(z, r);
      EXPECT_EQ(Fehler_Code, 0) << thema << ": " << z;
    }
    EXPECT_GE(zeilen, 2u) << thema;
  }
}

// The main window's help document describes every command of the main
// window, the editor and the trace window, and names none of them as
// missing.
TEST_F(Editor_Qt, Liesmich_beschreibt_jeden_Befehl_und_keinen_als_fehlend) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  auto einfach = [](const QString& s) { return s.simplified().toStdString(); };
  const std::string text = einfach(QString::fromStdString(
      Pdf_text((fs::path(ORVEK_PROGRAMM).parent_path() / "liesmich.pdf").string())));
  ASSERT_FALSE(text.empty());
  for (const char* fehlend :
       {"noch nicht", "nicht enthalten", "dieser Ausgabe", "noch gesperrt", "bleiben gesperrt"})
    EXPECT_TRUE(text.find(fehlend) == std::string::npos) << "names a command as missing: "
                                                         << fehlend;

  std::vector<std::string> befehle;
  // Menu commands with their shortcut, as "Compilieren (Strg+C)".
  qt::TForm1 haupt(programm, false);
  for (QAction* menue : haupt.menuBar()->actions())
    for (QAction* a : menue->menu()->actions()) {
      if (a->isSeparator()) continue;
      QString eintrag = a->text().remove(QLatin1Char('&'));
      if (!a->shortcut().isEmpty())
        eintrag += QStringLiteral(" (") +
                   a->shortcut().toString().replace(QStringLiteral("Ctrl"), QStringLiteral("Strg")) +
                   QLatin1Char(')');
      befehle.push_back(einfach(eintrag));
    }
  // Buttons by their caption (the picture buttons by their tool-tip); the
  // one-character buttons are the characters and the numbers of the stores.
  Oeffnen(Nummeriert(1));
  qt::TForm2 editor(nullptr, programm);
  Wissensbasis_laden();  // the trace window looks at the loaded variables
  qt::TForm7 datenbasis(nullptr);
  for (QWidget* fenster : {static_cast<QWidget*>(&editor), static_cast<QWidget*>(&datenbasis)})
    for (QAbstractButton* k : fenster->findChildren<QAbstractButton*>()) {
      const QString name = k->text().isEmpty() ? k->toolTip() : k->text();
      if (name.size() > 1) befehle.push_back(einfach(name));
    }
  befehle.push_back(einfach(editor.In_Ablage->text()));
  befehle.push_back(einfach(editor.Aus_Ablage->text()));
  ASSERT_GT(befehle.size(), 30u);
  for (const std::string& b : befehle)
    EXPECT_TRUE(text.find(b) != std::string::npos) << "not described: " << b;
}

// ============================================================ input box

TEST(Eingabedialog, Deutsche_Knoepfe_Vorgabe_und_fremde_Zeichen) {
  auto d = qt::Eingabedialog_erstellen("Suchen", "Bitte Suchtext eingeben", "\xC4RGER");
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Suchen"));
  EXPECT_EQ(d->labelText(), QStringLiteral("Bitte Suchtext eingeben"));
  EXPECT_EQ(d->textValue(), QStringLiteral("\u00C4RGER"));
  EXPECT_EQ(d->okButtonText(), QStringLiteral("OK"));
  EXPECT_EQ(d->cancelButtonText(), QStringLiteral("Abbrechen"));

  qt::Qtplattform plattform;
  auto antworten = [](const QString& text, bool ok) {
    QTimer::singleShot(0, [text, ok] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      box->setTextValue(text);
      ok ? box->accept() : box->reject();
    });
  };
  antworten(QStringLiteral("\u20AC 5"), true);  // the euro sign is in the code page
  auto a = plattform::eingabe().Eingabebox("Suchen", "?", "alt");
  EXPECT_TRUE(a.bestaetigt);
  EXPECT_EQ(a.text, "\x80 5");
  EXPECT_TRUE(a.darstellbar);
  antworten(QStringLiteral("\u03A9"), true);
  a = plattform::eingabe().Eingabebox("Suchen", "?", "alt");
  EXPECT_FALSE(a.darstellbar);
  antworten(QStringLiteral("egal"), false);
  a = plattform::eingabe().Eingabebox("Suchen", "?", "alt");
  EXPECT_FALSE(a.bestaetigt);
  EXPECT_EQ(a.text, "alt");
}
