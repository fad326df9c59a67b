#include "platform/qt/medien.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/qt/qtext.h"
#include "store/text.h"

namespace orvek::qt {

using namespace plattform;

struct Qtmedien::Geraet {
  bool video = false;
  std::unique_ptr<QMediaPlayer> spieler;
  QPointer<QVideoWidget> fenster;
  QRect rechteck;         // the pop-up's place on the screen; empty: the video's own size
  int unterbrechung = 0;  // key code that ends a waiting play, 0 none

  ~Geraet() {
    // The player lets go of its video window before the window goes.
    if (spieler) {
      spieler->stop();
      spieler->setVideoOutput(nullptr);
    }
    delete fenster.data();
  }
};

namespace {

// ---- quiet opening ----

// The backend opens a medium within setSource and probes for a hardware
// decoder there; libvdpau, for one, writes its failure straight to standard
// error with no way to turn it off. Meanwhile standard error goes to
// /dev/null, and Qt's messages go to the terminal through a handler of
// their own.
class Stummer_Fehlerkanal {
 public:
  Stummer_Fehlerkanal() {
    terminal_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (terminal_ < 0) return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (null >= 0) ::close(null);
      ::close(terminal_);
      terminal_ = -1;
      return;
    }
    ::close(null);
    vorher_ = qInstallMessageHandler(Ausgabe);
  }
  ~Stummer_Fehlerkanal() {
    if (terminal_ < 0) return;
    qInstallMessageHandler(vorher_);
    ::dup2(terminal_, STDERR_FILENO);
    ::close(terminal_);
    terminal_ = -1;
  }
  Stummer_Fehlerkanal(const Stummer_Fehlerkanal&) = delete;
  Stummer_Fehlerkanal& operator=(const Stummer_Fehlerkanal&) = delete;

 private:
  static void Ausgabe(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    const QByteArray zeile = (qFormatLogMessage(typ, kontext, text) + u'\n').toLocal8Bit();
    for (qsizetype fertig = 0; fertig < zeile.size();) {
      const ssize_t n = ::write(terminal_, zeile.constData() + fertig,
                                static_cast<size_t>(zeile.size() - fertig));
      if (n <= 0) break;
      fertig += n;
    }
  }
  static inline int terminal_ = -1;  // the terminal while muted
  QtMessageHandler vorher_ = nullptr;
};

// Qt's messages without a category: the backend's debug notes are off.
// QT_LOGGING_RULES takes precedence and can turn them back on.
const QString Meldungsregeln = QStringLiteral("default.debug=false");

// Whether there is a sound device. The first query connects to the sound
// server; without one Qt's sound backend warns once per process that it
// could not connect. Warnings without a category are off meanwhile; the
// missing device reaches the user as the command's error code.
bool Tonausgang_vorhanden() {
  QLoggingCategory::setFilterRules(Meldungsregeln + QStringLiteral("\ndefault.warning=false"));
  const bool vorhanden = !QMediaDevices::audioOutputs().isEmpty();
  QLoggingCategory::setFilterRules(Meldungsregeln);
  return vorhanden;
}

// ---- words of a command ----

struct Wort {
  std::string text;
  size_t ende;  // position after the word in the text
};

std::vector<Wort> Worte(const std::string& text) {
  std::vector<Wort> w;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t a = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > a) w.push_back({text.substr(a, i - a), i});
  }
  return w;
}

std::string Gross(const std::string& s) { return Grossschreibung(s); }

bool Ganzzahl(const std::string& s, int& n) {
  bool ok = false;
  n = QString::fromLatin1(s.c_str()).toInt(&ok);
  return ok;
}

