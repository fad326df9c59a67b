// Video and sound through the Qt media service with the FFmpeg backend. The
// sound goes to a private PulseAudio server with a null sink (its own
// runtime folder, ended with the tests); the media files are made with the
// ffmpeg command line. Tests that need what is missing here are skipped
// with the reason.
#include "platform/qt/medien.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVideoWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "../consultation/hilfe.h"
#include "consultation/qt/tform6.h"
#include "gemeinsam/wissensbasisdatei.h"
#include "interpreter/qt/laufenster.h"
#include "konsultationsfenster.h"
#include "platform/skript/skript.h"
#include "store/wissensbasis.h"

using namespace orvek;
using namespace orvek::test;
using orvek::qt::TForm6;
namespace fs = std::filesystem;

namespace {

// ---- fixtures made at test time ----

// The media folder, made once per process; each file in it is made when a
// test first asks for it. Without ffmpeg the tests are skipped; a file that
// ffmpeg fails to make fails the test that needs it.
struct Medienordner {
  fs::path ordner;  // empty when the folder could not be made
  std::string grund;
  bool ffmpeg_fehlt = false;
  std::set<std::string> gemacht;
  Medienordner() {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
      grund = "ffmpeg fehlt";
      ffmpeg_fehlt = true;
    } else {
      ordner = Neuer_Ordner("orvek_medien");
    }
  }
  ~Medienordner() {
    if (!ordner.empty()) fs::remove_all(ordner);
  }
};

// Length of the short media: the tests that play to the end use these.
constexpr int Kurz_ms = 300;
// A play that returns before four fifths of a short medium has not played it.
constexpr int Kurz_mindestens_ms = Kurz_ms * 4 / 5;

// Skips or fails the calling test when the media folder is missing.
#define MEDIEN_PRUEFEN()                                       \
  do {                                                         \
    if (Medien().ffmpeg_fehlt) GTEST_SKIP() << Medien().grund; \
    if (Medien().ordner.empty()) FAIL() << Medien().grund;     \
  } while (0)

