#include <filesystem>
#include <system_error>

#include "platform/pfade.h"
#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/text.h"

namespace orvek {

namespace {

// The run file beside the program when it exists, else "".
std::string Laufdatei_vorhanden(const std::string& programmpfad) {
  const std::string neben = Laufdatei_neben(programmpfad);
  if (Datei_vorhanden(neben)) return neben;
  // Names of files compare regardless of case, as on the desktop where run
  // files come from: "orvek.wbb" serves as well.
  const std::string gesucht = Grossschreibung(plattform::Pfad_zu_text(plattform::Name_von(neben)));
  std::error_code fehler;
  for (std::filesystem::directory_iterator eintrag(Programmordner(programmpfad), fehler), ende;
       !fehler && eintrag != ende; eintrag.increment(fehler)) {
    const std::string pfad = eintrag->path().string();
    if (Grossschreibung(plattform::Pfad_zu_text(plattform::Name_von(pfad))) == gesucht &&
        Datei_vorhanden(pfad))
      return pfad;
  }
  return {};
}

}  // namespace

bool Datei_vorhanden(const std::string& pfad) {
  std::error_code fehler;
  return std::filesystem::exists(pfad, fehler) && !std::filesystem::is_directory(pfad, fehler);
}

std::string Programmordner(const std::string& programmpfad) {
  std::string ordner = plattform::Ordner_von(programmpfad);
  if (ordner.empty()) return "./";
  if (ordner.back() != '/') ordner += '/';
  return ordner;
}

std::string Laufdatei_neben(const std::string& programmpfad) {
  const size_t punkt = Endungspunkt(programmpfad);
  return (punkt == std::string::npos ? programmpfad : programmpfad.substr(0, punkt)) + ".WBB";
}

std::string Startdatei_waehlen(const std::string& programmpfad) {
  if (std::string neben = Laufdatei_vorhanden(programmpfad); !neben.empty()) return neben;
  plattform::Dateiauswahl auswahl;
  auswahl.titel = std::string(
                      "\xD6"
                      "ffnen [Expertensystem Orvek V ") +
                  Versionstext + "]";
  auswahl.filter = "WBB -  Wissensbasen ORVEK|*.WBB";
  auswahl.ordner = Programmordner(programmpfad);
  return plattform::dateidialoge().Oeffnen(auswahl);
}

}  // namespace orvek
