#include "platform/qt/drucker.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/qt/qtext.h"
#include "store/verweisregel.h"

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

// The one existing file that PDF output may overwrite under its name: the
// one the user agreed to in the set-up, then the one the last job wrote.
struct Ersetzbare_datei {
  QString datei;
  dev_t geraet = 0;
  ino_t knoten = 0;
};

Ersetzbare_datei& Ersetzbare_pdf() {
  static Ersetzbare_datei e;
  return e;
}

bool Ersetzbar(const QString& datei, const struct stat& st) {
  const Ersetzbare_datei& e = Ersetzbare_pdf();
  return !e.datei.isEmpty() && e.datei == datei && e.geraet == st.st_dev && e.knoten == st.st_ino;
}

// As the kernel's fs.protected_regular: in a sticky folder, a file that
// belongs neither to this user nor to the folder's owner was put there by a
// stranger, who keeps reading whatever is written into it.
bool Fremd_im_klebrigen_ordner(const struct stat& datei, const struct stat& ordner) {
  return (ordner.st_mode & S_ISVTX) != 0 && datei.st_uid != ::geteuid() &&
         datei.st_uid != ordner.st_uid;
}

std::string Nativ(const QString& datei) { return QFile::encodeName(datei).toStdString(); }

// PDF output's file for one job, opened by the program itself when the job
// begins and written whole when it ends. A file the job created and did not
// finish is removed again; an overwritten one is emptied only when the
// finished PDF is written into it.
class Pdfdatei {
 public:
  Pdfdatei() = default;
  Pdfdatei(const Pdfdatei&) = delete;
  Pdfdatei& operator=(const Pdfdatei&) = delete;
  ~Pdfdatei() {
    if (fd_ < 0) return;
    if (neu_) entfernen();
    ::close(fd_);
  }

  // A new file is created exclusively; an existing one is used only when
  // it may be overwritten (Ersetzbar) and no stranger put it into a sticky
  // folder. The link rule refuses a stranger's link on the way; a FIFO or
  // device is refused without waiting.
  bool oeffnen(const QString& datei) {
    datei_ = datei;
    const std::string pfad = Nativ(datei);
    for (int versuch = 0; versuch < 40 && fd_ < 0; ++versuch) {
      if (Dateiort_aufloesen(pfad, ort_) != 0) return false;
      int fd = Neue_Datei_anlegen(ort_, 0666);
      if (fd >= 0) {
        neu_ = true;
      } else {
        if (fd != -EEXIST) return false;
        fd = Vorhandene_Datei_oeffnen(ort_, O_WRONLY);
        // A link or nothing under the name by now: resolved again.
        if (fd == -ELOOP || fd == -ENOENT) continue;
        if (fd < 0) return false;
      }
      fd_ = fd;
    }
    if (fd_ < 0 || ::fstat(fd_, &st_) != 0) return false;
    if (neu_) return true;
    struct stat ordner {};
    return ::fstat(ort_.ordner(), &ordner) == 0 && Ersetzbar(datei_, st_) &&
           !Fremd_im_klebrigen_ordner(st_, ordner);
  }

  // The finished PDF as the file's whole content. On failure a created file
  // is removed and an overwritten one is left empty rather than half
  // written: its old content is gone by then, but the file stays the one
  // the user agreed to (its owner, mode and other names).
  bool schreiben(const QByteArray& pdf) {
    bool gut = ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0;
    const char* p = pdf.constData();
    size_t rest = static_cast<size_t>(pdf.size());
    while (gut && rest > 0) {
      const ssize_t n = ::write(fd_, p, rest);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        gut = false;
        break;
      }
      p += n;
      rest -= static_cast<size_t>(n);
    }
    if (gut) {
      // Later jobs overwrite what this one wrote.
      Ersetzbare_pdf() = {datei_, st_.st_dev, st_.st_ino};
    } else if (neu_) {
      entfernen();
    } else {
      (void)::ftruncate(fd_, 0);
    }
    neu_ = false;
    return gut;
  }

 private:
  // Removes the name only while it still is the file this job created.
  void entfernen() {
    struct stat jetzt {};
    if (::fstatat(ort_.ordner(), ort_.name().c_str(), &jetzt, AT_SYMLINK_NOFOLLOW) == 0 &&
        jetzt.st_dev == st_.st_dev && jetzt.st_ino == st_.st_ino)
      (void)::unlinkat(ort_.ordner(), ort_.name().c_str(), 0);
  }

  QString datei_;
  Dateiort ort_;
  int fd_ = -1;
  bool neu_ = false;
  struct stat st_ {};
};

// For PDF output: its file, opened for a job. True with no file for a
// printer of the system.
bool Ausgabe_oeffnen(const QPrinter& drucker, std::unique_ptr<Pdfdatei>& pdf) {
  pdf.reset();
  if (drucker.outputFormat() != QPrinter::PdfFormat) return true;
  pdf = std::make_unique<Pdfdatei>();
  if (pdf->oeffnen(drucker.outputFileName())) return true;
  pdf.reset();
  return false;
}

