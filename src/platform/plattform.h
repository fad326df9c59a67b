#pragma once
// The layer that stands in for the desktop services the system uses. Each
// service is a small interface; the program installs the Qt/Linux
// implementations at start, tests install scripted ones. Text crossing these
// interfaces is CP1252 bytes, like everywhere else in the system.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvek::plattform {

// Message boxes. Flags and results follow the classic message-box values so
// that callers can pass the flags they are specified with.
enum Meldungsflags : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNO = 0x4,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONASTERISK = 0x40,
  MB_SYSTEMMODAL = 0x1000,
};
// The flag sets the system shows, one name each: a warning with OK
// (0x1030), a yes/no question (0x1024), both system-modal; a note with OK.
inline constexpr unsigned Warnbox = MB_SYSTEMMODAL | MB_ICONEXCLAMATION | MB_OK;
inline constexpr unsigned Fragebox = MB_SYSTEMMODAL | MB_ICONQUESTION | MB_YESNO;
inline constexpr unsigned Infobox = MB_ICONASTERISK | MB_OK;
enum Meldungsantwort : int { ID_OK = 1, ID_CANCEL = 2, ID_YES = 6, ID_NO = 7 };

class Dialoge {
 public:
  virtual ~Dialoge() = default;
  // Shows a message box (application-modal, no owner); returns an ID_* value.
  virtual int Meldung(const std::string& text, const std::string& titel, unsigned flags) = 0;
};

// Time. Ticks are milliseconds on a monotonic clock.
struct Zeitpunkt {
  int jahr = 0, monat = 0, tag = 0, stunde = 0, minute = 0, sekunde = 0, millisekunde = 0;
  int wochentag = 0;  // 1 Sunday .. 7 Saturday
};
class Uhr {
 public:
  virtual ~Uhr() = default;
  virtual uint64_t Ticks() = 0;
  virtual Zeitpunkt Jetzt() = 0;
  // Sleeps without dispatching any window message.
  virtual void Schlafen(uint32_t millisekunden) = 0;
};

class Signal {
 public:
  virtual ~Signal() = default;
  virtual void Piep() = 0;
};

class Mauszeiger {
 public:
  virtual ~Mauszeiger() = default;
  virtual void Sanduhr() = 0;
  virtual void Pfeil() = 0;
};

// The message pump of a running task: dispatches at most one pending window
// message (the run window's abort button is pressed through it).
class Nachrichten {
 public:
  virtual ~Nachrichten() = default;
  virtual void Eine_verarbeiten() = 0;
};

// Open and save dialogs. The filter is "Beschreibung|*.a;*.b" (several
// pairs joined by "|"); title and filter are CP1252, folders and the result
// native paths.
struct Dateiauswahl {
  std::string titel;
  std::string filter;
  std::string ordner;  // initial folder; empty: the dialog's own choice
  std::string dateiname;  // initial file (native); empty: none
};
class Dateidialoge {
 public:
  virtual ~Dateidialoge() = default;
  // The chosen file, or "" when the user cancels.
  virtual std::string Oeffnen(const Dateiauswahl& auswahl) = 0;
  // Never asks before overwriting: the callers ask their own questions.
  virtual std::string Speichern(const Dateiauswahl& auswahl) = 0;
};

// The desktop's default handler for documents, folders and web or mail
// addresses (a native path or an address, passed as one argument).
class Desktop {
 public:
  virtual ~Desktop() = default;
  // Hands the target over and learns whether the handler found a way to
  // open it: false when it could not be started or soon ends with a
  // failure (no program for the target). A handler still running then
  // shows the target and is not waited for.
  virtual bool Dokument_oeffnen(const std::string& ziel) = 0;
  // Hands the target over without asking for the outcome.
  virtual void Dokument_uebergeben(const std::string& ziel) = 0;
};

// The clipboard (text only; CP1252, line breaks as the caller gives them).
class Zwischenablage {
 public:
  virtual ~Zwischenablage() = default;
  // The clipboard's text; "" when it holds none.
  virtual std::string Text() = 0;
  virtual void Text_setzen(const std::string& text) = 0;
};

