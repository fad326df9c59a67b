// The J-line loop of V tasks and "= (V)" blocks, its dispatch by the
// operation character in column 39, and the helpers every operation shares.
// The operations themselves live in one file per group (variablen_*.cpp).
#include "interpreter/variablenbefehl.h"

#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"
#include "store/globale.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

// ---- shared helpers ----

bool J_Zeile::Suchen(std::string_view name) { return Variable_suchen(name); }

bool J_Zeile::Pflicht(std::string_view name) {
  if (Variable_suchen(name)) return true;
  Operanden_ok = false;
  return false;
}

bool J_Zeile::Speichern(std::string_view name, std::string_view wert, std::string_view sicherheit,
                        std::string_view art) {
  if (Variable_speichern(name, wert, sicherheit, art) >= 0) return true;
  Stapel_voll();
  return false;
}

void J_Zeile::Stapel_voll() {
  Lauf.FHR_Fehler(24, n, true);
  Ende = true;
}

bool J_Zeile::Zahl_speichern(std::string_view name, double x) {
  return Speichern(name, Zahlenwert_text(x));
}

bool J_Zeile::B_als_Zahl(double& x) {
  Operandentext = Auffuellen(Spalten(L, 41, 58), 30);
  if (!Lauf.FHR(n)) return false;
  x = Operandenwert;
  return true;
}

void J_Zeile::Nicht_verfuegbar(std::string_view operation) {
  Lauf.Aufgabe_nicht_verfuegbar(operation, n);
  Ende = true;
}

std::string Zahlenwert_text(double x) { return Auffuellen(Zahlenform(x), 30); }

int64_t Zaehler_lesen(std::string_view name) {
  if (!Variable_suchen(name) || Zahlenwert < 0) return 0;
  return Runden_ganz(Zahlenwert);
}

namespace {

// ---- operations this build cannot run yet ----

const char* Operationsname(char op) {
  switch (op) {
    case 'V': return "J V (Dateinamensteil)";
    case 'J': return "J J (Datei vorhanden)";
    case 'O': return "J O (Datei kopieren)";
    case 'U': return "J U (Datei umbenennen)";
    case '\xD6': return "J \xD6 (Datei l\xF6schen)";
    case '/': return "J / (Dateien l\xF6schen)";
    case '1': return "J 1 (Textdatei speichern)";
    case '2': return "J 2 (Textdatei laden)";
    case 'W': return "J W (Datei \xF6""ffnen)";
    case 'F': return "J F (Datei speichern unter)";
    case 'X': return "J X (Programm starten)";
    case 'H': return "J H (Dokument \xF6""ffnen)";
    case 'I': return "J I (Datei ausf\xFChren)";
    case 'M': return "J M (Meldungsfenster)";
    case '\xBB': return "J \xBB (Text in die Zwischenablage)";
    case '\xAB': return "J \xAB (Text aus der Zwischenablage)";
    case 'R': return "J R (Druckereinrichtung)";
    case ' ': return "J (E-Mail senden)";
    case '\xC4': return "J \xC4 (SQL-Anweisung)";
    default: return "J";
  }
}

void Nicht_verfuegbar(J_Zeile& z) { z.Nicht_verfuegbar(Operationsname(z.Operation())); }

// ---- dispatch by column 39: one place per group ----

void Ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    // Assignments.
    case '.': case '>': case '<': case '\xDC': case 'P': case 'C':
      Zuweisung_ausfuehren(z);
      break;

    // Text operations.
    case '+': case '-': case 'K': case 'G': case 'L': case 'S': case 'A': case 'B':
      Textoperation_ausfuehren(z);
      break;

    // Conversions.
    case '=': case 'D': case 'Z':
      Umwandlung_ausfuehren(z);
      break;

    // Goal list and run control.
    case 'Q': case 'E': case 'N':
      Zieloperation_ausfuehren(z);
      break;

    // Files, folders and programs.
    case 'V': case 'J': case 'O': case 'U': case '\xD6': case '/': case '1': case '2':
    case 'W': case 'F': case 'X': case 'H': case 'I':
      Dateioperation_ausfuehren(z);
      break;

    // Message box, clipboard, printer setup and mail.
    case 'M': case '\xBB': case '\xAB': case 'R': case ' ':
      Nicht_verfuegbar(z);
      break;

    // Database queries.
    case '\xC4':
      Nicht_verfuegbar(z);
      break;

    // Any other character: no operation.
    default:
      break;
  }
}

}  // namespace

// ---- the loop ----

void Variablenbefehl(TForm5& Lauf) {
  int n = Lauf.Aufgabenfeld[TForm5::Slot_V];
  if (n < 0) return;
  // Taste is not looked at: the lines after "E", "N" or an error 3 still run.
  while (++n <= Letzte_Programmzeile) {
    std::string zeile = Wissensbasis_Feld.zeile(n);
    if (Spalte(zeile, 1) != 'J') return;
    J_Zeile z(Lauf, n, std::move(zeile));
    Ausfuehren(z);
    if (z.Ende) return;
    if (!z.Operanden_ok) {
      Lauf.FHR_Fehler(17, n, true);
      return;
    }
  }
}

}  // namespace orvek
