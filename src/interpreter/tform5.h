#pragma once
// The run of a knowledge base ("Vorgangsfenster"): structure check, rule
// engine with certainty factors, task triggers and blocks, condition test,
// formula lines and the run-time error report. Headless: every window it
// needs is reached through Laufumgebung, every desktop service through the
// platform layer, so the same run drives the Qt windows and the tests.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/umgebung.h"
#include "store/grosse_seiten.h"
#include "store/text.h"

namespace orvek {

// Caption of the plain message dialog: the application's title.
inline constexpr const char* Anwendungstitel = "Orvek";

// Short names kept from the system's vocabulary, where they are declared:
//   Propruef  the structure check of the loaded lines before a run
//   FH        the line splitter: name, weight, operator and value fields
//   FHR       the operand fetch: a number or a numeric variable's value
//   S82_83    one line record, at most 83 characters (store/text.h)
// Each group of members says which file holds it.
class TForm5 {
 public:
  // Task slots: the index of the task line to run, -1 for none.
  enum Slot : int {
    Slot_H = 0,         // formula lines (M)
    Slot_Alt_Lesen = 1,  // retired "<" task
    Slot_Alt_Schreiben = 2,  // retired ">" task
    Slot_N = 3,         // screens (T, G)
    Slot_C = 4,         // print collection (T, G)
    Slot_X = 5,         // return (Y)
    Slot_B = 6,         // headed blocks
    Slot_Schreiben = 7,  // "»": write another knowledge base (W)
    Slot_Lesen = 8,     // "«": read another knowledge base (W)
    Slot_V = 9,         // variable commands (J)
    Slot_frei = 10,
  };
  static constexpr int Zielstapel_Groesse = 1000;

  explicit TForm5(Laufumgebung& umgebung);

  // The whole run: structure check, then the rule engine with its final
  // phase. Returns at the end of the run; the window then closes. A second
  // call does nothing.
  void Starte();
  // The run window's abort button: the question follows at the next Ausst.
  void Abbruch_druecken() { Vorgang_Abbrechen = true; }
  bool Abbruch_angefordert() const { return Vorgang_Abbrechen; }
  void Abbruch_zuruecksetzen() { Vorgang_Abbrechen = false; }

  Laufumgebung& Umgebung() { return umgebung_; }

  // Run start, message pump, breakpoint, cursor, random numbers and the
  // error report: tform5.cpp.
  // Run-time error report. Fehlerpos is the 0-based line (negative: none).
  void FHR_Fehler(int Fehlercode, int Fehlerpos, bool Abbruchfenster_Aus);
  // True once the error report has been made: the run ended in it.
  bool Fehler_gemeldet() const { return fehler_gemeldet_; }
  // The one message left of the retired database tasks.
  void Fehlermeldung_alte_Datenbank();

  // One message of the pump and the abort question.
  void Ausst();
  // Breakpoint test for the 0-based line Akt_Pos.
  void Haltepunkt(int Akt_Pos);
  // 1 arrow, 2 hourglass.
  void Abbruchfenster(int Uebergeben);

  // Structure check (strukturpruefung.cpp); Pruef_Fehler "1" on failure.
  void Propruef();
  // Condition test and line splitter: bedingung.cpp.
  // Condition test on Suchname / Operatorzeichen / Suchwert.
  void Suchen(bool Pruefe_Regel, int Position);
  // Splits Text into Wertfeld, Zahlenfeld / Gewicht, Operatorzeichen; the
  // name stays in Text.
  void FH();
  // Task slots, blocks and the X return: aufgabenslots.cpp.
  // Fills the task slots from the trigger entries matching entry Speicherpos.
  void Aufgaben(int Speicherpos);
  // Runs the headed blocks of the B task in slot 6.
  void Alle_Funktionen();
  // X task: cuts the variable stack back to the target in the Y line.
  void Prog_Rueck();

  // Operand fetch and formula lines: formelzeile.cpp.
  // Operand fetch: Operandentext -> Operandenwert, Fehler_Code. True when a
  // number was read; false after error 3 (reported) or a failed conversion
  // (Fehler_Code <> 0, not reported).
  bool FHR(int Pos_WB);
  // H task: the M lines after slot 0.
  void Formelaufruf(int Uns_Wiss_Regel);
  // One formula line.
  void Formel(int Pos_WB, int Uns_Wiss_Regel, const S82_83& Text);

  std::array<int, 11> Aufgabenfeld;
  // The line being worked on.
  S82_83 Text;

  // Goal stack (regelwerk.cpp; element 1 the goal, element Zieltiefe the current goal).
  int Zieltiefe() const { return zieltiefe_; }
  const std::string& Zielstapel(int i) const { return zielstapel_[static_cast<size_t>(i)]; }

