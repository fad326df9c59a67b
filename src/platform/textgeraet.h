#pragma once
// The printer's text device on a print job: lines written one below the
// other from the top of the printable area; a line that no longer fits on
// the page begins a new one.
#include <string>

#include "platform/plattform.h"

namespace orvek::plattform {

class Textgeraet {
 public:
  explicit Textgeraet(Druckauftrag& auftrag);
  // Writes `text` on the next line (an empty text only moves down).
  void Schreiben(const std::string& text);
  // Ends the page; the next line is the top line of a new one.
  void Seitenwechsel();

 private:
  Druckauftrag& auftrag_;
  int zeilen_;
  int position_ = 0;
};

}  // namespace orvek::plattform
