/*
 * Each builder queues a closure that finds the named control on whatever screen is open later and
 * changes it, throwing Skriptfehler if the control is missing or refuses the value.
 * Bildschirm_zeigen builds the screen from the current globals, records it, then runs steps from
 * the front of the queue until one sets the screen's Abbruch flag. Steps that one screen leaves
 * unused remain for the next screen.
 */
#include "skriptbildschirme.h"

#include "store/globale.h"
#include "store/text.h"

namespace orvek {

namespace {
// The caption is right-trimmed for the message; the function never returns normally.
[[noreturn]] void Fehlt(const std::string& was, const std::string& name, const Bildschirm& b) {
  throw Skriptfehler(was + " \"" + name + "\" fehlt auf dem Bildschirm \"" +
                     Rechts_kuerzen(b.Titel) + "\"");
}
}  // namespace

Skriptbildschirme& Skriptbildschirme::Schritt(std::function<void(Bildschirm&)> aktion) {
  schritte_.push_back(std::move(aktion));
  return *this;
}

Skriptbildschirme& Skriptbildschirme::Eintragen(const std::string& name, const std::string& wert) {
  // Name and value are captured by value because the closure runs later, when a screen is shown.
  return Schritt([name, wert](Bildschirm& b) {
    Feldsteuerung* f = b.Edit_fuer(name);
    // The edit field is looked up before the memo, so a name bound to both gets the edit field.
    if (!f) f = b.Memo_fuer(name);
    if (!f) Fehlt("Eingabefeld", name, b);
    if (f->nur_lesen) throw Skriptfehler("Feld \"" + name + "\" ist schreibgesch\xFCtzt");
    f->text = wert;
  });
}

Skriptbildschirme& Skriptbildschirme::Ankreuzen(const std::string& name, bool angekreuzt) {
  return Schritt([name, angekreuzt](Bildschirm& b) {
    Feldsteuerung* f = b.CheckBox_fuer(name);
    if (!f) Fehlt("Ankreuzfeld", name, b);
    f->angekreuzt = angekreuzt;
  });
}

Skriptbildschirme& Skriptbildschirme::Waehlen(const std::string& name, int position) {
  return Schritt([name, position](Bildschirm& b) {
    Feldsteuerung* f = b.ListBox_fuer(name);
    if (!f) Fehlt("Auswahlliste", name, b);
    // Items are 1-based and 0 means none, so with 3 items the positions 0 to 3 pass and 4 throws.
    if (position < 0 || position > static_cast<int>(f->eintraege.size()))
      throw Skriptfehler("Auswahlliste \"" + name + "\" hat keinen Eintrag " +
                         std::to_string(position));
    f->auswahl = position;
  });
}

Skriptbildschirme& Skriptbildschirme::Druecken(const std::string& name) {
  return Schritt([name](Bildschirm& b) {
    const int n = b.Schalter_fuer(name);
    // Schalter_fuer gives 0 when no button is bound; a button that is bound but hidden also counts
    // as missing.
    if (n == 0 || !b.S[n].sichtbar) Fehlt("Schalter", name, b);
    b.Weiter(n);
  });
}

Skriptbildschirme& Skriptbildschirme::Weiter() {
  return Schritt([](Bildschirm& b) {
    if (!b.Angeboten(Befehl_Weiter)) throw Skriptfehler("Weiter wird nicht angeboten");
    b.Weiter(0);
  });
}

Skriptbildschirme& Skriptbildschirme::Abbruch() {
  return Schritt([](Bildschirm& b) { b.Abbruch_fragen(); });
}

Skriptbildschirme& Skriptbildschirme::Schliessen() {
  return Schritt([](Bildschirm& b) { b.Schliessen_erlaubt(); });
}

void Skriptbildschirme::Bildschirm_zeigen() {
  grafikzeilen.push_back(Grafikzeile);
  Bildschirm b(umfeld);
  // The copy is stored before any step runs, so gezeigt holds the screen as built, not as
  // answered.
  gezeigt.push_back(b);
  b.Abbruch = false;  // the window becomes active and plays its media
  if (b.Angeboten(Befehl_VideoSound)) b.Video_Sound();
  // Only a step that sets Abbruch ends the loop (Weiter, a button, or a confirmed abort); if the
  // queue runs dry first, Skriptfehler is thrown.
  while (!b.Abbruch) {
    if (schritte_.empty())
      throw Skriptfehler(
          "kein Schritt mehr f\xFC"
          "r den Bildschirm \"" +
          Rechts_kuerzen(b.Titel) + "\"");
    auto schritt = std::move(schritte_.front());
    schritte_.pop_front();
    schritt(b);
  }
}

}  // namespace orvek
