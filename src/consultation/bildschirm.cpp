/*
 * Turns the global store's current screen into a window model that a view only has to draw. The
 * build scans Bildschirmpuffer for field markers and binds each accepted field to a slot and a
 * control, with values read from the variables. It then lays out the toolbar, copies the remaining
 * text into labels, reads the screen's G lines for pictures and media, and picks the window size.
 * Binding and lookups talk to the store through globals: Fehler_Code, Variablenwert, Zahlenwert
 * and Feldindex are read right after the call that sets them. Weiter writes the answers back into
 * variables.
 */
#include "consultation/bildschirm.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr int Spalten_je_Zeile = 80;

// Compares names in the form of Belegt_Mit: trimmed, upper case and padded to 30 columns, so "abc
// " and "ABC" give the same key.
std::string Schluessel(const std::string& name) {
  return Auffuellen(Grossschreibung(Rechts_kuerzen(name)), 30);
}

// A bitmap the button can show: an existing regular file with the BMP
// signature.
bool Bitmap_ladbar(const std::string& pfad) {
  // Files shorter than two bytes fail the gcount test.
  if (!plattform::Datei_vorhanden(pfad)) return false;
  std::ifstream f(pfad, std::ios::binary);
  char kopf[2] = {0, 0};
  f.read(kopf, 2);
  return f.gcount() == 2 && kopf[0] == 'B' && kopf[1] == 'M';
}

Rechteck Feldlage(int zeile, int von, int bis, int reihen) {
  return {Raster_Links + Spaltenbreite * (von - 1), Raster_Oben + Zeilenhoehe * (zeile - 1),
          Spaltenbreite * (bis - von + 1), Zeilenhoehe * reihen};
}

// Slots are 1-based and index 0 is never handed out, so 0 means the group is full.
template <int N>
int Freier_Slot(const Slotgruppe<N>& g) {
  for (int k = 1; k <= N; ++k)
    if (!g.Belegt[k]) return k;
  return 0;
}

template <int N>
int Slot_mit(const Slotgruppe<N>& g, const std::string& name) {
  const std::string s = Schluessel(name);
  for (int k = 1; k <= N; ++k)
    if (g.Belegt[k] && g.Belegt_Mit[k] == s) return k;
  return 0;
}

}  // namespace

// The rows rise in both minima, and each matching row overwrites the last, so the last one reached
// wins. A 1280x800 screen misses 1280x960 on height and gets {830, 640, 14286}. The {0, 0} row
// always matches.
Fenstermass Fenstermass_fuer(int breite, int hoehe) {
  struct Zeile {
    int min_breite, min_hoehe;
    Fenstermass mass;
  };
  static constexpr Zeile tabelle[] = {
      {0, 0, {590, 465, 10000}},         {801, 600, {670, 520, 11440}},
      {1024, 768, {830, 640, 14286}},    {1280, 960, {1160, 865, 20000}},
      {1600, 1200, {1400, 1050, 24286}},
  };
  Fenstermass m;
  for (const auto& z : tabelle)
    if (breite >= z.min_breite && hoehe >= z.min_hoehe) m = z.mass;
  return m;
}

// The product is taken in long long so large v*M does not overflow int. For example, v 100 and M
// 14286 give 1428600, which becomes 143. A value of -52.5 becomes -53.
int Skaliert(int v, int M) {
  const long long p = static_cast<long long>(v) * M;
  // Nearest integer, halves away from zero.
  return static_cast<int>(p >= 0 ? (p + 5000) / 10000 : -((-p + 5000) / 10000));
}

Bildschirm::Bildschirm() : Bildschirm(Umfeld{}) {}

Bildschirm::Bildschirm(const Umfeld& umfeld) { Aufbauen(umfeld); }

