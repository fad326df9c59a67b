#pragma once
// The trace window's logic ("Datenbasis"): 17 lines of either the last 20
// stores of the run or the whole variable stack, navigation, three watched
// variables and the breakpoint button. The Qt window (TForm7) is a thin view
// over it. It reads the store and changes nothing in it but Haltezeile and
// Datenbasisposition (the entry in the middle line).
#include <array>
#include <string>
#include <string_view>

namespace orvek {

inline constexpr int Datenbasis_Zeilen = 17;
inline constexpr int Datenbasis_Mitte = 9;

// Key codes of the navigation keys.
inline constexpr int Taste_Bild_hoch = 33;
inline constexpr int Taste_Bild_runter = 34;
inline constexpr int Taste_Pfeil_hoch = 38;
inline constexpr int Taste_Pfeil_runter = 40;

// The display form of an entry: line breaks and tabs as "#", then
// "  " + name + " (" + certainty + ") . " + value (70 characters).
std::string Umwandeln(std::string_view Text);

// The scale (1/10000 times X) at which an A x B box last fits a C x D area,
// tried in steps of 1/1000 from 1/10 to 10 times.
int Skalierungsfaktor(int A, int B, int C, int D, double X);
// The scale (1/10000) of the window, designed as 600 x 480, for the main
// window's client area.
int Datenbasis_Massstab(int client_breite, int client_hoehe);

class Datenbasis {
 public:
  // The window's creation: the watched variables are looked up (the lookup
  // results of the paused run are kept), the breakpoint button set, and the
  // complete view set up.
  Datenbasis();
  // Each showing: the view of the last stores, at the newest.
  void Anzeigen();

  // "Umschalten": the other view, at its newest entry.
  void Umschalten();
  // Navigation: a key code (33, 34, 38, 40; others do nothing), a wheel
  // delta (one notch of 120 moves one line; others do nothing), a click on
  // line 1..17 (moves it into the middle), the scroll bar's position.
  void Taste(int code);
  void Rad(int delta);
  void Zeile_geklickt(int zeile);
  void Rollbalken(int position);
  // "Haltepunkt löschen": Haltezeile := 0, the button is disabled.
  void Haltepunkt_loeschen();

  // 1 the last stores, 2 the complete variable stack.
  int Ansichtsmodus = 2;
  // The range shown: indices Anzeige_Anfang .. Anzeige_Ende - 1.
  int Anzeige_Anfang = 0, Anzeige_Ende = 0;

  // What the window shows (CP1252; index 0 unused).
  std::string Titel;
  std::array<std::string, Datenbasis_Zeilen + 1> Zeilen{};
  bool Mitte_belegt = false;  // the middle line shows an entry
  int Rollbalken_min = 1, Rollbalken_max = 1, Rollbalken_position = 1;
  std::array<std::string, 4> Name{}, Wert{};  // watched variables 1..3
  bool Haltepunkt_aktiv = false;

 private:
  void Bereich_setzen();
  void Programmzeilen_aktualisieren();
  void Editorposition_aktualisieren(int Sprungbefehl);
  void Beobachtete_Variablen_einfuegen();
  std::string Eintrag(int i) const;
};

}  // namespace orvek
