#pragma once
// Variable commands (J lines): the line being run and the helpers that every
// operation shares. The loop lives in variablenbefehl.cpp; each group of
// operations lives in its own file and is reached from the loop's dispatch.
//
// Layout of a J line: operand A in columns 3-32, the operation in column
// 39, operand B in columns 41-70 (a name, a literal text, or a number or
// bracket name in columns 41-58).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "store/text.h"

namespace orvek {

class TForm5;

// Names of the system variables the operations read and write, blank-filled
// to 30 columns.
inline constexpr std::string_view Leerzeichen_Name = "[+LEERZEICHEN    ]            ";
inline constexpr std::string_view Systemvariable_1 = "[+SYSTEM_VAR_0001]            ";
inline constexpr std::string_view Systemvariable_2 = "[+SYSTEM_VAR_0002]            ";
inline constexpr std::string_view Aehnlich_Name = "[+AEHNLICH       ]            ";
inline constexpr std::string_view Anzahl_Ziele_Name = "[+ANZ_ZIELE      ]            ";
inline constexpr std::string_view Konvertierfehler_Name = "+ORVEK_KONVERTIERFEHLER       ";

// Bounds of a number that a variable may hold (exclusive).
inline constexpr double Zahl_Untergrenze = -99999999999.9991;
inline constexpr double Zahl_Obergrenze = 999999999999.9991;

// One J line while it runs.
class J_Zeile {
 public:
  J_Zeile(TForm5& lauf, int n, std::string zeile) : Lauf(lauf), n(n), L(std::move(zeile)) {}

  TForm5& Lauf;
  const int n;          // 0-based index of the line in Wissensbasis_Feld
  const std::string L;  // the line itself

  // The operand check flag: cleared when a required operand names a missing
  // variable; the loop then reports error 17 for the line.
  bool Operanden_ok = true;
  // Set when the task must end at this line (a full variable stack, an
  // operation this build cannot run); the loop stops without error 17.
  bool Ende = false;

  char Operation() const { return Spalte(L, 39); }
  // Operand A (columns 3-32) and B (columns 41-70), 30 columns each.
  std::string A() const { return Spalten(L, 3, 32); }
  std::string B() const { return Spalten(L, 41, 70); }
  // A numeric operand begins with "[".
  bool A_numerisch() const { return Spalte(L, 3) == '['; }
  bool B_numerisch() const { return Spalte(L, 41) == '['; }

  // Looks the variable up (Variable_suchen); a missing required operand
  // clears the operand check flag. The lookup results are in the store's
  // globals afterwards.
  bool Pflicht(std::string_view name);
  // Looks the variable up without touching the flag.
  static bool Suchen(std::string_view name);

  // Stores name := wert. A full variable stack is error 24 at this line and
  // ends the task: false then, and Ende is set.
  bool Speichern(std::string_view name, std::string_view wert, std::string_view sicherheit = "99",
                 std::string_view art = "02");
  // Stores the number form of x.
  bool Zahl_speichern(std::string_view name, double x);
  // Reports error 24 for this line and ends the task (no room for a result).
  void Stapel_voll();

  // Reads B's columns 41-58 (a number or a bracket name) through the
  // operand fetch into x. False, with x untouched, when nothing was read:
  // a missing bracket variable is reported there as error 3.
  bool B_als_Zahl(double& x);

  // Stops the run at this line for an operation this build cannot run.
  void Nicht_verfuegbar(std::string_view operation);
};

// The number form of x blank-filled to 30 columns.
std::string Zahlenwert_text(double x);
// The rounded numeric value of a variable, at least 0; a missing variable
// or one that holds no number counts as 0.
int64_t Zaehler_lesen(std::string_view name);

// ---- Groups of operations, one file each. ----
// ". > < Ü P C" (variablen_zuweisung.cpp)
void Zuweisung_ausfuehren(J_Zeile& z);
// "+ - K G L S A B" (variablen_text.cpp)
void Textoperation_ausfuehren(J_Zeile& z);
// "= D Z" (variablen_umwandlung.cpp)
void Umwandlung_ausfuehren(J_Zeile& z);
// "Q E N" (variablen_ziele.cpp)
void Zieloperation_ausfuehren(J_Zeile& z);
// "V J O U Ö / 1 2 W F X H I" (variablen_dateien.cpp)
void Dateioperation_ausfuehren(J_Zeile& z);
// "M » « R" and the blank operation (variablen_dialoge.cpp)
void Dialogoperation_ausfuehren(J_Zeile& z);
// "Ä" (variablen_datenbank.cpp)
void Datenbankoperation_ausfuehren(J_Zeile& z);

}  // namespace orvek
