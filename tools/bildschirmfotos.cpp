// Pictures of the shell's windows, drawn offscreen, each with a plain title
// bar that shows the window's caption.
//   bildschirmfotos zielordner beispiel.WBP
// Pictures of the message and input boxes as the window manager frames them,
// taken from the screen of an X display with a window manager:
//   bildschirmfotos --mit-rahmen zielordner
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "consultation/qt/tform6.h"
#include "interpreter/qt/laufenster.h"
#include "platform/dateigrenze.h"
#include "platform/pfade.h"
#include "platform/qt/qtplattform.h"
#include "platform/skript/skript.h"
#include "shell/qt/aboutbox.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform2.h"
#include "shell/qt/tform3.h"
#include "shell/qt/tform4.h"
#include "shell/qt/tform7.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"
#include "store/variablen.h"

namespace {

QString ordner;

void Foto(QWidget& fenster, const char* datei) {
  fenster.show();
  QCoreApplication::processEvents();
  const QPixmap inhalt = fenster.grab();
  const bool rahmenlos = fenster.windowFlags() & Qt::FramelessWindowHint;
  const int leiste = rahmenlos ? 1 : 24;
  QPixmap bild(inhalt.width() + 2, inhalt.height() + leiste + 1);
  bild.fill(QColor(0x50, 0x50, 0x50));
  QPainter p(&bild);
  if (!rahmenlos) p.fillRect(1, 1, bild.width() - 2, leiste - 1, QColor(0x2b, 0x4f, 0x8c));
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(13);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(8, 1, bild.width() - 16, leiste - 1), Qt::AlignVCenter | Qt::AlignLeft,
             fenster.windowTitle());
  p.drawPixmap(1, leiste, inhalt);
  p.end();
  const QString pfad = ordner + QLatin1Char('/') + QString::fromLatin1(datei);
  if (!bild.save(pfad)) std::fprintf(stderr, "%s: nicht geschrieben\n", qPrintable(pfad));
  fenster.hide();
}

// An empty array of 1000 lines, the globals reset.
void Feld_anlegen() {
  using namespace orvek;
  Globale_zuruecksetzen();
  Max_Zeilen = 1000;
  Feldgroesse = 2 * Max_Zeilen + 1;
  Wissensbasis_Feld.anlegen(Feldgroesse);
}

// A text variable, stored by the user.
void Setzen(const std::string& name, const std::string& wert) {
  orvek::Variable_speichern(orvek::Auffuellen(name, 30), wert, "99", "02");
}

// A text screen of these lines, the rest blank.
void Textschirm(std::initializer_list<const char*> zeilen) {
  using namespace orvek;
  Bildschirmart = Bildschirmart_Text;
  for (auto& z : Bildschirmpuffer) z = std::string(80, ' ');
  int i = 0;
  for (const char* z : zeilen) Bildschirmpuffer[i++] = Auffuellen(z, 80);
}

// The consultation window over the current screen.
void Schirmfoto(const char* datei) {
  orvek::qt::TForm6 f(nullptr);
  Foto(f, datei);
}