bool Ffmpeg(const QStringList& argumente, Medienordner& m) {
  std::string& grund = m.grund;
  QProcess p;
  p.start(QStringLiteral("ffmpeg"),
          QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + argumente);
  if (!p.waitForStarted(10000)) {
    grund = "ffmpeg fehlt";
    m.ffmpeg_fehlt = true;
    return false;
  }
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    p.kill();
    grund = "ffmpeg: " + p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Makes the named file; a name without a recipe (a file that must be
// missing) is left alone.
bool Medium_machen(Medienordner& r, const std::string& name) {
  const QString o = QString::fromStdString(r.ordner.string()) + "/";
  const QString kurz = QString::number(Kurz_ms / 1000.0);
  auto ton = [&](const QString& sekunden) {
    const QString sinus = QStringLiteral("sine=frequency=440:duration=%1").arg(sekunden);
    return Ffmpeg({"-f", "lavfi", "-i", sinus, "-ar", "22050", "-ac", "1",
                   o + QString::fromStdString(name)}, r);
  };
  // AVI with sound; MPG without (Qt 6.4's FFmpeg backend ends an MPEG
  // program stream with MP2 sound seconds after its end).
  auto film = [&](const QString& sekunden, const QStringList& codecs) {
    const QString bild = QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(sekunden);
    const QString sinus = QStringLiteral("sine=frequency=330:duration=%1").arg(sekunden);
    QStringList a{"-f", "lavfi", "-i", bild};
    if (codecs.contains("-c:a")) a += QStringList{"-f", "lavfi", "-i", sinus, "-shortest"};
    return Ffmpeg(a + codecs + QStringList{o + QString::fromStdString(name)}, r);
  };
  const QStringList avi{"-c:v", "mpeg4", "-c:a", "pcm_s16le"};
  const QStringList mpg{"-c:v", "mpeg1video", "-f", "mpeg"};
  // The long media are ended early by the tests that play them.
  if (name == "ton.wav") return ton(kurz);
  if (name == "lang.wav") return ton("8");
  if (name == "film.avi") return film(kurz, avi);
  if (name == "lang.avi") return film("8", avi);
  if (name == "film.mpg") return film(kurz, mpg);
  if (name == "kaputt.avi")
    return static_cast<bool>(std::ofstream(r.ordner / name, std::ios::binary) << "RIFF kein Film");
  if (name == "kaputt.wav")
    return static_cast<bool>(std::ofstream(r.ordner / name, std::ios::binary) << "RIFF kein Ton");
  return true;
}

// Made once per process, removed when it ends.
Medienordner& Medien() {
  static Medienordner m;
  return m;
}

// The named file in the media folder, made on first use.
std::string Pfad(const char* name) {
  Medienordner& m = Medien();
  if (!m.gemacht.count(name)) {
    if (Medium_machen(m, name))
      m.gemacht.insert(name);
    else
      ADD_FAILURE() << name << ": " << m.grund;
  }
  return (m.ordner / name).string();
}

// ---- the private sound server ----

class Tonserver {
 public:
  // Starts the server; false with the reason when it cannot run here.
  bool Starten(std::string& grund) {
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (programm.isEmpty()) {
      grund = "pulseaudio fehlt";
      return false;
    }
    ordner_ = Neuer_Ordner("orvek_puls");
    fs::permissions(ordner_, fs::perms::owner_all);
    const QString o = QString::fromStdString(ordner_.string());
    const QString sockel = o + "/native";
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert("XDG_RUNTIME_DIR", o);
    umgebung.insert("HOME", o);
    umgebung.remove("PULSE_SERVER");
    prozess_.setProcessEnvironment(umgebung);
    prozess_.setProcessChannelMode(QProcess::MergedChannels);
    // The server ends with the test process, however that ends.
    prozess_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Root needs no --system for a private server; it only warns.
    prozess_.start(programm, {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                              "--disallow-exit", "-L", "module-null-sink", "-L",
                              "module-native-protocol-unix auth-anonymous=1 socket=" + sockel});
    if (!prozess_.waitForStarted(10000)) {
      grund = "pulseaudio startet nicht";
      return false;
    }
    for (int i = 0; i < 100 && !fs::exists(sockel.toStdString()); ++i) {
      if (prozess_.waitForFinished(100)) break;
    }
    if (prozess_.state() != QProcess::Running || !fs::exists(sockel.toStdString())) {
      grund = "pulseaudio: " + prozess_.readAll().toStdString();
      return false;
    }
    qputenv("PULSE_SERVER", ("unix:" + sockel).toLocal8Bit());
    return true;
  }
  ~Tonserver() {
    if (prozess_.state() != QProcess::NotRunning) {
      prozess_.terminate();
      if (!prozess_.waitForFinished(5000)) {
        prozess_.kill();
        prozess_.waitForFinished(5000);
      }
    }
    if (!ordner_.empty()) fs::remove_all(ordner_);
  }

 private:
  QProcess prozess_;
  fs::path ordner_;
};

// ---- the tests with a sound device ----

class MedienTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (Medien().ordner.empty()) return;
    server_ = std::make_unique<Tonserver>();
    if (!server_->Starten(grund_)) return;
    if (QMediaDevices::audioOutputs().isEmpty()) grund_ = "kein Tonausgang trotz Tonserver";
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    MEDIEN_PRUEFEN();
    if (!grund_.empty()) GTEST_SKIP() << grund_;
    // A hanging play ends the test process instead of the run.
    ::alarm(120);
    plattform::dienste().medien = &medien;
    Modulart = 0;
  }
  void TearDown() override { ::alarm(0); }
  int Befehl(const std::string& text) { return medien.Medienbefehl(text); }
  // Milliseconds that the command took.
  qint64 Dauer(const std::string& text, int& ergebnis) {
    QElapsedTimer uhr;
    uhr.start();
    ergebnis = Befehl(text);
    return uhr.elapsed();
  }

  static std::unique_ptr<Tonserver> server_;
  static std::string grund_;
  skript::Skriptplattform plattform;
  qt::Qtmedien medien;
};
std::unique_ptr<Tonserver> MedienTest::server_;
std::string MedienTest::grund_;