// The order matters. Field passes must run before Koordinaten_Festlegen, because the toolbar
// depends on which slots are bound and the labels copy the already-blanked buffer.
// Koordinaten_Festlegen resets Pos_Schalter before Grafik_einfuegen appends the video button. On
// result screens, Ergebnisbeschriftung must follow the label clearing. Any other Art only gets a
// window size.
void Bildschirm::Aufbauen(const Umfeld& umfeld) {
  Taste = 27;
  Art = Bildschirmart;
  if (Art == Bildschirmart_Text) {
    for (char m : {Marke_Eingabetext, Marke_Anzeigetext, Marke_Eingabefeld, Marke_Anzeigefeld,
                   Marke_Schalterfeld, Marke_Ankreuzfeld, Marke_Auswahlliste})
      Komp_einfuegen(m);
    Koordinaten_Festlegen(umfeld.datenbasis_vorhanden);
    Grafik_einfuegen();
  } else if (Art == Bildschirmart_Loesung || Art == Bildschirmart_Keine_Loesung) {
    Koordinaten_Festlegen(umfeld.datenbasis_vorhanden);
    Grafik_einfuegen();
    Ergebnisbeschriftung();
  }
  Mass = Fenstermass_fuer(umfeld.bildschirm_breite, umfeld.bildschirm_hoehe);
}

// For each opening marker, the next marker on the same row closes the field; without one, the
// column is skipped. Below it, each row with markers at both columns and nothing but blanks
// between adds a row. A rejected field leaves its closing marker in place, so that marker may open
// the next field on the row.
void Bildschirm::Komp_einfuegen(char m) {
  int zaehler = 0;  // slot counter of this pass (buttons, check boxes, lists)
  for (int L = 1; L <= Bildschirmzeilen; ++L) {
    for (int C = 1; C <= Spalten_je_Zeile; ++C) {
      const std::string& zeile = Bildschirmpuffer[L];
      if (Spalte(zeile, C) != m) continue;
      const int von = C;
      int bis = 0;
      for (int c = C + 1; c <= Spalten_je_Zeile && bis == 0; ++c)
        if (Spalte(zeile, c) == m) bis = c;
      if (bis == 0) continue;
      int reihen = 1;
      for (int k = L + 1; k <= Bildschirmzeilen; ++k) {
        const std::string& z = Bildschirmpuffer[k];
        if (Spalte(z, von) != m || Spalte(z, bis) != m) break;
        // A continuation row with any text inside ends the field.
        if (Spalten(z, von + 1, bis - 1) != std::string(bis - von - 1, ' ')) break;
        ++reihen;
      }

      // Name check.
      const std::string name = Rechts_kuerzen(Spalten(zeile, von + 1, bis - 1));
      std::string gebunden;
      // Fields are rejected when the name is empty, contains a blank, or when the checked name is
      // empty, longer than 30, or starts with '[' or '('. Fehler_Code is preset to 1, so a field
      // is accepted only if it is 0 after Name_pruefen and those checks.
      if (name.empty() || name.find(' ') != std::string::npos) {
        Fehler_Code = 1;
      } else {
        Fehler_Code = 1;
        gebunden = Rechts_kuerzen(Name_pruefen(true, true, true, name, true));
        if (gebunden.empty() || gebunden.size() > 30 || gebunden[0] == '[' || gebunden[0] == '(')
          Fehler_Code = 1;
      }
      if (Fehler_Code != 0) continue;
      // The padded form is what Belegt_Mit stores and what Variable_suchen is given.
      gebunden = Auffuellen(gebunden, 30);

      // A field beyond its group's capacity stays text: taking the last slot
      // again would lose the earlier field's answer.
      bool platz = true;
      // Edits and memos can keep slots without a variable, so they ask for a free slot. Buttons,
      // check boxes and lists bind slot zaehler, so the counter alone bounds them.
      switch (m) {
        case Marke_Eingabefeld:
        case Marke_Anzeigefeld:
          platz = Freier_Slot(gruppe0) != 0;
          break;
        case Marke_Eingabetext:
        case Marke_Anzeigetext:
          platz = Freier_Slot(gruppe4) != 0;
          break;
        case Marke_Schalterfeld:
          platz = zaehler < Anzahl_Schalter;
          break;
        case Marke_Ankreuzfeld:
          platz = zaehler < Anzahl_Checkbox;
          break;
        case Marke_Auswahlliste:
          platz = zaehler < Anzahl_Listbox;
          break;
      }
      if (!platz) continue;

      // Each row is padded to 80 first so that blanking up to column bis stays inside the string.
      // Blanked fields then show as blanks in the labels.
      for (int k = L; k < L + reihen; ++k) {
        std::string& z = Bildschirmpuffer[k];
        if (static_cast<int>(z.size()) < Spalten_je_Zeile) z = Auffuellen(z, Spalten_je_Zeile);
        for (int c = von; c <= bis; ++c) z[c - 1] = ' ';
      }
      // The counter advances before binding, so the first button binds slot 1. It also advances
      // when binding later frees the slot, so that button number stays unused.
      if (m == Marke_Schalterfeld || m == Marke_Ankreuzfeld || m == Marke_Auswahlliste) ++zaehler;
      Binden(m, L, von, bis, reihen, gebunden, zaehler);
    }
  }
}

