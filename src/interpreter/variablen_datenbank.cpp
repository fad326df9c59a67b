// Variable command "Ä": one SQL statement on a database file, its rows
// copied into "++DB_f_{r}" variables with the counters [+DB_ANZDBF] and
// [+DB_ANZDAS]. One connection per line, through the platform's database
// service; every failure shows one message and the loop goes on.
#include "interpreter/tform5.h"
#include "interpreter/variablenbefehl.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "store/globale.h"
#include "store/zahl.h"

namespace orvek {

namespace {

constexpr std::string_view Anzahl_Felder_Name = "[+DB_ANZDBF      ]            ";
constexpr std::string_view Anzahl_Saetze_Name = "[+DB_ANZDAS      ]            ";
constexpr const char* Sql_Fehler = "Fehler beim ausf\xFChren der SQL-Anwei\xDFung";

std::string Feldname(size_t f, size_t r) {
  return "++DB_" + Ganzzahl_text(static_cast<int64_t>(f)) + "_{" +
         Ganzzahl_text(static_cast<int64_t>(r)) + "}";
}

// A name that SQLite would read as an in-memory database or a URI.
bool Sondername(const std::string& name) {
  return name.empty() || name == ":memory:" || Grossschreibung(Copy(name, 1, 5)) == "FILE:";
}

// How many values the variable stack could hold at most: every value takes
// at least one entry.
size_t Stapelraum() {
  const int groesse = std::min(Feldgroesse, static_cast<int>(Wissensbasis_Feld.size()));
  return static_cast<size_t>(std::max(0, groesse - 1 - Variablen_Basis));
}

void Fehler_melden() {
  plattform::dialoge().Meldung(Sql_Fehler, Anwendungstitel, plattform::MB_OK);
}

}  // namespace

void Datenbankoperation_ausfuehren(J_Zeile& z) {
  if (!z.Pflicht(z.A())) return;
  const std::string datei = Rechts_kuerzen(Variablenwert);
  if (!z.Pflicht(z.B())) return;
  const std::string sql = Variablenwert;

  if (!z.Zahl_speichern(Anzahl_Felder_Name, 0) || !z.Zahl_speichern(Anzahl_Saetze_Name, 0)) return;

  // A relative name is found in the knowledge base's folder.
  if (Sondername(datei)) return Fehler_melden();
  const std::string pfad = plattform::Pfad_abbilden(datei, plattform::Ordner_von(Folgedatei));
  const bool zeilen = Gross(Spalte(sql, 1)) == 'S';
  const plattform::Datenbankergebnis e =
      plattform::datenbank().Ausfuehren(pfad, sql, zeilen, Stapelraum());
  if (e.zu_gross) {
    // More values than the variable stack can ever hold.
    z.Stapel_voll();
    return;
  }
  if (!e.ok) return Fehler_melden();
  if (!zeilen) return;

  const size_t nf = static_cast<size_t>(e.spalten);
  const size_t nr = e.zeilen;
  if (!z.Zahl_speichern(Anzahl_Felder_Name, static_cast<double>(nf)) ||
      !z.Zahl_speichern(Anzahl_Saetze_Name, static_cast<double>(nr)))
    return;
  for (size_t r = 1; r <= nr; ++r) {
    for (size_t f = 1; f <= nf; ++f) {
      const size_t i = (r - 1) * nf + (f - 1);
      // Values not read (more text than the stack holds) cannot be stored.
      if (i >= e.werte.size()) return z.Stapel_voll();
      if (!z.Speichern(Feldname(f, r), e.werte[i])) return;
    }
  }
}

}  // namespace orvek