// The Qt key of a key code of the break command (Escape, Enter, blank,
// digits and letters).
int Qt_taste(int code) {
  if (code == 27) return Qt::Key_Escape;
  if (code == 13) return Qt::Key_Return;
  if (code == 32 || (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return code;
  return 0;
}

// ---- waiting ----

// While a medium loads or plays, every window of the program is blocked as
// a busy thread would block it: no key, click, wheel or close request gets
// through. The break key ends the wait.
class Sperre : public QObject {
 public:
  Sperre(QEventLoop& schleife, int taste) : schleife_(schleife), taste_(Qt_taste(taste)) {
    qApp->installEventFilter(this);
  }
  ~Sperre() override { qApp->removeEventFilter(this); }
  bool unterbrochen = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::ShortcutOverride:
        // Accepted: no menu shortcut fires; the key press follows and is
        // swallowed below.
        e->accept();
        return true;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        if (taste_ != 0 && k->key() == taste_ && !k->isAutoRepeat()) {
          unterbrochen = true;
          schleife_.quit();
        }
        return true;
      }
      case QEvent::Close:
        if (!e->spontaneous()) return false;
        e->ignore();
        return true;
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TabletPress:
      case QEvent::TabletRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  QEventLoop& schleife_;
  int taste_;
};

enum class Ende { Fertig, Fehler, Unterbrochen, Stillstand };

// Runs a local event loop until `fertig` says so, the player reports an
// error, the break key is pressed, or the player makes no progress for
// `stillstand_ms`.
Ende Warten(QMediaPlayer& spieler, int taste, int stillstand_ms,
            const std::function<bool()>& fertig) {
  if (fertig()) return Ende::Fertig;
  QEventLoop schleife;
  Sperre sperre(schleife, taste);
  bool fehler = false;
  auto pruefen = [&] {
    if (spieler.error() != QMediaPlayer::NoError ||
        spieler.mediaStatus() == QMediaPlayer::InvalidMedia)
      fehler = true;
    if (fehler || fertig()) schleife.quit();
  };
  QObject::connect(&spieler, &QMediaPlayer::mediaStatusChanged, &schleife, pruefen);
  QObject::connect(&spieler, &QMediaPlayer::playbackStateChanged, &schleife, pruefen);
  QObject::connect(&spieler, &QMediaPlayer::errorOccurred, &schleife, pruefen);

  // Progress: a change of position or status.
  qint64 position = spieler.position();
  auto status = spieler.mediaStatus();
  int still = 0;
  bool stillstand = false;
  QTimer wache;
  wache.setInterval(250);
  QObject::connect(&wache, &QTimer::timeout, &schleife, [&] {
    if (spieler.position() != position || spieler.mediaStatus() != status) {
      position = spieler.position();
      status = spieler.mediaStatus();
      still = 0;
    } else if ((still += wache.interval()) >= stillstand_ms) {
      stillstand = true;
      schleife.quit();
    }
  });
  wache.start();
  pruefen();
  if (!fehler && !fertig()) schleife.exec();
  if (sperre.unterbrochen) return Ende::Unterbrochen;
  if (fehler) return Ende::Fehler;
  if (stillstand) return Ende::Stillstand;
  return Ende::Fertig;
}

}  // namespace

// ---- commands ----

Qtmedien::Qtmedien() = default;
Qtmedien::~Qtmedien() = default;

int Qtmedien::Medienbefehl(const std::string& text) {
  const std::vector<Wort> worte = Worte(text);
  if (worte.empty()) return MCIERR_UNRECOGNIZED_COMMAND;
  const std::string befehl = Gross(worte[0].text);
  if (befehl == "OPEN") {
    if (worte.size() < 2) return MCIERR_UNRECOGNIZED_KEYWORD;
    return Oeffnen(text.substr(worte[0].ende));
  }
  if (befehl != "PUT" && befehl != "BREAK" && befehl != "PLAY" && befehl != "CLOSE")
    return MCIERR_UNRECOGNIZED_COMMAND;
  if (worte.size() < 2) return MCIERR_INVALID_DEVICE_NAME;
  const std::string alias = Gross(worte[1].text);
  if (befehl == "CLOSE") {
    if (alias == "ALL") {
      geraete_.clear();
      return 0;
    }
    if (!geraete_.count(alias)) return MCIERR_INVALID_DEVICE_NAME;
    if (spielt_) return MCIERR_HARDWARE;
    geraete_.erase(alias);
    return 0;
  }
  auto it = geraete_.find(alias);
  if (it == geraete_.end()) return MCIERR_INVALID_DEVICE_NAME;
  std::vector<std::string> rest;
  for (size_t i = 2; i < worte.size(); ++i) rest.push_back(Gross(worte[i].text));
  Geraet& g = *it->second;
  if (befehl == "PUT") return Fenster_setzen(g, rest);
  if (befehl == "BREAK") return Unterbrechung(g, rest);
  bool warten = false;
  for (const std::string& w : rest) {
    if (w != "WAIT") return MCIERR_UNRECOGNIZED_KEYWORD;
    warten = true;
  }
  return Abspielen(g, warten);
}