// A sample question screen with every kind of field, and both result
// screens.
void Konsultation() {
  using namespace orvek;
  Feld_anlegen();
  Wissensbasis_Feld.setzen(0, "K");
  Setzen("NAME", "Erika Muster");
  Setzen("+ALTER", "42");
  Setzen("+KUNDE", "K-1001");
  Setzen("+GARTEN", "Garten vorhanden");
  Setzen("+GARTEN:", "WAHR");
  Setzen("+WOHNUNG{1}", "Haus");
  Setzen("+WOHNUNG{2}", "Wohnung");
  Setzen("+WOHNUNG{3}", "Bauernhof");
  Setzen("++BEMERKUNG", "Wir haben zwei Kinder\r\nund eine Katze.");
  Setzen("+HINWEIS", "Ihre Angaben bleiben");
  Setzen("+WEITER", "Weiter");
  Setzen("+ZURUECK",
         "Zur\xFC"
         "ck");
  Textschirm({
      "Haustierberatung: Ihre Angaben",
      "",
      "  Name:          ]NAME                ]",
      "  Alter:         ]+ALTER]   Jahre",
      "  Kundennummer:  [+KUNDE     [",
      "",
      "  Wohnen Sie mit Garten?   >+GARTEN             >",
      "",
      "  Wohnform:      |+WOHNUNG{2}      |",
      "                 |                 |",
      "                 |                 |",
      "",
      "  Bemerkungen:                                Hinweis:",
      "  \xAB++BEMERKUNG                         \xAB   \xBB+HINWEIS                  \xBB",
      "  \xAB                                    \xAB   \xBB                          \xBB",
      "  \xAB                                    \xAB   \xBB                          \xBB",
      "  \xAB                                    \xAB   \xBB                          \xBB",
      "",
      "  <+ZURUECK    <   <+WEITER     <",
  });
  Schirmfoto("konsultation.png");
  Bildschirmart = Bildschirmart_Loesung;
  Loesungseintrag = Auffuellen("HAUSTIER", 30) + " " + Auffuellen("Hund", 30) + "9901";
  Setzen("+UW", "99");
  Schirmfoto("loesung.png");
  Bildschirmart = Bildschirmart_Keine_Loesung;
  Schirmfoto("keine_loesung.png");
  Globale_zuruecksetzen();
}

// The trace window at a breakpoint: the last stores and the whole stack of
// a small run, three watched variables.
void Datenbasis(orvek::skript::Skriptplattform& plattform) {
  using namespace orvek;
  Feld_anlegen();
  Modulart = 1;
  for (int i = 0; i < 4; ++i) Wissensbasis_Feld.setzen(i, "K");
  Letzter_Eintrag = Letzte_Programmzeile = Variablen_Basis = 3;
  for (int i = 1; i <= Anzahl_Speicherungen; ++i) Letzte_Speicherungen[i] = Auffuellen("Leer", 82);
  const char* eintraege[][3] = {
      {"GARTEN", "ja", "99"},
      {"ZUHAUSE", "ja", "99"},
      {"LAUFEN", "nein", "99"},
      {"[+PUNKTE        ]", "(          12.000)", "99"},
      {"HUND", "geeignet", "87"},
      {"KATZE", "geeignet", "95"},
      {"+NOTIZ", "Zwei Zeilen\r\nText", "99"},
      {"[+ZAEHLER       ]", "(           3.000)", "99"},
      {"HAUSTIER", "Katze", "95"},
  };
  for (const auto& e : eintraege) Variable_speichern(Auffuellen(e[0], 30), e[1], e[2], "01");
  plattform.zwischenablage_text = "HAUSTIER";
  Ablage_2 = "[+PUNKTE        ]";
  Ablage_3 = "WOHNUNG";
  Haltezeile = 12;
  {
    qt::TForm7 f(nullptr);
    f.UmschaltenClick();
    Foto(f, "datenbasis.png");
    f.UmschaltenClick();
    Foto(f, "datenbasis_komplett.png");
  }
  Globale_zuruecksetzen();
}

