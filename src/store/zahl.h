#pragma once
// Numbers as text, independent of the process locale (Qt sets it).
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

// Reads a number from text: leading blanks skipped, optional sign, digits
// with "." as decimal point, optional exponent (E or e, optional sign). No
// inf, nan or hex. Returns 0 on success, else the 1-based position of the
// character where the number failed (the text's length + 1 when it ended too
// early, e.g. "" or "1E"). A value out of the double range fails at the
// position of its first digit. On failure x is set to 0.
int Zahl_lesen(std::string_view s, double& x);

// Number to text in fixed notation with exactly `stellen` decimals,
// right-aligned in `breite` columns (never cut). Exact ties at the last
// decimal round away from zero (0.0625 gives 0.063); a result that shows only
// zeros carries no minus sign. Non-finite values print as "NAN", "INF" or
// "-INF".
std::string Zahl_schreiben(double x, int breite, int stellen);

// Number field: "(" + Zahl_schreiben(x, 16, 3) + ")"; 18 columns for every
// value below 1E12 in magnitude.
std::string Zahlenform(double x);

// The nearest integer; exact halves go to the even one.
double Runden(double x);
// Round to a 64-bit integer, clamped to its range (NaN gives 0).
int64_t Runden_ganz(double x);
// The integer part and the fractional part, cut toward zero.
double Ganzteil(double x);
double Bruchteil(double x);

// Integer as plain decimal text.
std::string Ganzzahl_text(int64_t n);

}  // namespace orvek
