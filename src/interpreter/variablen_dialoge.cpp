// Variable commands: the message box "M", the clipboard "»" and "«", the
// printer set-up "R" and mail (blank operation). A missing variable is never
// error 17 here.
#include "interpreter/variablen_dialoge.h"

#include "interpreter/tform5.h"
#include "interpreter/variablenbefehl.h"
#include "platform/pfade.h"
#include "platform/plattform.h"
#include "store/cp1252.h"
#include "store/globale.h"

namespace orvek {

namespace {

// Text and caption of a message box are cut to this length.
constexpr size_t Meldungslaenge = 500;

// The trimmed value of a variable, or nothing when it does not exist.
std::optional<std::string> Getrimmt(std::string_view name) {
  if (!J_Zeile::Suchen(name)) return std::nullopt;
  return Rechts_kuerzen(Variablenwert);
}

// "M": B's value as the text under A's value as the caption.
void Meldungsfenster(J_Zeile& z) {
  auto& umgebung = z.Lauf.Umgebung();
  umgebung.Fenster_verbergen();
  std::optional<std::string> titel, text;
  if (J_Zeile::Suchen(z.A())) titel = Variablenwert;
  if (titel && J_Zeile::Suchen(z.B())) text = Variablenwert;
  const unsigned flags = plattform::Warnbox;
  if (text)
    plattform::dialoge().Meldung(Kuerzen_auf(*text, Meldungslaenge),
                                 Kuerzen_auf(*titel, Meldungslaenge), flags);
  else
    plattform::dialoge().Meldung("Meldungsfenster kann nicht angezeigt werden !", "Fehlermeldung",
                                 flags);
  umgebung.Fenster_zeigen();
}

// "»": the clipboard := A's trimmed value.
void In_die_Zwischenablage(J_Zeile& z) {
  if (auto a = Getrimmt(z.A()))
    plattform::zwischenablage().Text_setzen(Zeilenenden_nach_aussen(*a));
}

// "«": A := the clipboard's text ("" when it holds none).
void Aus_der_Zwischenablage(J_Zeile& z) {
  z.Speichern(z.A(), Zeilenenden_nach_innen(plattform::zwischenablage().Text()));
}

// "R": the printer-setup dialog; a PDF printer is offered "Orvek.pdf" in the
// knowledge base's folder.
void Druckereinrichtung(J_Zeile& z) {
  auto& umgebung = z.Lauf.Umgebung();
  umgebung.Fenster_verbergen();
  plattform::druckeinrichtung().Drucker_waehlen(
      plattform::Pfad_abbilden("Orvek.pdf", plattform::Ordner_von(Folgedatei)));
  umgebung.Fenster_zeigen();
}

// Blank operation: the mail text to the desktop's mail program.
void Mail_senden(J_Zeile&) {
  Mailangaben m;
  auto adresse = Getrimmt("++ORVEK_E_MAIL_ADRESSE");
  if (!adresse) return;
  m.adresse = *adresse;
  m.betreff = Getrimmt("++ORVEK_E_MAIL_BETREFF");
  m.cc = Getrimmt("++ORVEK_E_MAIL_CC");
  m.bcc = Getrimmt("++ORVEK_E_MAIL_BCC");
  m.text = Getrimmt("++ORVEK_E_MAIL_TEXT");
  // The result is not looked at: a missing mail program is not reported.
  plattform::desktop().Dokument_uebergeben(cp1252_zu_utf8(Mailtext(m)));
}

}  // namespace

std::string Mailtext(const Mailangaben& m) {
  std::string r = "mailto:" + m.adresse + "?subject=";
  if (m.betreff) r += *m.betreff;
  if (m.cc) r += "&CC=" + *m.cc;
  if (m.bcc) r += "&BCC=" + *m.bcc;
  r += "&body=";
  if (m.text) {
    const std::string& t = *m.text;
    for (size_t i = 0; i < t.size(); ++i) {
      if (i + 1 < t.size() && t[i] == '\r' && t[i + 1] == '\n')
        r += "%0A";
      else
        r += t[i];
    }
  }
  return r;
}

std::string Zeilenenden_nach_aussen(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) r += text[i];
  return r;
}

std::string Zeilenenden_nach_innen(std::string_view text) {
  std::string r;
  r.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      r += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      r += "\r\n";
    } else {
      r += text[i];
    }
  }
  return r;
}

void Dialogoperation_ausfuehren(J_Zeile& z) {
  switch (z.Operation()) {
    case 'M':
      Meldungsfenster(z);
      break;
    case '\xBB':
      In_die_Zwischenablage(z);
      break;
    case '\xAB':
      Aus_der_Zwischenablage(z);
      break;
    case 'R':
      Druckereinrichtung(z);
      break;
    case ' ':
      Mail_senden(z);
      break;
    default:
      break;
  }
}

}  // namespace orvek
