// The print task on the Qt printer, printing to PDF and read back with
// poppler-utils.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <map>

#include "../interpreter/lauf_hilfe.h"
#include "gemeinsam/lauf_prozess.h"
#include "interpreter/qt/laufenster.h"
#include "platform/qt/drucker.h"
#include "store/druckpuffer.h"

namespace orvek::test {
namespace {

// The Qt printer, noting the run window's notice when a job begins.
class Beobachteter_drucker : public plattform::Drucker {
 public:
  std::function<void()> beim_beginn;
  int begonnen = 0;
  std::unique_ptr<plattform::Druckauftrag> Auftrag_beginnen(const std::string& titel) override {
    ++begonnen;
    if (beim_beginn) beim_beginn();
    return echt_.Auftrag_beginnen(titel);
  }

 private:
  qt::Qtdrucker echt_;
};

QString Ausgabe(const QString& programm, const QStringList& argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(30000)) return QStringLiteral("(no answer)");
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The bounding box of the pixels that pass the test, in pixels.
QRect Flaeche(const QImage& bild, const std::function<bool(QColor)>& passt) {
  QRect r;
  for (int y = 0; y < bild.height(); ++y)
    for (int x = 0; x < bild.width(); ++x)
      if (passt(bild.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
  return r;
}

class Druck_Qt : public Lauf_Test {
 protected:
  void SetUp() override {
    Lauf_Test::SetUp();
    ASSERT_TRUE(ordner.isValid());
    pdf = ordner.filePath("druck.pdf");
    QPrinter& p = qt::Aktueller_drucker();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
    alt = plattform::dienste().drucker;
    plattform::dienste().drucker = &drucker;
  }
  void TearDown() override {
    plattform::dienste().drucker = alt;
    qt::Aktueller_drucker().setOutputFileName(QString());
    Lauf_Test::TearDown();
  }
  // Runs the knowledge base in the run window, as the program does.
  void Im_Laufenster(const std::vector<std::string>& quelle) {
    Quelle(quelle);
    Folgedatei = ordner.filePath("DRUCK.WBP").toStdString();
    qt::Laufenster fenster(nullptr);
    fenster.bildschirm_zeigen = [] { Taste = 13; };
    laufenster = &fenster;
    drucker.beim_beginn = [&] { hinweis_beim_beginn = fenster.Label1->text(); };
    fenster.Ausfuehren();
    hinweis_danach = fenster.Label1->text();
    laufenster = nullptr;
  }

  QTemporaryDir ordner;
  QString pdf;
  Beobachteter_drucker drucker;
  plattform::Drucker* alt = nullptr;
  qt::Laufenster* laufenster = nullptr;
  QString hinweis_beim_beginn, hinweis_danach;
};

std::vector<std::string> Druckbasis(const std::vector<std::string>& druckzeilen) {
  std::vector<std::string> q = {"Z ZIEL",
                                "F START (99) . ja",
                                "F ROT (99) . rot.jpg",
                                "F BLAU (99) . blau.bmp",
                                "F KAPUTT (99) . kaputt.jpg",
                                "R ZIEL . fertig",
                                "U START (99) . ja",
                                "C ZIEL . fertig"};
  q.insert(q.end(), druckzeilen.begin(), druckzeilen.end());
  q.push_back("K");
  return q;
}

TEST_F(Druck_Qt, PrintsPagesTextAndPicturesIntoAPdf) {
  QImage rot(200, 100, QImage::Format_RGB32);
  rot.fill(Qt::red);
  ASSERT_TRUE(rot.save(ordner.filePath("rot.jpg"), "JPG", 95));
  QImage blau(50, 50, QImage::Format_RGB32);
  blau.fill(Qt::blue);
  ASSERT_TRUE(blau.save(ordner.filePath("blau.bmp"), "BMP"));
  QFile kaputt(ordner.filePath("kaputt.jpg"));
  ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
  kaputt.write("\xFF\xD8\xFF kein Bild");
  kaputt.close();

  std::vector<std::string> zeilen = {"T Z1", "G KAPUTT (10.010) (10.010)",
                                     // 5 cm across, 3 cm down, 4 cm wide, 2 cm high.
                                     "G ROT (50.030) (40.020)", "G BLAU (100.100) (20.020)",
                                     "T Tab\there"};
  for (int i = 3; i <= 64; ++i) zeilen.push_back("T Z" + std::to_string(i));
  zeilen.push_back("T <DRUCKEN>");
  Im_Laufenster(Druckbasis(zeilen));

  EXPECT_TRUE(pf->meldungen.empty()) << pf->meldungen[0].text;
  EXPECT_EQ(hinweis_beim_beginn, QStringLiteral("   Druckausgabe"));
  EXPECT_EQ(hinweis_danach, QStringLiteral("Bearbeitung l\u00E4uft !"));
  ASSERT_TRUE(QFileInfo::exists(pdf));

  EXPECT_TRUE(Ausgabe("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")))
      << Ausgabe("pdfinfo", {pdf}).toStdString();
  // The job's name and the printer's page size.
  const QString info = Ausgabe("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+DRUCK.WBP\\n"))) << info.toStdString();
  const QSizeF blatt = qt::Aktueller_drucker().pageLayout().fullRectPoints().size();
  EXPECT_TRUE(info.contains(QStringLiteral("Page size:       %1 x %2 pts")
                                .arg(blatt.width())
                                .arg(blatt.height())))
      << info.toStdString();
  const QStringList seite2 =
      Ausgabe("pdftotext", {"-f", "2", "-l", "2", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(seite2.isEmpty());
  EXPECT_EQ(seite2[0].trimmed(), "Z64");
  const QString seite1 = Ausgabe("pdftotext", {"-f", "1", "-l", "1", "-layout", pdf, "-"});
  EXPECT_TRUE(seite1.contains("Tab here")) << seite1.toStdString();
  EXPECT_TRUE(seite1.contains("Z63")) << seite1.toStdString();

  EXPECT_TRUE(Ausgabe("pdffonts", {pdf}).contains("LiberationMono"))
      << Ausgabe("pdffonts", {pdf}).toStdString();

  // The printable area's top left corner on the sheet, in millimetres.
  const QRectF bereich = qt::Aktueller_drucker().pageRect(QPrinter::Millimeter);
  // The first text line sits below 4 empty lines, 5 columns in: 10 pt
  // Liberation Mono advances 6 pt a column and 11.33 pt a line.
  const QString box = Ausgabe("pdftotext", {"-bbox", "-f", "2", "-l", "2", pdf, "-"});
  const QRegularExpression wort(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Z64<");
  const auto treffer = wort.match(box);
  ASSERT_TRUE(treffer.hasMatch()) << box.toStdString();
  constexpr double mm_je_punkt = 25.4 / 72;
  EXPECT_NEAR(treffer.captured(1).toDouble() * mm_je_punkt, bereich.left() + 30 * mm_je_punkt, 1);
  EXPECT_NEAR(treffer.captured(3).toDouble() * mm_je_punkt,
              bereich.top() + (4 * 11.33 + 10 * 0.833 + 10 * 0.3) * mm_je_punkt, 1);

  // Two pictures; the unreadable one was left out.
  const QStringList bilder = Ausgabe("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(bilder.size(), 4) << bilder.join('\n').toStdString();

  // Page 1 at 10 pixels per millimetre: the pictures' places and sizes.
  const QString png = ordner.filePath("seite");
  Ausgabe("pdftoppm", {"-f", "1", "-l", "1", "-r", "254", "-png", "-singlefile", pdf, png});
  const QImage seite(png + ".png");
  ASSERT_FALSE(seite.isNull());
  const QRect r =
      Flaeche(seite, [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
  EXPECT_NEAR(r.left() / 10.0, bereich.left() + 50, 1);
  EXPECT_NEAR(r.top() / 10.0, bereich.top() + 30, 1);
  EXPECT_NEAR(r.width() / 10.0, 40, 1);
  EXPECT_NEAR(r.height() / 10.0, 20, 1);
  const QRect b =
      Flaeche(seite, [](QColor c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; });
  EXPECT_NEAR(b.left() / 10.0, bereich.left() + 100, 1);
  EXPECT_NEAR(b.top() / 10.0, bereich.top() + 100, 1);
  EXPECT_NEAR(b.width() / 10.0, 20, 1);
  EXPECT_NEAR(b.height() / 10.0, 20, 1);
}

TEST_F(Druck_Qt, AbortedJobLeavesNoFile) {
  // The run window's button, pressed before the second line.
  pf->Bei_Pumpenaufruf(3, [this] { laufenster->Button1->click(); });
  Im_Laufenster(Druckbasis({"T a", "T b", "T c", "T <DRUCKEN>"}));
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, "Der Druckauftrag wurde unterbrochen");
  EXPECT_EQ(drucker.begonnen, 1);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(hinweis_danach, QStringLiteral("Bearbeitung l\u00E4uft !"));
}

TEST_F(Druck_Qt, AnExistingFileIsOverwrittenOnlyOnceAgreedToOrWrittenByTheLastJob) {
  const auto drucken = [&](bool abbrechen) {
    SetUp();
    if (abbrechen) pf->Bei_Pumpenaufruf(3, [this] { laufenster->Button1->click(); });
    Im_Laufenster(Druckbasis({"T a", "T b", "T c", "T <DRUCKEN>"}));
    return pf->meldungen.empty() ? std::string() : pf->meldungen[0].text;
  };
  const std::string datei = pdf.toStdString();
  Bytes_schreiben(datei, "alt");
  // Nobody agreed to overwrite it.
  EXPECT_EQ(drucken(false), "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(Dateiinhalt(datei), "alt");

  // Agreed to: an aborted job leaves it as it was, a finished one writes it.
  struct stat st {};
  ASSERT_EQ(::stat(datei.c_str(), &st), 0);
  qt::Pdf_ueberschreiben_erlauben(pdf, &st);
  EXPECT_EQ(drucken(true), "Der Druckauftrag wurde unterbrochen");
  EXPECT_EQ(Dateiinhalt(datei), "alt");
  EXPECT_EQ(drucken(false), "");
  EXPECT_EQ(Dateiinhalt(datei).substr(0, 5), "%PDF-");
  // The next job overwrites what this one wrote.
  Bytes_schreiben(datei, "zwischendurch");
  EXPECT_EQ(drucken(false), "");
  EXPECT_EQ(Dateiinhalt(datei).substr(0, 5), "%PDF-");

  // Another file put under the name is not the one agreed to.
  Bytes_schreiben(datei + ".neu", "neu");
  std::filesystem::rename(datei + ".neu", datei);
  EXPECT_EQ(drucken(false), "Druckausgabe nicht m\xF6glich !");
  EXPECT_EQ(Dateiinhalt(datei), "neu");
}

TEST_F(Druck_Qt, PrinterThatCannotStartIsReported) {
  struct Fall {
    const char* name;
    QString datei;
  } faelle[] = {
      {"PDF without a file name", QString()},
      {"PDF in a missing folder", QStringLiteral("/nicht/vorhanden/druck.pdf")},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    qt::Aktueller_drucker().setOutputFileName(f.datei);
    Im_Laufenster(Druckbasis({"T a", "T <DRUCKEN>", "T b"}));
    ASSERT_EQ(pf->meldungen.size(), 1u);
    EXPECT_EQ(pf->meldungen[0].text, "Druckausgabe nicht m\xF6glich !");
    EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung");
    EXPECT_EQ(pf->meldungen[0].flags, plattform::Warnbox);
    // The buffer was emptied and the task went on collecting.
    EXPECT_EQ(Druckzeilen, 0);
    EXPECT_FALSE(QFileInfo::exists(f.datei));
  }
}

// PDF output as user A (1111) beside her knowledge base in a shared sticky
// folder, where B (2222) put something under the PDF name first; A's own
// files lie in her private folder (0700). The printing runs in a process of
// A's own (druck_kind) that works the dialogs as a user would.
class Druck_fremde_namen : public Prozess_Test {
 public:
  static constexpr uid_t A = 1111, B = 2222;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as other users";
    Prozess_Test::SetUp();
    std::filesystem::permissions(basis, std::filesystem::perms(0755));
    geteilt = basis / "geteilt";
    privat = basis / "a";
    xdg = basis / "xdg";
    for (const auto& o : {geteilt, privat, xdg}) std::filesystem::create_directory(o);
    std::filesystem::permissions(geteilt, std::filesystem::perms(01777));
    std::filesystem::permissions(xdg, std::filesystem::perms(01777));
    Gehoert(privat, A);
    std::filesystem::permissions(privat, std::filesystem::perms(0700));
    Bytes_schreiben(privat / ".bashrc", "export ORVEK=A\n");
    Gehoert(privat / ".bashrc", A);
  }

  static void Gehoert(const std::filesystem::path& p, uid_t nutzer) {
    ASSERT_EQ(::lchown(p.c_str(), nutzer, nutzer), 0) << p;
  }
  // B's link at `name` in the shared folder.
  void Fremder_verweis(const std::string& name, const std::filesystem::path& ziel) {
    std::filesystem::create_symlink(ziel, geteilt / name);
    Gehoert(geteilt / name, B);
  }

  // A's knowledge base in the shared folder: its C task prints one line;
  // with `einrichten` a J line "R" opens the printer set-up first.
  void Wissensbasis_anlegen(bool einrichten) {
    std::vector<std::string> q = {"Z ZIEL",         "F START (99) . ja", "R A . ja",
                                  "U START (99) . ja", "R ZIEL . fertig",   "U A (99) . ja"};
    if (einrichten) q.insert(q.end(), {"V A . ja", "J +A R +B"});
    q.insert(q.end(), {"C ZIEL . fertig", "T Ausdruck von A", "T <DRUCKEN>", "K"});
    Quelle_schreiben((geteilt / "bericht.wbp").string(), q);
    Gehoert(geteilt / "bericht.wbp", A);
  }

  // Runs the knowledge base as A; `pdf` (when given) is PDF output chosen
  // before. A run that does not end in time fails the test.
  Ende Drucken(const std::string& pdf = {}) {
    std::vector<std::string> argumente = {(geteilt / "bericht.wbp").string()};
    if (!pdf.empty()) argumente.push_back(pdf);
    Laufart art;
    art.vorher = Als_Nutzer(A, std::to_string(A));
    art.umgebung = {"QT_QPA_PLATFORM=offscreen", "HOME=" + privat.string(),
                    "XDG_CACHE_HOME=" + xdg.string(), "XDG_CONFIG_HOME=" + xdg.string()};
    return Abwarten(Programm_starten(geteilt, DRUCK_KIND, argumente, protokolle, art), protokolle,
                    std::chrono::seconds(60));
  }

  // A file's bytes, a long one by its size and beginning.
  static std::string Kurz(const std::string& bytes) {
    if (bytes.size() <= 40) return bytes;
    return std::to_string(bytes.size()) + " bytes: " + bytes.substr(0, 16) + "...";
  }
  // Every entry of a folder as it stands: its owner and kind, a link's
  // target, a file's bytes, a folder's entries. A FIFO is not opened.
  static std::map<std::string, std::string> Stand(const std::filesystem::path& ordner) {
    std::map<std::string, std::string> s;
    for (const auto& e : std::filesystem::directory_iterator(ordner)) {
      struct stat st {};
      ::lstat(e.path().c_str(), &st);
      std::string d = std::to_string(st.st_uid);
      if (S_ISLNK(st.st_mode))
        d += " link " + std::filesystem::read_symlink(e.path()).string();
      else if (S_ISREG(st.st_mode))
        d += " file " + Kurz(Dateiinhalt(e.path()));
      else if (S_ISFIFO(st.st_mode))
        d += " fifo";
      else if (S_ISDIR(st.st_mode))
        d += " folder " + std::to_string(Eintraege(e.path()));
      s[e.path().filename().string()] = d;
    }
    return s;
  }

  std::filesystem::path geteilt, privat, xdg;
};

constexpr const char* Nicht_moeglich = "meldung=Fehlermeldung: Druckausgabe nicht m\xC3\xB6glich !";

// What B put under the PDF name, and how A's printer came to it: through
// the set-up of a J line "R", which offers Orvek.pdf in the knowledge base's
// folder (matched case-insensitively), or as PDF output chosen before B put
// it there.
struct Gepflanzt {
  const char* fall;
  std::function<void(Druck_fremde_namen&)> pflanzen;
  const char* name;  // the name B used
};

// Each planted name is refused: the print command fails with its message,
// the consultation window's picture print fails, nothing waits, and not a
// byte is written outside the named file: A's folder and what B planted
// stay as they were.
void Verweigert(Druck_fremde_namen& t, const Gepflanzt& g,
                const std::filesystem::path& geteilt, const std::filesystem::path& privat,
                const std::function<Ende(bool einrichten)>& drucken) {
  for (bool einrichten : {true, false}) {
    SCOPED_TRACE(std::string(g.fall) + (einrichten ? ", set-up" : ", chosen before"));
    for (const auto& e : std::filesystem::directory_iterator(geteilt))
      std::filesystem::remove_all(e.path());
    g.pflanzen(t);
    const auto geteilt_vorher = Druck_fremde_namen::Stand(geteilt);
    const auto privat_vorher = Druck_fremde_namen::Stand(privat);
    const Ende e = drucken(einrichten);
    EXPECT_EQ(Status(e), 0) << e.fehler;
    EXPECT_NE(e.aus.find(Nicht_moeglich), std::string::npos) << e.aus;
    EXPECT_NE(e.aus.find("bild=0\nende\n"), std::string::npos) << e.aus;
    auto geteilt_nachher = Druck_fremde_namen::Stand(geteilt);
    geteilt_nachher.erase("bericht.wbp");
    EXPECT_EQ(geteilt_nachher, geteilt_vorher);
    EXPECT_EQ(Druck_fremde_namen::Stand(privat), privat_vorher);
  }
}

TEST_F(Druck_fremde_namen, AStrangersLinkAtThePdfNameLeadsNowhere) {
  const Gepflanzt faelle[] = {
      {"link to an existing file of A's",
       [](Druck_fremde_namen& t) { t.Fremder_verweis("Orvek.pdf", t.privat / ".bashrc"); },
       "Orvek.pdf"},
      {"dangling link into A's folder",
       [](Druck_fremde_namen& t) { t.Fremder_verweis("Orvek.pdf", t.privat / ".neu_von_B"); },
       "Orvek.pdf"},
      {"link in another letter case",
       [](Druck_fremde_namen& t) { t.Fremder_verweis("ORVEK.PDF", t.privat / ".bashrc"); },
       "ORVEK.PDF"},
  };
  for (const Gepflanzt& g : faelle)
    Verweigert(*this, g, geteilt, privat, [&](bool einrichten) {
      Wissensbasis_anlegen(einrichten);
      return Drucken(einrichten ? std::string() : (geteilt / g.name).string());
    });
  EXPECT_EQ(Dateiinhalt(privat / ".bashrc"), "export ORVEK=A\n");
}

TEST_F(Druck_fremde_namen, AStrangersFifoAtThePdfNameNeitherBlocksNorGetsThePrintout) {
  const Gepflanzt fifo = {"FIFO",
                          [](Druck_fremde_namen& t) {
                            ASSERT_EQ(::mkfifo((t.geteilt / "Orvek.pdf").c_str(), 0666), 0);
                            ::chmod((t.geteilt / "Orvek.pdf").c_str(), 0666);
                            Gehoert(t.geteilt / "Orvek.pdf", B);
                          },
                          "Orvek.pdf"};
  // Without a reader an open for writing would wait for good; with B
  // reading, whatever is written reaches him.
  for (bool leser : {false, true})
    Verweigert(*this, fifo, geteilt, privat, [&](bool einrichten) {
      Wissensbasis_anlegen(einrichten);
      const std::filesystem::path fifo = geteilt / "Orvek.pdf";
      const int fd = leser ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      if (leser) {
        EXPECT_GE(fd, 0);
      }
      const Ende e = Drucken(einrichten ? std::string() : fifo.string());
      if (fd >= 0) {
        char puffer[64];
        EXPECT_LE(::read(fd, puffer, sizeof puffer), 0) << "B read A's printout";
        ::close(fd);
      }
      return e;
    });
}

TEST_F(Druck_fremde_namen, OtherPlantedNamesAreRefusedAndTheUsersOwnLinkWorks) {
  const Gepflanzt faelle[] = {
      {"folder", [](Druck_fremde_namen& t) {
         std::filesystem::create_directory(t.geteilt / "Orvek.pdf");
         Gehoert(t.geteilt / "Orvek.pdf", B);
       }, "Orvek.pdf"},
      {"B's regular file", [](Druck_fremde_namen& t) {
         Bytes_schreiben(t.geteilt / "Orvek.pdf", "von B");
         ::chmod((t.geteilt / "Orvek.pdf").c_str(), 0666);
         Gehoert(t.geteilt / "Orvek.pdf", B);
       }, "Orvek.pdf"},
  };
  for (const Gepflanzt& g : faelle)
    Verweigert(*this, g, geteilt, privat, [&](bool einrichten) {
      Wissensbasis_anlegen(einrichten);
      return Drucken(einrichten ? std::string() : (geteilt / g.name).string());
    });

  // A's own link to a PDF of hers: the set-up asks, and her Yes lets the
  // job and the picture print write through it.
  for (const auto& e : std::filesystem::directory_iterator(geteilt))
    std::filesystem::remove_all(e.path());
  Bytes_schreiben(privat / "alt.pdf", "alt");
  Gehoert(privat / "alt.pdf", A);
  std::filesystem::create_symlink(privat / "alt.pdf", geteilt / "Orvek.pdf");
  Gehoert(geteilt / "Orvek.pdf", A);
  Wissensbasis_anlegen(true);
  Ende e = Drucken();
  EXPECT_EQ(Status(e), 0) << e.fehler;
  EXPECT_NE(e.aus.find("einrichtung=" + (geteilt / "Orvek.pdf").string() + "\nmeldung="),
            std::string::npos)
      << e.aus;
  EXPECT_NE(e.aus.find("already exists"), std::string::npos) << e.aus;
  EXPECT_EQ(e.aus.find("Druckausgabe"), std::string::npos) << e.aus;
  EXPECT_NE(e.aus.find("bild=1\nende\n"), std::string::npos) << e.aus;
  EXPECT_EQ(Dateiinhalt(privat / "alt.pdf").substr(0, 5), "%PDF-");
  EXPECT_TRUE(std::filesystem::is_symlink(geteilt / "Orvek.pdf"));

  // Nothing under the name: the job creates A's PDF there, as hers.
  std::filesystem::remove(geteilt / "Orvek.pdf");
  e = Drucken();
  EXPECT_EQ(Status(e), 0) << e.fehler;
  EXPECT_EQ(e.aus.find("meldung="), std::string::npos) << e.aus;
  EXPECT_NE(e.aus.find("bild=1\nende\n"), std::string::npos) << e.aus;
  struct stat st {};
  ASSERT_EQ(::lstat((geteilt / "Orvek.pdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_uid, A);
  EXPECT_EQ(Dateiinhalt(geteilt / "Orvek.pdf").substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace orvek::test