// "open <file> [type <device>] [alias <name>] [style <style>] [wait]": the
// keywords are read from the end, each once, so that the file name may hold
// blanks. Where a folder's name holds such a word, the longest file name
// that exists is taken.
int Qtmedien::Oeffnen(const std::string& rest) {
  const std::vector<Wort> worte = Worte(rest);
  struct Schnitt {
    size_t n;  // words of the file name
    std::string typ, alias;
  };
  std::vector<Schnitt> schnitte;  // longest file name first
  {
    std::string typ, alias;
    bool stil = false, warten = false, teilbar = false;
    size_t n = worte.size();
    while (n > 1) {
      const std::string w = Gross(worte[n - 1].text);
      if ((w == "WAIT" && !warten) || (w == "SHAREABLE" && !teilbar)) {
        (w == "WAIT" ? warten : teilbar) = true;
        --n;
      } else if (n < 3) {
        break;
      } else {
        const std::string schluessel = Gross(worte[n - 2].text);
        if (schluessel == "TYPE" && typ.empty())
          typ = Gross(worte[n - 1].text);
        else if (schluessel == "ALIAS" && alias.empty())
          alias = worte[n - 1].text;
        else if (schluessel == "STYLE" && !stil)
          stil = true;
        else
          break;
        n -= 2;
      }
      schnitte.push_back({n, typ, alias});
    }
  }
  if (schnitte.empty()) schnitte.push_back({worte.size(), {}, {}});
  auto datei_bis = [&](size_t n) {
    return Rechts_kuerzen(Links_kuerzen(rest.substr(0, worte[n - 1].ende)));
  };
  const Schnitt* schnitt = &schnitte.back();
  for (const Schnitt& k : schnitte) {
    if (Datei_vorhanden(Text_zu_pfad(datei_bis(k.n)))) {
      schnitt = &k;
      break;
    }
  }
  const size_t n = schnitt->n;
  std::string typ = schnitt->typ, alias = schnitt->alias;
  if (n == 0) return MCIERR_UNRECOGNIZED_KEYWORD;
  const std::string datei = datei_bis(n);
  if (typ.empty()) {
    const std::string ext = Gross(datei.size() >= 4 ? datei.substr(datei.size() - 4) : datei);
    typ = ext == ".WAV"   ? "WAVEAUDIO"
          : ext == ".AVI" ? "AVIVIDEO"
          : ext == ".MPG" ? "MPEGVIDEO"
                          : "";
  }
  if (typ != "WAVEAUDIO" && typ != "AVIVIDEO" && typ != "MPEGVIDEO")
    return MCIERR_INVALID_DEVICE_NAME;
  if (alias.empty()) alias = datei;
  const std::string schluessel = Gross(alias);
  if (geraete_.count(schluessel)) return MCIERR_DUPLICATE_ALIAS;

  const std::string nativ = Text_zu_pfad(datei);
  if (!Datei_vorhanden(nativ)) return MCIERR_FILE_NOT_FOUND;
  const QString pfad = QString::fromStdString(nativ);
  const bool video = typ != "WAVEAUDIO";
  const bool ton = Tonausgang_vorhanden();
  if (!video && !ton) return MCIERR_HARDWARE;

  auto g = std::make_unique<Geraet>();
  g->video = video;
  g->spieler = std::make_unique<QMediaPlayer>();
  if (ton) {
    auto* ausgabe = new QAudioOutput(QMediaDevices::defaultAudioOutput(), g->spieler.get());
    g->spieler->setAudioOutput(ausgabe);
  }
  if (video) {
    // A frameless pop-up above the program's windows that never takes the
    // activation (the consultation window stays active) and that the window
    // manager leaves at its place: a tooltip-type window.
    auto* fenster = new QVideoWidget(QApplication::activeWindow());
    fenster->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                            Qt::WindowStaysOnTopHint);
    fenster->setAttribute(Qt::WA_ShowWithoutActivating);
    fenster->setFocusPolicy(Qt::NoFocus);
    fenster->setObjectName(QString::fromStdString(Text_zu_pfad(alias)));
    fenster->setAspectRatioMode(Qt::IgnoreAspectRatio);
    g->fenster = fenster;
    g->spieler->setVideoOutput(fenster);
  }
  {
    const Stummer_Fehlerkanal stumm;
    g->spieler->setSource(QUrl::fromLocalFile(pfad));
  }
  QMediaPlayer& spieler = *g->spieler;
  const Ende ende = Warten(spieler, 0, stillstand_ms, [&] {
    const auto s = spieler.mediaStatus();
    return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia;
  });
  if (ende != Ende::Fertig) return MCIERR_INVALID_FILE;
  geraete_[schluessel] = std::move(g);
  return 0;
}

