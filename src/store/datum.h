#pragma once
// Date and time texts in the program's formats ("dd.mm.yyyy", "hh:nn:ss"),
// read and written without the process locale.
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

struct Datum {
  int jahr = 0, monat = 0, tag = 0;
};
struct Uhrzeit {
  int stunde = 0, minute = 0, sekunde = 0;
};

// "d.m[.y]": day, month and year separated by ".", one or two digits for
// day and month, blanks around each part. A missing year is
// `aktuelles_jahr`; a year of one or two digits lies in
// [aktuelles_jahr - 50, aktuelles_jahr + 49]; three or four digits stand as
// written (1..9999). Nothing when the text is no date of the calendar.
std::optional<Datum> Datumstext_lesen(std::string_view text, int aktuelles_jahr);

// "h[:m[:s]]": hours 0-23, minutes and seconds 0-59, one or two digits each,
// blanks around each part; missing parts are 0.
std::optional<Uhrzeit> Zeittext_lesen(std::string_view text);

// "dd.mm.yyyy" and "hh:nn:ss".
std::string Datumstext(const Datum& d);
std::string Zeittext(const Uhrzeit& z);

// Whether the date exists in the (proleptic Gregorian) calendar, years
// 1..9999.
bool Datum_gueltig(const Datum& d);

}  // namespace orvek
