#pragma once
// The consultation window's model, without any window: the field markup of a
// text screen turned into controls bound to variables, the toolbar and menu
// offers, the two result screens, the pictures and the armed video or sound
// of the screen's G lines, the window size for a screen resolution, and the
// answers written back when the user goes on. The Qt window and the scripted
// screen responder of the tests are thin views over it.
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orvek {

inline constexpr int Bildschirmart_Text = 1;
inline constexpr int Bildschirmart_Loesung = 2;
inline constexpr int Bildschirmart_Keine_Loesung = 3;

// Field markers; the same character opens and closes a field.
inline constexpr char Marke_Eingabetext = '\xAB';  // «  editable memo
inline constexpr char Marke_Anzeigetext = '\xBB';  // »  read-only memo
inline constexpr char Marke_Eingabefeld = ']';     // editable one-line edit
inline constexpr char Marke_Anzeigefeld = '[';     // read-only one-line edit
inline constexpr char Marke_Schalterfeld = '<';    // push button
inline constexpr char Marke_Ankreuzfeld = '>';     // check box
inline constexpr char Marke_Auswahlliste = '|';    // list

// Control families and their sizes (slot k of a group binds control k).
inline constexpr int Anzahl_Edit = 80;
inline constexpr int Anzahl_Schalter = 30;
inline constexpr int Anzahl_Checkbox = 30;
inline constexpr int Anzahl_Listbox = 5;
inline constexpr int Anzahl_Memo = 10;
inline constexpr int Anzahl_Bilder = 30;

// Design grid of the screen text: 7 pixels per column, 15 per line, first
// column at x 5, first line at y 30, font 12 pixels high.
inline constexpr int Raster_Links = 5;
inline constexpr int Raster_Oben = 30;
inline constexpr int Spaltenbreite = 7;
inline constexpr int Zeilenhoehe = 15;
inline constexpr int Schrifthoehe = 12;
// Client area of the design.
inline constexpr int Entwurf_Breite = 530;
inline constexpr int Entwurf_Hoehe = 400;

struct Rechteck {
  int links = 0, oben = 0, breite = 0, hoehe = 0;
  bool operator==(const Rechteck&) const = default;
};

// One field control (Edit, Memo, S, CheckBox or ListBox). Texts are CP1252.
struct Feldsteuerung {
  bool sichtbar = false;
  Rechteck lage;                       // design pixels
  std::string text;                    // edit or memo content (memo lines joined by CR LF);
                                       // button or check box caption
  bool nur_lesen = false;              // edits and memos: read-only, shown in aqua
  std::string glyphe;                  // button: native path of its bitmap, empty for none
  bool angekreuzt = false;             // check box
  std::vector<std::string> eintraege;  // list items
  int auswahl = 0;                     // list: 1-based selected item, 0 none
};

// One picture control (Image1..Image30), stretching its picture to its
// bounds.
struct Bildsteuerung {
  bool sichtbar = false;
  Rechteck lage;      // design pixels, clamped (see Bildlage)
  std::string datei;  // native path of the BMP or JPEG file
};

// Image slot k is control Image<Bild_Nr[k]>: the window's component order is
// Image2..Image10, Image1, Image11..Image30.
inline constexpr std::array<int, Anzahl_Bilder + 1> Bild_Nr = {
    0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 1,  11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};

// One number of a G line's position or size as two integers: the integer
// part (towards zero) and the fractional part times 1000 rounded, halves to
// even (120.045 gives 120 and 45). The integer part is clamped to
// +-1000000000.
std::pair<int, int> Zahlenpaar(double v);
// Picture bounds from a G line's numbers: position within +-9999, sizes
// within 0..9999 (negative sizes count as 0).
Rechteck Bildlage(int x, int y, int cx, int cy);
// The folder that relative picture and media names resolve against: that of
// the running knowledge base (Folgedatei), "" when none.
std::string Medienordner();
// The media file's name as the media commands take it: the existing file's
// native path as CP1252 text, "" when the file does not exist (or its path
// has no CP1252 form).
std::string Kurzer_Dateinamen(const std::string& dateiname);

// One slot group: in use, bound name (upper case, 30 columns), 1-based.
template <int N>
struct Slotgruppe {
  std::array<bool, N + 1> Belegt{};
  std::array<std::string, N + 1> Belegt_Mit{};
  static constexpr int Groesse = N;
};

// Toolbar buttons and their menu items, in toolbar order.
enum Befehl : int {
  Befehl_Abbruch,
  Befehl_Drucken,
  Befehl_Datenbasis,
  Befehl_Weiter,
  Befehl_Kopieren,
  Befehl_Einfuegen,
  Befehl_VideoSound,
  Befehl_Anzahl
};
struct Werkzeugknopf {
  bool angeboten = false;  // button and menu item shown
  int x = 0;               // design x of the button (y is 0, 25 x 25 pixels)
};

struct Fenstermass {
  int breite = 590, hoehe = 465;
  int M = 10000;  // content scale in 1/10000
  bool operator==(const Fenstermass&) const = default;
};
// The window size and content scale for a screen of this size: the last row
// of the size table whose width and height the screen both reaches.
Fenstermass Fenstermass_fuer(int bildschirm_breite, int bildschirm_hoehe);
// v scaled by M/10000, to the nearest integer.
int Skaliert(int v, int M);

class Bildschirm {
 public:
  // What the build needs from outside the store.
  struct Umfeld {
    // Whether the trace window can be opened (Datenbasis is offered only then,
    // and only in the programming module).
    bool datenbasis_vorhanden = true;
    int bildschirm_breite = 800, bildschirm_hoehe = 600;
  };

  // The window build: Taste := 27, slots cleared, every control hidden; on a
  // text screen the seven field passes over Bildschirmpuffer (which is
  // blanked where fields were accepted), then the layout; on a result screen
  // the layout and the result labels; finally the window size.
  explicit Bildschirm(const Umfeld& umfeld);
  Bildschirm();

  // One field pass for marker m (public for tests of single passes).
  void Komp_einfuegen(char m);

  // Groups: 0 one-line fields, 1 buttons, 2 check boxes, 3 lists, 4 memos.
  Slotgruppe<Anzahl_Edit> gruppe0;
  Slotgruppe<Anzahl_Schalter> gruppe1;
  Slotgruppe<Anzahl_Checkbox> gruppe2;
  Slotgruppe<Anzahl_Listbox> gruppe3;
  Slotgruppe<Anzahl_Memo> gruppe4;

  // Controls, 1-based (index 0 unused).
  std::array<Feldsteuerung, Anzahl_Edit + 1> Edit{};
  std::array<Feldsteuerung, Anzahl_Schalter + 1> S{};
  std::array<Feldsteuerung, Anzahl_Checkbox + 1> CheckBox{};
  std::array<Feldsteuerung, Anzahl_Listbox + 1> ListBox{};
  std::array<Feldsteuerung, Anzahl_Memo + 1> Memo{};

  // Pictures by image slot, 1-based (index 0 unused).
  std::array<Bildsteuerung, Anzahl_Bilder + 1> Bild{};
  // The G line being read, and the armed video or sound: its rectangle (the
  // video window, screen pixels, unscaled) and file.
  int X = 0, Y = 0, CX = 0, CY = 0;
  int X_Hilf = 0, Y_Hilf = 0, CX_Hilf = 0, CY_Hilf = 0;
  std::string Medianame, Medianame_Hilf, Ext;

  // Caption (line 0) and labels text1..text25 (index 0 unused), CP1252.
  std::string Titel;
  std::array<std::string, 26> Beschriftung{};

  std::array<Werkzeugknopf, Befehl_Anzahl> Werkzeug{};
  int Pos_Schalter = 40;
  Fenstermass Mass;
  int Art = 0;  // Bildschirmart at the build

  // False while the window is in use; True once the user went on or
  // confirmed the abort (the window may close then).
  bool Abbruch = false;

  // Screen button n pressed (1..30), or 0 for the Weiter command: on a text
  // screen the answers are written; Taste := 13 and Abbruch := True.
  void Weiter(int schalter = 0);
  // The abort question; true when the user confirmed it (Taste := 27,
  // Abbruch := True). A No changes nothing.
  bool Abbruch_fragen();
  // A close request: asks unless the window may close already; true when
  // the close is granted.
  bool Schliessen_erlaubt();
  // Whether the focus goes to S1 (text screen whose button slot 1 is in use).
  bool Fokus_auf_S1() const;
  bool Angeboten(Befehl b) const { return Werkzeug[b].angeboten; }
  // Plays the armed video or sound through the platform's media commands
  // (each result into Fehler_Code; a failing command does not stop the
  // later ones). A missing file or another extension plays nothing. The
  // window repaints itself before it calls this: playback blocks.
  void Video_Sound();

  // Finds the control bound to a variable name (any case, padded or not);
  // nullptr when none.
  Feldsteuerung* Edit_fuer(const std::string& name);
  Feldsteuerung* Memo_fuer(const std::string& name);
  Feldsteuerung* CheckBox_fuer(const std::string& name);
  Feldsteuerung* ListBox_fuer(const std::string& name);
  // The number n of the screen button bound to the name, 0 when none.
  int Schalter_fuer(const std::string& name) const;

 private:
  void Aufbauen(const Umfeld& umfeld);
  void Koordinaten_Festlegen(bool datenbasis_vorhanden);
  void Anbieten(Befehl b);
  // Pictures and media of the screen's G lines, read from Grafikzeile on;
  // Grafikzeile := 0 afterwards.
  void Grafik_einfuegen();
  void Ergebnisbeschriftung();
  void Binden(char m, int zeile, int von, int bis, int reihen, const std::string& name,
              int zaehler);
  void Antworten_schreiben(int schalter);
};

}  // namespace orvek