QVideoWidget* Videofenster() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<QVideoWidget*>(w)) return v;
  return nullptr;
}

}  // namespace

// Each format plays to its end: the waiting play returns after about the
// medium's length (a fraction of a second).
TEST_F(MedienTest, Abspielen_dauert_so_lange_wie_das_Medium) {
  struct Fall {
    const char *datei, *typ, *alias;
  };
  for (const Fall& f : {Fall{"ton.wav", "waveaudio", "Lied"}, Fall{"film.avi", "avivideo", "Film"},
                        Fall{"film.mpg", "mpegvideo", "Film"}}) {
    SCOPED_TRACE(f.datei);
    const std::string a = f.alias;
    EXPECT_EQ(Befehl("open " + Pfad(f.datei) + " type " + f.typ + " alias " + a), 0);
    EXPECT_EQ(Befehl("break " + a + " on 27"), 0);
    int ergebnis = -1;
    const qint64 ms = Dauer("play " + a + " wait", ergebnis);
    EXPECT_EQ(ergebnis, 0);
    EXPECT_GE(ms, Kurz_mindestens_ms);
    EXPECT_LT(ms, 8000);
    EXPECT_EQ(Befehl("close " + a), 0);
  }
}

// The video plays in a frameless pop-up at the rectangle of the put
// command, which never takes the activation and goes with the close.
TEST_F(MedienTest, Videofenster_an_seinem_Rechteck) {
  QWidget fenster;
  fenster.resize(300, 200);
  fenster.show();
  fenster.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
  ASSERT_EQ(Befehl("open " + Pfad("film.avi") + " type avivideo alias Film style popup"), 0);
  EXPECT_EQ(Befehl("put Film wait window at 120 45 320 240"), 0);
  // Checked once, as soon as the video shows.
  bool gesehen = false;
  QTimer wache;
  wache.setInterval(10);
  QObject::connect(&wache, &QTimer::timeout, [&] {
    QVideoWidget* v = Videofenster();
    if (gesehen || !v || !v->isVisible()) return;
    gesehen = true;
    EXPECT_EQ(v->geometry(), QRect(120, 45, 320, 240));
    // A frameless tooltip-type window that asks for no focus: on X11 it is
    // never activated. (The offscreen platform activates every window it
    // shows, the video's inner window too.)
    EXPECT_EQ(v->windowType(), Qt::ToolTip);
    EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(v->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(v->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(v->parentWidget(), &fenster);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
      EXPECT_FALSE(v->isActiveWindow());
      EXPECT_TRUE(fenster.isActiveWindow());
    }
  });
  wache.start();
  EXPECT_EQ(Befehl("play Film wait"), 0);
  wache.stop();
  EXPECT_TRUE(gesehen);
  ASSERT_NE(Videofenster(), nullptr);
  EXPECT_FALSE(Videofenster()->isVisible());
  EXPECT_EQ(Befehl("close Film"), 0);
  EXPECT_EQ(Videofenster(), nullptr);
  EXPECT_EQ(Befehl("play Film wait"), plattform::MCIERR_INVALID_DEVICE_NAME);
}

// The break key ends the play early; other keys do not, and without a
// break key Escape does nothing.
TEST_F(MedienTest, Escape_beendet_die_Wiedergabe) {
  QWidget fenster;
  fenster.show();
  fenster.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));
  ASSERT_EQ(Befehl("open " + Pfad("lang.wav") + " type waveaudio alias Lied"), 0);
  EXPECT_EQ(Befehl("break Lied on 27"), 0);
  bool ohne_fenster = false;
  QTimer::singleShot(300, [&] {
    ohne_fenster = Videofenster() == nullptr;  // sound opens no window
    QTest::keyClick(&fenster, Qt::Key_Space);
  });
  QTimer::singleShot(600, [&] { QTest::keyClick(&fenster, Qt::Key_Escape); });
  int ergebnis = -1;
  const qint64 ms = Dauer("play Lied wait", ergebnis);
  EXPECT_EQ(ergebnis, 0);
  EXPECT_GE(ms, 550);
  EXPECT_LT(ms, 3000);
  EXPECT_TRUE(ohne_fenster);
  EXPECT_EQ(Befehl("close Lied"), 0);
  // Without a break key Escape is swallowed and the sound plays to its end.
  ASSERT_EQ(Befehl("open " + Pfad("ton.wav") + " type waveaudio alias Kurz"), 0);
  QTimer::singleShot(200, [&] { QTest::keyClick(&fenster, Qt::Key_Escape); });
  EXPECT_GE(Dauer("play Kurz wait", ergebnis), Kurz_mindestens_ms);
  EXPECT_EQ(ergebnis, 0);
  EXPECT_EQ(Befehl("close Kurz"), 0);
}