// A picture as the printer shows it: a grey PDF is asked for in the set-up.
QImage Fuer_den_drucker(const QImage& bild, const QPrinter& drucker) {
  if (drucker.outputFormat() == QPrinter::PdfFormat && drucker.colorMode() == QPrinter::GrayScale)
    return bild.convertToFormat(QImage::Format_Grayscale8);
  return bild;
}

// Paints one job with `malen`, given the painter and the device whose
// newPage() starts the next page: on a printer of the system directly; for
// PDF output into memory with the printer's page layout, resolution and
// document name, then into `pdf`.
bool Ausgeben(QPrinter& drucker, Pdfdatei* pdf,
              const std::function<bool(QPainter&, QPagedPaintDevice&)>& malen) {
  if (!pdf) {
    QPainter maler;
    if (!maler.begin(&drucker)) return false;
    const bool gut = malen(maler, drucker);
    return maler.end() && gut;
  }
  QByteArray inhalt;
  {
    QBuffer puffer(&inhalt);
    if (!puffer.open(QIODevice::WriteOnly)) return false;
    QPdfWriter schreiber(&puffer);
    schreiber.setPdfVersion(drucker.pdfVersion());
    schreiber.setResolution(drucker.resolution());
    if (!schreiber.setPageLayout(drucker.pageLayout())) return false;
    schreiber.setTitle(drucker.docName());
    schreiber.setCreator(drucker.creator());
    QPainter maler;
    if (!maler.begin(&schreiber)) return false;
    const bool gut = malen(maler, schreiber);
    if (!maler.end() || !gut) return false;
  }
  return pdf->schreiben(inhalt);
}

}  // namespace

Pdfziel Pdfziel_pruefen(const QString& datei, struct stat& st) {
  Dateiort ort;
  if (Dateiort_aufloesen(Nativ(datei), ort) != 0) return Pdfziel::unbrauchbar;
  const int e = ort.eintrag(st);
  if (e == ENOENT)
    return ::faccessat(ort.ordner(), ".", W_OK | X_OK, 0) == 0 ? Pdfziel::neu
                                                                : Pdfziel::unbrauchbar;
  if (e != 0) return Pdfziel::unbrauchbar;
  if (S_ISDIR(st.st_mode)) return Pdfziel::ordner;
  struct stat ordner {};
  if (!S_ISREG(st.st_mode) || ::fstat(ort.ordner(), &ordner) != 0 ||
      Fremd_im_klebrigen_ordner(st, ordner) ||
      ::faccessat(ort.ordner(), ort.name().c_str(), W_OK, 0) != 0)
    return Pdfziel::unbrauchbar;
  return Pdfziel::vorhanden;
}

void Pdf_ueberschreiben_erlauben(const QString& datei, const struct stat* st) {
  if (st)
    Ersetzbare_pdf() = {datei, st->st_dev, st->st_ino};
  else
    Ersetzbare_pdf() = {};
}

bool Bild_drucken(const QImage& bild) {
  if (bild.isNull()) return false;
  QPrinter& drucker = Aktueller_drucker();
  if (!Drucker_bereit(drucker)) return false;
  std::unique_ptr<Pdfdatei> pdf;
  if (!Ausgabe_oeffnen(drucker, pdf)) return false;
  const QImage gedruckt = Fuer_den_drucker(bild, drucker);
  return Ausgeben(drucker, pdf.get(), [&](QPainter& maler, QPagedPaintDevice&) {
    const QRect seite = maler.viewport();
    QSize groesse = gedruckt.size();
    groesse.scale(seite.size(), Qt::KeepAspectRatio);
    maler.drawImage(QRect(seite.topLeft(), groesse), gedruckt);
    return true;
  });
}

namespace {

class Qtauftrag : public plattform::Druckauftrag {
 public:
  Qtauftrag(QPrinter& drucker, const std::string& titel, std::unique_ptr<Pdfdatei> pdf)
      : drucker_(drucker), schrift_(Druckschrift()), pdf_(std::move(pdf)) {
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
    const bool gedruckt =
        Ausgeben(drucker_, pdf_.get(), [this](QPainter& maler, QPagedPaintDevice& geraet) {
          maler.setRenderHint(QPainter::SmoothPixmapTransform);
          bool gut = true;
          for (size_t s = 0; s < seiten_.size() && gut; ++s) {
            if (s > 0) gut = geraet.newPage();
            maler.setFont(schrift_);
            for (const Schritt& x : seiten_[s]) {
              if (x.zeile < 0)
                maler.drawImage(x.rechteck, Fuer_den_drucker(x.bild, drucker_));
              else
                maler.drawText(QPointF(0, x.zeile * masse_.zeilenhoehe_px + oberlaenge_), x.text);
            }
          }
          return gut;
        });
    pdf_.reset();
    return gedruckt;
  }

  void Abbrechen() override {
    offen_ = false;
    seiten_.clear();
    bilder_.clear();
    pdf_.reset();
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
  std::unique_ptr<Pdfdatei> pdf_;  // PDF output's file, null for a printer of the system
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
  std::unique_ptr<Pdfdatei> pdf;
  if (!Ausgabe_oeffnen(drucker, pdf)) return nullptr;
  return std::make_unique<Qtauftrag>(drucker, titel, std::move(pdf));
}

}  // namespace orvek::qt
