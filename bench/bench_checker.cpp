// Lines checked per second over a generated mix of every command letter.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "store/globale.h"
#include "store/pruefer.h"

namespace {

// Builds `anzahl` lines from 19 line shapes; the generator has a fixed seed, so every run checks
// the same mix in the same order.
std::vector<std::string> Zeilenmix(size_t anzahl) {
  std::mt19937 zufall(4711);
  // n(bis) gives a decimal number from 0 to bis - 1, taken modulo from the next random value;
  // n(100) gives "0" to "99".
  auto n = [&](int bis) { return std::to_string(zufall() % static_cast<unsigned>(bis)); };
  const std::vector<std::string> text = {"rot", "gr\xFCn$und$blau", "Ja", "nein", "sehr$hoch"};
  auto t = [&] { return text[zufall() % text.size()]; };
  std::vector<std::string> z;
  z.reserve(anzahl);
  while (z.size() < anzahl) {
    // Cases 0 to 17 each have their own shape and only 18 reaches the default, so each shape,
    // comments included, gets about one line in 19.
    switch (zufall() % 19) {
      case 0: z.push_back("F OBJEKT" + n(500) + " x . " + t()); break;
      case 1: z.push_back("f [PREIS" + n(50) + "] x . (" + n(100000) + "." + n(1000) + ")"); break;
      case 2: z.push_back("Z ZIEL" + n(10)); break;
      case 3: z.push_back("R OBJEKT" + n(500) + " . " + t()); break;
      case 4: z.push_back("U OBJEKT" + n(500) + " (" + n(100) + ") = +VAR" + n(20)); break;
      case 5: z.push_back("O [+N" + n(20) + "] (" + n(99) + ".5) < (" + n(1000) + ")"); break;
      case 6: z.push_back("u +FELD{+I} (50) . " + t()); break;
      case 7: z.push_back("V OBJEKT" + n(500) + " . " + t()); break;
      case 8: z.push_back("\xAB ZIEL = +DATEI"); break;
      case 9: z.push_back("= (V)"); break;
      case 10: z.push_back("J [+N" + n(20) + "] . (" + n(1000) + ")"); break;
      // The letter appended to ++TEXT is drawn from A to Z.
      case 11: z.push_back("J ++TEXT" + std::string(1, static_cast<char>('A' + zufall() % 26)) + " + +WORT"); break;
      case 12: z.push_back("J +T" + n(9) + " - " + t()); break;
      case 13: z.push_back("M [X" + n(9) + "] = SQR ( [A] * (" + n(100) + ".25) )"); break;
      case 14: z.push_back("M [+SUMME] = ( [+SUMME] + [+N" + n(20) + "] )"); break;
      case 15: z.push_back("G BILD" + n(9) + " (10) [+Y]"); break;
      case 16: z.push_back("W ++WB_LESEN [+WBNR] (" + n(100) + ")"); break;
      case 17: z.push_back("T Ihre Antwort: <+ANTWORT" + n(9) + ">"); break;
      default: z.push_back("K Kommentar " + n(1000)); break;
    }
  }
  return z;
}

void BM_Zeile_pruefen(benchmark::State& state) {
  const auto zeilen = Zeilenmix(4096);
  std::string r;
  size_t i = 0, angenommen = 0;
  // The loop cycles through the 4096 lines, wrapping i with the modulo, and counts a line as
  // accepted when Fehler_Code is 0 after the check. DoNotOptimize keeps the result string r from
  // being dropped.
  for (auto _ : state) {
    orvek::Zeile_pruefen(zeilen[i], r);
    angenommen += orvek::Fehler_Code == 0;
    benchmark::DoNotOptimize(r);
    i = (i + 1) % zeilen.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  // Shares of accepted lines per iteration, from 0 to 1, so runs of different lengths compare.
  state.counters["angenommen"] =
      benchmark::Counter(static_cast<double>(angenommen) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Zeile_pruefen);

}  // namespace