  // The random source of ZUFA, seeded once when the window is made.
  double Zufallszahl();

  // File copy of the variable commands (variablen_dateien.cpp).
  // Copies the file FileName to DestName (names as a knowledge base gives
  // them, relative to its folder); True when the copy is complete.
  bool CopyFile(const std::string& FileName, const std::string& DestName);
  // The files the open and save dialogs chose last in this run (native);
  // each dialog opens with its own.
  std::string Dialogdatei_Oeffnen, Dialogdatei_Speichern;

 private:
  // Rule engine parts: regelwerk.cpp.
  void Regelwerk();
  bool Einrichten();
  enum class Ausgang { weiter, neuer_durchgang, ende };
  Ausgang Regel_pruefen(int k, bool& pass_endet);
  void Regelkoepfe_aufbauen();
  Ausgang Bedingungen(int r);
  Ausgang Feuern();
  bool Blockschleife();
  void Schlussphase();
  void Aufgaben_fuer(std::string_view eintrag);
  void Ergebnisbildschirm(int art);
  bool Speichern(std::string_view name, std::string_view wert, std::string_view sicherheit,
                 std::string_view art, int zeile);
  void Slots_leeren();

  // A task kind a concluded value can trigger: its letter on a task line,
  // its slot, and its runner, given the line in the slot. The breakpoint of
  // that line comes after the runner, for X before it, for B and the retired
  // kinds not at all.
  enum class Halt { danach, davor, keiner };
  struct Aufgabenart {
    char buchstabe;
    Slot slot;
    Halt halt;
    void (*ausfuehren)(TForm5& lauf, int zeile);
  };
  // Every task kind, in the order a fired rule runs them.
  static const Aufgabenart Aufgabenarten[10];
  // The slot of a task letter, -1 for a letter that is no task.
  static int Slot_von(char buchstabe);

  Laufumgebung& umgebung_;
  // The task lines and the fact lines in order, noted by the structure
  // check's pass for the set-up, so that the set-up reads no other line.
  std::vector<int> aufgabenzeilen_, faktenzeilen_;
  bool Vorgang_Abbrechen = false;
  bool Sitzung_im_Gange = false;
  bool Klausel_gesp = false;
  int Pos_Regel = 0;
  std::vector<std::string> zielstapel_;
  // Lines by their name (columns 3-32), each with a number, sorted by name
  // and, for one name, in the order they were added.
  class Namensliste {
    struct Stelle {
      std::array<char, 30> name;
      int nummer;
    };

   public:
    // The numbers of a stretch of the list, in order; valid until the list
    // changes.
    class Nummern {
     public:
      struct Zeiger {
        const Stelle* s;
        int operator*() const { return s->nummer; }
        Zeiger& operator++() {
          ++s;
          return *this;
        }
        bool operator!=(const Zeiger& o) const { return s != o.s; }
      };
      Nummern(const Stelle* von, const Stelle* bis) : von_(von), bis_(bis) {}
      Zeiger begin() const { return {von_}; }
      Zeiger end() const { return {bis_}; }

     private:
      const Stelle *von_, *bis_;
    };
    void leeren() {
      stellen_.clear();
      gruppen_.clear();
    }
    void hinzufuegen(std::string_view zeile, int nummer);
    // Sorts the lines added and finds each name's stretch for zu().
    void sortieren();
    // The numbers of the lines named `name` (30 columns; any other width
    // names none), in order.
    Nummern zu(std::string_view name) const;
    // Brings the slot where zu() will look for the 30 columns at `name`
    // toward the cache; changes nothing.
    void vormerken(const char* name) const;

   private:
    static bool vor(const Stelle& a, const Stelle& b);
    std::vector<Stelle> stellen_;
    // Each name's stretch von..bis - 1 of stellen_, by the name's hash
    // (open addressing; bis 0 marks a free slot).
    struct Gruppe {
      uint32_t streuung;
      int32_t von, bis;
    };
    std::vector<Gruppe, Grosse_Seiten<Gruppe>> gruppen_;
  };
  // The rules by name: their places k in Regelindex.
  Namensliste regelkoepfe_;
  // The trigger entries by name: their array indices; built for the trigger
  // area between the two bounds.
  void Ausloeser_aufbauen();
  Namensliste ausloeser_;
  int ausloeser_von_ = -1, ausloeser_bis_ = -1;
  int zieltiefe_ = 1;
  bool operand_fehlt_ = false;  // the last fetch reported error 3
  bool fehler_gemeldet_ = false;
  std::mt19937_64 zufall_;
};

}  // namespace orvek