// "put <name> [wait] window at <x> <y> <w> <h>" (screen pixels).
int Qtmedien::Fenster_setzen(Geraet& g, const std::vector<std::string>& worte) {
  if (!g.video) return MCIERR_UNSUPPORTED_FUNCTION;
  size_t i = 0;
  if (i < worte.size() && worte[i] == "WAIT") ++i;
  if (worte.size() != i + 6 || worte[i] != "WINDOW" || worte[i + 1] != "AT")
    return MCIERR_UNRECOGNIZED_KEYWORD;
  int x, y, b, h;
  if (!Ganzzahl(worte[i + 2], x) || !Ganzzahl(worte[i + 3], y) || !Ganzzahl(worte[i + 4], b) ||
      !Ganzzahl(worte[i + 5], h))
    return MCIERR_BAD_INTEGER;
  g.rechteck = QRect(x, y, std::max(b, 0), std::max(h, 0));
  return 0;
}

// "break <name> on <key code>" or "break <name> off".
int Qtmedien::Unterbrechung(Geraet& g, const std::vector<std::string>& worte) {
  if (worte.size() == 1 && worte[0] == "OFF") {
    g.unterbrechung = 0;
    return 0;
  }
  int code = 0;
  if (worte.size() != 2 || worte[0] != "ON") return MCIERR_UNRECOGNIZED_KEYWORD;
  if (!Ganzzahl(worte[1], code)) return MCIERR_BAD_INTEGER;
  g.unterbrechung = code;
  return 0;
}

int Qtmedien::Abspielen(Geraet& g, bool warten) {
  if (spielt_) return MCIERR_HARDWARE;
  QMediaPlayer& spieler = *g.spieler;
  if (g.fenster) {
    QRect r = g.rechteck;
    if (r.isEmpty()) {
      // No size given: the video's own.
      QSize eigen = spieler.metaData().value(QMediaMetaData::Resolution).toSize();
      if (eigen.isEmpty()) eigen = QSize(320, 240);
      r.setSize(eigen);
    }
    g.fenster->setGeometry(r);
    g.fenster->show();
  }
  if (spieler.mediaStatus() == QMediaPlayer::EndOfMedia) spieler.setPosition(0);
  spieler.play();
  if (!warten) return 0;

  spielt_ = true;
  // Stopped counts as the end only once the player has been playing.
  bool gespielt = false;
  const Ende ende = Warten(spieler, g.unterbrechung, stillstand_ms, [&] {
    if (spieler.playbackState() == QMediaPlayer::PlayingState) gespielt = true;
    return spieler.mediaStatus() == QMediaPlayer::EndOfMedia ||
           (gespielt && spieler.playbackState() == QMediaPlayer::StoppedState);
  });
  spielt_ = false;
  spieler.stop();
  if (g.fenster) g.fenster->hide();
  return ende == Ende::Fehler || ende == Ende::Stillstand ? MCIERR_INVALID_FILE : 0;
}

void Medienbackend_festlegen() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  // For every medium the FFmpeg backend writes its search for a hardware
  // decoder to the terminal (Qt debug messages without a category) and
  // FFmpeg adds its own notes. A medium that fails reaches the user as the
  // command's error code. QT_LOGGING_RULES can turn Qt's part back on.
  QLoggingCategory::setFilterRules(Meldungsregeln);
  av_log_set_level(AV_LOG_FATAL);
}

}  // namespace orvek::qt
