#pragma once
// Fixtures for the screen tests: a small knowledge-base array with a variable
// stack, variables set through the store, and a text screen in the buffer.
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "gemeinsam/wissensbasisdatei.h"
#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"

namespace orvek::test {

// An array holding the given program lines; the variable stack starts above.
inline void Array_anlegen(const std::vector<std::string>& zeilen = {"K leer"}) {
  Globale_zuruecksetzen();
  Max_Zeilen = 1000;
  Feldgroesse = 2 * Max_Zeilen + 1;
  Wissensbasis_Feld.anlegen(Feldgroesse);
  for (size_t i = 0; i < zeilen.size(); ++i) Wissensbasis_Feld.setzen(i, zeilen[i]);
  Letzter_Eintrag = static_cast<int>(zeilen.size()) - 1;
  Letzte_Programmzeile = Letzter_Eintrag;
  Variablen_Basis = Letzter_Eintrag;
}

// Stores a value as a screen answer would (certainty 99, kind 02).
inline void Setzen(const std::string& name, const std::string& wert) {
  Variable_speichern(Auffuellen(Grossschreibung(name), 30), wert, "99", "02");
}

inline std::string Wert(const std::string& name) {
  return Variable_suchen(name) ? Rechts_kuerzen(Variablenwert) : std::string("<fehlt>");
}

// A text screen: caption and lines 1.. as given, each filled to 80 columns.
inline void Schirm(const std::string& titel, std::initializer_list<std::string> zeilen) {
  Bildschirmart = 1;
  Bildschirmpuffer[0] = Auffuellen(titel, 80);
  int i = 1;
  for (const auto& z : zeilen) Bildschirmpuffer[i++] = Auffuellen(z, 80);
  for (; i <= Bildschirmzeilen; ++i) Bildschirmpuffer[i] = std::string(80, ' ');
}

// A program of a comment, then the source lines in run form (a screen's G
// lines from index 1 on), Folgedatei in `ordner`; an empty text screen whose
// G lines start at index 1.
inline void Grafikprogramm(const std::filesystem::path& ordner,
                           const std::vector<std::string>& quelle) {
  std::vector<std::string> zeilen{"K Bilder"};
  for (const auto& q : quelle) zeilen.push_back(Laufform(q));
  Array_anlegen(zeilen);
  Folgedatei = (ordner / "KB.WBP").string();
  Schirm("Bilder", {});
  Grafikzeile = 1;
}

// Names of the stack entries written after `ab` (index), in stack order.
inline std::vector<std::string> Namen_ab(int ab) {
  std::vector<std::string> r;
  for (int i = ab + 1; i <= Letzter_Eintrag; ++i)
    r.push_back(Rechts_kuerzen(Spalten(Wissensbasis_Feld[i], 1, 30)));
  return r;
}

}  // namespace orvek::test
