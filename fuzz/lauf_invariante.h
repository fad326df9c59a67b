#pragma once
// A whole run of a knowledge base made of arbitrary bytes: the lines become
// a record file in a fresh folder (beside fixture files for the file
// commands), loaded the way the start command loads it and run headless to
// the end with the scripted platform and windows. Every screen is checked
// and answered as the screen target does it. The watchdog of the scripted
// platform (pump calls, message boxes) and windows (screens) ends a run
// that would not end; any other exception out of the run is a fault, and so
// is a run that changes its own program lines or leaves a print job open.
// Shared by the run fuzz target and the replay of its corpus.
//
// Input: lines separated by LF, each one record in run form (cut to 83
// characters). When the first line is "#Quelle", the lines after it are
// source lines: those the line checker accepts become their run form, the
// others stay as they are.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bildschirm_invariante.h"
#include "consultation/bildschirm.h"
#include "interpreter/tform5.h"
#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/skript/skript.h"
#include "platform/skript/skriptumgebung.h"
#include "store/druckpuffer.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

namespace orvek::lauf_invariante {

inline constexpr int Max_Zeilen_Lauf = 400;
inline constexpr uint64_t Max_Pumpenaufrufe = 3000;
inline constexpr size_t Max_Meldungen = 300;
inline constexpr size_t Max_Bildschirme = 60;
inline constexpr int Max_Neustarts = 2;

// The records of an input.
inline std::vector<std::string> Zeilen(std::string_view eingabe) {
  std::vector<std::string> zeilen;
  size_t a = 0;
  while (a < eingabe.size()) {
    size_t e = eingabe.find('\n', a);
    if (e == std::string_view::npos) e = eingabe.size();
    zeilen.emplace_back(eingabe.substr(a, e - a));
    a = e + 1;
  }
  if (!zeilen.empty() && zeilen[0] == "#Quelle") {
    zeilen.erase(zeilen.begin());
    for (std::string& z : zeilen) {
      std::string lauf;
      Zeile_pruefen(z, lauf);
      if (Fehler_Code == 0) z = lauf;
    }
  }
  for (std::string& z : zeilen) z = Kuerzen_auf(z);
  return zeilen;
}

inline bool Satzdatei_schreiben(const std::string& pfad, const std::vector<std::string>& zeilen) {
  Satzdatei d;
  if (d.erstellen(pfad) != 0) return false;
  for (size_t i = 0; i < zeilen.size(); ++i)
    if (d.schreiben(static_cast<int64_t>(i), zeilen[i]) != 0) return false;
  return d.schliessen() == 0;
}

inline bool Roh_schreiben(const std::string& pfad, std::string_view bytes) {
  std::ofstream f(pfad, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  return static_cast<bool>(f);
}

inline std::string Laufform(std::string_view quelle) {
  std::string r;
  Zeile_pruefen(quelle, r);
  return Fehler_Code == 0 ? r : Auffuellen(quelle, 82);
}

// The files a knowledge base finds in its folder: another knowledge base in
// both forms for the W commands (a definition of +KUNDE in it), a text file,
// a button bitmap, a JPEG picture, a subfolder with a file.
inline bool Vorlagen_anlegen(const std::string& ordner) {
  std::vector<std::string> kunden;
  for (const char* q : {"K Kundendatei", "J +KUNDE . Meier", "J +KUNDE - $GmbH", "J +ORT . Berlin",
                        "T Kundenliste", "K"})
    kunden.push_back(Laufform(q));
  std::vector<std::string> kunden_lauf = kunden;  // the run form holds one record more
  kunden_lauf.push_back(Auffuellen("K", 82));
  return Satzdatei_schreiben(ordner + "/KUNDEN.WBP", kunden) &&
         Satzdatei_schreiben(ordner + "/KUNDEN.WBB", kunden_lauf) &&
         plattform::Textdatei_schreiben(ordner + "/NOTIZ.TXT", "erste Zeile\r\nzweite Zeile") ==
             0 &&
         Roh_schreiben(ordner + "/knopf.bmp", std::string_view("BM\x36\x01\0\0", 6)) &&
         Roh_schreiben(ordner + "/BILD.JPG", "\xFF\xD8\xFF\xE0") &&
         std::filesystem::create_directory(ordner + "/UNTER") &&
         plattform::Textdatei_schreiben(ordner + "/UNTER/ALT.TXT", "alt") == 0;
}

// A small hash of the input: picks the default answer of the Yes/No boxes
// and the module kind, so that both sides are run.
inline uint32_t Streuwert(std::string_view eingabe) {
  uint32_t h = 2166136261u;
  for (char c : eingabe) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// What a run did, for the replay of the seeds.
struct Bericht {
  std::vector<std::string> meldungen;  // caption: text
  int bildschirme = 0, druckauftraege = 0, programmstarts = 0, dokumente = 0;
  bool wachhund = false;
};

// Runs the input in `ordner` (the current folder, emptied by the caller).
// Returns an empty text, or what went wrong.
inline std::string Lauf_pruefen(std::string_view eingabe, const std::string& ordner,
                                Bericht* bericht = nullptr) {
  Globale_zuruecksetzen();
  const uint32_t h = Streuwert(eingabe);
  Modulart = (h >> 1) & 1 ? 1 : 0;
  if (!Vorlagen_anlegen(ordner)) return "fixture files not made in " + ordner;
  const std::string datei = ordner + "/LAUF.WBP";
  if (!Satzdatei_schreiben(datei, Zeilen(eingabe))) return "knowledge base not written";

  skript::Skriptplattform pf;
  pf.max_pumpenaufrufe = Max_Pumpenaufrufe;
  pf.max_meldungen = Max_Meldungen;
  pf.standardantwort_ja_nein = h & 1 ? plattform::ID_YES : plattform::ID_NO;
  // A save dialog and an open dialog choose a file in the run's folder.
  pf.dateiantworten = {ordner + "/GEWAEHLT.TXT", ordner + "/NOTIZ.TXT"};
  pf.zwischenablage_text = "aus der Zwischenablage";
  skript::Skriptumgebung um;
  um.max_bildschirme = Max_Bildschirme;
  std::string verletzung;
  int nummer = 0;
  Bildschirm::Umfeld umfeld;
  umfeld.datenbasis_vorhanden = um.datenbasis_vorhanden;
  um.antwort = [&](const skript::Gezeigter_Bildschirm&) {
    std::string v = bildschirm_invariante::Zeigen_und_pruefen(umfeld, ++nummer);
    if (!v.empty() && verletzung.empty())
      verletzung = "screen " + std::to_string(nummer) + ": " + v;
  };

  try {
    for (int lauf = 0; lauf <= Max_Neustarts; ++lauf) {
      for (int i = 1; i <= Anzahl_Speicherungen; ++i)
        Letzte_Speicherungen[static_cast<size_t>(i)] = Auffuellen("Leer", 82);
      Neustart = false;
      Druckpuffer_loeschen();
      if (Programmdatei.oeffnen(datei, Satzdatei::Modus::Lesen) != 0) break;  // moved away
      Max_Zeilen = Max_Zeilen_Lauf;
      try {
        Wissensbasis_laden();
      } catch (const Wissensbasis_zu_gross&) {
        break;
      } catch (const Ein_Ausgabe_Fehler&) {
        break;
      }
      plattform::Folgedatei_setzen(datei);
      Programmdatei.schliessen();
      std::vector<std::string> programm;
      for (int i = 0; i <= Letzter_Eintrag; ++i) programm.push_back(Wissensbasis_Feld.zeile(i));

      {
        TForm5 t(um);
        t.Starte();
      }
      if (!verletzung.empty()) break;
      for (size_t i = 0; i < programm.size(); ++i)
        if (std::string(Wissensbasis_Feld[static_cast<int>(i)]) != programm[i]) {
          verletzung = "program line " + std::to_string(i + 1) + " changed by the run";
          break;
        }
      if (Letzter_Eintrag >= Feldgroesse) verletzung = "stack above the array";
      Wissensbasis_freigeben();
      if (!verletzung.empty() || !Neustart) break;
    }
  } catch (const skript::Wachhund_Fehler&) {
    // The expected end of a run that would not end.
    if (bericht) bericht->wachhund = true;
  } catch (const std::exception& e) {
    verletzung = std::string("exception out of the run: ") + e.what();
  } catch (...) {
    verletzung = "unknown exception out of the run";
  }
  for (const auto& a : pf.drucker.auftraege)
    if (a.ende == skript::Auftragsende::offen && verletzung.empty())
      verletzung = "print job left open";
  if (bericht) {
    for (const auto& m : pf.meldungen) bericht->meldungen.push_back(m.titel + ": " + m.text);
    bericht->bildschirme = static_cast<int>(um.bildschirme.size());
    bericht->druckauftraege = static_cast<int>(pf.drucker.auftraege.size());
    bericht->programmstarts = static_cast<int>(pf.gestartet.size());
    bericht->dokumente = static_cast<int>(pf.geoeffnet.size());
  }
  Globale_zuruecksetzen();
  return verletzung;
}

}  // namespace orvek::lauf_invariante
