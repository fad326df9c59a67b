// The print task (C task and "= (C)" block): collects T and G lines in the
// print buffer and prints it at a "<DRUCKEN>" line as one job on the
// platform's printer: pages of 4 empty top lines and at most 63 text lines,
// pictures placed in centimetres.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"
#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "platform/textgeraet.h"
#include "store/druckpuffer.h"
#include "store/globale.h"
#include "store/platzhalter.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr int Kopfzeilen = 4;
constexpr int Textzeilen_je_Seite = 63;
constexpr int Zeilenbreite = 80;
constexpr const char* Einzug = "     ";
constexpr const char* Infotitel = "Information";

// ---- collecting -----------------------------------------------------------

// Command letter of program line n; a blank past the program lines.
char Buchstabe(int n) {
  if (n < 0 || n > Letzte_Programmzeile) return ' ';
  return Spalte(Wissensbasis_Feld[n], 1);
}

// The lines of a text as a memo takes them: broken only at CR LF; a final
// CR LF starts no further line, and an empty text has none.
std::vector<std::string> Textzeilen(std::string_view s) {
  std::vector<std::string> zeilen;
  size_t a = 0;
  for (;;) {
    const size_t e = s.find("\r\n", a);
    if (e == std::string_view::npos) break;
    zeilen.emplace_back(s.substr(a, e - a));
    a = e + 2;
  }
  if (a < s.size()) zeilen.emplace_back(s.substr(a));
  return zeilen;
}

// ---- printing ---------------------------------------------------------------

// Tabs, lone CR or LF and other control characters print as blanks.
std::string Druckbar(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return s;
}

// The picture values of one job: place and size in centimetres, the file
// name as the knowledge base gives it. A picture line keeps what its fields
// do not give.
struct Bildwerte {
  double x = 0, y = 0, b = 0, h = 0;
  std::string datei;
};

// A position or size field of a picture line (18 columns): "(" + number +
// ")" or the bracket name of a numeric variable. False when it gives no
// number: another form, a missing variable or one that holds text.
bool Masszahl(std::string_view feld, double& v) {
  if (Spalte(feld, 1) == '[') {
    if (!Variable_suchen(Auffuellen(feld, 30)) || Spalte(Variablenwert, 1) != '(') return false;
    v = Zahlenwert;
  } else if (Spalte(feld, 1) == '(') {
    if (Zahl_lesen(Rechts_kuerzen(Spalten(feld, 2, 17)), v) != 0) return false;
  } else {
    return false;
  }
  return std::isfinite(v);
}

// Integer part: millimetres across; three decimals: millimetres down.
void Masse_setzen(double v, double& waagerecht, double& senkrecht) {
  waagerecht = Ganzteil(v) / 10;
  senkrecht = Bruchteil(v) * 100;
}

void Bild_drucken(plattform::Druckauftrag& auftrag, const std::string& zeile, Bildwerte& w) {
  double v = 0;
  if (Masszahl(Spalten(zeile, 32, 49), v)) Masse_setzen(v, w.x, w.y);
  if (Masszahl(Spalten(zeile, 51, 68), v)) Masse_setzen(v, w.b, w.h);
  if (Variable_suchen(Spalten(zeile, 1, 30))) w.datei = Rechts_kuerzen(Variablenwert);

  const std::string pfad = plattform::Pfad_abbilden(w.datei, plattform::Ordner_von(Folgedatei));
  if (w.datei.empty() || !plattform::Datei_vorhanden(pfad)) {
    plattform::dialoge().Meldung("Grafikdatei f\xFCr die Druckausgabe nicht gefunden", Infotitel,
                                 plattform::Infobox);
    return;
  }
  const std::string endung =
      Grossschreibung(w.datei.size() >= 3 ? w.datei.substr(w.datei.size() - 3) : w.datei);
  plattform::Bildformat format;
  if (endung == "JPG")
    format = plattform::Bildformat::JPEG;
  else if (endung == "BMP")
    format = plattform::Bildformat::BMP;
  else
    return;

  // Centimetres to printer pixels through the printable area's size.
  const plattform::Seitenmasse& m = auftrag.Masse();
  if (m.breite_mm <= 0 || m.hoehe_mm <= 0 || m.breite_px <= 0 || m.hoehe_px <= 0) return;
  const double pxh = m.breite_px / (m.breite_mm / 10.0);
  const double pxv = m.hoehe_px / (m.hoehe_mm / 10.0);
  const double links = Runden(w.x * pxh), oben = Runden(w.y * pxv);
  const double rechts = links + Runden(w.b * pxh), unten = oben + Runden(w.h * pxv);
  // Empty or wholly off the page: nothing to draw.
  if (!(rechts > links && unten > oben)) return;
  if (rechts <= 0 || unten <= 0 || links >= m.breite_px || oben >= m.hoehe_px) return;
  // Far beyond the page the exact place no longer shows: keep the numbers
  // small enough for the painter.
  const double grenze = 16.0 * std::max(m.breite_px, m.hoehe_px);
  auto begrenzt = [grenze](double a) { return static_cast<int>(std::clamp(a, -grenze, grenze)); };
  const int l = begrenzt(links), o = begrenzt(oben);
  const plattform::Druckrechteck r{l, o, begrenzt(rechts) - l, begrenzt(unten) - o};
  // A picture that cannot be read is left out; printing goes on.
  auftrag.Bild(pfad, format, r);
}

