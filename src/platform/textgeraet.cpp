/*
 * Writes lines down a print job's page, one line per call.
 */
#include "platform/textgeraet.h"

#include <algorithm>

namespace orvek::plattform {

Textgeraet::Textgeraet(Druckauftrag& auftrag)
    : auftrag_(auftrag), zeilen_(std::max(1, auftrag.Masse().zeilen)) {}

void Textgeraet::Schreiben(const std::string& text) {
  // The break comes before the next write, so filling a page exactly leaves no empty page after
  // it.
  if (position_ >= zeilen_) Seitenwechsel();
  if (!text.empty()) auftrag_.Zeile(position_, text);
  ++position_;
}

void Textgeraet::Seitenwechsel() {
  auftrag_.Neue_Seite();
  position_ = 0;
}

}  // namespace orvek::plattform