// Starting other programs: directly, never through a shell, and without
// waiting for them.
class Programme {
 public:
  virtual ~Programme() = default;
  // `programm` is a native path, the arguments UTF-8, `ordner` the working
  // folder. False when the program could not be started.
  virtual bool Programm_starten(const std::string& programm,
                                const std::vector<std::string>& argumente,
                                const std::string& ordner) = 0;
};
// Printing on the current printer (the system default until a printer
// set-up picks another). A job keeps its pages until Beenden sends them, so
// that an aborted job prints nothing. Text is Liberation Mono 10 pt.
struct Seitenmasse {
  int breite_mm = 0, hoehe_mm = 0;  // printable area in millimetres
  int breite_px = 0, hoehe_px = 0;  // printable area in printer pixels
  int zeilen = 0;                   // text lines that fit on a page (at least 1)
  double zeilenhoehe_px = 0;        // distance from one text line to the next
};
// A rectangle in printer pixels, from the top left corner of the printable
// area.
struct Druckrechteck {
  int links = 0, oben = 0, breite = 0, hoehe = 0;
};
enum class Bildformat { JPEG, BMP };

class Druckauftrag {
 public:
  // A job that is neither ended nor aborted is aborted.
  virtual ~Druckauftrag() = default;
  virtual const Seitenmasse& Masse() const = 0;
  // Text (CP1252) on line `zeile` (0 the top line of the printable area,
  // below Masse().zeilen) of the current page, from the left edge. Control
  // characters print as blanks.
  virtual void Zeile(int zeile, const std::string& text) = 0;
  // The picture file (a native path) read in the given format and drawn
  // stretched into the rectangle on the current page; false, with nothing
  // drawn, when the file cannot be read. The page edge cuts what lies
  // beyond it.
  virtual bool Bild(const std::string& datei, Bildformat format, const Druckrechteck& r) = 0;
  virtual void Neue_Seite() = 0;
  // Sends the pages to the printer; false when the printer did not take
  // them (nothing is left behind then).
  virtual bool Beenden() = 0;
  // Discards the pages: nothing is printed.
  virtual void Abbrechen() = 0;
};

class Drucker {
 public:
  virtual ~Drucker() = default;
  // Starts a job on the current printer (titel: the document name), or
  // nullptr when there is no usable printer (none installed, or a PDF
  // printer without a file name). Callers then say Druck_nicht_moeglich.
  virtual std::unique_ptr<Druckauftrag> Auftrag_beginnen(const std::string& titel) = 0;
};
// The message of every print command whose printer cannot start (caption
// "Fehlermeldung", an error box).
inline constexpr const char* Druck_nicht_moeglich = "Druckausgabe nicht m\xF6glich !";

// The printer-setup dialog on the current printer, the one that printed
// output uses. Confirming makes the chosen printer the current one;
// cancelling changes nothing. A PDF printer without an output file is offered
// `pdf_vorschlag` (a native path). True when a printer was chosen.
class Druckeinrichtung {
 public:
  virtual ~Druckeinrichtung() = default;
  virtual bool Drucker_waehlen(const std::string& pdf_vorschlag) = 0;
};

// SQL on database files. Every call opens the file, runs one statement and
// closes the file again.
struct Datenbankergebnis {
  bool ok = false;
  int spalten = 0;                 // columns of a row-returning statement
  size_t zeilen = 0;               // rows of the result
  std::vector<std::string> werte;  // row by row, `spalten` a row (CP1252)
  bool zu_gross = false;           // more than the values asked for: not read
  bool abgeschnitten = false;      // more text than the room holds: `werte` has
                                   // only the first rows
  std::string fehler;              // why it failed (CP1252)
};
class Datenbank {
 public:
  virtual ~Datenbank() = default;
  // `datei` names an existing database file by an absolute native path; it
  // is never created. `sql` (CP1252) must hold exactly one statement. With
  // `zeilen` the statement must return columns, and at most `hoechstens`
  // values are read; once their text exceeds what `hoechstens` variable
  // entries of 30 characters hold, the rest is only counted. Without
  // `zeilen`, it runs to its end and nothing is read.
  virtual Datenbankergebnis Ausfuehren(const std::string& datei, const std::string& sql,
                                       bool zeilen, size_t hoechstens) = 0;
};