// Broken and missing files and unknown devices fail at once with a code.
// A video and a sound write nothing to the terminal: neither the backend's
// search for a hardware decoder, nor FFmpeg's notes, nor libvdpau's; nor,
// without a sound server, the sound backend's failed connection. Played by a
// program of its own, set up as the programs are, on an X server as on a
// desktop (libvdpau speaks only where there is a display).
TEST_F(MedienTest, Video_und_Ton_schreiben_nichts_aufs_Terminal) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run fehlt";
  const fs::path laufzeit = Neuer_Ordner("orvek_kind");
  fs::permissions(laufzeit, fs::perms::owner_all);
  // A sound client that never starts a server of its own.
  const fs::path ohne_server = laufzeit / "client.conf";
  std::ofstream(ohne_server) << "autospawn = no\n";
  auto befehle = [](std::initializer_list<std::pair<const char*, const char*>> medien) {
    QStringList b;
    for (const auto& [datei, typ] : medien)
      b << QString::fromStdString("open " + Pfad(datei) + " type " + typ + " alias M")
        << "play M wait" << "close M";
    return b;
  };
  const QStringList mit_ton = befehle({{"film.avi", "avivideo"},
                                       {"film.mpg", "mpegvideo"},
                                       {"ton.wav", "waveaudio"}});
  // Standard output and error of a run; `regeln` as QT_LOGGING_RULES.
  auto lauf = [&](const QStringList& medien, const QString& regeln, bool tonserver) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();  // with PULSE_SERVER
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES",
                             "QT_MESSAGE_PATTERN", "QT_MEDIA_BACKEND"})
      umgebung.remove(QString::fromLatin1(name));
    umgebung.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(laufzeit.string()));
    if (!regeln.isEmpty()) umgebung.insert(QStringLiteral("QT_LOGGING_RULES"), regeln);
    if (!tonserver) {
      umgebung.remove(QStringLiteral("PULSE_SERVER"));
      umgebung.insert(QStringLiteral("PULSE_CLIENTCONFIG"),
                      QString::fromStdString(ohne_server.string()));
    }
    QProcess kind;
    kind.setProcessEnvironment(umgebung);
    kind.start(xvfb, QStringList{"-a", "-s", "-screen 0 1280x1024x24", MEDIEN_KIND} + medien);
    EXPECT_TRUE(kind.waitForFinished(60000));
    const std::string fehler = kind.readAllStandardError().toStdString();
    EXPECT_EQ(kind.exitCode(), 0) << fehler;
    return std::pair{kind.readAllStandardOutput().toStdString(), fehler};
  };
  const auto [ausgabe, fehler] = lauf(mit_ton, {}, true);
  EXPECT_EQ(ausgabe, "");
  EXPECT_EQ(fehler, "");
  // Qt's messages still reach the terminal while a medium opens: asked for,
  // the backend's own search shows.
  EXPECT_NE(lauf(mit_ton, QStringLiteral("default.debug=true"), true)
                .second.find("Checking HW acceleration for decoder"),
            std::string::npos);
  // Without a sound server the video plays without sound.
  const QStringList ohne_ton = befehle({{"film.avi", "avivideo"}});
  EXPECT_EQ(lauf(ohne_ton, {}, false), (std::pair<std::string, std::string>{}));
  EXPECT_NE(lauf(ohne_ton, QStringLiteral("default.warning=true"), false)
                .second.find("pa_context_connect"),
            std::string::npos);
  fs::remove_all(laufzeit);
}

