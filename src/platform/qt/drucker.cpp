#include "platform/qt/drucker.h"

#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/qtext.h"

namespace orvek::qt {

QPrinter& Aktueller_drucker() {
  static QPrinter drucker(QPrinter::HighResolution);
  return drucker;
}

bool Drucker_bereit(const QPrinter& drucker) {
  // Without a printer of the system Qt falls back to PDF output, which needs
  // a file name.
  if (drucker.outputFormat() == QPrinter::PdfFormat) return !drucker.outputFileName().isEmpty();
  return drucker.isValid();
}

QFont Druckschrift() {
  QFont f(QStringLiteral("Liberation Mono"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPointSizeF(10);
  return f;
}

namespace {

// A PDF that could not be finished is not left behind.
void Halbe_pdf_entfernen(const QPrinter& drucker) {
  if (drucker.outputFormat() == QPrinter::PdfFormat) QFile::remove(drucker.outputFileName());
}

}  // namespace

bool Bild_drucken(const QImage& bild) {
  if (bild.isNull()) return false;
  QPrinter& drucker = Aktueller_drucker();
  if (!Drucker_bereit(drucker)) return false;
  QPainter maler;
  if (!maler.begin(&drucker)) return false;
  const QRect seite = maler.viewport();
  QSize groesse = bild.size();
  groesse.scale(seite.size(), Qt::KeepAspectRatio);
  maler.drawImage(QRect(seite.topLeft(), groesse), bild);
  if (maler.end()) return true;
  Halbe_pdf_entfernen(drucker);
  return false;
}

namespace {

class Qtauftrag : public plattform::Druckauftrag {
 public:
  Qtauftrag(QPrinter& drucker, const std::string& titel)
      : drucker_(drucker), schrift_(Druckschrift()) {
    drucker_.setDocName(zu_qstring(titel));
    const QFontMetricsF fm(schrift_, &drucker_);
    masse_.breite_mm = drucker_.widthMM();
    masse_.hoehe_mm = drucker_.heightMM();
    masse_.breite_px = drucker_.width();
    masse_.hoehe_px = drucker_.height();
    masse_.zeilenhoehe_px = fm.lineSpacing();
    masse_.zeilen = std::max(1, static_cast<int>(std::floor(masse_.hoehe_px / fm.lineSpacing())));
    oberlaenge_ = fm.ascent();
    seiten_.emplace_back();
  }

  const plattform::Seitenmasse& Masse() const override { return masse_; }

  void Zeile(int zeile, const std::string& text) override {
    if (!offen_) return;
    QString t = zu_qstring(text);
    for (QChar& c : t)
      if (c.unicode() < 0x20) c = QLatin1Char(' ');
    seiten_.back().push_back({zeile, t, QImage(), QRect()});
  }

  bool Bild(const std::string& datei, plattform::Bildformat format,
            const plattform::Druckrechteck& r) override {
    if (!offen_) return false;
    const char* art = format == plattform::Bildformat::JPEG ? "JPG" : "BMP";
    const QString name = QString::fromStdString(datei) + QLatin1Char('|') + QLatin1String(art);
    QImage bild = bilder_.value(name);
    if (bild.isNull() && !bild.load(QString::fromStdString(datei), art)) return false;
    bilder_.insert(name, bild);
    seiten_.back().push_back({-1, QString(), bild, QRect(r.links, r.oben, r.breite, r.hoehe)});
    return true;
  }

  void Neue_Seite() override {
    if (offen_) seiten_.emplace_back();
  }

  bool Beenden() override {
    if (!offen_) return false;
    offen_ = false;
    QPainter maler;
    if (!maler.begin(&drucker_)) return false;
    maler.setRenderHint(QPainter::SmoothPixmapTransform);
    bool gut = true;
    for (size_t s = 0; s < seiten_.size() && gut; ++s) {
      if (s > 0) gut = drucker_.newPage();
      maler.setFont(schrift_);
      for (const Schritt& x : seiten_[s]) {
        if (x.zeile < 0)
          maler.drawImage(x.rechteck, x.bild);
        else
          maler.drawText(QPointF(0, x.zeile * masse_.zeilenhoehe_px + oberlaenge_), x.text);
      }
    }
    const bool beendet = maler.end();
    if (gut && beendet) return true;
    Halbe_pdf_entfernen(drucker_);
    return false;
  }

  void Abbrechen() override {
    offen_ = false;
    seiten_.clear();
    bilder_.clear();
  }

 private:
  struct Schritt {
    int zeile;  // -1 for a picture
    QString text;
    QImage bild;
    QRect rechteck;
  };
  QPrinter& drucker_;
  QFont schrift_;
  plattform::Seitenmasse masse_;
  double oberlaenge_ = 0;
  std::vector<std::vector<Schritt>> seiten_;
  QHash<QString, QImage> bilder_;  // read once per job
  bool offen_ = true;
};

}  // namespace

std::unique_ptr<plattform::Druckauftrag> Qtdrucker::Auftrag_beginnen(const std::string& titel) {
  QPrinter& drucker = Aktueller_drucker();
  if (!Drucker_bereit(drucker)) return nullptr;
  return std::make_unique<Qtauftrag>(drucker, titel);
}

}  // namespace orvek::qt