// Callers must have checked for room in Komp_einfuegen: a full edit or memo group would give slot
// 0 here.
void Bildschirm::Binden(char m, int L, int von, int bis, int reihen, const std::string& name,
                        int zaehler) {
  // Binds slot k of a group to the name and looks the variable up. Edits and
  // memos are shown without a variable too; the other kinds free the slot.
  auto binden = [&](auto& gruppe, int k, Feldsteuerung& f, bool ohne_variable) {
    gruppe.Belegt[k] = true;
    gruppe.Belegt_Mit[k] = name;
    f = Feldsteuerung{};
    f.lage = Feldlage(L, von, bis, reihen);
    f.sichtbar = true;
    if (Variable_suchen(name)) return true;
    if (!ohne_variable) {
      gruppe.Belegt[k] = false;
      gruppe.Belegt_Mit[k].clear();
      f.sichtbar = false;
    }
    return false;
  };
  switch (m) {
    case Marke_Eingabefeld:
    case Marke_Anzeigefeld: {
      const int k = Freier_Slot(gruppe0);
      Feldsteuerung& e = Edit[k];
      // Without a variable, the edit keeps its slot with empty text, and Antworten_schreiben still
      // stores that text under its name.
      if (binden(gruppe0, k, e, true)) e.text = Rechts_kuerzen(Variablenwert);
      // An edit is one line high even when the field spans several rows.
      e.lage.hoehe = Zeilenhoehe;
      e.nur_lesen = m == Marke_Anzeigefeld;
      return;
    }
    case Marke_Eingabetext:
    case Marke_Anzeigetext: {
      const int k = Freier_Slot(gruppe4);
      Feldsteuerung& e = Memo[k];
      if (binden(gruppe4, k, e, true)) e.text = Rechts_kuerzen(Variablenwert);
      e.nur_lesen = m == Marke_Anzeigetext;
      return;
    }
    // The value is upper-cased first, so any case of ".bmp" selects a bitmap. If the file is
    // missing or lacks the BM signature, a warning appears and the button has neither glyph nor
    // caption.
    case Marke_Schalterfeld: {
      Feldsteuerung& s = S[zaehler];
      if (!binden(gruppe1, zaehler, s, false)) return;
      const std::string wert = Grossschreibung(Rechts_kuerzen(Variablenwert));
      if (wert.size() >= 4 && wert.compare(wert.size() - 4, 4, ".BMP") == 0) {
        const std::string pfad = plattform::Pfad_abbilden(wert, Medienordner());
        if (Bitmap_ladbar(pfad)) {
          s.glyphe = pfad;
        } else {
          plattform::dialoge().Meldung("Grafik f\xFCr Ihren Schalter nicht vorhanden",
                                       "Fehlermeldung", plattform::Warnbox);
        }
      } else {
        s.text = wert;
      }
      return;
    }
    // The tick comes from a second variable, the name plus ":", set when it reads WAHR in any
    // case. For example, KAFFEE is ticked by "KAFFEE:" = "wahr". A 30-column name would grow to
    // 31, so it gets no state.
    case Marke_Ankreuzfeld: {
      Feldsteuerung& c = CheckBox[zaehler];
      if (!binden(gruppe2, zaehler, c, false)) return;
      c.text = Rechts_kuerzen(Variablenwert);
      const std::string zustand = Rechts_kuerzen(name) + ":";
      if (zustand.size() <= 30 && Variable_suchen(Auffuellen(zustand, 30)))
        c.angekreuzt = Grossschreibung(Rechts_kuerzen(Variablenwert)) == "WAHR";
      return;
    }
    case Marke_Auswahlliste: {
      Feldsteuerung& l = ListBox[zaehler];
      // Only a lookup that resolves a brace index leaves an index behind.
      Feldindex = -1;
      if (!binden(gruppe3, zaehler, l, false)) return;
      // Items are praefix{1}, praefix{2} and so on, up to the first missing one, so a gap ends the
      // list. The item whose number equals the index captured before the loop, or whose padded
      // name equals the bound name, becomes the selection. A name without a brace gets items but
      // no selection.
      const std::string kurz = Rechts_kuerzen(name);
      const auto klammer = kurz.rfind('{');
      // A name without a brace index designates no element: its own name is
      // the prefix, and nothing is preselected.
      const std::string praefix = klammer == std::string::npos ? kurz : kurz.substr(0, klammer);
      const int index = klammer == std::string::npos ? -1 : Feldindex;
      for (int i = 1;; ++i) {
        const std::string element = praefix + "{" + Ganzzahl_text(i) + "}";
        if (!Variable_suchen(element)) break;
        l.eintraege.push_back(Variablenwert);
        if (i == index || Auffuellen(element, 30) == name) l.auswahl = i;
      }
      return;
    }
  }
}

