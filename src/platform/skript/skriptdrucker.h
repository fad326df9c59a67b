#pragma once
// Scripted printer for tests: every job is recorded page by page with its
// text lines and picture rectangles. A picture counts as readable when the
// file begins like its format (JPEG: FF D8 FF, BMP: "BM").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plattform.h"

namespace orvek::skript {

struct Gedruckte_Zeile {
  int zeile;
  std::string text;
};
struct Gedrucktes_Bild {
  std::string datei;
  plattform::Bildformat format;
  plattform::Druckrechteck r;
};
struct Druckseite {
  std::vector<Gedruckte_Zeile> zeilen;  // in the order written
  std::vector<Gedrucktes_Bild> bilder;
  // The text written on line i, "" when none.
  std::string Text(int i) const;
  // The lines 0..last written, "" for lines not written.
  std::vector<std::string> Texte() const;
};
enum class Auftragsende { offen, beendet, abgebrochen };
struct Aufgezeichneter_Auftrag {
  std::string titel;
  uint64_t beginn_ticks = 0;  // the platform clock when the job began
  uint64_t ende_ticks = 0;
  std::vector<Druckseite> seiten;
  Auftragsende ende = Auftragsende::offen;
};

class Skriptdrucker : public plattform::Drucker {
 public:
  // False: no usable printer, Auftrag_beginnen fails.
  bool startet = true;
  // What Beenden reports.
  bool beenden_ergebnis = true;
  // 100 pixels per centimetre, 70 lines a page.
  plattform::Seitenmasse masse{200, 287, 2000, 2870, 70, 41.0};
  int startversuche = 0;
  std::vector<Aufgezeichneter_Auftrag> auftraege;  // every job that began

  std::unique_ptr<plattform::Druckauftrag> Auftrag_beginnen(const std::string& titel) override;
};

}  // namespace orvek::skript
