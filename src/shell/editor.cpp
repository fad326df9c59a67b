/*
 * Implements the program line editor over the record file Programmdatei: one edit field for the
 * record Aktuelle_Zeile, flanked by Editor_Nachbarn neighbour labels on each side, plus block
 * marks, search, help and three text stores. Moves first commit a changed field through
 * Pruefen_zuerst, then clamp the target into the file and call Programmzeilen_aktualisieren, which
 * rereads the count and the neighbourhood under a read lock and records what was shown in gezeigt_
 * and gezeigte_zahl_. Writes run inside Als_Aenderung and first use Wie_gezeigt to check that the
 * line or block on disk still matches what was shown; on a mismatch nothing is written and the
 * view is reread. The namespace globals Aktuelle_Zeile, Radmodus, Fundzeile and Fundspalte are
 * shared state that Editor_zuruecksetzen returns to its start values.
 */
#include "shell/editor.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/dateien.h"
#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"

namespace orvek {

using namespace plattform;

// Fundzeile and Fundspalte are -1 while there is no search hit; Radmodus 0 makes the wheel move
// lines, any other value jumps between "P" lines.
int Aktuelle_Zeile = 0;
int Radmodus = 0;
int Fundzeile = -1;
int Fundspalte = -1;

void Editor_zuruecksetzen() {
  Aktuelle_Zeile = 0;
  Radmodus = 0;
  Fundzeile = -1;
  Fundspalte = -1;
}

namespace {

constexpr int Ganz_nach_oben = -1000000;
constexpr int Ganz_nach_unten = 1000000;
constexpr int64_t Leseblock = 4096;  // records per read when scanning the file

// Runs f(nr, text) over the records von .. bis (inclusive), forwards or
// backwards, until f returns true. Returns the I/O result.
template <class F>
int Saetze_durchlaufen(int64_t von, int64_t bis, bool rueckwaerts, F&& f) {
  // The buffer holds the smaller of the range and one block. Backwards, chunks are taken from the
  // end: von 0, bis 9999 reads 5904..9999 first and walks it from 9999 down. A nonzero read result
  // stops the scan and is returned; f returning true stops it with EA_OK.
  if (von > bis) return EA_OK;
  std::vector<char> puffer(static_cast<size_t>(std::min(bis - von + 1, Leseblock)) * Satzgroesse);
  int64_t erledigt = 0;
  const int64_t gesamt = bis - von + 1;
  while (erledigt < gesamt) {
    const int64_t k = std::min(Leseblock, gesamt - erledigt);
    const int64_t ab = rueckwaerts ? bis - erledigt - k + 1 : von + erledigt;
    if (int r = Programmdatei.lesen_roh(ab, k, puffer.data())) return r;
    for (int64_t j = 0; j < k; ++j) {
      const int64_t i = rueckwaerts ? k - 1 - j : j;
      const char* satz = puffer.data() + i * Satzgroesse;
      // A record's first byte is its text length; a value above Satzlaenge is capped so the view
      // stays inside the record.
      const size_t l = std::min<size_t>(static_cast<unsigned char>(satz[0]), Satzlaenge);
      if (f(ab + i, std::string_view(satz + 1, l))) return EA_OK;
    }
    erledigt += k;
  }
  return EA_OK;
}

// A line label's text: up to 82 characters and a blank; line breaks and
// tabs as "#".
std::string Zeilenbeschriftung(std::string_view satz) {
  std::string t = Copy(satz, 1, 82);
  for (char& c : t)
    if (c == '\r' || c == '\n' || c == '\t') c = '#';
  return t + " ";
}

// A text put into the edit field by the program ends at its first line
// break.
std::string Bis_Zeilenende(std::string text) {
  const size_t ende = text.find_first_of("\r\n");
  if (ende != std::string::npos) text.erase(ende);
  return text;
}

}  // namespace

// ============================================================ free helpers

Editormass Editormass_fuer(int breite, int hoehe) {
  // Classes run by ascending minimum size and the loop keeps the last one both dimensions reach:
  // 1280 x 800 passes 1024 x 768 but not 1280 x 960, giving the third class.
  static constexpr struct {
    int min_breite, min_hoehe;
    Editormass mass;
  } klassen[] = {
      {0, 0, {1, 650, 420, 9700}},        {800, 600, {2, 650, 400, 11440}},
      {1024, 768, {3, 650, 400, 14286}},  {1280, 960, {4, 650, 400, 19000}},
      {1600, 1200, {5, 650, 400, 19000}},
  };
  Editormass m = klassen[0].mass;
  for (const auto& k : klassen)
    if (breite >= k.min_breite && hoehe >= k.min_hoehe) m = k.mass;
  return m;
}

std::string Hilfethema(std::string_view zeile) {
  // The topic comes from the first character only, with ASCII letters folded to upper case; an
  // empty line or an unlisted character gives the general "liesmich".
  if (zeile.empty()) return "liesmich";
  char c = zeile[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case 'R':
    case 'U':
    case 'O': return "Regeln";
    case 'B':
    case '=': return "Aufgaben";
    case '\xAB':
    case 'W': return "WB_lesen";
    case 'V':
    case 'J': return "Variablen";
    case 'H':
    case 'M': return "Rechnen";
    case 'C': return "Texte_d";
    case 'N':
    case 'T': return "Texte_n";
    case '\xBB': return "WB_schreiben";
    case 'X':
    case 'Y': return "Rueck";
    case 'Z': return "Ziel";
    case 'F': return "Fakten";
    case 'K': return "Kommentare";
    case 'G': return "Media";
    case 'P': return "Projekt";
    default: return "liesmich";
  }
}

bool Haltepunkt_zulaessig(std::string_view zeile) {
  if (zeile.empty()) return false;
  // Allowed if the first character is in this set, or if the first five characters equal one of
  // the heads below; a line shorter than five characters can only match through its first
  // character.
  if (std::string_view("RVHCNX\xAB\xBB").find(zeile[0]) != std::string_view::npos) return true;
  const std::string_view kopf = zeile.substr(0, 5);
  for (std::string_view k : {"= (\xAB)", "= (V)", "= (H)", "= (C)", "= (N)", "= (\xBB)"})
    if (kopf == k) return true;
  return false;
}

std::string Fuellzeichen(std::string_view zeile) {
  std::string t(zeile);
  const char c1 = Spalte(t, 1), c3 = Spalte(t, 3), c39 = Spalte(t, 39), c41 = Spalte(t, 41);
  // Pads the text to 70 characters, then turns blanks in columns von..bis (1-based) into "$".
  auto fuellen = [&t](int von, int bis) {
    t = Auffuellen(t, 70);
    for (int c = von; c <= bis; ++c)
      if (t[static_cast<size_t>(c - 1)] == ' ') t[static_cast<size_t>(c - 1)] = '$';
  };
  auto einer = [](char c, std::string_view menge) {
    return c != '\0' && menge.find(c) != std::string_view::npos;
  };
  // The first matching case wins; columns 1, 3, 39 and 41 decide. Example: an "F" line whose
  // column 3 is not "[" gets "$" in columns 41..70.
  const bool s_text = c1 == 'S' && c3 != '[' && c3 != '(';
  const bool j_text = c1 == 'J' && c3 == '+' && c41 != '(' && c41 != '[';
  if (c1 == 'F' && c3 != '[') {
    fuellen(41, 70);
  } else if (einer(c1, "UO") && einer(c39, ".|")) {
    fuellen(41, 70);
  } else if (c1 == 'R' && c39 == '.') {
    fuellen(41, 70);
  } else if (einer(c1, "B\xAB<VHCN>\xBBX") && einer(c39, ".|")) {
    fuellen(41, 70);
  } else if (c1 == 'E' && c3 != '[' && c39 == '.') {
    fuellen(41, 70);
  } else if (s_text && c39 == '.') {
    fuellen(3, 32);
    fuellen(41, 70);
  } else if (s_text && c39 == '<') {
    fuellen(41, 70);
  } else if (s_text && c39 == '>') {
    fuellen(3, 32);
  } else if (j_text && (c39 == '.' || c39 == '-')) {
    fuellen(41, 70);
  } else if (c1 == 'J' && c3 != ' ' && c39 == ' ' && c41 != ' ') {
    // A stored mail line: its blank operation is written "$".
    t[38] = '$';
  }
  return t;
}

// ============================================================ opening, display

Zeileneditor::Zeileneditor(std::string programmpfad) : programmpfad_(std::move(programmpfad)) {
  // The stored position is clamped into the file: an empty file gives n-1 = -1, then 0. Marks at
  // -100 mean unset; stores 2 and 3 and the search start empty.
  const int64_t n = Dateigroesse();
  Aktuelle_Zeile = Editorposition;
  if (Aktuelle_Zeile > n - 1) Aktuelle_Zeile = static_cast<int>(n - 1);
  if (Aktuelle_Zeile < 0) Aktuelle_Zeile = 0;
  Block_Von = Block_Bis = -100;
  Ablage_2.clear();
  Ablage_3.clear();
  such_.clear();
  weitersuchen_ = false;
  Programmzeilen_aktualisieren();
}

// Returns 0 on a count error without a message; Zeilenzahl is the reporting variant.
int64_t Zeileneditor::Dateigroesse() const {
  int64_t n = 0;
  if (Programmdatei.anzahl(n) != 0) return 0;
  return n;
}

bool Zeileneditor::Zeilenzahl(int64_t& n) const {
  if (Programmdatei.anzahl(n) == 0) return true;
  Lesefehler();
  return false;
}

Editorknoepfe Zeileneditor::Knoepfe() const {
  // -100 marks an unset end; the three button sets are chosen by how many ends are set, and
  // Weitersuchen always follows weitersuchen_.
  const bool von = Block_Von != -100, bis = Block_Bis != -100;
  Editorknoepfe k{};
  if (von && bis) {  // marked
    k = {false, true, true, true, true, true, false, false, true, false};
  } else if (von) {  // half-marked
    k = {true, false, false, false, true, false, false, true, false, false};
  } else {  // unmarked
    k = {true, false, false, false, true, false, true, false, false, false};
  }
  k.Weitersuchen = weitersuchen_;
  return k;
}

void Zeileneditor::Programmzeilen_aktualisieren() {
  // The count and the lines are read under one lock, so that what is shown
  // is one state of the file. Unread, the file shows as empty, with an
  // empty edit field.
  const Dateisperre sperre(Programmdatei, Sperrart::Lesen);
  int64_t n = 0;
  if (sperre.fehler() != 0)
    Lesefehler();
  else if (!Zeilenzahl(n))
    n = 0;
  const int64_t c = Aktuelle_Zeile;
  // The scroll range is 0..n-1, 0 for an empty file.
  anzeige_.rollbereich_bis = static_cast<int>(std::max<int64_t>(n - 1, 0));
  anzeige_.rollposition = Aktuelle_Zeile;

  // The current line and its neighbours in one read.
  const int64_t von = std::max<int64_t>(c - Editor_Nachbarn, 0);
  const int64_t bis = std::min<int64_t>(c + Editor_Nachbarn, n - 1);
  std::array<std::string, 2 * Editor_Nachbarn + 1> saetze;
  std::array<bool, 2 * Editor_Nachbarn + 1> vorhanden{};
  if (von <= bis) {
    const int r = Saetze_durchlaufen(von, bis, false, [&](int64_t nr, std::string_view satz) {
      // Slot Editor_Nachbarn holds the current line; record c-1 goes to the slot just before it.
      const size_t i = static_cast<size_t>(nr - c + Editor_Nachbarn);
      saetze[i] = std::string(satz);
      vorhanden[i] = true;
      return false;
    });
    if (r != 0) Lesefehler();
  }
  auto rot = [](int64_t nr) { return Block_Von <= nr && nr <= Block_Bis; };
  size_t label = 0;
  // Labels skip the current line, so they hold 2 * Editor_Nachbarn entries in order, those above
  // first.
  for (int k = -Editor_Nachbarn; k <= Editor_Nachbarn; ++k) {
    if (k == 0) continue;
    const size_t i = static_cast<size_t>(k + Editor_Nachbarn);
    anzeige_.zeilen[label] = vorhanden[i] ? Zeilenbeschriftung(saetze[i]) : std::string(83, ' ');
    anzeige_.rot[label] = rot(c + k);
    ++label;
  }
  // A line beyond the file (only in an empty file) shows an empty field.
  gezeigt_.reset();
  // gezeigt_ keeps the exact record text for Wie_gezeigt's later check, while the field shows it
  // right-trimmed and unchanged.
  if (vorhanden[Editor_Nachbarn]) gezeigt_ = saetze[Editor_Nachbarn];
  gezeigte_zahl_ = n;
  feld_ = gezeigt_ ? Rechts_kuerzen(*gezeigt_) : std::string();
  geaendert_ = false;
  auswahl_anfang_ = auswahl_laenge_ = 0;
  anzeige_.feld_rot = rot(c);
  anzeige_.zeilenanzeige = "Zeile = " + Rechtsbuendig(std::to_string(c + 1), 6);
  // Fuellzeichen_einfuegen sets geaendert_, so with markierung_ on the next move commits the
  // field.
  if (markierung_) Fuellzeichen_einfuegen();
}

// ============================================================ the edit field

void Zeileneditor::Eingabe(std::string text) {
  feld_ = std::move(text);
  geaendert_ = true;
  // The selection start stays inside the new text; the selection length is dropped.
  auswahl_anfang_ = std::min<int>(auswahl_anfang_, static_cast<int>(feld_.size()));
  auswahl_laenge_ = 0;
}

void Zeileneditor::Auswahl_setzen(int anfang, int laenge) {
  const int groesse = static_cast<int>(feld_.size());
  // Example: text size 10, anfang 8, laenge 5 gives start 8, length 2.
  auswahl_anfang_ = std::clamp(anfang, 0, groesse);
  auswahl_laenge_ = std::clamp(laenge, 0, groesse - auswahl_anfang_);
}

void Zeileneditor::Ersetzen(std::string_view text) {
  const size_t a = static_cast<size_t>(auswahl_anfang_);
  feld_ = feld_.substr(0, a) + std::string(text) +
          feld_.substr(a + static_cast<size_t>(auswahl_laenge_));
  // The caret lands just after the inserted text; Ersetzen relies on the selection lying inside
  // feld_, which Auswahl_setzen and Eingabe keep.
  auswahl_anfang_ = static_cast<int>(a + text.size());
  auswahl_laenge_ = 0;
  geaendert_ = true;
}

// ============================================================ commit

void Zeileneditor::Pruefen() {
  std::string r;
  // Zeile_pruefen turns the field into record text r and reports through Fehler_Code; a rejected
  // line leaves the file untouched.
  Zeile_pruefen(feld_, r);
  if (Fehler_Code != 0) {
    Fehlermeldung(3);
    return;
  }
  // In an empty file the current line 0 is its first record.
  const std::string satz = Kuerzen_auf(r, Satzlaenge);
  bool anders = false;
  if (int e = Als_Aenderung(Programmdatei, [&] {
        const int p = Wie_gezeigt(Auf_Zeile);
        anders = p == Nicht_wie_gezeigt;
        // A mismatch is turned into EA_SCHREIBFEHLER so Als_Aenderung fails; other read errors
        // pass through unchanged.
        if (p != EA_OK) return anders ? EA_SCHREIBFEHLER : p;
        return Programmdatei.schreiben(Aktuelle_Zeile, satz);
      })) {
    Fehler_Code = e;
    Schreibfehler();
    // The line moved or changed under the edit: it is not written anywhere.
    if (anders) Neu_zeigen();
    return;
  }
  // The record now holds what the field shows; an append grew the file.
  gezeigt_ = satz;
  gezeigte_zahl_ = std::max<int64_t>(gezeigte_zahl_, int64_t{Aktuelle_Zeile} + 1);
  // Keeping the mark texts in step lets later block checks compare against what is now stored.
  if (Aktuelle_Zeile == Block_Von) von_text_ = satz;
  if (Aktuelle_Zeile == Block_Bis) bis_text_ = satz;
}

int Zeileneditor::Wie_gezeigt(unsigned bezug) const {
  int64_t n = 0;
  if (int r = Programmdatei.anzahl(n)) return r;
  // Record nr holds the text; none: the file has no record nr.
  std::string satz;
  auto pruefen = [&](int64_t nr, const std::optional<std::string>& text) {
    // Beyond the end matches only if nothing was shown there; a shown-nothing line that now
    // exists, or a differing text, is a mismatch.
    if (nr >= n) return text ? Nicht_wie_gezeigt : EA_OK;
    if (!text) return Nicht_wie_gezeigt;
    if (int r = Programmdatei.lesen(nr, satz)) return r;
    return satz == *text ? EA_OK : Nicht_wie_gezeigt;
  };
  if (bezug & Auf_Zeile) {
    if (int r = pruefen(Aktuelle_Zeile, gezeigt_)) return r;
  }
  // Lines that came or went inside the block, with its ends' texts the
  // same, change the count.
  if ((bezug & Auf_Block) && Block_Von != -100 && Block_Bis != -100) {
    // The block check also fails when the record count differs from marken_zahl_.
    if (n != marken_zahl_) return Nicht_wie_gezeigt;
    if (int r = pruefen(Block_Von, von_text_)) return r;
    if (int r = pruefen(Block_Bis, bis_text_)) return r;
  }
  return EA_OK;
}

void Zeileneditor::Neu_zeigen() {
  const int64_t n = Dateigroesse();
  if (Aktuelle_Zeile > n - 1) Aktuelle_Zeile = static_cast<int>(std::max<int64_t>(n - 1, 0));
  Programmzeilen_aktualisieren();
}

bool Zeileneditor::Pruefen_zuerst() {
  // With Fehler_Code cleared, an unchanged field always passes; otherwise the result is Pruefen's
  // verdict.
  Fehler_Code = 0;
  if (geaendert_) Pruefen();
  return Fehler_Code == 0;
}

// ============================================================ moves

void Zeileneditor::Editorposition_aktualisieren(int sprungbefehl) {
  int64_t n = 0;
  if (!Pruefen_zuerst() || !Zeilenzahl(n)) return;
  // The sum is taken in int64_t, then sentinels are replaced and the target clamped; an empty file
  // gives min(z, -1), then 0.
  int64_t z = int64_t{Aktuelle_Zeile} + sprungbefehl;
  if (sprungbefehl == Ganz_nach_oben) z = 0;
  if (sprungbefehl == Ganz_nach_unten) z = n - 1;
  z = std::min(z, n - 1);
  z = std::max<int64_t>(z, 0);
  Aktuelle_Zeile = static_cast<int>(z);
  Programmzeilen_aktualisieren();
}

void Zeileneditor::Taste(Editortaste taste) {
  switch (taste) {
    case Editortaste::Bild_hoch: Editorposition_aktualisieren(-10); break;
    case Editortaste::Bild_runter: Editorposition_aktualisieren(10); break;
    case Editortaste::Hoch: Editorposition_aktualisieren(-1); break;
    case Editortaste::Runter: Editorposition_aktualisieren(1); break;
    case Editortaste::F1: Hilfe(Hilfeknopf::Befehle); break;
    case Editortaste::Enter:
      Einfuegen();
      // schreibgeschuetzt_ stays set after Enter until Taste_losgelassen clears it on key release.
      schreibgeschuetzt_ = true;
      break;
  }
}

void Zeileneditor::Taste_losgelassen() { schreibgeschuetzt_ = false; }

void Zeileneditor::Zeile_geklickt(int versatz) {
  // Only neighbour offsets act; a target outside the file leaves the line but still rereads the
  // view.
  if (versatz == 0 || versatz < -Editor_Nachbarn || versatz > Editor_Nachbarn) return;
  int64_t n = 0;
  if (!Pruefen_zuerst() || !Zeilenzahl(n)) return;
  const int64_t z = int64_t{Aktuelle_Zeile} + versatz;
  if (z >= 0 && z <= n - 1) Aktuelle_Zeile = static_cast<int>(z);
  Programmzeilen_aktualisieren();
}

void Zeileneditor::Rad(int distanz) {
  if (distanz == -120) {
    if (Radmodus == 0)
      Editorposition_aktualisieren(1);
    else
      Plus_1();
  } else if (distanz == 120) {
    if (Radmodus == 0)
      Editorposition_aktualisieren(-1);
    else
      Minus_1();
  }
}

void Zeileneditor::Mittlere_Taste() {
  Radmodus = Radmodus == 0 ? 1 : 0;
  // Toggles between lines and "P" jumps, then waits 100 via Warten.
  Warten(100);
}

bool Zeileneditor::Rollen(int position) {
  int64_t n = 0;
  if (!Pruefen_zuerst() || !Zeilenzahl(n)) return false;
  // Clamped into 0..n-1; an empty file gives 0.
  Aktuelle_Zeile = static_cast<int>(std::max<int64_t>(std::min<int64_t>(position, n - 1), 0));
  Programmzeilen_aktualisieren();
  return true;
}

void Zeileneditor::Anfang() { Editorposition_aktualisieren(Ganz_nach_oben); }

void Zeileneditor::Ende() { Editorposition_aktualisieren(Ganz_nach_unten); }

void Zeileneditor::Minus_1() { Abschnitt(-1); }

void Zeileneditor::Plus_1() { Abschnitt(1); }

// The nearest "P" line before or after the current line, as stored; the
// edited line is committed inside the move, after the search.
void Zeileneditor::Abschnitt(int richtung) {
  int64_t n = 0;
  if (!Zeilenzahl(n)) return;
  const int64_t c = Aktuelle_Zeile;
  int64_t gefunden = -1;
  auto pruefen = [&](int64_t nr, std::string_view satz) {
    if (!satz.empty() && satz[0] == 'P') {
      gefunden = nr;
      return true;
    }
    return false;
  };
  const int r = richtung < 0 ? Saetze_durchlaufen(0, c - 1, true, pruefen)
                             : Saetze_durchlaufen(c + 1, n - 1, false, pruefen);
  if (r != 0) {
    Lesefehler();
    return;
  }
  if (gefunden < 0)
    Editorposition_aktualisieren(richtung < 0 ? Ganz_nach_oben : Ganz_nach_unten);
  else
    Editorposition_aktualisieren(static_cast<int>(gefunden - c));
}

// ============================================================ insert

void Zeileneditor::Einfuegen() {
  // The commit is tried before the size check, so a full file still commits the field; a rejected
  // field then stops the insert.
  const bool angenommen = Pruefen_zuerst();
  int64_t n = 0;
  if (!Zeilenzahl(n)) return;
  if (n >= Max_Zeilen) {
    Fehlermeldung(1);
    return;
  }
  if (!angenommen) return;
  // An empty file gets its first record at 0; otherwise the new line goes just behind the current
  // one, as a "K" padded to Satzlaenge.
  const int64_t nr = n == 0 ? 0 : int64_t{Aktuelle_Zeile} + 1;
  bool anders = false;
  if (Als_Aenderung(Programmdatei, [&] {
        // The line it goes behind is still the one shown.
        const int p = Wie_gezeigt(Auf_Zeile);
        anders = p == Nicht_wie_gezeigt;
        if (p != EA_OK) return anders ? EA_SCHREIBFEHLER : p;
        return Programmdatei.einfuegen(nr, Auffuellen("K", Satzlaenge));
      }) != 0) {
    Schreibfehler();
    if (anders)
      Neu_zeigen();
    else
      Programmzeilen_aktualisieren();
    return;
  }
  // Marks behind the new line move with their text; they were set in a
  // file one line shorter.
  if (Block_Von != -100 && Block_Von >= nr) ++Block_Von;
  if (Block_Bis != -100 && Block_Bis >= nr) ++Block_Bis;
  if (Block_Von != -100) ++marken_zahl_;
  Aktuelle_Zeile = static_cast<int>(nr);
  Programmzeilen_aktualisieren();
}

// ============================================================ ways out

void Zeileneditor::Verlassen(bool starten) {
  // The current line is kept in Editorposition for the next opening; a failed sichern is reported,
  // but the editor still ends.
  Editorposition = Aktuelle_Zeile;
  if (starten) Startanforderung = true;
  if (Programmdatei.sichern() != 0) Schreibfehler();
  beendet_ = true;
}

void Zeileneditor::Schliessen() {
  Haltezeile = 0;
  // Schliessen and Starten stop when the field cannot be committed; Abbruch leaves without
  // committing.
  if (!Pruefen_zuerst()) return;
  Verlassen(false);
}

void Zeileneditor::Abbruch() {
  Haltezeile = 0;
  Verlassen(false);
}

void Zeileneditor::Starten() {
  Haltezeile = 0;
  if (!Pruefen_zuerst()) return;
  Verlassen(true);
}

void Zeileneditor::Starten_Haltepunkt() {
  // The check reads the field as shown, before any commit; Haltezeile is the 1-based line number.
  if (!Haltepunkt_zulaessig(feld_)) {
    dialoge().Meldung("Kein zul\xE4ssiger Haltepunkt !", "Fehlermeldung", Warnbox);
    return;
  }
  Haltezeile = Aktuelle_Zeile + 1;
  if (!Pruefen_zuerst()) return;
  Verlassen(true);
}

// ============================================================ filler characters

void Zeileneditor::Fuellzeichen_einfuegen() {
  feld_ = Fuellzeichen(feld_);
  geaendert_ = true;
  // Padding can change the text's length, so the selection is clamped again.
  Auswahl_setzen(auswahl_anfang_, auswahl_laenge_);
}

void Zeileneditor::Markierungszeichen_klicken(bool gesetzt) {
  markierung_ = gesetzt;
  Fuellzeichen_einfuegen();
}

// ============================================================ search

void Zeileneditor::Suchen() { Suchen(false); }

void Zeileneditor::Weitersuchen() {
  if (weitersuchen_) Suchen(true);
}

void Zeileneditor::Suchen(bool weiter) {
  if (!Pruefen_zuerst()) return;
  if (!weiter) {
    const Eingabeantwort a = eingabe().Eingabebox("Suchen", "Bitte Suchtext eingeben", such_);
    // The search text is kept in upper case; the darstellbar flag changes only when the box is
    // confirmed, and a new search forgets the last hit.
    such_ = Grossschreibung(a.text);
    if (a.bestaetigt) such_darstellbar_ = a.darstellbar;
    Fundzeile = -1;
    Fundspalte = -1;
  }
  weitersuchen_ = !such_.empty();

  int64_t n = 0;
  if (!Zeilenzahl(n)) return;
  int64_t start = Aktuelle_Zeile;
  // Continuing on a line other than the last hit starts again at column 1.
  if (weiter && Fundzeile != -1 && Aktuelle_Zeile != Fundzeile) Fundspalte = -1;
  // ab is a 1-based column: after a hit at column 5 the next search starts at index 5.
  int ab = weiter && Fundspalte != -1 ? Fundspalte + 1 : 1;

  int64_t trefferzeile = -1;
  int trefferspalte = 0;
  char gross[Satzlaenge];
  const int r = Saetze_durchlaufen(start, n - 1, false, [&](int64_t nr, std::string_view satz) {
    // An empty search text hits at column ab itself; otherwise an upper-cased copy is searched
    // from ab-1, and only a hit starting in the first 82 columns counts. A missed line resets ab
    // to 1 for the next one.
    if (such_darstellbar_ && ab <= 82) {
      size_t p = std::string_view::npos;
      if (such_.empty()) {
        p = static_cast<size_t>(ab - 1);
      } else {
        for (size_t i = 0; i < satz.size(); ++i) gross[i] = Gross(satz[i]);
        p = std::string_view(gross, satz.size()).find(such_, static_cast<size_t>(ab - 1));
      }
      if (p != std::string_view::npos && p <= 81) {
        trefferzeile = nr;
        trefferspalte = static_cast<int>(p) + 1;
        return true;
      }
    }
    Fundspalte = 0;
    ab = 1;
    return false;
  });
  if (r != 0) {
    Lesefehler();
    return;
  }
  if (trefferzeile < 0) {
    Fehlermeldung(weiter ? 201 : 200);
    return;
  }
  Fundzeile = static_cast<int>(trefferzeile);
  Fundspalte = trefferspalte;
  Aktuelle_Zeile = Fundzeile;
  Programmzeilen_aktualisieren();
  // Selects the found text in the refreshed field.
  Auswahl_setzen(Fundspalte - 1, static_cast<int>(such_.size()));
}

// ============================================================ help

void Zeileneditor::Hilfe(Hilfeknopf knopf) {
  // The general button always opens "liesmich"; the command button picks the topic from the
  // field's first character.
  const std::string thema = knopf == Hilfeknopf::Allgemein ? "liesmich" : Hilfethema(feld_);
  const std::string pfad = Programmordner(programmpfad_) + thema + ".pdf";
  if (!Datei_vorhanden(pfad) || !desktop().Dokument_oeffnen(pfad))
    dialoge().Meldung("Hilfedatei konnte nicht aufgerufen werden !", "Fehlermeldung", Warnbox);
}

// ============================================================ characters and stores

void Zeileneditor::Sonderzeichen(int knopf) {
  // Buttons are 1-based; values outside the table do nothing.
  if (knopf < 1 || knopf > static_cast<int>(Sonderzeichen_text.size())) return;
  Ersetzen(Sonderzeichen_text[static_cast<size_t>(knopf - 1)]);
}

void Zeileneditor::In_Ablage(int ablage) {
  const std::string auswahl =
      feld_.substr(static_cast<size_t>(auswahl_anfang_), static_cast<size_t>(auswahl_laenge_));
  switch (ablage) {
    case 1:
      // The system clipboard is only set from a non-empty selection, while stores 2 and 3 take
      // even an empty one.
      if (!auswahl.empty()) zwischenablage().Text_setzen(auswahl);
      break;
    case 2: Ablage_2 = auswahl; break;
    case 3: Ablage_3 = auswahl; break;
    default: break;
  }
}

void Zeileneditor::Aus_Ablage(int ablage) {
  switch (ablage) {
    case 1: {
      // An empty clipboard text leaves the field unchanged; stores 2 and 3 always replace the
      // selection, so an empty store deletes it.
      const std::string text = Bis_Zeilenende(zwischenablage().Text());
      if (!text.empty()) Ersetzen(text);
      break;
    }
    case 2: Ersetzen(Bis_Zeilenende(Ablage_2)); break;
    case 3: Ersetzen(Bis_Zeilenende(Ablage_3)); break;
    default: break;
  }
}

// ============================================================ messages

std::string Zeileneditor::Meldungstext(int fehler) {
  switch (fehler) {
    case 1: return "Datenbasis zu gro\xDF!";
    case 2:
      return "Innerhalb des markierten Blockes kann\r\n"
             "nicht kopiert oder verschoben werden!";
    case 3: return "Ihre Programmzeile ist Fehlerhaft";
    case 100: return "Dateiname schon vergeben !";
    case 101: return "Wissensbasis konnte nicht angelegt werden !";
    case 102: return "Name der Wissensbasis unkorrekt !";
    case 200: return "Suchwort nicht gefunden !";
    case 201: return "Keine weiteren Eintr\xE4ge vorhanden !";
    // Unlisted codes give an empty text, for which Fehlermeldung only sounds the signal.
    default: return {};
  }
}

void Zeileneditor::Fehlermeldung(int fehler) {
  Signalton();
  const std::string text = Meldungstext(fehler);
  if (!text.empty()) dialoge().Meldung(text, "Information", Infobox);
}

void Zeileneditor::Abbruchfenster(int status) {
  // Status 1 shows the arrow, 2 the hourglass; other values change nothing.
  if (status == 1) mauszeiger().Pfeil();
  if (status == 2) mauszeiger().Sanduhr();
}

void Zeileneditor::Lesefehler() {
  Signalton();
  dialoge().Meldung("Die Wissensbasis konnte nicht gelesen werden !", "Fehlermeldung", Warnbox);
}

void Zeileneditor::Schreibfehler() {
  Signalton();
  dialoge().Meldung("Die Wissensbasis konnte nicht geschrieben werden !", "Fehlermeldung",
                    Warnbox);
}

}  // namespace orvek
