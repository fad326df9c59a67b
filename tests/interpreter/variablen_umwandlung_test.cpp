// Variable commands: conversions.
#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

using Umwandlungen = Variablen_Test;

// The flag that the date, time and text-to-number conversions set to "0" or "1".
const std::string Fehlername = "+ORVEK_KONVERTIERFEHLER";

// Each case: J lines, the variable to check, its value (or nullopt when it must be missing) and
// the flag's value (or nullopt when it is never set).
struct Umwandlungsfall {
  const char* name;
  std::vector<std::string> j;
  std::string variable;
  std::optional<std::string> wert;
  std::optional<std::string> fehler;  // +ORVEK_KONVERTIERFEHLER afterwards
};

class Umwandlungstabelle : public Umwandlungen {
 protected:
  void Pruefen(const std::vector<Umwandlungsfall>& faelle) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(f.name);
      V_neu_starten(f.j);
      // No case shows a box; a failed conversion shows only through the flag.
      EXPECT_TRUE(pf->meldungen.empty());
      EXPECT_EQ(Wert(f.variable), f.wert);
      EXPECT_EQ(Wert(Fehlername), f.fehler);
    }
  }
};

TEST_F(Umwandlungstabelle, Dates) {
  // Text "15.01.2024" becomes 202401.150: year and month before the point, day after it. Two-digit
  // years up to 75 go to 20xx, and 76 and above go to 19xx. A failure gives 0 or an empty text,
  // with flag "1". A year below 1000 prints right-aligned in four columns.
  Pruefen({
      {"TextToNumber", {"J +T . 15.01.2024", "J [+D] D +T"}, Klammer("+D"), "(      202401.150)", "0"},
      {"TextIsNormalisedFirst", {"J +T . 1.2.2024", "J [+D] D +T"}, Klammer("+D"), "(      202402.010)", "0"},
      // The platform clock says 2026.
      {"MissingYearIsTheCurrentOne", {"J +T . 1.2", "J [+D] D +T"}, Klammer("+D"), "(      202602.010)", "0"},
      {"TwoDigitYearInTheWindow", {"J +T . 1.2.75", "J [+D] D +T"}, Klammer("+D"), "(      207502.010)", "0"},
      {"TwoDigitYearBelowTheWindowTop", {"J +T . 1.2.76", "J [+D] D +T"}, Klammer("+D"), "(      197602.010)", "0"},
      {"NoLeapDay", {"J +T . 29.02.2023", "J [+D] D +T"}, Klammer("+D"), "(           0.000)", "1"},
      {"NoCalendarDate", {"J +T . 31.02.2024", "J [+D] D +T"}, Klammer("+D"), "(           0.000)", "1"},
      {"NoDateAtAll", {"J +T . morgen", "J [+D] D +T"}, Klammer("+D"), "(           0.000)", "1"},
      {"NumberToText", {"J [+D] . (202401.15)", "J +T D [+D]"}, "+T", "15.01.2024", "0"},
      {"NumberNoCalendarDate", {"J [+D] . (202402.31)", "J +T D [+D]"}, "+T", "", "1"},
      {"NegativeNumber", {"J [+D] . (-202401.15)", "J +T D [+D]"}, "+T", "", "1"},
      {"ExtraLeadingDigits", {"J [+D] . (1202401.15)", "J +T D [+D]"}, "+T", "", "1"},
      {"YearBelowThousand", {"J [+D] . (99912.31)", "J +T D [+D]"}, "+T", "31.12. 999", "0"},
  });
}