// Each offered button sits 32 pixels right of the previous one, so the first after Drucken (40)
// lands at 72.
void Bildschirm::Anbieten(Befehl b) {
  Pos_Schalter += 32;
  Werkzeug[b] = {true, Pos_Schalter};
}

// Abbruch and Drucken are always offered. Weiter is offered only when button slot 1 is unbound,
// that is when no screen button bound there. Copy and paste are offered once any edit or memo
// holds slot 1.
void Bildschirm::Koordinaten_Festlegen(bool datenbasis_vorhanden) {
  Pos_Schalter = 40;
  Werkzeug = {};
  Werkzeug[Befehl_Abbruch] = {true, 8};
  Werkzeug[Befehl_Drucken] = {true, 40};
  if (Modulart == 1 && datenbasis_vorhanden) Anbieten(Befehl_Datenbasis);
  if (!gruppe1.Belegt[1]) Anbieten(Befehl_Weiter);
  if (gruppe0.Belegt[1] || gruppe4.Belegt[1]) {
    Anbieten(Befehl_Kopieren);
    Anbieten(Befehl_Einfuegen);
  }
  Titel.clear();
  for (auto& b : Beschriftung) b.clear();
  if (Art == Bildschirmart_Text) {
    Titel = Bildschirmpuffer[0];
    for (int i = 1; i <= Bildschirmzeilen; ++i) Beschriftung[i] = Bildschirmpuffer[i];
  }
}

// ---- pictures, video and sound ----

