/*
 * Records print jobs in the scripted printer instead of printing them. Auftrag_beginnen appends a
 * record and hands out a job that writes lines, images and pages into it by index, with start and
 * end stamped by the platform clock; a job takes nothing after it has ended and cancels itself if
 * dropped while open. Druckseite turns a page's recorded lines back into text.
 */
#include "platform/skript/skriptdrucker.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace orvek::skript {

using plattform::Bildformat;
using plattform::Druckrechteck;

std::string Druckseite::Text(int i) const {
  std::string t;
  // The last text written to line i wins; a line never written gives an empty string.
  for (const auto& z : zeilen)
    if (z.zeile == i) t = z.text;
  return t;
}

std::vector<std::string> Druckseite::Texte() const {
  int letzte = -1;
  for (const auto& z : zeilen) letzte = std::max(letzte, z.zeile);
  std::vector<std::string> t(static_cast<size_t>(letzte + 1));
  for (const auto& z : zeilen) t[static_cast<size_t>(z.zeile)] = z.text;
  return t;
}

namespace {

bool Lesbar(const std::string& datei, Bildformat format) {
  std::ifstream f(datei, std::ios::binary);
  char kopf[3] = {};
  f.read(kopf, 3);
  if (format == Bildformat::JPEG)
    return f.gcount() == 3 && kopf[0] == '\xFF' && kopf[1] == '\xD8' && kopf[2] == '\xFF';
  // Any format other than JPEG is checked as BMP; a missing or short file reads fewer bytes and
  // fails.
  return f.gcount() >= 2 && kopf[0] == 'B' && kopf[1] == 'M';
}

class Skriptauftrag : public plattform::Druckauftrag {
 public:
  Skriptauftrag(Skriptdrucker& drucker, size_t nummer) : drucker_(drucker), nummer_(nummer) {
    Auftrag().seiten.emplace_back();
  }
  ~Skriptauftrag() override {
    if (Auftrag().ende == Auftragsende::offen) Abbrechen();
  }
  const plattform::Seitenmasse& Masse() const override { return masse_; }
  void Zeile(int zeile, const std::string& text) override {
    Offen();
    if (zeile < 0 || zeile >= masse_.zeilen) throw std::logic_error("line outside the page");
    Auftrag().seiten.back().zeilen.push_back({zeile, text});
  }
  bool Bild(const std::string& datei, Bildformat format, const Druckrechteck& r) override {
    Offen();
    if (!Lesbar(datei, format)) return false;
    Auftrag().seiten.back().bilder.push_back({datei, format, r});
    return true;
  }
  void Neue_Seite() override {
    Offen();
    Auftrag().seiten.emplace_back();
  }
  bool Beenden() override {
    Offen();
    Auftrag().ende = Auftragsende::beendet;
    Auftrag().ende_ticks = plattform::uhr().Ticks();
    return drucker_.beenden_ergebnis;
  }
  void Abbrechen() override {
    Offen();
    Auftrag().ende = Auftragsende::abgebrochen;
    Auftrag().ende_ticks = plattform::uhr().Ticks();
  }

 private:
  // By index rather than reference, since a later push_back in Auftrag_beginnen may move the
  // vector's elements.
  Aufgezeichneter_Auftrag& Auftrag() const { return drucker_.auftraege[nummer_]; }
  // A job takes nothing after it has ended: a caller that does is wrong.
  void Offen() const {
    if (Auftrag().ende != Auftragsende::offen) throw std::logic_error("print job already ended");
  }

  Skriptdrucker& drucker_;
  size_t nummer_;
  // Valid because drucker_ is declared first; copied, so later changes to the printer's masse
  // leave this job unchanged.
  plattform::Seitenmasse masse_ = drucker_.masse;
};

}  // namespace

std::unique_ptr<plattform::Druckauftrag> Skriptdrucker::Auftrag_beginnen(const std::string& titel) {
  ++startversuche;
  // A refused start is still counted in startversuche but leaves no record.
  if (!startet) return nullptr;
  Aufgezeichneter_Auftrag a;
  a.titel = titel;
  a.beginn_ticks = plattform::uhr().Ticks();
  auftraege.push_back(std::move(a));
  return std::make_unique<Skriptauftrag>(*this, auftraege.size() - 1);
}

}  // namespace orvek::skript
