// Knowledge-base file commands: the W lines of a "«" task read another
// knowledge-base file, those of a "»" task change one. Every line opens
// its file, works on it and closes it again. A reading line holds the
// file's read lock from its first read to the close, a changing line the
// write lock from its first read to the end of the change, which goes in
// place under the file's journal: never half done, not even by a kill, and
// two runs changing one file lose none of each other's lines.
#include "interpreter/wissensbasisbefehle.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "interpreter/aufgaben.h"
#include "interpreter/tform5.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "store/ersatzdatei.h"
#include "store/globale.h"
#include "store/pruefer.h"
#include "store/text.h"
#include "store/variablen.h"
#include "store/zahl.h"

namespace orvek {

namespace {

const std::string WBNR = Auffuellen("[+WBNR           ]", 30);
const std::string WB_SUCH = Auffuellen("[+WB_SUCH        ]", 30);
const std::string WB_LESEN = Auffuellen("++WB_LESEN", 30);
const std::string WB_SCHREIBEN = Auffuellen("++WB_SCHREIBEN", 30);
constexpr std::string_view Leerzeichenkopf = "J [+LEERZEICHEN    ]";

// Run-time errors of the file commands.
constexpr int F_Variable = 17, F_Befehl = 19, F_Zugriff = 20, F_Zeile = 21, F_Groesse = 24;

enum class Aufgabe { Lesen, Schreiben };

bool Im_Codesatz(Aufgabe a, int64_t code) {
  static constexpr int64_t lesen[] = {2000, 2010, 2020, 2030, 2040, 2050};
  static constexpr int64_t schreiben[] = {1000, 1010, 1015, 1050, 1020, 1025, 1030};
  if (a == Aufgabe::Lesen)
    return std::find(std::begin(lesen), std::end(lesen), code) != std::end(lesen);
  return std::find(std::begin(schreiben), std::end(schreiben), code) != std::end(schreiben);
}

// A record number as a number value, padded to 30.
std::string Zahlwert(int64_t n) { return Auffuellen(Zahlenform(static_cast<double>(n)), 30); }

// "[+WB_SUCH{" n "}" padded to 17, then "]".
std::string Trefferelement(int64_t m) {
  return Auffuellen("[+WB_SUCH{" + Ganzzahl_text(m) + "}", 17) + "]";
}

// The value's last four characters give way to the kind's extension; a
// shorter value gives the bare extension.
std::string Dateiname_bilden(std::string_view wert, int64_t art) {
  const std::string s = Rechts_kuerzen(wert);
  const char* endung = art == 1 ? ".WBP" : ".WBB";
  return s.size() < 4 ? std::string(endung) : s.substr(0, s.size() - 4) + endung;
}

bool Hat_Steuerzeichen(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
}

// Columns von..von+|s|-1 of z equal s, z blank-padded.
bool Spalten_gleich(std::string_view z, int von, std::string_view s) {
  const size_t ab = static_cast<size_t>(von - 1);
  const std::string_view teil = ab < z.size() ? z.substr(ab, s.size()) : std::string_view();
  if (s.compare(0, teil.size(), teil) != 0) return false;
  return s.find_first_not_of(' ', teil.size()) == std::string_view::npos;
}

bool Leer(std::string_view z, int von, int bis) {
  for (int c = von; c <= bis; ++c)
    if (Spalte(z, c) != ' ') return false;
  return true;
}

// The operator ("." or "-") of a part line of the 32-column key, else 0.
char Teilzeile(std::string_view z, std::string_view schluessel) {
  if (!Spalten_gleich(z, 1, schluessel) || !Leer(z, 33, 38) || Spalte(z, 40) != ' ') return 0;
  const char op = Spalte(z, 39);
  return op == '.' || op == '-' ? op : 0;
}

// The count of a blank-count line (the integer part of its number), or -1
// when z is none.
int64_t Leerzeichenzahl(std::string_view z) {
  if (!Spalten_gleich(z, 1, Leerzeichenkopf) || !Leer(z, 21, 38) || Spalte(z, 39) != '.' ||
      Spalte(z, 40) != ' ' || Spalte(z, 41) != '(')
    return -1;
  int c = 42;
  while (c <= 57 && Spalte(z, c) == ' ') ++c;
  int64_t k = 0;
  for (; c <= 57 && Spalte(z, c) >= '0' && Spalte(z, c) <= '9'; ++c)
    k = k * 10 + (Spalte(z, c) - '0');
  return k;
}

// Enthalten(s, record) with the search text upper-cased once.
class Suchtext {
 public:
  explicit Suchtext(std::string_view s) : s_(Rechts_kuerzen(Grossschreibung(s))) {}
  bool in(std::string_view satz) {
    satz_.assign(satz);
    for (char& c : satz_) c = Gross(c);
    while (!satz_.empty() && satz_.back() == ' ') satz_.pop_back();
    return !satz_.empty() && satz_.find(s_) != std::string::npos;
  }