TEST_F(MedienTest, Fehler_kommen_als_Code_zurueck) {
  struct Fall {
    std::string befehl;
    int ergebnis;
  };
  const Fall faelle[] = {
      {"open " + Pfad("kaputt.avi") + " type avivideo alias Film style popup",
       plattform::MCIERR_INVALID_FILE},
      {"open " + Pfad("kaputt.wav") + " type waveaudio alias Lied", plattform::MCIERR_INVALID_FILE},
      {"open " + Pfad("fehlt.wav") + " type waveaudio alias Lied",
       plattform::MCIERR_FILE_NOT_FOUND},
      {"open " + Pfad("ton.wav") + " type cdaudio alias Lied",
       plattform::MCIERR_INVALID_DEVICE_NAME},
      {"play Film wait", plattform::MCIERR_INVALID_DEVICE_NAME},
      {"close Lied", plattform::MCIERR_INVALID_DEVICE_NAME},
      {"spiel Film", plattform::MCIERR_UNRECOGNIZED_COMMAND},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.befehl);
    int ergebnis = -1;
    EXPECT_LT(Dauer(f.befehl, ergebnis), 5000);
    EXPECT_EQ(ergebnis, f.ergebnis);
  }
  EXPECT_EQ(Videofenster(), nullptr);
  // A second open under the same alias, and put on sound.
  ASSERT_EQ(Befehl("open " + Pfad("ton.wav") + " type waveaudio alias Lied"), 0);
  EXPECT_EQ(Befehl("open " + Pfad("ton.wav") + " type waveaudio alias lied"),
            plattform::MCIERR_DUPLICATE_ALIAS);
  EXPECT_EQ(Befehl("put Lied wait window at 1 2 3 4"), plattform::MCIERR_UNSUPPORTED_FUNCTION);
  EXPECT_EQ(Befehl("close Lied"), 0);
}

// A file name with blanks reaches the player whole, also where a folder's
// name holds a word of the command.
TEST_F(MedienTest, Dateiname_mit_Leerzeichen) {
  const fs::path ordner = Neuer_Ordner("orvek medien");
  for (const char* name : {"mein Lied.wav", "Lieder type neu/x.wav", "Lieder alias alt/x.wav",
                           "Mein style Ordner/x.wav"}) {
    SCOPED_TRACE(name);
    fs::create_directories((ordner / name).parent_path());
    fs::copy_file(Pfad("ton.wav"), ordner / name);
    EXPECT_EQ(Befehl("open " + (ordner / name).string() + " type waveaudio alias Lied"), 0);
    EXPECT_EQ(Befehl("close Lied"), 0);
  }
  fs::remove_all(ordner);
}