std::string Auftragstitel() {
  if (Folgedatei.empty()) return "Orvek";
  return plattform::Pfad_zu_text(plattform::Name_von(Folgedatei));
}

// Prints Druckpuffer[0..Druckzeilen] as one job.
void Puffer_drucken(TForm5& Lauf) {
  Lauf.Umgebung().Hinweis_zeigen("   Druckausgabe");
  plattform::Warten(300);
  Lauf.Abbruch_zuruecksetzen();

  std::unique_ptr<plattform::Druckauftrag> auftrag =
      plattform::drucker().Auftrag_beginnen(Auftragstitel());
  if (auftrag) {
    plattform::Textgeraet geraet(*auftrag);
    auto neue_seite = [&geraet] {
      geraet.Seitenwechsel();
      for (int k = 0; k < Kopfzeilen; ++k) geraet.Schreiben({});
    };
    for (int k = 0; k < Kopfzeilen; ++k) geraet.Schreiben({});
    int zaehler = 1;
    Bildwerte bildwerte;
    bool abgebrochen = false;
    for (int i = 0; i <= Druckzeilen; ++i) {
      // One message per line keeps the abort button alive.
      plattform::nachrichten().Eine_verarbeiten();
      if (Lauf.Abbruch_angefordert()) {
        plattform::dialoge().Meldung("Der Druckauftrag wurde unterbrochen", Infotitel,
                                     plattform::Infobox);
        auftrag->Abbrechen();
        abgebrochen = true;
        break;
      }
      const std::string zeile = Druckpuffer[static_cast<size_t>(i)];
      const bool bild = Spalte(zeile, 81) == 'G';
      if (zaehler == Textzeilen_je_Seite + 1 && !bild) {
        neue_seite();
        zaehler = 1;
      }
      if (bild) {
        Bild_drucken(*auftrag, zeile, bildwerte);
      } else if (Grossschreibung(Copy(zeile, 1, 12)) == "<NEUE_SEITE>") {
        neue_seite();
        zaehler = 1;
      } else {
        geraet.Schreiben(Druckbar(Einzug + zeile));
        ++zaehler;
      }
    }
    if (!abgebrochen && !auftrag->Beenden())
      plattform::dialoge().Meldung(plattform::Druck_nicht_moeglich, "Fehlermeldung",
                                   plattform::Warnbox);
  } else {
    plattform::dialoge().Meldung(plattform::Druck_nicht_moeglich, "Fehlermeldung",
                                 plattform::Warnbox);
  }
  Lauf.Abbruch_zuruecksetzen();
  Lauf.Umgebung().Hinweis_zeigen("Bearbeitung l\xE4uft !");
}

}  // namespace

void Druckausgabe(TForm5& Lauf) {
  int n = Lauf.Aufgabenfeld[TForm5::Slot_C];
  if (n < 0) return;
  for (;;) {
    ++n;
    const char b = Buchstabe(n);
    if (b != 'T' && b != 'G') return;
    const std::string L = Wissensbasis_Feld.zeile(n);
    if (b == 'T' && Grossschreibung(Spalten(L, 3, 11)) == "<DRUCKEN>") {
      if (Druckpuffer_belegt()) Puffer_drucken(Lauf);
      Druckpuffer_loeschen();
    } else if (b == 'T' && Spalten(L, 3, 4) == "<<" && Variable_suchen(Spalten(L, 5, 34))) {
      for (const std::string& z : Textzeilen(Rechts_kuerzen(Variablenwert)))
        Druckpuffer_anfuegen(Auffuellen(z, Zeilenbreite));
    } else if (b == 'T') {
      Druckpuffer_anfuegen(Variablen_einsetzen(Spalten(L, 3, 82)) + "  ");
    } else {
      // Kept at 80 columns so that the marker stays in column 81.
      Druckpuffer_anfuegen(Auffuellen(Variablen_einsetzen(Spalten(L, 3, 82)), Zeilenbreite) + "G ");
    }
  }
}

}  // namespace orvek
