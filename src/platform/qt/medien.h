#pragma once
// Video and sound on Qt Multimedia: the media command texts of the platform
// interface played with QMediaPlayer, a QVideoWidget pop-up for video and a
// QAudioOutput for sound. "play ... wait" runs a local event loop until the
// medium ends, fails or the break key is pressed; meanwhile the program's
// windows take no input, as while a blocking player holds the thread.
//
// The video pop-up stands at the rectangle of the put command in screen
// pixels; without one, or with no width or height, at the video's own size.
// Without a sound device a sound file does not open, and a video plays
// without sound: the FFmpeg backend crashes with an audio output that has no
// device, and never ends a sound without one.
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/plattform.h"

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;

namespace orvek::qt {

class Qtmedien : public plattform::Medien {
 public:
  Qtmedien();
  ~Qtmedien() override;
  Qtmedien(const Qtmedien&) = delete;
  Qtmedien& operator=(const Qtmedien&) = delete;

  int Medienbefehl(const std::string& text) override;

  // A play that makes no progress for this long ends (a stuck medium must
  // not hold the program).
  int stillstand_ms = 10000;

 private:
  struct Geraet;
  int Oeffnen(const std::string& rest);
  int Fenster_setzen(Geraet& g, const std::vector<std::string>& worte);
  int Unterbrechung(Geraet& g, const std::vector<std::string>& worte);
  int Abspielen(Geraet& g, bool warten);

  std::map<std::string, std::unique_ptr<Geraet>> geraete_;  // by upper-case alias
  bool spielt_ = false;
};

// The media backend: FFmpeg, unless the user chose one (QT_MEDIA_BACKEND),
// with the backend's and FFmpeg's notes off the terminal. Called before the
// application object is made.
void Medienbackend_festlegen();

}  // namespace orvek::qt