 private:
  std::string s_, satz_;
};

// ---------------------------------------------------------------- one W line

class W_Befehl {
 public:
  W_Befehl(TForm5& lauf, int n, Aufgabe aufgabe)
      : lauf_(lauf), n_(n), aufgabe_(aufgabe), zeile_(Wissensbasis_Feld.zeile(n)) {}
  // Runs the line; false after it reported an error. The file is closed when
  // the command is gone.
  bool Ausfuehren();

 private:
  int64_t Operand_holen(int spalte);
  int Oeffnen(const std::string& name);
  int Operation();
  int Speichern(std::string_view name, std::string_view wert);
  int Satzlaenge_der_Art() const { return art_ == 2 ? 83 : 82; }
  std::string Kommentarzeile() const { return Auffuellen("K", 82) + (art_ == 2 ? "1" : ""); }
  size_t Max_Text() const { return 30 * std::max<size_t>(Wissensbasis_Feld.size(), 1); }

  int Suchen();
  int Zaehlen();
  int Definition_lesen();
  int Erstellen();
  int Aendern(const std::vector<Satzaenderung>& aenderungen);
  int Anhaengen(const std::vector<std::string>& zeilen) { return Aendern({{anzahl_, 0, zeilen}}); }
  int Definition_speichern(bool ersetzen);
  int Zeile_schreiben(bool anhaengen);

