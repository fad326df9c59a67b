// Desktop services of the variable commands on Qt: plain-text message boxes,
// the printer set-up on the current printer, and a mail text handed through
// xdg-open to the mail handler.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "interpreter/variablen_dialoge.h"
#include "platform/qt/druckeinrichtung.h"
#include "platform/qt/drucker.h"
#include "platform/qt/qtplattform.h"
#include "store/cp1252.h"

using namespace orvek;

namespace {

TEST(Desktopdienste, MeldungZeigtMarkupAlsText) {
  qt::Qtplattform plattform;
  QString gezeigt;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    format = box->textFormat();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      gezeigt = label->text();
    }
    box->buttons().at(0)->click();
  });
  EXPECT_EQ(
      plattform::dialoge().Meldung("Kunde <p> Meier <b>fett</b>", "Hinweis", plattform::Warnbox),
      plattform::ID_OK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(gezeigt, QStringLiteral("Kunde <p> Meier <b>fett</b>"));
}

// The current printer's choice, put back when the test ends.
class Druckeinrichtung_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ordner.isValid());
    qt::Druckerwahl_uebernehmen(gesichert, qt::Aktueller_drucker());
    QPrinter& d = qt::Aktueller_drucker();
    d.setOutputFormat(QPrinter::PdfFormat);
    d.setOutputFileName(QString());
    vorschlag = ordner.filePath(QStringLiteral("Orvek.pdf"));
  }
  void TearDown() override { qt::Druckerwahl_uebernehmen(qt::Aktueller_drucker(), gesichert); }

  // Shows the printer set-up through the platform; `handeln` works the
  // dialog (its file name field given) and closes it.
  bool Einrichten(std::function<void(QPrintDialog&, QLineEdit*)> handeln) {
    dialog_titel.clear();
    feld_vorher.clear();
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog_titel = dialog->windowTitle();
      auto* feld = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (feld) feld_vorher = feld->text();
      handeln(*dialog, feld);
    });
    return plattform::druckeinrichtung().Drucker_waehlen(vorschlag.toStdString());
  }

  QTemporaryDir ordner;
  QPrinter gesichert{QPrinter::HighResolution};
  QString vorschlag, dialog_titel, feld_vorher;
};

TEST_F(Druckeinrichtung_Test, AbgebrochenBleibtDerDrucker) {
  qt::Qtplattform plattform;
  EXPECT_FALSE(Einrichten([](QPrintDialog& d, QLineEdit*) { d.reject(); }));
  EXPECT_EQ(dialog_titel, QStringLiteral("Druckeinrichtung"));
  // The PDF output was offered in the knowledge base's folder.
  EXPECT_EQ(feld_vorher, vorschlag);
  EXPECT_EQ(qt::Aktueller_drucker().outputFormat(), QPrinter::PdfFormat);
  EXPECT_TRUE(qt::Aktueller_drucker().outputFileName().isEmpty());
}

TEST_F(Druckeinrichtung_Test, AngenommenDrucktDerBildschirmInDieVorgeschlageneDatei) {
  qt::Qtplattform plattform;
  EXPECT_TRUE(Einrichten([](QPrintDialog& d, QLineEdit*) { d.accept(); }));
  EXPECT_EQ(qt::Aktueller_drucker().outputFileName(), vorschlag);

  QImage bild(120, 80, QImage::Format_RGB32);
  bild.fill(Qt::darkCyan);
  ASSERT_TRUE(qt::Bild_drucken(bild));
  ASSERT_TRUE(QFileInfo::exists(vorschlag));
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), vorschlag});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QStringList zeilen =
      QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(zeilen.size(), 3) << zeilen.join('\n').toStdString();
  const QStringList spalten = zeilen[2].simplified().split(' ');
  EXPECT_EQ(spalten[3].toInt(), 120);
  EXPECT_EQ(spalten[4].toInt(), 80);

  // A second set-up offers the file chosen before.
  EXPECT_FALSE(Einrichten([](QPrintDialog& d, QLineEdit*) { d.reject(); }));
  EXPECT_EQ(feld_vorher, vorschlag);
}

