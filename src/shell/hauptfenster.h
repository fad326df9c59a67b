#pragma once
// The main window's logic: command state, caption, and the commands new,
// open, close, edit, start, help, About and exit. The window itself (Qt) is a thin
// view implementing Hauptansicht.
#include <string>

#include "store/satzdatei.h"

namespace orvek {

// Which commands (menu item with its button) are enabled.
struct Befehlszustand {
  bool Neu, Oeffnen, Schliesen, Compilieren, Beenden, Info, Bearbeiten, Starten, Hilfe;
  bool operator==(const Befehlszustand&) const = default;
};
Befehlszustand Befehlszustand_fuer(int modulart, bool offen);

// The program's folder with its trailing "/".
std::string Programmordner(const std::string& programmpfad);
// The run file beside the program: its path with the extension replaced by
// ".WBB", or ".WBB" appended when it has none.
std::string Laufdatei_neben(const std::string& programmpfad);
// The user module's choice of the run file: the run file beside the program
// when it exists, else the open dialog; "" when cancelled.
std::string Startdatei_waehlen(const std::string& programmpfad);
// The run file that compiling the source `dateiname` makes: its name without
// the last four characters, followed by ".WBB"; an entry of the folder whose
// name differs from that only in case is taken instead.
std::string WBB_Name_fuer(const std::string& dateiname);
// The file of the editor's transfer: the chosen name with its extension
// replaced by ".WBP" (appended when it has none); an entry of the folder
// whose name differs from that only in case is taken instead.
std::string WBP_Name_fuer(const std::string& gewaehlt);

class Hauptansicht {
 public:
  virtual ~Hauptansicht() = default;
  virtual void Befehle_setzen(const Befehlszustand& zustand) = 0;
  virtual void Titel_setzen(const std::string& titel) = 0;  // CP1252
  // Around a run in the programming module.
  virtual void Verbergen() = 0;
  virtual void Zeigen() = 0;
  // Shows the run window modally; returns when the run has ended.
  virtual void Lauf_zeigen() = 0;
  virtual void Info_zeigen() = 0;
  // Shows the line editor modally over the open file; returns when it closes.
  virtual void Editor_zeigen() {}
  // The progress window of the compile command: shown while the command
  // works (only its "Abbruch" button is reachable meanwhile), then closed.
  virtual void Fortschritt_zeigen() {}
  virtual void Fortschritt_schliessen() {}
  // Closes the main window; its close handler (CanClose) decides.
  virtual void Schliessen() = 0;
};

class Hauptfenster {
 public:
  // `programmpfad` is the native path of the running program.
  Hauptfenster(Hauptansicht& ansicht, std::string programmpfad);

  // While the window is built: closed state, line capacity, empty caption.
  void Laden();
  // Each time the window becomes visible; in the user module: open, run
  // and close Startdatei, then end.
  void Anzeigen();

  void NeuClick();
  void OeffnenClick();
  void SchliesenClick();
  void StartenClick();
  // The editor, and a run whenever it asks for one, then the editor again.
  void BearbeitenClick();
  // Compiles the open source into its run file (WBB_Dateiname).
  void CompilierenClick();
  void HilfeClick();
  void InfoClick();
  void BeendenClick();
  // The close handler: true lets the window close.
  bool CanClose();

  bool Wissensbasis_offen() const { return offen_; }
  const std::string& Programmpfad() const { return programmpfad_; }

 private:
  void Zustand_setzen(bool offen);
  void Titel_aktualisieren(const std::string& name);
  void Nachricht(const std::string& text);
  // The beep, then the message.
  void Nachricht_mit_Signal(const std::string& text);
  void Geoeffnet();
  bool Datei_oeffnen(const std::string& pfad);
  bool Laden_fuer_Lauf();

  Hauptansicht& ansicht_;
  std::string programmpfad_;
  std::string anwendungstitel_;
  bool offen_ = false;
  bool erstes_oeffnen_ = false;
  std::string dialogordner_;
  // Where the Neu dialog starts: the program's folder, then the folder of
  // the last knowledge base it named; never the process's current folder.
  std::string neuordner_;
};

}  // namespace orvek