// In the consultation window: the video plays as soon as the window opens;
// meanwhile a click on Weiter, Ctrl+W and a close request change nothing,
// and Escape ends it early. Afterwards the window works as before.
TEST_F(MedienTest, Konsultationsfenster_waehrend_der_Wiedergabe) {
  const fs::path ordner = fs::path(Pfad("lang.avi")).parent_path();
  Array_anlegen({"K Film", Laufform("G +FILM (100.050) (160.120)")});
  Folgedatei = (ordner / "KB.WBP").string();
  Setzen("+FILM", "LANG.AVI");
  Schirm("Film", {"]+A]"});
  Grafikzeile = 1;
  TForm6 f;
  auto* weiter = f.findChild<QToolButton*>("Weiter_Schalter");
  ASSERT_NE(weiter, nullptr);
  // Once the video shows: a click on Weiter, Ctrl+W, a close request, then
  // Escape.
  bool geklickt = false;
  QElapsedTimer uhr;
  QTimer wache;
  wache.setInterval(10);
  QObject::connect(&wache, &QTimer::timeout, [&] {
    QVideoWidget* v = Videofenster();
    if (geklickt || !v || !v->isVisible()) return;
    geklickt = true;
    QTest::mouseClick(weiter, Qt::LeftButton);
    QTest::keyClick(&f, Qt::Key_W, Qt::ControlModifier);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(Taste, 27);
    uhr.start();
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  wache.start();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  for (int i = 0; i < 1000 && !geklickt; ++i) QTest::qWait(10);
  wache.stop();
  ASSERT_TRUE(geklickt);
  // The play has returned: the pop-up has gone with the close command.
  for (int i = 0; i < 300 && Videofenster(); ++i) QTest::qWait(10);
  EXPECT_EQ(Videofenster(), nullptr);
  EXPECT_LT(uhr.elapsed(), 2000);
  EXPECT_EQ(Fehler_Code, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(Taste, 27);
  EXPECT_TRUE(plattform.meldungen.empty());
  // The activation that comes back from the pop-up plays nothing again.
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  QTest::qWait(300);
  EXPECT_EQ(Videofenster(), nullptr);
  QTest::mouseClick(weiter, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Taste, 13);
}

// A whole run in the run window: the question screen shows its picture and
// plays its sound as soon as it opens; a click on Weiter during the sound
// does nothing, the screen goes on once the sound has ended.
TEST_F(MedienTest, Lauf_mit_Bild_und_Ton) {
  const fs::path ordner = Neuer_Ordner("orvek_lauf");
  QImage bild(40, 30, QImage::Format_RGB32);
  bild.fill(Qt::red);
  ASSERT_TRUE(bild.save(QString::fromStdString((ordner / "Haus.jpg").string())));
  fs::copy_file(Pfad("ton.wav"), ordner / "ton.wav");
  const std::string kb = (ordner / "BILD.WBP").string();
  Quelle_schreiben(
      kb, {"Z ERGEBNIS", "F BERATUNG (99) . begonnen", "F BILD (99) . haus.jpg",
           "F TON (99) . ton.wav", "R FRAGEN . gestellt", "U BERATUNG (99) . begonnen",
           "N FRAGEN . gestellt", "T Bild und Ton", "T   Ein Haus", "G BILD (10.060) (100.080)",
           "G TON (0) (0)", "R ERGEBNIS . fertig", "U FRAGEN (99) . gestellt", "K Ende"});
  Globale_zuruecksetzen();
  Max_Zeilen = 1000;
  ASSERT_EQ(Programmdatei.oeffnen(kb, Satzdatei::Modus::Lesen), 0);
  Wissensbasis_laden();
  Programmdatei.schliessen();
  Folgedatei = kb;

  std::vector<int> arten;
  bool bild_gezeigt = false;
  QElapsedTimer uhr;
  qint64 frage_offen = -1;
  QTimer antworter;
  antworter.setInterval(20);
  QObject::connect(&antworter, &QTimer::timeout, [&] {
    TForm6* f = Offenes_Konsultationsfenster();
    if (!f) return;
    if (f->modell().Art == Bildschirmart_Text) {
      if (frage_offen < 0) {
        frage_offen = uhr.elapsed();
        auto* b = f->findChild<QLabel*>("Image2");
        bild_gezeigt = b && b->isVisible() && b->geometry() == QRect(10, 60, 100, 80);
      }
      // No user clicks within a tenth of a second of the screen opening.
      if (uhr.elapsed() - frage_offen < 100) return;
    }
    QTest::mouseClick(f->findChild<QToolButton*>("Weiter_Schalter"), Qt::LeftButton);
    if (!f->isVisible()) arten.push_back(f->modell().Art);
  });
  uhr.start();
  antworter.start();
  qt::Laufenster lauf(nullptr);
  lauf.Ausfuehren();
  antworter.stop();
  Wissensbasis_freigeben();
  fs::remove_all(ordner);

  EXPECT_TRUE(plattform.meldungen.empty())
      << plattform.meldungen[0].titel << ": " << plattform.meldungen[0].text;
  EXPECT_EQ(arten, (std::vector<int>{Bildschirmart_Text, Bildschirmart_Loesung}));
  EXPECT_TRUE(bild_gezeigt);
  ASSERT_GE(frage_offen, 0);
  // The question screen stayed open while the short sound played.
  EXPECT_GE(uhr.elapsed() - frage_offen, Kurz_mindestens_ms);
}

// ---- without a sound server ----

// The Qt sound layer connects once per process, so the case without a
// server runs in a child process of this test program.
TEST(MedienOhneTon, Ton_kehrt_sofort_zurueck_und_Video_spielt_stumm) {
  MEDIEN_PRUEFEN();
  // The files the child plays.
  Pfad("ton.wav");
  Pfad("film.avi");
  const fs::path leer = Neuer_Ordner("orvek_ohne_ton");
  QProcess kind;
  QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
  umgebung.insert("ORVEK_MEDIEN_OHNE_TON", QString::fromStdString(Medien().ordner.string()));
  umgebung.insert("XDG_RUNTIME_DIR", QString::fromStdString(leer.string()));
  umgebung.insert("PULSE_SERVER", QString::fromStdString("unix:" + (leer / "keiner").string()));
  umgebung.insert("QT_QPA_PLATFORM", "offscreen");
  kind.setProcessEnvironment(umgebung);
  kind.setProcessChannelMode(QProcess::MergedChannels);
  kind.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=MedienOhneTon.Kindprozess"});
  ASSERT_TRUE(kind.waitForStarted(10000));
  const bool fertig = kind.waitForFinished(90000);
  if (!fertig) kind.kill(), kind.waitForFinished(5000);
  const std::string ausgabe = kind.readAll().toStdString();
  fs::remove_all(leer);
  ASSERT_TRUE(fertig) << ausgabe;
  EXPECT_EQ(kind.exitStatus(), QProcess::NormalExit) << ausgabe;  // no crash
  EXPECT_EQ(kind.exitCode(), 0) << ausgabe;
  EXPECT_NE(ausgabe.find("[  PASSED  ] 1 test"), std::string::npos) << ausgabe;
  EXPECT_EQ(ausgabe.find("SKIPPED"), std::string::npos) << ausgabe;
}

TEST(MedienOhneTon, Kindprozess) {
  const QByteArray ordner = qgetenv("ORVEK_MEDIEN_OHNE_TON");
  if (ordner.isEmpty())
    GTEST_SKIP() << "laeuft nur als Kind von Ton_kehrt_sofort_zurueck_und_Video_spielt_stumm";
  ::alarm(60);
  ASSERT_TRUE(QMediaDevices::audioOutputs().isEmpty());
  qt::Qtmedien medien;
  const std::string o = ordner.toStdString();
  QElapsedTimer uhr;
  uhr.start();
  EXPECT_EQ(medien.Medienbefehl("open " + o + "/ton.wav type waveaudio alias Lied"),
            plattform::MCIERR_HARDWARE);
  EXPECT_EQ(medien.Medienbefehl("play Lied wait"), plattform::MCIERR_INVALID_DEVICE_NAME);
  EXPECT_LT(uhr.elapsed(), 1000);
  ASSERT_EQ(medien.Medienbefehl("open " + o + "/film.avi type avivideo alias Film style popup"), 0);
  uhr.restart();
  EXPECT_EQ(medien.Medienbefehl("play Film wait"), 0);
  EXPECT_GE(uhr.elapsed(), Kurz_mindestens_ms);
  EXPECT_LT(uhr.elapsed(), 8000);
  EXPECT_EQ(medien.Medienbefehl("close Film"), 0);
  ::alarm(0);
}
