#pragma once
// Comparison, similarity and small utilities.
#include <string_view>

namespace orvek {

bool Enthalten(std::string_view A, std::string_view B);
double Aehnlichkeit(std::string_view A, std::string_view B);
int Skalierungsfaktor(int A, int B, int C, int D, double X);

}  // namespace orvek
