// Runs a knowledge-base file to its end without windows and prints the goal
// values it shows, one "value certainty" line each ("keine Loesung" when it
// finds none). Text screens are left with "Weiter" as they stand, questions
// answered "Nein"; message boxes go to the error output.
//   orvek_lauf [--ohne-indizes] datei.WBP
// Exit status: 0 the run went to its end, 1 the file cannot be read or the
// output not written, 2 a wrong call, 3 the run ended in an error message
// (the run-time error report, the structure check's findings included).
// Also writes the generated knowledge bases of the benchmarks:
//   orvek_lauf --erzeugen kette|baum|breit|ketten N ziel.WBP [ziel.clp [ziel.pl]]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../bench/arbeitslasten.h"
#include "consultation/bildschirm.h"
#include "interpreter/tform5.h"
#include "platform/dateigrenze.h"
#include "platform/pfade.h"
#include "platform/skript/skript.h"
#include "store/cp1252.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/wissensbasis.h"

namespace {

using namespace orvek;

// Exit statuses besides 0.
constexpr int Status_Datei = 1;
constexpr int Status_Aufruf = 2;
constexpr int Status_Fehlermeldung = 3;

// The windows of a run without a display: a text screen is built by the
// screen model and left with "Weiter", as a user who changes nothing leaves
// it; the result screens are written down.
class Ohne_Fenster : public Laufumgebung {
 public:
  std::string ergebnisse;
  void Fenster_verbergen() override {}
  void Fenster_zeigen() override {}
  void Datenbasis_zeigen() override {}
  bool Datenbasis_vorhanden() const override { return false; }
  void Bildschirm_zeigen() override {
    if (Bildschirmart == Bildschirmart_Loesung) {
      ergebnisse += cp1252_zu_utf8(Rechts_kuerzen(Spalten(Loesungseintrag, 32, 61))) + " " +
                    Spalten(Loesungseintrag, 62, 63) + "\n";
      Taste = 13;
    } else if (Bildschirmart == Bildschirmart_Keine_Loesung) {
      ergebnisse += "keine Loesung\n";
      Taste = 13;
    } else {
      Bildschirm schirm{Bildschirm::Umfeld{}};
      schirm.Weiter(0);
    }
  }
};

// Writes `text` to the file `name`; false after a message when it fails.
bool Text_schreiben(const char* name, const std::string& text) {
  std::ofstream datei(name, std::ios::binary);
  datei << text;
  if (datei.flush()) return true;
  std::fprintf(stderr, "%s: nicht geschrieben\n", name);
  return false;
}

int Erzeugen(int argc, char** argv) {
  last::Art art;
  if (argc < 5 || argc > 7 || !last::Art_lesen(argv[2], art)) {
    std::fprintf(stderr,
                 "Aufruf: %s --erzeugen kette|baum|breit|ketten N ziel.WBP [ziel.clp [ziel.pl]]\n",
                 argv[0]);
    return 2;
  }
  const long n = std::atol(argv[3]);
  Ersatzdatei ziel;
  int fehler = ziel.beginnen(argv[4]);
  for (const std::string& q : last::Quelle(art, n)) {
    std::string lauf;
    Zeile_pruefen(q, lauf);
    if (Fehler_Code != 0) {
      std::fprintf(stderr, "Zeile abgelehnt: %s\n", q.c_str());
      return 1;
    }
    if (fehler == 0) fehler = ziel.satz_schreiben(lauf);
  }
  if (fehler == 0) fehler = ziel.abschliessen();
  if (fehler != 0) {
    std::fprintf(stderr, "%s: nicht geschrieben (Fehler %d)\n", argv[4], fehler);
    return 1;
  }
  if (argc > 5 && !Text_schreiben(argv[5], last::Clips(art, n))) return 1;
  if (argc > 6 && !Text_schreiben(argv[6], last::Prolog(art, n))) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plattform::Dateigrenze_abfangen();
  if (argc >= 2 && std::strcmp(argv[1], "--erzeugen") == 0) return Erzeugen(argc, argv);
  int a = 1;
  bool ohne_indizes = false;
  if (a < argc && std::strcmp(argv[a], "--ohne-indizes") == 0) {
    ohne_indizes = true;
    ++a;
  }
  if (a + 1 != argc) {
    std::fprintf(stderr,
                 "Aufruf: %s [--ohne-indizes] datei.WBP\n"
                 "Ende mit 0, wenn der Lauf bis zu seinem Ende geht; 1, wenn die Datei nicht\n"
                 "gelesen oder die Ausgabe nicht geschrieben werden kann; 2 bei falschem\n"
                 "Aufruf; 3, wenn der Lauf mit einer Fehlermeldung endet.\n",
                 argv[0]);
    return Status_Aufruf;
  }
  skript::Skriptplattform plattform;
  plattform.max_pumpenaufrufe = UINT64_MAX;
  plattform.max_meldungen = SIZE_MAX;
  Ohne_Fenster umgebung;
  Globale_zuruecksetzen();
  Modulart = 0;
  Ohne_Indizes = ohne_indizes;
  plattform::Folgedatei_setzen(argv[a]);
  if (int r = Programmdatei.oeffnen(argv[a], Satzdatei::Modus::Lesen)) {
    std::fprintf(stderr, "%s: nicht lesbar (Fehler %d)\n", argv[a], r);
    return Status_Datei;
  }
  try {
    Max_Zeilen = Zeilenlimit;
    Wissensbasis_laden();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: nicht geladen: %s\n", argv[a], e.what());
    return Status_Datei;
  }
  Programmdatei.schliessen();
  bool fehler = false;
  {
    TForm5 lauf(umgebung);
    lauf.Starte();
    fehler = lauf.Fehler_gemeldet();
  }
  for (const auto& m : plattform.meldungen)
    std::fprintf(stderr, "[%s] %s\n", cp1252_zu_utf8(m.titel).c_str(),
                 cp1252_zu_utf8(m.text).c_str());
  std::fwrite(umgebung.ergebnisse.data(), 1, umgebung.ergebnisse.size(), stdout);
  // The array and its indexes need not be taken apart one by one.
  std::fflush(stdout);
  std::_Exit(std::ferror(stdout) ? Status_Datei : fehler ? Status_Fehlermeldung : 0);
}