std::pair<int, int> Zahlenpaar(double v) {
  // Non-finite input gives {0, 0}. The integer part is clamped so the int conversion stays in
  // range.
  if (!std::isfinite(v)) return {0, 0};
  const double ganz = std::clamp(Ganzteil(v), -1e9, 1e9);
  return {static_cast<int>(ganz), static_cast<int>(Runden(Bruchteil(v) * 1000))};
}

// For example, (12000, -5, -3, 40) becomes {9999, -5, 0, 40}.
Rechteck Bildlage(int x, int y, int cx, int cy) {
  constexpr int grenze = 9999;
  return {std::clamp(x, -grenze, grenze), std::clamp(y, -grenze, grenze), std::clamp(cx, 0, grenze),
          std::clamp(cy, 0, grenze)};
}

std::string Medienordner() { return plattform::Ordner_von(Folgedatei); }

// The text form must convert back to the same path. Otherwise the result is "", just as for a
// missing file.
std::string Kurzer_Dateinamen(const std::string& dateiname) {
  const std::string pfad = plattform::Pfad_abbilden(dateiname, Medienordner());
  if (!plattform::Datei_vorhanden(pfad)) return {};
  const std::string text = plattform::Pfad_zu_text(pfad);
  return plattform::Text_zu_pfad(text) == pfad ? text : std::string();
}

// Reads consecutive G lines from Grafikzeile until a line without G or past Letzte_Programmzeile.
// The position, size and file name from the previous line stay when a line gives none.
void Bildschirm::Grafik_einfuegen() {
  if (Grafikzeile == 0) return;
  for (auto& b : Bild) b = Bildsteuerung{};
  int slot = 1;
  double lage = 0, groesse = 0;
  std::string datei;
  const std::string ordner = Medienordner();

  // A position or size operand: a bracket name (its numeric value when it
  // exists) or a number; otherwise the previous line's value stays.
  auto operand = [](const std::string& zeile, int spalte, double& wert) {
    const char c = Spalte(zeile, spalte);
    if (c == '[') {
      if (Variable_suchen(Auffuellen(Spalten(zeile, spalte, spalte + 17), 30))) wert = Zahlenwert;
    } else if (c == '(') {
      double x = 0;
      Fehler_Code = Zahl_lesen(Spalten(zeile, spalte + 1, spalte + 16), x);
      Operandenwert = x;
      wert = Operandenwert;
    }
  };

  for (int n = Grafikzeile; n >= 0 && n <= Letzte_Programmzeile; ++n) {
    const std::string zeile(Wissensbasis_Feld[n]);
    if (Spalte(zeile, 1) != 'G') break;
    operand(zeile, 34, lage);
    operand(zeile, 53, groesse);
    // A position number packs two integers: per the header, 120.045 gives X 120 and Y 45.
    std::tie(X, Y) = Zahlenpaar(lage);
    std::tie(CX, CY) = Zahlenpaar(groesse);
    if (Variable_suchen(Spalten(zeile, 3, 32))) datei = Grossschreibung(Variablenwert);
    Medianame = Rechts_kuerzen(datei);
    // The last three characters of the upper-cased name; names shorter than three compare whole.
    Ext = Medianame.size() >= 3 ? Medianame.substr(Medianame.size() - 3) : Medianame;

    if (Ext == "AVI" || Ext == "WAV" || Ext == "MPG") {
      X_Hilf = X;
      Y_Hilf = Y;
      CX_Hilf = CX;
      CY_Hilf = CY;
      Medianame_Hilf = Medianame;
      // Only the last line's file plays: one button, at the next place.
      if (!Werkzeug[Befehl_VideoSound].angeboten) Anbieten(Befehl_VideoSound);
    } else if (Ext == "BMP" || Ext == "JPG") {
      const std::string pfad = plattform::Pfad_abbilden(Medianame, ordner);
      Fehler_Code = plattform::Datei_vorhanden(pfad) ? 0 : 1;
      if (Fehler_Code == 0 && slot >= 1 && slot <= Anzahl_Bilder)
        Bild[slot] = {true, Bildlage(X, Y, CX, CY), pfad};
      // Every picture line takes a slot, even when its file is missing. A missing picture
      // therefore leaves its slot hidden, later pictures keep their places, and lines beyond the
      // thirtieth are dropped.
      ++slot;
    }
  }
  // A later call returns at once until Grafikzeile is set again.
  Grafikzeile = 0;
}

