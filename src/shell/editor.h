#pragma once
// The line editor's logic; the window (Qt) is a thin view over it. It shows
// the current line in an edit field with the seven lines before and after
// it, moves through the file, commits an edited line through the line
// checker, inserts lines, searches, opens the help document of a command
// letter, and fills the edit field from special-character buttons and three
// stores. It keeps no copy of the file: every line is read from and written
// to Programmdatei by record number, and a line reaches the file only after
// the line checker has accepted it. The block marks (Block_Von, Block_Bis)
// are the store's; the block commands build on Pruefen_zuerst, the redraw,
// Fehlermeldung and Abbruchfenster below.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

// What the window adds to the model: the progress window of the block
// print, shown while the print pumps messages (only its "Abbruch" is
// reachable meanwhile).
class Editoransicht {
 public:
  virtual ~Editoransicht() = default;
  virtual void Fortschritt_zeigen() {}
  virtual void Fortschritt_schliessen() {}
};

// The editor's own state; it outlives the window (Aktuelle_Zeile is where
// the next window would stand if Editorposition did not say otherwise).
extern int Aktuelle_Zeile;  // 0-based record number of Programmdatei
extern int Radmodus;        // 0: the wheel moves a line; 1: to the next "P" line
extern int Fundzeile;       // the last hit's line (0-based), -1 none
extern int Fundspalte;      // the last hit's column (1-based), -1 none
// Program-start values (tests).
void Editor_zuruecksetzen();

inline constexpr int Editor_Nachbarn = 7;  // lines shown above and below

// The screen class of the window and its scale factor M (in 1/10000).
struct Editormass {
  int klasse, breite, hoehe, M;
  bool operator==(const Editormass&) const = default;
};
Editormass Editormass_fuer(int bildschirmbreite, int bildschirmhoehe);

// What the window shows (besides the edit field).
struct Editoranzeige {
  // Text1 .. Text7 (lines -7 .. -1) and Text9 .. Text15 (+1 .. +7): up to 82
  // characters and a blank, CR, LF and TAB shown as "#"; 83 blanks beyond
  // the file's ends.
  std::array<std::string, 2 * Editor_Nachbarn> zeilen;
  std::array<bool, 2 * Editor_Nachbarn> rot{};  // inside the marked block
  bool feld_rot = false;
  std::string zeilenanzeige;  // "Zeile =      1"
  int rollbereich_bis = 0;    // the scroll bar runs 0 .. this
  int rollposition = 0;
};

// Which buttons are enabled (the block marks decide; see Knoepfe()).
struct Editorknoepfe {
  bool Einfuegen, Verschieben_1, Loeschen_1, Kopieren_1, Ueb_1, Drucken_1, Von_1, Bis_1, Aus_1,
      Weitersuchen;
  bool operator==(const Editorknoepfe&) const = default;
};

enum class Editortaste { Bild_hoch, Bild_runter, Hoch, Runter, F1, Enter };
// Hilfe_1 opens "liesmich"; Button1 and F1 the document of the line's letter.
enum class Hilfeknopf { Allgemein, Befehle };

// The help topic of a line: its first character's document ("Regeln",
// "WB_lesen", ...), "liesmich" for any other or an empty line.
std::string Hilfethema(std::string_view zeile);
// A run can stop at this line: R « V H C N » X, or a block header
// "= («)" "= (V)" "= (H)" "= (C)" "= (N)" "= (»)".
bool Haltepunkt_zulaessig(std::string_view zeile);
// The filler rules on a line as the edit field shows it: the blanks of its
// literal-text fields become "$" (and the blank operation of a mail line),
// so that the line checks again into the same record.
std::string Fuellzeichen(std::string_view zeile);

class Zeileneditor {
 public:
  // Opens at Editorposition (the last line when it lies beyond); resets the
  // marks, the search text and the stores 2 and 3. `programmpfad` is the
  // native path of the running program (the help documents lie beside it).
  explicit Zeileneditor(std::string programmpfad);
  void Ansicht_setzen(Editoransicht* ansicht) { ansicht_ = ansicht; }

  // ---- display
  const Editoranzeige& Anzeige() const { return anzeige_; }
  Editorknoepfe Knoepfe() const;
  // Redraws the lines, the edit field (clearing its modified flag), the line
  // number and the scroll bar; fills the edit field when the check box is set.
  void Programmzeilen_aktualisieren();

  // ---- the edit field
  const std::string& Feldtext() const { return feld_; }
  bool Geaendert() const { return geaendert_; }
  bool Schreibgeschuetzt() const { return schreibgeschuetzt_; }
  // Selection as 0-based start and length (a length of 0: the caret).
  int Auswahl_anfang() const { return auswahl_anfang_; }
  int Auswahl_laenge() const { return auswahl_laenge_; }
  // The author changed the text: the line is marked modified.
  void Eingabe(std::string text);
  void Auswahl_setzen(int anfang, int laenge);

  // ---- commit
  // Checks the edit field and writes its run form as the current record;
  // message 3 when refused. Leaves Fehler_Code 0 only when written.
  void Pruefen();
  // The commit-first rule: commits when the field is modified; false (and
  // nothing else may happen) when the line was refused or not written.
  bool Pruefen_zuerst();