  TForm5& lauf_;
  const int n_;
  const Aufgabe aufgabe_;
  const std::string zeile_;
  int64_t code_ = -1, art_ = -1;
  std::string pfad_;
  bool neu_ = false;  // code 1000 for a file that does not exist yet
  Satzdatei datei_;
  int64_t anzahl_ = 0;
  int64_t rec_ = -1;  // 0-based [+WBNR] - 1
};

int64_t W_Befehl::Operand_holen(int spalte) {
  Operandentext = Auffuellen(Spalten(zeile_, spalte, spalte + 17), 30);
  Operandenwert = -1.0;
  lauf_.FHR(n_);
  return Runden_ganz(Operandenwert);
}

bool W_Befehl::Ausfuehren() {
  int fehler = 0;
  code_ = Operand_holen(34);
  art_ = Operand_holen(53);
  if (!Im_Codesatz(aufgabe_, code_)) fehler = F_Befehl;
  if (fehler == 0) {
    if (!Variable_suchen(Rechts_kuerzen(Spalten(zeile_, 3, 32))))
      fehler = F_Variable;
    else if (art_ == 1 || art_ == 2)
      fehler = Oeffnen(Dateiname_bilden(Variablenwert, art_));
  }
  int64_t nr = 0;
  if (fehler == 0) {
    if (Variable_suchen(WBNR))
      nr = Runden_ganz(Zahlenwert);
    else
      fehler = F_Variable;
  }
  if (fehler == 0) {
    const int64_t bis = code_ == 1000 ? 1 : code_ == 1010 ? anzahl_ + 1 : anzahl_;
    if (!(datei_.offen() || neu_) || nr < 1 || nr > bis)
      fehler = F_Zeile;
    else
      rec_ = nr - 1;
  }
  // Code 1000 empties the file first; any other code refuses a full file.
  if (datei_.offen() && code_ != 1000 && anzahl_ >= Zeilenlimit) fehler = F_Groesse;
  if (fehler == 0) fehler = Operation();
  datei_.schliessen();
  if (fehler != 0) lauf_.FHR_Fehler(fehler, n_, true);
  return fehler == 0;
}

int W_Befehl::Oeffnen(const std::string& name) {
  if (Hat_Steuerzeichen(name)) return F_Zugriff;
  pfad_ = plattform::Pfad_abbilden(name, plattform::Ordner_von(Folgedatei));
  const bool schreiben = aufgabe_ == Aufgabe::Schreiben;
  struct stat st {};
  if (::stat(pfad_.c_str(), &st) != 0) {
    if (code_ != 1000 || errno != ENOENT) return F_Zugriff;
    neu_ = true;
    return 0;
  }
  // Only a regular file holds records (a device or FIFO could block).
  if (!S_ISREG(st.st_mode)) return F_Zugriff;
  // A file whose mode grants no one the right to write (root would write
  // it all the same).
  if (schreiben && (st.st_mode & 0222) == 0) return F_Zugriff;
  if (datei_.oeffnen(pfad_,
                     schreiben ? Satzdatei::Modus::Lesen_Schreiben : Satzdatei::Modus::Lesen))
    return F_Zugriff;
  // The lock, held until the file is closed: a change reads the file only
  // under it and so sees every change made before it. While another
  // program holds it the run window stays responsive and its abort button
  // ends the wait.
  Sperrwarten_fuer warten([this] {
    plattform::nachrichten().Eine_verarbeiten();
    return !lauf_.Abbruch_angefordert();
  });
  if (datei_.sperren(schreiben ? Sperrart::Schreiben : Sperrart::Lesen)) return F_Zugriff;
  if (datei_.anzahl(anzahl_)) return F_Zugriff;
  return 0;
}

int W_Befehl::Speichern(std::string_view name, std::string_view wert) {
  return Variable_speichern(name, wert, "99", "02") < 0 ? F_Groesse : 0;
}

int W_Befehl::Operation() {
  switch (code_) {
    case 2000: {
      std::string satz;
      if (datei_.lesen(rec_, satz)) return F_Zugriff;
      return Speichern(WB_LESEN, satz);
    }
    case 2010: return Speichern(WBNR, Zahlwert(anzahl_));
    case 2020: return Speichern(WBNR, Zahlwert(anzahl_ + 1));
    case 2030: return Suchen();
    case 2040: return Zaehlen();
    case 2050: return Definition_lesen();
    case 1000: return Erstellen();
    case 1010: return Aendern({{rec_, 0, {Kommentarzeile()}}});
    case 1015: return Definition_speichern(false);
    case 1050: return Definition_speichern(true);
    case 1020: return Zeile_schreiben(false);
    case 1025: return Zeile_schreiben(true);
    case 1030: return Aendern({{rec_, 1, {}}});
    default: return F_Befehl;
  }
}

// ------------------------------------------------------------------ reading

int W_Befehl::Suchen() {
  if (!Variable_suchen(WB_LESEN)) return 0;
  Suchtext such(Variablenwert);
  Satzleser leser(datei_, rec_, anzahl_);
  int64_t ergebnis = anzahl_;
  std::string_view satz;
  while (leser.naechster(satz)) {
    if (such.in(satz)) {
      ergebnis = leser.nummer() + 1;
      break;
    }
  }
  if (leser.fehler()) return F_Zugriff;
  return Speichern(WBNR, Zahlwert(ergebnis));
}

int W_Befehl::Zaehlen() {
  if (int r = Speichern(WB_SUCH, Zahlwert(0))) return r;
  if (!Variable_suchen(WB_LESEN)) return 0;
  Suchtext such(Variablenwert);
  Satzleser leser(datei_, rec_, anzahl_);
  // [+WB_SUCH] counts the elements stored, also when the stack runs full.
  int64_t m = 0;
  int fehler = 0;
  std::string_view satz;
  while (leser.naechster(satz)) {
    if (!such.in(satz)) continue;
    if ((fehler = Speichern(Trefferelement(m + 1), Zahlwert(leser.nummer() + 1)))) break;
    ++m;
  }
  if (fehler == 0 && leser.fehler()) fehler = F_Zugriff;
  if (m > 0)
    if (int r = Speichern(WB_SUCH, Zahlwert(m)); r && !fehler) fehler = r;
  return fehler;
}

int W_Befehl::Definition_lesen() {
  if (!Variable_suchen(WB_LESEN)) return 0;
  const std::string name = Auffuellen(Grossschreibung(Variablenwert), 30);
  if (Rechts_kuerzen(name).empty()) return 0;
  std::vector<Definitionsfund> funde;
  const int r = Definitionen_suchen(datei_, anzahl_, name, true, Max_Text(), funde);
  if (r == Definition_zu_lang) return F_Groesse;
  if (r) return F_Zugriff;
  std::string text;
  for (const auto& f : funde) text += f.text;
  return Speichern(name, text);
}

// ------------------------------------------------------------------ writing

int W_Befehl::Erstellen() {
  if (!neu_) return Aendern({{0, anzahl_, {Kommentarzeile()}}});
  Ersatzdatei neu;
  if (neu.beginnen(pfad_) || neu.satz_schreiben(Kommentarzeile()) || neu.abschliessen())
    return F_Zugriff;
  return 0;
}

int W_Befehl::Aendern(const std::vector<Satzaenderung>& aenderungen) {
  int64_t neue_anzahl = anzahl_;
  for (const auto& a : aenderungen) neue_anzahl += static_cast<int64_t>(a.neu.size()) - a.entfernen;
  if (neue_anzahl >= Zeilenlimit) return F_Groesse;
  return Saetze_aendern(datei_, aenderungen) ? F_Zugriff : 0;
}

int W_Befehl::Definition_speichern(bool ersetzen) {
  if (!Variable_suchen(WB_SCHREIBEN)) return 0;
  const std::string wert = Variablenwert;
  if (Rechts_kuerzen(wert).empty()) return 0;
  const std::string name = Grossschreibung(Auffuellen(wert, 30));
  std::vector<std::string> zeilen;
  if (Variable_suchen(name))
    zeilen = Definition_bilden(name, Rechts_kuerzen(Variablenwert), Satzlaenge_der_Art());
  else if (!ersetzen)
    return 0;

  std::vector<Definitionsfund> funde;
  if (ersetzen && Definitionen_suchen(datei_, anzahl_, name, false, 0, funde)) return F_Zugriff;
  const int64_t w = static_cast<int64_t>(zeilen.size());
  if (funde.empty()) {
    if (zeilen.empty()) return 0;
    if (int r = Anhaengen(zeilen)) return r;
    return Speichern(WBNR, Zahlwert(anzahl_ + w));
  }
  // Every stored copy goes; the new lines stand where the first began.
  std::vector<Satzaenderung> aenderungen;
  for (size_t i = 0; i < funde.size(); ++i)
    aenderungen.push_back({funde[i].erste, funde[i].letzte - funde[i].erste + 1,
                           i == 0 ? zeilen : std::vector<std::string>{}});
  if (int r = Aendern(aenderungen)) return r;
  return w > 0 ? Speichern(WBNR, Zahlwert(funde[0].erste + w)) : 0;
}

int W_Befehl::Zeile_schreiben(bool anhaengen) {
  std::string s;
  if (Variable_suchen(WB_SCHREIBEN)) s = Variablenwert;
  std::string R;
  Zeile_pruefen(s, R);
  if (Fehler_Code != 0) return F_Zeile;
  if (art_ == 2) R += "1";
  if (anhaengen) {
    if (int r = Anhaengen({R})) return r;
    return Speichern(WBNR, Zahlwert(anzahl_ + 1));
  }
  return Aendern({{rec_, 1, {R}}});
}

// ---------------------------------------------------------------- the blocks

void W_Block(TForm5& Lauf, int slot, Aufgabe aufgabe) {
  int n = Lauf.Aufgabenfeld[static_cast<size_t>(slot)];
  if (n < 0) return;
  for (;;) {
    ++n;
    if (n > Letzte_Programmzeile || Spalte(Wissensbasis_Feld[n], 1) != 'W') return;
    if (!W_Befehl(Lauf, n, aufgabe).Ausfuehren()) return;
  }
}

}  // namespace

// ------------------------------------------------------ stored text variables

std::vector<std::string> Definition_bilden(std::string_view name, std::string_view text,
                                           int satzlaenge) {
  std::vector<std::string> zeilen;
  const std::string kopf = "J " + Auffuellen(name, 30) + "      ";
  const size_t teile = std::max<size_t>(1, (text.size() + 29) / 30);
  int64_t blanks = 0;
  for (size_t j = 1; j <= teile; ++j) {
    const std::string_view teil = text.substr(std::min(text.size(), 30 * (j - 1)), 30);
    blanks += 30 - static_cast<int64_t>(Rechts_kuerzen(teil).size());
    zeilen.push_back(Auffuellen(kopf + (j == 1 ? ". " : "- ") + std::string(teil), satzlaenge));
    if (blanks > 0 && j < teile) {
      const std::string zahl = Zahlenform(static_cast<double>(blanks));
      // Over a part that is blank throughout the count carries on.
      if (!Rechts_kuerzen(text.substr(30 * j, 30)).empty()) blanks = 0;
      zeilen.push_back(Auffuellen(std::string(Leerzeichenkopf) + std::string(18, ' ') + ". " + zahl,
                                  satzlaenge));
    }
  }
  return zeilen;
}

int Definitionen_suchen(const Satzdatei& datei, int64_t bis, std::string_view name, bool mit_text,
                        size_t max_text, std::vector<Definitionsfund>& funde) {
  funde.clear();
  const std::string schluessel = Auffuellen("J " + std::string(name), 32);
  Satzleser leser(datei, 1, bis);
  Definitionsfund fund;
  bool drin = false;
  int64_t wartend = -1;  // count of a blank-count line that may lead to the next part
  auto teil_anfuegen = [&](std::string_view satz) {
    if (!mit_text) return true;
    const std::string teil = Rechts_kuerzen(Spalten(satz, 41, 70));
    if (fund.text.size() + teil.size() > max_text) return false;
    fund.text += teil;
    return true;
  };
  std::string_view satz;
  while (leser.naechster(satz)) {
    const int64_t i = leser.nummer();
    if (drin) {
      if (Teilzeile(satz, schluessel) == '-') {
        if (mit_text && wartend > 0) {
          fund.text = Rechts_kuerzen(fund.text);
          if (fund.text.size() + static_cast<uint64_t>(wartend) > max_text)
            return Definition_zu_lang;
          fund.text.append(static_cast<size_t>(wartend), ' ');
        }
        wartend = -1;
        if (!teil_anfuegen(satz)) return Definition_zu_lang;
        fund.letzte = i;
        continue;
      }
      if (wartend < 0) {
        wartend = Leerzeichenzahl(satz);
        if (wartend >= 0) continue;
      }
      // The definition ended before this record, which may begin the next.
      funde.push_back(std::move(fund));
      fund = {};
      drin = false;
      wartend = -1;
    }
    if (Teilzeile(satz, schluessel) == '.') {
      drin = true;
      fund.erste = fund.letzte = i;
      if (!teil_anfuegen(satz)) return Definition_zu_lang;
    }
  }
  if (drin) funde.push_back(std::move(fund));
  return leser.fehler();
}

void Wissensbasis_Lesen(TForm5& Lauf) { W_Block(Lauf, TForm5::Slot_Lesen, Aufgabe::Lesen); }

void Wissensbasis_Schreiben(TForm5& Lauf) {
  W_Block(Lauf, TForm5::Slot_Schreiben, Aufgabe::Schreiben);
}

}  // namespace orvek