void Bildschirm::Video_Sound() {
  // A missing file leaves f empty, so no extension matches and nothing is sent.
  Medianame_Hilf = Kurzer_Dateinamen(Medianame_Hilf);
  const std::string& f = Medianame_Hilf;
  // The native name keeps the case it has on disk.
  const std::string ext = Grossschreibung(f.size() >= 3 ? f.substr(f.size() - 3) : f);
  auto senden = [](const std::string& befehl) {
    Fehler_Code = plattform::medien().Medienbefehl(befehl);
  };
  // Each number as decimal text cut to its first four characters.
  auto zahl = [](int v) { return Copy(Ganzzahl_text(v), 1, 4); };
  if (ext == "MPG" || ext == "AVI") {
    senden("open " + f + (ext == "MPG" ? " type mpegvideo" : " type avivideo") +
           " alias Film style popup");
    senden("put Film wait window at " + zahl(X_Hilf) + " " + zahl(Y_Hilf) + " " + zahl(CX_Hilf) +
           " " + zahl(CY_Hilf));
    // Each playback gets 27 as its break code and waits until it ends. The open alias is closed
    // afterwards, whatever the earlier results were.
    senden("break Film on 27");
    senden("play Film wait");
    senden("close Film");
  } else if (ext == "WAV") {
    senden("open " + f + " type waveaudio alias Lied");
    senden("break Lied on 27");
    senden("play Lied wait");
    senden("close Lied");
  }
}

void Bildschirm::Ergebnisbeschriftung() {
  if (Art == Bildschirmart_Loesung) {
    Beschriftung[4] = Zentrieren("Vom System ermittelte L\xF6sungen bei denen", 80);
    Beschriftung[5] = Zentrieren("keine Abschlu\xDFtexte programmiert wurden!", 80);
    // Loesungseintrag holds the object in columns 1 to 30 and the value in columns 32 to 61. Label
    // 25 shows the first two characters of +UW only when that variable exists.
    Beschriftung[8] = Zentrieren("Objekt    = " + Spalten(Loesungseintrag, 1, 30), 80);
    Beschriftung[9] = Zentrieren("Wert      = " + Spalten(Loesungseintrag, 32, 61), 80);
    if (Variable_suchen(Auffuellen("+UW", 30)))
      Beschriftung[25] =
          Zentrieren("[Aussagewahrscheinlichkeit = " + Copy(Variablenwert, 1, 2) + " %]", 80);
  } else {
    Beschriftung[4] = Zentrieren("Das Expertensystem ORVEK konnte", 80);
    Beschriftung[5] = Zentrieren("keine L\xF6sung f\xFCr Sie ermitteln!", 80);
  }
}

// Taste 13 tells the caller the user went on, while 27 means an abort. Result screens write
// nothing.
void Bildschirm::Weiter(int schalter) {
  if (Art == Bildschirmart_Text) Antworten_schreiben(schalter);
  Taste = 13;
  Abbruch = true;
}