TEST_F(Umwandlungstabelle, Times) {
  // Times are hhmm.ss: "9:30" gives 0930.000 and "23:59:58" gives 2359.580. Back in text the hour
  // takes two columns, as in " 9:30:15". A number fails when the hour is 0, the minutes are 60, it
  // is negative or it has a fifth integer digit.
  Pruefen({
      {"TextToNumberKeepsTheHoursZero", {"J +T . 9:30", "J [+Z] Z +T"}, Klammer("+Z"), "(        0930.000)", "0"},
      {"TextWithSeconds", {"J +T . 23:59:58", "J [+Z] Z +T"}, Klammer("+Z"), "(        2359.580)", "0"},
      {"NoTime", {"J +T . 25:00", "J [+Z] Z +T"}, Klammer("+Z"), "(           0.000)", "1"},
      {"NumberToTextOneDigitHour", {"J [+Z] . (930.15)", "J +T Z [+Z]"}, "+T", " 9:30:15", "0"},
      {"NumberBeforeOneOClock", {"J [+Z] . (15.30)", "J +T Z [+Z]"}, "+T", "", "1"},
      {"NumberMinutesAboveFiftyNine", {"J [+Z] . (1260)", "J +T Z [+Z]"}, "+T", "", "1"},
      {"NegativeNumber", {"J [+Z] . (-1230.15)", "J +T Z [+Z]"}, "+T", "", "1"},
      {"ExtraLeadingDigits", {"J [+Z] . (51230.15)", "J +T Z [+Z]"}, "+T", "", "1"},
  });
}

TEST_F(Umwandlungstabelle, AssignWithConversion) {
  // Number to text drops trailing zeros and never sets the flag. Text to number sets it to 0 on
  // success, or to 1 with the value 0 on failure. Text to text and number to number leave it
  // unset.
  Pruefen({
      {"NumberToTextDropsZeros", {"J [+N] . (12.5)", "J +T = [+N]"}, "+T", "12.5", std::nullopt},
      {"NumberToTextWhole", {"J [+N] . (12)", "J +T = [+N]"}, "+T", "12", std::nullopt},
      {"NumberToTextTwoDecimals", {"J [+N] . (12.34)", "J +T = [+N]"}, "+T", "12.34", std::nullopt},
      {"NumberToTextZero", {"J [+N] . (0)", "J +T = [+N]"}, "+T", "0", std::nullopt},
      {"NumberToTextNegative", {"J [+N] . (-3)", "J +T = [+N]"}, "+T", "-3", std::nullopt},
      {"NumberToTextThreeDecimals", {"J [+N] . (1.234)", "J +T = [+N]"}, "+T", "1.234", std::nullopt},
      {"TextToNumber", {"J +T . 42", "J [+N] = +T"}, Klammer("+N"), "(          42.000)", "0"},
      {"TextToNumberWithBlanks", {"J +T . $$-4.5", "J [+N] = +T"}, Klammer("+N"), "(          -4.500)", "0"},
      {"TextOutOfRange", {"J +T . 1E15", "J [+N] = +T"}, Klammer("+N"), "(           0.000)", "1"},
      {"TextNoNumber", {"J +T . abc", "J [+N] = +T"}, Klammer("+N"), "(           0.000)", "1"},
      // The number of an earlier line is never the result of a failed one.
      {"FailedAfterAGoodOne", {"J +T . 7", "J [+M] = +T", "J +U . 7x", "J [+N] = +U"},
       Klammer("+N"), "(           0.000)", "1"},
      {"TextToText", {"J +T . Hallo", "J +U = +T"}, "+U", "Hallo", std::nullopt},
      {"NumberToNumber", {"J [+M] . (2.5)", "J [+N] = [+M]"}, Klammer("+N"), "(           2.500)", std::nullopt},
      {"LongTextToText", {"J ++L . abc", "J +U = ++L"}, "+U", "abc", std::nullopt},
  });
}

TEST_F(Umwandlungen, MissingOperandIsErrorSeventeenAndLeavesTheFlag) {
  for (const char* op : {"=", "D", "Z"}) {
    SCOPED_TRACE(op);
    V_neu_starten({std::string("J [+N] ") + op + " +FEHLT"});
    EXPECT_EQ(Titel(), std::vector<std::string>{"Fehlermeldung in Zeile: 8"});
    // Neither the target nor the flag is created, because the error comes before any conversion.
    EXPECT_FALSE(Wert(Klammer("+N")));
    EXPECT_FALSE(Wert(Fehlername));
  }
}

}  // namespace
}  // namespace orvek::test
