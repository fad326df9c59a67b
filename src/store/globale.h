#pragma once
// The shared run state: every global that crosses a window or subsystem
// boundary lives here, under its own name. Globale_zuruecksetzen() restores
// the program-start values (for tests and between runs where stated).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/satzdatei.h"
#include "store/satzfeld.h"
#include "store/text.h"

namespace orvek {

// Constants.
inline constexpr const char* Versionstext = "16.00";
inline constexpr int Zeilenlimit = 500001;
inline constexpr int Bildschirmzeilen = 25;
inline constexpr int Anzahl_Speicherungen = 20;
inline constexpr int Max_Formelteile = 500;
inline constexpr int Druckpuffer_Anfangsgroesse = 10000;

// Module kind: 0 user module, 1 programming module. Fixed per executable by
// its main(); settable in tests.
extern int Modulart;
// The folder of the program's executable (native, with its final "/"). Set
// by main() like Modulart and, like it, left alone by the reset.
extern std::string Quellpfad;

// Run control and flags.
extern uint16_t Taste;
extern int Fehler_Code;
extern int Max_Zeilen;  // starts as Zeilenlimit
extern int Haltezeile;
extern int Editorposition;
extern Satzdatei Programmdatei;
// The running knowledge base's file, always absolute: relative names in the
// run resolve against its folder. Set it through plattform::Folgedatei_setzen.
extern std::string Folgedatei;
extern std::string Zielname;          // string[83]
extern std::string Loesungseintrag;   // string[83]
extern int Bildschirmart;
extern std::array<std::string, Bildschirmzeilen + 1> Bildschirmpuffer;
extern int Grafikzeile;
extern double Operandenwert;
extern bool Neustart;
extern std::vector<std::string> Druckpuffer;
extern int Druckzeilen;  // last used index of Druckpuffer, -1 when empty

// Knowledge-base array.
extern Satzfeld Wissensbasis_Feld;
extern int Feldgroesse;
extern int Letzter_Eintrag;
extern int Letzte_Programmzeile;
extern int Variablen_Basis;
extern std::vector<int> Regelindex;
extern int Regelanzahl;
// Not run state: true makes the run use the plain scans that its indexes
// stand in for (rule heads, goal values), which tests compare them with.
extern bool Ohne_Indizes;
extern std::array<std::string, Anzahl_Speicherungen + 1> Letzte_Speicherungen;  // 1..20

// Lookup results of the variable store.
extern int Fundstelle;
extern std::string Variablenwert;
extern double Zahlenwert;
extern int Variablensicherheit;
extern int Variablenart;
extern int Feldindex;

// Interpreter scratch.
extern std::string Pruef_Fehler, Pruefposition, Such_Ergebnis, Regel_gescheitert,
    Befehlsbuchstabe, Bedingungsbuchstabe, Erwarteter_Buchstabe;  // string[1]
extern std::string Wertfeld, Aktuelles_Ziel;                       // string[83]
extern std::string Operandentext, Suchname, Suchwert, Regelname, Regelwert;
extern std::string Zahlenfeld;                                     // string[2]
extern int Regel_Sicherheit, Gewicht, Treffersicherheit, Gruppenbeitrag, Zielwert_gezeigt;
extern double Erster_Operand, Zweiter_Operand, Formelergebnis;
extern std::string Operatorzeichen, Regeloperator;                 // string[1]

// Shell and authoring tools.
extern std::string Dateiname, WBB_Dateiname, Startdatei, Ablage_2, Ablage_3;
extern Satzdatei Uebertragungsdatei;
extern int Block_Von, Block_Bis, Kopie_Von, Kopie_Bis, Datenbasisposition;
extern bool Abbruch_gedrueckt, Startanforderung;

// Line checker.
extern std::string Pruefzeile;  // string[83]

// Restores every variable above to its program-start value; closes the
// shared files and releases the arrays. Modulart is left as it is.
void Globale_zuruecksetzen();

}  // namespace orvek