// Read-only edits and memos are skipped. Button n stores its bound name and its lower-cased
// caption in two fixed variables; n 0 stores neither.
void Bildschirm::Antworten_schreiben(int n) {
  for (int k = 1; k <= Anzahl_Edit; ++k)
    if (gruppe0.Belegt[k] && !Edit[k].nur_lesen)
      Variable_speichern(gruppe0.Belegt_Mit[k], Edit[k].text, "99", "02");
  if (n >= 1 && n <= Anzahl_Schalter) {
    Variable_speichern(Auffuellen("+ORVEK_SCHALTER_VARIABLENNAME", 30), gruppe1.Belegt_Mit[n], "99",
                       "02");
    Variable_speichern(Auffuellen("++ORVEK_SCHALTER", 30), Kleinschreibung(S[n].text), "99", "02");
  }
  for (int k = 1; k <= Anzahl_Checkbox; ++k) {
    if (!gruppe2.Belegt[k]) continue;
    // The ":" suffix names the same variable Binden read the tick from. Names that would exceed 30
    // columns are not written.
    gruppe2.Belegt_Mit[k] = Rechts_kuerzen(gruppe2.Belegt_Mit[k]) + ":";
    if (gruppe2.Belegt_Mit[k].size() <= 30)
      Variable_speichern(Auffuellen(gruppe2.Belegt_Mit[k], 30),
                         CheckBox[k].angekreuzt ? "WAHR" : "FALSCH", "99", "02");
  }
  // For example, list 2 with its third item chosen stores 3 under [+LR{2}] and that item's text
  // under ++LR{2}. With no valid selection, the values are 0 and "?".
  for (int k = 1; k <= Anzahl_Listbox; ++k) {
    if (!gruppe3.Belegt[k]) continue;
    const Feldsteuerung& l = ListBox[k];
    const bool gewaehlt = l.auswahl >= 1 && l.auswahl <= static_cast<int>(l.eintraege.size());
    const std::string nr = Ganzzahl_text(k);
    Variable_speichern(Auffuellen("[+LR{" + nr + "}          ]", 30),
                       Auffuellen(Zahlenform(gewaehlt ? l.auswahl : 0), 30), "99", "02");
    Variable_speichern(Auffuellen("++LR{" + nr + "}", 30),
                       gewaehlt ? l.eintraege[l.auswahl - 1] : Auffuellen("?", 30), "99", "02");
  }
  for (int k = 1; k <= Anzahl_Memo; ++k)
    if (gruppe4.Belegt[k] && !Memo[k].nur_lesen)
      Variable_speichern(gruppe4.Belegt_Mit[k], Memo[k].text, "99", "02");
}

bool Bildschirm::Abbruch_fragen() {
  const int antwort =
      plattform::dialoge().Meldung("Bitte w\xE4hlen Sie aus", "Programm beenden ?",
                                   plattform::Fragebox);
  // Only Yes changes the state; No leaves Abbruch and Taste as they were.
  if (antwort != plattform::ID_YES) return false;
  Abbruch = true;
  Taste = 27;
  return true;
}

// After Weiter or a confirmed abort, the window closes without asking.
bool Bildschirm::Schliessen_erlaubt() {
  if (!Abbruch) Abbruch_fragen();
  return Abbruch;
}

bool Bildschirm::Fokus_auf_S1() const { return Art == Bildschirmart_Text && gruppe1.Belegt[1]; }

// The lookup goes through Schluessel, so "abc" finds a control bound to ABC padded to 30.
Feldsteuerung* Bildschirm::Edit_fuer(const std::string& name) {
  const int k = Slot_mit(gruppe0, name);
  return k ? &Edit[k] : nullptr;
}
Feldsteuerung* Bildschirm::Memo_fuer(const std::string& name) {
  const int k = Slot_mit(gruppe4, name);
  return k ? &Memo[k] : nullptr;
}
Feldsteuerung* Bildschirm::CheckBox_fuer(const std::string& name) {
  const int k = Slot_mit(gruppe2, name);
  return k ? &CheckBox[k] : nullptr;
}
Feldsteuerung* Bildschirm::ListBox_fuer(const std::string& name) {
  const int k = Slot_mit(gruppe3, name);
  return k ? &ListBox[k] : nullptr;
}
int Bildschirm::Schalter_fuer(const std::string& name) const { return Slot_mit(gruppe1, name); }

}  // namespace orvek
