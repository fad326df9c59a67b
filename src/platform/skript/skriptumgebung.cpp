/*
 * Records each window call of a run in protokoll, in call order, so tests can check what was
 * shown; a screen call also copies the shown globals and lets a responder set Taste.
 */
#include "platform/skript/skriptumgebung.h"

#include "store/globale.h"

namespace orvek::skript {

void Skriptumgebung::Fenster_verbergen() {
  verborgen = true;
  protokoll.push_back("verbergen");
}

void Skriptumgebung::Fenster_zeigen() {
  verborgen = false;
  protokoll.push_back("zeigen");
}

void Skriptumgebung::Bildschirm_zeigen() {
  // The limit is checked before recording, so the count never goes past max_bildschirme.
  if (bildschirme.size() >= max_bildschirme)
    throw Wachhund_Fehler("too many screens shown");
  Gezeigter_Bildschirm b;
  b.art = Bildschirmart;
  for (size_t i = 0; i < b.puffer.size(); ++i) b.puffer[i] = Bildschirmpuffer[i];
  b.grafikzeile = Grafikzeile;
  b.loesungseintrag = Loesungseintrag;
  bildschirme.push_back(b);
  protokoll.push_back("bildschirm " + std::to_string(b.art));
  // Stopping is the default: a responder that leaves Taste alone ends the run.
  Taste = 27;
  if (antwort)
    antwort(bildschirme.back());
  else
    Taste = 13;
}

void Skriptumgebung::Datenbasis_zeigen() {
  if (verborgen) {
    ++haltepunkte;
    protokoll.push_back("datenbasis");
  } else {
    ++datenbasis_anfragen;
    protokoll.push_back("datenbasis offen");
  }
  if (bei_datenbasis) bei_datenbasis();
}

void Skriptumgebung::Hinweis_zeigen(const std::string& text) {
  hinweise.push_back({text, plattform::uhr().Ticks()});
  protokoll.push_back("hinweis " + text);
}

}  // namespace orvek::skript