// Video and sound, driven by the command texts of the classic media control
// interface: "open <file> type avivideo|mpegvideo|waveaudio alias <name>
// [style popup]", "put <name> wait window at <x> <y> <w> <h>", "break <name>
// on <key code>", "play <name> wait" (returns when the medium ends, fails or
// the break key is pressed), "close <name>". The file is CP1252 text of a
// native path and may contain blanks. The headless default fails every
// command.
enum Medienfehler : int {
  MCIERR_UNRECOGNIZED_KEYWORD = 259,
  MCIERR_UNRECOGNIZED_COMMAND = 261,
  MCIERR_HARDWARE = 262,             // no sound device
  MCIERR_INVALID_DEVICE_NAME = 263,  // unknown alias or device type
  MCIERR_CANNOT_LOAD_DRIVER = 266,   // no media player at all
  MCIERR_BAD_INTEGER = 270,
  MCIERR_UNSUPPORTED_FUNCTION = 274,
  MCIERR_FILE_NOT_FOUND = 275,
  MCIERR_DUPLICATE_ALIAS = 289,
  MCIERR_INVALID_FILE = 296,  // the medium cannot be decoded
};
class Medien {
 public:
  virtual ~Medien() = default;
  // Sends one command; 0 or an MCIERR_* code.
  virtual int Medienbefehl(const std::string& text) = 0;
};

// The input box: a prompt, an edit field with a default and the buttons OK
// and "Abbrechen".
struct Eingabeantwort {
  bool bestaetigt = false;  // false: cancelled, `text` is the default
  std::string text;         // CP1252
  bool darstellbar = true;  // false: the answer held characters outside CP1252
};
class Eingabe {
 public:
  virtual ~Eingabe() = default;
  virtual Eingabeantwort Eingabebox(const std::string& titel, const std::string& aufforderung,
                                    const std::string& vorgabe) = 0;
};

// The installed services. Never null: headless defaults stand in until a
// program or a test installs its own (real clock, silent beep, no-op cursor
// and pump, message boxes that answer "No"/"OK" and write to stderr, file
// dialogs that cancel, a desktop that opens nothing, a clipboard of the
// process's own, no program start, a printer that cannot start, a printer
// set-up that cancels, SQLite databases, no video or sound, input boxes
// that cancel).
struct Dienste {
  Dialoge* dialoge;
  Uhr* uhr;
  Signal* signal;
  Mauszeiger* mauszeiger;
  Nachrichten* nachrichten;
  Dateidialoge* dateidialoge;
  Desktop* desktop;
  Zwischenablage* zwischenablage;
  Programme* programme;
  Drucker* drucker;
  Druckeinrichtung* druckeinrichtung;
  Datenbank* datenbank;
  Medien* medien;
  Eingabe* eingabe;
};
Dienste& dienste();
// Puts the headless defaults back.
void Standarddienste();

inline Dialoge& dialoge() { return *dienste().dialoge; }
inline Uhr& uhr() { return *dienste().uhr; }
inline Signal& signal() { return *dienste().signal; }
inline Mauszeiger& mauszeiger() { return *dienste().mauszeiger; }
inline Nachrichten& nachrichten() { return *dienste().nachrichten; }
inline Dateidialoge& dateidialoge() { return *dienste().dateidialoge; }
inline Desktop& desktop() { return *dienste().desktop; }
inline Zwischenablage& zwischenablage() { return *dienste().zwischenablage; }
inline Programme& programme() { return *dienste().programme; }
inline Drucker& drucker() { return *dienste().drucker; }
inline Druckeinrichtung& druckeinrichtung() { return *dienste().druckeinrichtung; }
inline Datenbank& datenbank() { return *dienste().datenbank; }

// The database service on SQLite files, which every platform installs.
Datenbank& Sqlite_datenbank();
inline Medien& medien() { return *dienste().medien; }
inline Eingabe& eingabe() { return *dienste().eingabe; }

// The plain beep on the installed signal.
void Signalton();
// Waits a little more than `ms` milliseconds on the installed clock without
// dispatching any window message; a negative time does not wait.
void Warten(int ms);

}  // namespace orvek::plattform
