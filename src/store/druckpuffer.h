#pragma once
// The print buffer (Druckpuffer / Druckzeilen in store/globale.h).
#include <string>
namespace orvek {

void Druckpuffer_loeschen();
bool Druckpuffer_belegt();
// Appends one line: Druckzeilen + 1, growing the buffer when it is full.
void Druckpuffer_anfuegen(const std::string& zeile);

}  // namespace orvek