// A screen with two pictures (a JPEG and a BMP, drawn here) and a video,
// whose Video/Sound button stands in the toolbar.
void Bildschirm_mit_Bildern() {
  using namespace orvek;
  QTemporaryDir bilder;
  if (!bilder.isValid()) return;
  auto malen = [&](const char* name, QColor himmel, QColor grund, QColor ding) {
    QImage bild(320, 240, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(bild.rect(), himmel);
    p.fillRect(QRect(0, 170, 320, 70), grund);
    p.setBrush(QColor(0xff, 0xd7, 0x40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(260, 50), 26, 26);
    p.setBrush(ding);
    p.drawRect(90, 110, 140, 80);
    p.drawPolygon(QPolygon({QPoint(80, 112), QPoint(160, 50), QPoint(240, 112)}));
    p.setBrush(Qt::white);
    p.drawRect(145, 140, 30, 50);
    p.end();
    bild.save(bilder.filePath(QString::fromLatin1(name)));
  };
  malen("haus.jpg", QColor(0x87, 0xce, 0xeb), QColor(0x4c, 0xaf, 0x50), QColor(0xc0, 0x39, 0x2b));
  malen("stall.bmp", QColor(0xb3, 0xe5, 0xfc), QColor(0x8d, 0x6e, 0x63), QColor(0x79, 0x55, 0x48));
  QFile film(bilder.filePath(QStringLiteral("film.avi")));
  film.open(QIODevice::WriteOnly);
  film.close();

  Feld_anlegen();
  const char* quelle[] = {"K Bilder", "G +BILD1 (15.060) (240.180)", "G +BILD2 (270.060) (240.180)",
                          "G +FILM (100.100) (320.240)"};
  int n = 0;
  for (const char* q : quelle) {
    std::string laufform;
    Zeile_pruefen(q, laufform);
    Wissensbasis_Feld.setzen(n++, laufform);
  }
  Letzter_Eintrag = Letzte_Programmzeile = Variablen_Basis = n - 1;
  orvek::plattform::Folgedatei_setzen(bilder.filePath(QStringLiteral("BILDER.WBP")).toStdString());
  Setzen("+BILD1", "haus.jpg");
  Setzen("+BILD2", "STALL.BMP");
  Setzen("+FILM", "film.avi");
  Setzen("+WOHNORT", "Landhaus");
  // The field and the video's caption below the room the pictures take.
  Textschirm({"Haustierberatung: Wo wohnen Sie?"});
  Bildschirmpuffer[15] = Auffuellen("  Ihr Zuhause:   ]+WOHNORT          ]", 80);
  Bildschirmpuffer[17] = Auffuellen("  Das Video zeigt, wie Hund und Katze sich dort f\xFChlen.", 80);
  Grafikzeile = 1;
  Schirmfoto("konsultation_bilder.png");
  Globale_zuruecksetzen();
}

// The window with its frame, from the screen: its area and a margin that
// holds the window manager's title bar and borders (Qt does not always learn
// the frame's extents), once the window is active and the frame drawn.
void Rahmenfoto(QWidget& fenster, const char* datei) {
  fenster.show();
  QElapsedTimer uhr;
  uhr.start();
  while (!fenster.isActiveWindow() && uhr.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const qint64 aktiv = uhr.elapsed();
  while (uhr.elapsed() < aktiv + 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const QRect r = fenster.geometry().adjusted(-8, -36, 8, 8);
  const QPixmap bild = fenster.screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  const QString pfad = ordner + QLatin1Char('/') + QString::fromLatin1(datei);
  if (!bild.save(pfad)) std::fprintf(stderr, "%s: nicht geschrieben\n", qPrintable(pfad));
  fenster.hide();
}

// A question, a warning, a note, a plain message and the editor's search
// input, each made as the platform makes them.
int Mit_Rahmen() {
  using orvek::qt::Meldungsbox_erstellen;
  namespace p = orvek::plattform;
  const struct {
    const char* datei;
    const char* text;
    const char* titel;
    unsigned flags;
  } boxen[] = {
      {"meldung_frage.png", "Bitte w\xE4hlen Sie aus", "Programm beenden ?", p::Fragebox},
      {"meldung_fehler.png", "Variable nicht gefunden", "Fehlermeldung in Zeile: 7", p::Warnbox},
      {"meldung_information.png", "Ihre Wissensbasis wurde\r\n   erfolgreich compiliert.",
       "Information", p::Infobox},
      {"meldung_nachricht.png", "Name schon vergeben !", "orvekpro", p::MB_OK},
  };
  for (const auto& b : boxen) Rahmenfoto(*Meldungsbox_erstellen(b.text, b.titel, b.flags), b.datei);
  Rahmenfoto(*orvek::qt::Eingabedialog_erstellen("Suchen", "Bitte Suchtext eingeben", "Hund"),
             "eingabe_suchen.png");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orvek::plattform::Dateigrenze_abfangen();
  const bool mit_rahmen = argc == 3 && std::string(argv[1]) == "--mit-rahmen";
  if (argc != 3) {
    std::fprintf(stderr,
                 "Aufruf: %s zielordner beispiel.WBP\n"
                 "        %s --mit-rahmen zielordner   (auf einer X-Anzeige mit Fenstermanager)\n",
                 argv[0], argv[0]);
    return 2;
  }
  if (mit_rahmen) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ordner = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(ordner);
    return Mit_Rahmen();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  ordner = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(ordner);
  orvek::skript::Skriptplattform plattform;
  const std::string programm = QCoreApplication::applicationFilePath().toStdString();

  {
    orvek::Modulart = 1;
    orvek::qt::TForm1 fenster(programm, false);
    fenster.resize(640, 360);
    plattform.dateiantworten = {argv[2]};
    fenster.Logik().OeffnenClick();
    Foto(fenster, "hauptfenster_programmiermodul.png");
    // The editor on the example, a few lines in, with a search hit selected.
    orvek::Editorposition = 9;
    {
      orvek::qt::TForm2 editor(&fenster, programm, QSize(1024, 768));
      plattform.eingabeantworten = {{true, "Hund"}};
      editor.Suchen->click();
      Foto(editor, "editor.png");
    }
    // A marked block: its lines in red, the block buttons enabled.
    orvek::Editorposition = 6;
    {
      orvek::qt::TForm2 editor(&fenster, programm, QSize(1024, 768));
      editor.Von_1->click();
      editor.Logik().Editorposition_aktualisieren(4);
      editor.Bis_1->click();
      Foto(editor, "editor_block.png");
    }
    fenster.Logik().SchliesenClick();
  }
  {
    orvek::Modulart = 0;
    orvek::qt::TForm1 fenster(programm, false);
    fenster.resize(640, 360);
    Foto(fenster, "hauptfenster_benutzermodul.png");
    orvek::Modulart = 1;
  }
  {
    orvek::qt::TAboutBox box(nullptr);
    Foto(box, "info.png");
  }
  {
    orvek::qt::Laufenster lauf(nullptr);
    Foto(lauf, "vorgangsfenster.png");
    lauf.Hinweis_zeigen("   Druckausgabe");
    Foto(lauf, "vorgangsfenster_druck.png");
  }
  {
    orvek::qt::TForm3 fortschritt(nullptr);
    Foto(fortschritt, "fortschritt.png");
  }
  {
    QTranslator deutsch;
    if (deutsch.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QApplication::installTranslator(&deutsch);
    orvek::plattform::Dateiauswahl auswahl;
    auswahl.titel =
        "\xD6"
        "ffnen";
    auswahl.filter = "WBP -  Wissensbasen ORVEK|*.wbp";
    auswahl.ordner = QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString();
    auto dialog = orvek::qt::Dateidialog_erstellen(auswahl, false);
    dialog->resize(640, 400);
    Foto(*dialog, "oeffnen.png");
    // The open dialog of a knowledge base's "W" line: every file, and the
    // name chosen at its previous use.
    auswahl.titel = "Datei ausw\xE4hlen";
    auswahl.filter = "Alle Dateien|*.*";
    auswahl.dateiname = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath().toStdString();
    auto w_dialog = orvek::qt::Dateidialog_erstellen(auswahl, false);
    w_dialog->resize(640, 400);
    Foto(*w_dialog, "datei_auswaehlen.png");
    QApplication::removeTranslator(&deutsch);
  }
  {
    orvek::qt::TForm4 start(nullptr, programm);
    Foto(start, "startbild.png");
  }
  Datenbasis(plattform);
  orvek::Modulart = 0;
  Konsultation();
  Bildschirm_mit_Bildern();
  return 0;
}
