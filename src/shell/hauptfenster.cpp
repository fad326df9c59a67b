/*
 * Runs the main window's commands without any widget code: each click handler checks whether a
 * knowledge base is open and which module runs, works on the shared Programmdatei, Dateiname and
 * Fehler_Code globals, and reports back through the Hauptansicht interface. Zustand_setzen changes
 * offen_ together with the enabled commands; only CanClose clears offen_ without it. A run loads
 * the knowledge base, closes the file, shows the run window and then reopens whatever Folgedatei
 * holds, repeating while the run sets Neustart. In the user module Anzeigen chains open, start,
 * close and exit in one call.
 */
#include "shell/hauptfenster.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "shell/titel.h"
#include "store/druckpuffer.h"
#include "store/globale.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

namespace orvek {

using namespace plattform;

namespace {

constexpr const char* Filter_WBP = "WBP -  Wissensbasen ORVEK|*.wbp";
constexpr const char* Filter_WBB = "WBB -  Wissensbasen ORVEK|*.wbb";

// A warning box, titled "Fehlermeldung" unless another title is given.
void Fehlermeldung(const std::string& text, const std::string& titel = "Fehlermeldung") {
  dialoge().Meldung(text, titel, Warnbox);
}

// Called after each run and after a failed load, so the print buffer's memory is not kept between
// runs.
void Druckpuffer_freigeben() {
  Druckpuffer.clear();
  Druckpuffer.shrink_to_fit();
  Druckzeilen = -1;
}

}  // namespace

// With modulart 1 and nothing open, Neu, Oeffnen, Beenden, Info and Hilfe are enabled; once a file
// is open, Schliesen, Compilieren, Bearbeiten, Starten, Info and Hilfe are. Any other modulart
// never enables Neu, Compilieren or Bearbeiten. Beenden is off while a file is open.
Befehlszustand Befehlszustand_fuer(int modulart, bool offen) {
  const bool pro = modulart == 1;
  Befehlszustand z{};
  z.Neu = !offen && pro;
  z.Oeffnen = !offen;
  z.Schliesen = offen;
  z.Compilieren = offen && pro;
  z.Beenden = !offen;
  z.Info = true;
  z.Bearbeiten = offen && pro;
  z.Starten = offen;
  z.Hilfe = true;
  return z;
}

Hauptfenster::Hauptfenster(Hauptansicht& ansicht, std::string programmpfad)
    : ansicht_(ansicht), programmpfad_(std::move(programmpfad)) {
  // The application title is the program's file name without its last extension: "orvek.exe" gives
  // "orvek". A dot at position 0 is kept, so a name like ".orvek" is not emptied.
  std::string name = plattform::Name_von(programmpfad_);
  if (size_t punkt = name.find_last_of('.'); punkt != std::string::npos && punkt > 0)
    name.erase(punkt);
  anwendungstitel_ = plattform::Pfad_zu_text(name);
}

// Every open, close and load passes through here, so offen_ and the view's enabled commands change
// together.
void Hauptfenster::Zustand_setzen(bool offen) {
  offen_ = offen;
  ansicht_.Befehle_setzen(Befehlszustand_fuer(Modulart, offen));
}

// An empty name is passed for the closed state.
void Hauptfenster::Titel_aktualisieren(const std::string& name) {
  ansicht_.Titel_setzen(Titel_text(name));
}

// A plain message with an OK button under the program's title.
void Hauptfenster::Nachricht(const std::string& text) {
  dialoge().Meldung(text, anwendungstitel_, MB_OK);
}

void Hauptfenster::Nachricht_mit_Signal(const std::string& text) {
  Signalton();
  Nachricht(text);
}

// Dateiname is open: the commands for an open file, its name in the title.
void Hauptfenster::Geoeffnet() {
  Zustand_setzen(true);
  Titel_aktualisieren(plattform::Pfad_zu_text(plattform::Name_von(Dateiname)));
}

// Read-only in the user module (0), read-write otherwise. The code stays in the global Fehler_Code
// for later checks, and only 0 counts as success.
bool Hauptfenster::Datei_oeffnen(const std::string& pfad) {
  Fehler_Code = Programmdatei.oeffnen(
      pfad, Modulart == 0 ? Satzdatei::Modus::Lesen : Satzdatei::Modus::Lesen_Schreiben);
  return Fehler_Code == 0;
}

// Sets Max_Zeilen, which Laden_fuer_Lauf quotes in its too-large message, and starts in the closed
// state with an empty caption.
void Hauptfenster::Laden() {
  Max_Zeilen = Zeilenlimit;
  Zustand_setzen(false);
  Titel_aktualisieren("");
}

void Hauptfenster::Anzeigen() {
  // In the user module, an empty Startdatei skips opening and closes the window at once.
  // StartenClick runs only if opening succeeded, while SchliesenClick and BeendenClick run either
  // way. In the programming module it only marks that the next open dialog starts in the program's
  // folder.
  if (Modulart == 0) {
    if (!Startdatei.empty()) {
      OeffnenClick();
      if (offen_) StartenClick();
      SchliesenClick();
    }
    BeendenClick();
  } else {
    erstes_oeffnen_ = true;
  }
}

void Hauptfenster::OeffnenClick() {
  if (offen_) return;
  Dateiname.clear();
  // The program's folder is used only for the first open after Anzeigen; later dialogs start where
  // the last chosen file lay.
  if (erstes_oeffnen_) {
    dialogordner_ = Programmordner(programmpfad_);
    erstes_oeffnen_ = false;
  }
  if (Modulart == 0) {
    Dateiname = Startdatei;
  } else {
    Dateiauswahl auswahl;
    auswahl.titel =
        "\xD6"
        "ffnen";
    auswahl.filter = Filter_WBP;
    auswahl.ordner = dialogordner_;
    Dateiname = dateidialoge().Oeffnen(auswahl);
  }
  // A cancelled dialog or an empty Startdatei leaves the file closed and Dateiname empty.
  if (Dateiname.empty()) return;
  // The folder is remembered even if the extension check below rejects the file.
  dialogordner_ = plattform::Ordner_von(Dateiname);
  // The programming module accepts only Ist_WBP names, the user module only Ist_WBB names.
  if (!(Modulart == 1 ? Ist_WBP(Dateiname) : Ist_WBB(Dateiname))) {
    Nachricht_mit_Signal("Falsche Programmextention !");
    return;
  }
  if (!Datei_oeffnen(Dateiname)) {
    Nachricht_mit_Signal("Name der Wissensbasis unkorrekt !");
    return;
  }
  Geoeffnet();
}

void Hauptfenster::NeuClick() {
  // Works only in the programming module and only with nothing open.
  if (offen_ || Modulart != 1) return;
  Dateiauswahl auswahl;
  auswahl.titel = "Neu";
  auswahl.filter = Filter_WBP;
  auswahl.ordner = neuordner_.empty() ? Programmordner(programmpfad_) : neuordner_;
  const std::string name = dateidialoge().Speichern(auswahl);
  if (name.empty()) return;
  // Remembered before the extension check, so even a rejected name moves the next Neu dialog to
  // its folder.
  neuordner_ = plattform::Ordner_von(name);
  Dateiname = name;
  if (!Ist_WBP(Dateiname)) {
    Nachricht_mit_Signal("Falsche Programmextention !");
    return;
  }
  // Any entry takes the name, a folder or a link that leads nowhere too.
  std::error_code fehler;
  if (std::filesystem::exists(std::filesystem::symlink_status(Dateiname, fehler))) {
    Nachricht_mit_Signal("Name schon vergeben !");
    return;
  }
  // Created exclusively: whatever took the name since it was looked at is
  // neither followed nor emptied.
  Fehler_Code = Programmdatei.anlegen(Dateiname);
  if (Fehler_Code == EA_DATEI_VORHANDEN) {
    Nachricht_mit_Signal("Name schon vergeben !");
    return;
  }
  // A new knowledge base gets one record at index 0, Auffuellen("K", 82), which sichern then
  // flushes. Each step runs only while Fehler_Code is still 0, so the first failure is the one
  // reported.
  if (Fehler_Code == 0) Fehler_Code = Programmdatei.schreiben(0, Auffuellen("K", 82));
  if (Fehler_Code == 0) Fehler_Code = Programmdatei.sichern();
  if (Fehler_Code != 0) {
    // Nothing half-made stays behind.
    if (Programmdatei.offen()) {
      Programmdatei.schliessen();
      // A failed removal is only recorded in fehler and is not reported.
      std::filesystem::remove(Dateiname, fehler);
    }
    Nachricht_mit_Signal("Wissensbasis konnte nicht angelegt werden !");
    return;
  }
  Geoeffnet();
}

void Hauptfenster::SchliesenClick() {
  // Also called when an open failed (from Anzeigen); it resets the editor position and clears the
  // caption as well.
  Editorposition = 0;
  // A breakpoint belongs to the file it was set in.
  Haltezeile = 0;
  Zustand_setzen(false);
  Programmdatei.schliessen();
  Titel_aktualisieren("");
}

// Wissensbasis_zu_gross is caught first so it gets its own message with the Max_Zeilen limit.
// Either failure frees what was loaded so far and returns false, with the file still open.
bool Hauptfenster::Laden_fuer_Lauf() {
  try {
    Wissensbasis_laden();
    return true;
  } catch (const Wissensbasis_zu_gross&) {
    Wissensbasis_freigeben();
    Signalton();
    Fehlermeldung("Die Wissensbasis hat mehr als " + std::to_string(Max_Zeilen) +
                      " Zeilen und kann nicht gestartet werden !",
                  "Wissensbasis zu gro\xDF");
  } catch (const std::exception&) {
    Wissensbasis_freigeben();
    Signalton();
    Fehlermeldung("Die Wissensbasis konnte nicht gelesen werden !");
  }
  return false;
}

void Hauptfenster::StartenClick() {
  if (!offen_) return;
  do {
    // Slots 1 to Anzahl_Speicherungen are reset before every run, including each restart; slot 0
    // is not touched.
    for (int i = 1; i <= Anzahl_Speicherungen; ++i)
      Letzte_Speicherungen[i] = Auffuellen("Leer", 82);
    Neustart = false;
    Druckpuffer_loeschen();
    if (!Laden_fuer_Lauf()) {
      Druckpuffer_freigeben();
      return;  // the file stays open, nothing ran
    }
    plattform::Folgedatei_setzen(Dateiname);
    // The file is closed for the whole run and reopened afterwards from Folgedatei.
    Programmdatei.schliessen();

    // Hidden only in the programming module. Because the catch below absorbs std::exception from
    // the run, the window is shown again even after an internal error.
    if (Modulart == 1) ansicht_.Verbergen();
    try {
      ansicht_.Lauf_zeigen();
    } catch (const std::exception& e) {
      // An internal error cancels any restart the run asked for.
      Neustart = false;
      Fehlermeldung(std::string("Die Bearbeitung wurde wegen eines internen Fehlers "
                                "abgebrochen !\r\n") +
                    e.what());
    }
    if (Modulart == 1) ansicht_.Zeigen();

    Wissensbasis_freigeben();
    Dateiname = Folgedatei;
    const bool wieder_offen = Datei_oeffnen(Dateiname);
    // The print buffer is freed whether or not the reopen succeeded.
    Druckpuffer_freigeben();
    if (!wieder_offen) {
      // The run may have removed or renamed its own file.
      Nachricht_mit_Signal("Name der Wissensbasis unkorrekt !");
      SchliesenClick();
      return;
    }
  } while (Neustart);
}

void Hauptfenster::BearbeitenClick() {
  if (!offen_ || Modulart != 1) return;
  do {
    // Reset before each editor session, so only a new request from the editor starts another run.
    Startanforderung = false;
    ansicht_.Editor_zeigen();
    if (Startanforderung) StartenClick();
    // A file that could not be reopened after the run ends the loop.
  } while (Startanforderung && offen_);
}

void Hauptfenster::HilfeClick() {
  if (Modulart != 1) {
    Nachricht("Innerhalb des Benutzermodules kann der\r\nHilfemodus nicht aktiviert werden !");
    return;
  }
  // Programmordner ends with a "/", so the name can simply be appended.
  const std::string pfad = Programmordner(programmpfad_) + "liesmich.pdf";
  // Both a missing file and a desktop that cannot open it give the same error.
  if (!Datei_vorhanden(pfad) || !desktop().Dokument_oeffnen(pfad))
    Fehlermeldung("Hilfedatei konnte nicht aufgerufen werden !");
}

void Hauptfenster::InfoClick() { ansicht_.Info_zeigen(); }

void Hauptfenster::BeendenClick() { ansicht_.Schliessen(); }

bool Hauptfenster::CanClose() {
  // Asks only when a file is open; answering No keeps everything as it is. On Yes it closes
  // directly instead of through SchliesenClick, so the commands, caption and Editorposition are
  // left as they are.
  if (offen_) {
    if (dialoge().Meldung("Wissensbasis schlie\xDF"
                          "en ?",
                          "Best\xE4tigung", MB_YESNO | MB_ICONQUESTION) != ID_YES)
      return false;
    Programmdatei.schliessen();
    offen_ = false;
    Haltezeile = 0;
  }
  return true;
}

}  // namespace orvek