  // ---- moves (each commits first)
  void Editorposition_aktualisieren(int sprungbefehl);
  void Taste(Editortaste taste);
  void Taste_losgelassen();
  void Zeile_geklickt(int versatz);  // -7 .. -1, +1 .. +7
  void Rad(int distanz);             // one wheel notch: +120 up, -120 down
  void Mittlere_Taste();             // toggles Radmodus
  // The scroll bar came to rest at `position`; false when the line was
  // refused (the scroll bar goes back to Anzeige().rollposition).
  bool Rollen(int position);
  void Anfang();
  void Minus_1();
  void Plus_1();
  void Ende();

  // ---- insert a line "K" behind the current one
  void Einfuegen();

  // ---- blocks, transfer and print (editor_block.cpp); each commits first
  // The marks: "Von" on the current line, "Bis" (the block runs from the
  // smaller to the larger line), "Aus".
  void Von_1();
  void Bis_1();
  void Aus_1();
  // The buttons: the operation under the hourglass, then the unmarked state.
  void Kopieren_1();
  void Verschieben_1();
  void Loeschen_1();
  // Marked: writes the block into a new ".WBP" file. Otherwise: inserts all
  // lines of a ".WBP" file behind the current line.
  void Ueb_1();
  // Prints the marked block with the progress window's abort.
  void Drucken_1();
  // The operations on the marked block; false when refused (messages 1
  // and 2) or when the file could not be changed (then it is as it was).
  bool Kopieren();
  bool Verschieben();
  bool Loeschen();

  // ---- ways out
  void Schliessen();
  void Abbruch();
  void Starten();
  void Starten_Haltepunkt();
  bool Beendet() const { return beendet_; }

  // ---- filler characters
  bool Markierungszeichen() const { return markierung_; }
  void Markierungszeichen_klicken(bool gesetzt);
  void Fuellzeichen_einfuegen();

  // ---- search, help, characters and stores
  void Suchen();
  void Weitersuchen();
  const std::string& Suchtext() const { return such_; }
  void Hilfe(Hilfeknopf knopf);
  static constexpr std::array<const char*, 9> Sonderzeichen_text = {">", "\xBB", "=", "\xAB", "<",
                                                                    ".", "|",    "=", "#"};
  void Sonderzeichen(int knopf);  // So_Zei_P1 .. So_Zei_P9: 1 .. 9
  void In_Ablage(int ablage);     // 1 the clipboard, 2 and 3 the stores
  void Aus_Ablage(int ablage);

  // ---- shared with the block commands
  // The numbered messages: beep, then the text (none for other numbers).
  static void Fehlermeldung(int fehler);
  static std::string Meldungstext(int fehler);
  // 1 the arrow, 2 the hourglass.
  static void Abbruchfenster(int status);
  // Number of records of Programmdatei (0 when it cannot be read).
  int64_t Dateigroesse() const;
  // The number of records; false, with the read error told, when it cannot
  // be read (another program held the file longer than the wait). A
  // command that needs it stops then, on its line.
  bool Zeilenzahl(int64_t& n) const;
  // A failed read or write of the file, reported.
  static void Lesefehler();
  static void Schreibfehler();

 private:
  void Suchen(bool weiter);
  void Abschnitt(int richtung);
  void Verlassen(bool starten);
  void Ersetzen(std::string_view text);
  // A block button: the operation under the hourglass, then the arrow,
  // no marks and the lines shown again.
  // Runs a block command as one change of the file; false when it was
  // refused or failed (and told so), with the file and the marks as before.
  bool Blockaenderung(bool (Zeileneditor::*befehl)(), unsigned bezug);
  void Blockbefehl(bool (Zeileneditor::*befehl)(), unsigned bezug);
  bool Einlesen();
  void Exportieren(const std::string& name);
  void Importieren(const std::string& name);

  // What a change acts on, checked by Wie_gezeigt.
  enum Bezug : unsigned { Auf_Zeile = 1, Auf_Block = 2 };
  // Under a lock of Programmdatei: EA_OK when the records still hold what
  // the editor showed (the current line; the marked block's ends and the
  // line count it was marked in), Nicht_wie_gezeigt when not, else the
  // read error.
  static constexpr int Nicht_wie_gezeigt = -1;
  int Wie_gezeigt(unsigned bezug) const;
  // After a change was refused: the file as it now is, the current line
  // kept where the file still reaches.
  void Neu_zeigen();

  std::string programmpfad_;
  Editoransicht* ansicht_ = nullptr;
  Editoranzeige anzeige_;
  std::string feld_;
  // The current record as shown (none beyond the file's end or unread) and
  // the line count shown with it.
  std::optional<std::string> gezeigt_;
  int64_t gezeigte_zahl_ = 0;
  // The marked lines as shown when marked, and the line count then.
  std::optional<std::string> von_text_, bis_text_;
  int64_t marken_zahl_ = 0;
  bool geaendert_ = false;
  bool schreibgeschuetzt_ = false;
  int auswahl_anfang_ = 0, auswahl_laenge_ = 0;
  bool markierung_ = false;
  bool beendet_ = false;
  std::string such_;
  bool such_darstellbar_ = true;
  bool weitersuchen_ = false;
};

}  // namespace orvek
