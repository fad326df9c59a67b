#include <filesystem>
#include <system_error>

#include "platform/dateien.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "shell/hauptfenster.h"
#include "store/globale.h"
#include "store/text.h"

namespace orvek {

namespace {

// The entry of `pfad`'s folder whose name equals its name regardless of
// case (CP1252 rules), the exact name first; "" when there is none. With
// `nur_dateien`, only regular files count: no folder, FIFO or device.
std::string Eintrag_beliebiger_Schreibung(const std::string& pfad, bool nur_dateien) {
  std::error_code fehler;
  const auto status = std::filesystem::symlink_status(pfad, fehler);
  if (std::filesystem::exists(status) && (!nur_dateien || plattform::Datei_vorhanden(pfad)))
    return pfad;
  const std::string gesucht = Grossschreibung(plattform::Pfad_zu_text(plattform::Name_von(pfad)));
  std::string ordner = plattform::Ordner_von(pfad);
  if (ordner.empty()) ordner = ".";
  for (std::filesystem::directory_iterator eintrag(ordner, fehler), ende;
       !fehler && eintrag != ende; eintrag.increment(fehler)) {
    const std::string name = eintrag->path().filename().string();
    if (Grossschreibung(plattform::Pfad_zu_text(name)) != gesucht) continue;
    const size_t strich = pfad.find_last_of('/');
    const std::string gefunden =
        (strich == std::string::npos ? std::string() : pfad.substr(0, strich + 1)) + name;
    if (!nur_dateien || plattform::Datei_vorhanden(gefunden)) return gefunden;
  }
  return {};
}

// The run file beside the program when it exists, else "". Names of files
// compare regardless of case, as on the desktop where run files come from:
// "orvek.wbb" serves as well.
std::string Laufdatei_vorhanden(const std::string& programmpfad) {
  return Eintrag_beliebiger_Schreibung(Laufdatei_neben(programmpfad), true);
}

}  // namespace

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

std::string WBB_Name_fuer(const std::string& dateiname) {
  const std::string name =
      dateiname.substr(0, dateiname.size() >= 4 ? dateiname.size() - 4 : 0) + ".WBB";
  std::string vorhanden = Eintrag_beliebiger_Schreibung(name, false);
  return vorhanden.empty() ? name : vorhanden;
}

std::string WBP_Name_fuer(const std::string& gewaehlt) {
  const size_t punkt = Endungspunkt(gewaehlt);
  const std::string name =
      (punkt == std::string::npos ? gewaehlt : gewaehlt.substr(0, punkt)) + ".WBP";
  std::string vorhanden = Eintrag_beliebiger_Schreibung(name, false);
  return vorhanden.empty() ? name : vorhanden;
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