TEST_F(Druckeinrichtung_Test, OrdnerOderLeererNameBehaeltDenVorigenDrucker) {
  qt::Qtplattform plattform;
  const QString vorher = ordner.filePath(QStringLiteral("vorher.pdf"));
  qt::Aktueller_drucker().setOutputFileName(vorher);
  for (const QString& eingabe : {ordner.path(), QString()}) {
    SCOPED_TRACE(eingabe.toStdString());
    EXPECT_FALSE(Einrichten([&](QPrintDialog& d, QLineEdit* feld) {
      ASSERT_NE(feld, nullptr);
      feld->setText(eingabe);
      d.accept();
    }));
    EXPECT_EQ(feld_vorher, vorher);
    EXPECT_EQ(qt::Aktueller_drucker().outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(qt::Aktueller_drucker().outputFileName(), vorher);
  }
}

// The content of a file, "" when there is none.
std::string Inhalt(const QString& datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// OK in the set-up judges the PDF name without opening it: the check
// creates no file behind a link, and a FIFO (read here, so that an open
// would not wait) or a folder is refused with the dialog's own texts. An
// existing file is taken once the question about it is answered Yes.
TEST_F(Druckeinrichtung_Test, OkPrueftDenPdfNamenOhneIhnZuOeffnen) {
  qt::Qtplattform plattform;
  const QString ziel = ordner.filePath(QStringLiteral("ziel.pdf"));
  struct Fall {
    const char* name;
    std::function<void()> anlegen;
    const char* meldung;  // the box shown, "" for none
    bool angenommen;
  } faelle[] = {
      {"link to no file yet", [&] { ASSERT_TRUE(QFile::link(ziel, vorschlag)); }, "", true},
      {"FIFO with a reader",
       [&] { ASSERT_EQ(::mkfifo(vorschlag.toLocal8Bit().constData(), 0666), 0); },
       "is not writable", false},
      {"folder", [&] { ASSERT_TRUE(QDir().mkdir(vorschlag)); }, "is a directory", false},
      {"file", [&] { QFile f(vorschlag); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); },
       "already exists", true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TearDown();
    SetUp();
    QFile::remove(vorschlag);
    QDir().rmdir(vorschlag);
    f.anlegen();
    const int leser = ::open(vorschlag.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
    QStringList meldungen;
    std::vector<Qt::TextFormat> formate;
    bool gedrueckt = false;
    const bool angenommen = Einrichten([&](QPrintDialog& d, QLineEdit*) {
      // OK, then Yes to any question; a dialog still open after it is
      // cancelled.
      auto* uhr = new QTimer(&d);
      QObject::connect(uhr, &QTimer::timeout, [&] {
        QWidget* oben = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(oben)) {
          meldungen << box->text();
          formate.push_back(box->textFormat());
          if (auto* ja = box->button(QMessageBox::Yes))
            QMetaObject::invokeMethod(ja, "click", Qt::QueuedConnection);
          else
            QMetaObject::invokeMethod(box, "close", Qt::QueuedConnection);
        } else if (oben == &d && !gedrueckt) {
          gedrueckt = true;
          auto* knoepfe = d.findChild<QDialogButtonBox*>();
          ASSERT_NE(knoepfe, nullptr);
          QMetaObject::invokeMethod(knoepfe->button(QDialogButtonBox::Ok), "click",
                                    Qt::QueuedConnection);
        } else if (oben == &d) {
          d.reject();
        }
      });
      uhr->start(10);
    });
    if (leser >= 0) ::close(leser);
    EXPECT_EQ(angenommen, f.angenommen);
    if (*f.meldung) {
      ASSERT_EQ(meldungen.size(), 1) << meldungen.join('|').toStdString();
      EXPECT_TRUE(meldungen[0].contains(QLatin1String(f.meldung))) << meldungen[0].toStdString();
      // The name the user typed is shown as it stands, never as markup.
      EXPECT_EQ(formate[0], Qt::PlainText);
    } else {
      EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join('|').toStdString();
    }
    EXPECT_EQ(qt::Aktueller_drucker().outputFileName().toStdString(),
              f.angenommen ? vorschlag.toStdString() : std::string());
    EXPECT_FALSE(QFileInfo::exists(ziel));
    EXPECT_TRUE(QFileInfo(vorschlag).isSymLink() || QFileInfo::exists(vorschlag));
    if (f.angenommen) {
      // The job writes where the choice leads.
      QImage bild(20, 10, QImage::Format_RGB32);
      bild.fill(Qt::darkCyan);
      ASSERT_TRUE(qt::Bild_drucken(bild));
      EXPECT_EQ(Inhalt(vorschlag).substr(0, 5), "%PDF-");
      QFile::remove(ziel);
    }
  }
}

// A mail handler registered for "mailto:" in a private XDG tree; its sink
// writes the one argument it receives into a file.
TEST(Desktopdienste, MailtextErreichtDenMailhandlerAlsEinArgument) {
  QTemporaryDir ordner;
  ASSERT_TRUE(ordner.isValid());
  const QString ausgabe = ordner.filePath(QStringLiteral("argument"));
  const QString senke = ordner.filePath(QStringLiteral("senke.sh"));
  {
    QFile f(senke);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.neu' && mv '%1.neu' '%1'\n")
                .arg(ausgabe)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QDir(ordner.path()).mkpath(QStringLiteral("daten/applications"));
  QDir(ordner.path()).mkpath(QStringLiteral("konfig"));
  {
    QFile f(ordner.filePath(QStringLiteral("daten/applications/orvek-senke.desktop")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Senke\nExec=%1 %u\n"
                           "MimeType=x-scheme-handler/mailto;\n")
                .arg(senke)
                .toUtf8());
  }
  {
    QFile f(ordner.filePath(QStringLiteral("konfig/mimeapps.list")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default Applications]\nx-scheme-handler/mailto=orvek-senke.desktop\n");
  }

  // xdg-open's generic path: no desktop of its own, a display named.
  const QList<QByteArray> namen = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP",
                                   "DISPLAY", "BROWSER"};
  QList<QPair<QByteArray, QByteArray>> vorher;
  for (const auto& n : namen) vorher.append({n, qgetenv(n.constData())});
  qputenv("XDG_DATA_HOME", ordner.filePath(QStringLiteral("daten")).toUtf8());
  qputenv("XDG_CONFIG_HOME", ordner.filePath(QStringLiteral("konfig")).toUtf8());
  qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("DISPLAY", ":97");
  qunsetenv("BROWSER");

  Mailangaben m;
  m.adresse = "info@m\xFCller.de";
  m.betreff = "Preis & Leistung #1 50%20";
  m.cc = "chef@firma.de";
  m.text = "Guten Tag,\r\nGr\xFC\xDF" "e";
  const std::string text = cp1252_zu_utf8(Mailtext(m));
  // Handed over as "H" does, asking for the outcome, and as the mail command
  // does, without.
  bool geoeffnet = false;
  std::string beim_oeffnen, beim_uebergeben;
  {
    qt::Qtplattform plattform;
    geoeffnet = plattform::desktop().Dokument_oeffnen(text);
    beim_oeffnen = Inhalt(ausgabe);
    QFile::remove(ausgabe);
    plattform::desktop().Dokument_uebergeben(text);
  }
  for (int i = 0; i < 200 && !QFileInfo::exists(ausgabe); ++i) QTest::qWait(50);
  beim_uebergeben = Inhalt(ausgabe);
  for (const auto& [n, w] : vorher) {
    if (w.isEmpty())
      qunsetenv(n.constData());
    else
      qputenv(n.constData(), w);
  }
  EXPECT_TRUE(geoeffnet);
  EXPECT_EQ(beim_oeffnen, text);
  EXPECT_EQ(beim_uebergeben, text) << "the mail handler was not started";
  EXPECT_EQ(text,
            "mailto:info@m\xC3\xBCller.de?subject=Preis & Leistung #1 50%20&CC=chef@firma.de"
            "&body=Guten Tag,%0A\nGr\xC3\xBC\xC3\x9F" "e");
}

}  // namespace

namespace {

// A stand-in for xdg-open, first on the PATH of a program started by the
// test. It notes each argument, writes what xdg-open writes when it searches
// in vain, and then ends with status 3 (no program found) or, as a viewer
// that xdg-open runs in the foreground, keeps running.
struct Ersatz_xdg_open {
  QTemporaryDir ordner;
  QString argumente() const { return ordner.filePath(QStringLiteral("argumente")); }
  QString prozesse() const { return ordner.filePath(QStringLiteral("prozesse")); }

  explicit Ersatz_xdg_open(bool laeuft_weiter) {
    QFile f(ordner.filePath(QStringLiteral("xdg-open")));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QStringLiteral("#!/bin/sh\n"
                           "printf '%s\\n' \"$1\" >> '%1'\n"
                           "for p in x-www-browser firefox www-browser links2 lynx w3m; do\n"
                           "  echo \"/usr/bin/xdg-open: 882: $p: not found\" >&2\n"
                           "done\n"
                           "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                           "echo \"xdg-open: noch eine Zeile\"\n")
                .arg(argumente())
                .toUtf8());
    if (laeuft_weiter)
      f.write(QStringLiteral("echo $$ >> '%1'\nexec sleep 60\n").arg(prozesse()).toUtf8());
    else
      f.write("exit 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ~Ersatz_xdg_open() {
    // The ones still running end with the test.
    for (const QString& p : Zeilen(prozesse())) ::kill(static_cast<pid_t>(p.toInt()), SIGTERM);
  }
  static QStringList Zeilen(const QString& datei) {
    return QString::fromStdString(Inhalt(datei)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

struct Hilfelauf {
  QStringList meldungen;
  qint64 hilfe_ms = -1, uebergeben_ms = -1, takte = -1;
  std::string fehlerausgabe;
};

// The help command in a program of its own, started beside the help
// document, with the stand-in first on its PATH.
Hilfelauf Hilfe_mit(const Ersatz_xdg_open& ersatz) {
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  umgebung.insert(QStringLiteral("PATH"),
                  ersatz.ordner.path() + QLatin1Char(':') + umgebung.value(QStringLiteral("PATH")));
  umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess kind;
  kind.setProcessEnvironment(umgebung);
  kind.start(QStringLiteral(HILFE_KIND), {QStringLiteral(ORVEK_PROGRAMM)});
  Hilfelauf l;
  EXPECT_TRUE(kind.waitForFinished(20000)) << "the program waited for the handler";
  EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(kind.exitCode(), 0);
  l.fehlerausgabe = kind.readAllStandardError().toStdString();
  for (const QString& z : QString::fromUtf8(kind.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QString wert = z.section(QLatin1Char('='), 1);
    if (z.startsWith(QStringLiteral("meldung="))) l.meldungen << wert;
    if (z.startsWith(QStringLiteral("hilfe_ms="))) l.hilfe_ms = wert.toLongLong();
    if (z.startsWith(QStringLiteral("hilfe_takte="))) l.takte = wert.toLongLong();
    if (z.startsWith(QStringLiteral("uebergeben_ms="))) l.uebergeben_ms = wert.toLongLong();
  }
  return l;
}

QString Hilfedokument() {
  return QFileInfo(QStringLiteral(ORVEK_PROGRAMM)).absolutePath() +
         QStringLiteral("/liesmich.pdf");
}

}  // namespace

// xdg-open finds no program for the help document (exit status 3): the help
// command says so, as for a document that cannot be opened; a hand-over that
// does not ask for the outcome says nothing. xdg-open's lines stay off the
// terminal.
TEST(Desktopdienste, HilfeOhnePdfAnzeigeMeldetSich) {
  const Ersatz_xdg_open ersatz(false);
  ASSERT_TRUE(ersatz.ordner.isValid());
  const Hilfelauf l = Hilfe_mit(ersatz);
  EXPECT_EQ(l.meldungen,
            QStringList{QStringLiteral("Fehlermeldung: Hilfedatei konnte nicht aufgerufen werden !")});
  for (int i = 0; i < 200 && Ersatz_xdg_open::Zeilen(ersatz.argumente()).size() < 2; ++i)
    QTest::qWait(20);
  EXPECT_EQ(Ersatz_xdg_open::Zeilen(ersatz.argumente()),
            (QStringList{Hilfedokument(), Hilfedokument()}));
  EXPECT_EQ(l.fehlerausgabe.find("xdg-open"), std::string::npos) << l.fehlerausgabe;
}

// A handler that keeps running shows the document (xdg-open without a
// desktop runs the viewer until it is closed): no message, the window thread
// goes on while the handler is asked, and nothing waits for its end.
TEST(Desktopdienste, HilfeMitLaufenderAnzeigeWartetNichtAufSie) {
  const Ersatz_xdg_open ersatz(true);
  ASSERT_TRUE(ersatz.ordner.isValid());
  const Hilfelauf l = Hilfe_mit(ersatz);
  EXPECT_TRUE(l.meldungen.isEmpty()) << l.meldungen.join(QLatin1Char('\n')).toStdString();
  EXPECT_GE(l.hilfe_ms, 0);
  EXPECT_LT(l.hilfe_ms, 10000);
  EXPECT_GE(l.takte, 10);
  EXPECT_GE(l.uebergeben_ms, 0);
  EXPECT_LT(l.uebergeben_ms, 1500);
  for (int i = 0; i < 200 && Ersatz_xdg_open::Zeilen(ersatz.argumente()).size() < 2; ++i)
    QTest::qWait(20);
  EXPECT_EQ(Ersatz_xdg_open::Zeilen(ersatz.argumente()),
            (QStringList{Hilfedokument(), Hilfedokument()}));
  EXPECT_EQ(l.fehlerausgabe.find("xdg-open"), std::string::npos) << l.fehlerausgabe;
}
