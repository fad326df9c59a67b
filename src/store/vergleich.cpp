#include "store/vergleich.h"

#include <vector>

#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"

namespace orvek {

bool Enthalten(std::string_view A, std::string_view B) {
  const std::string a = Rechts_kuerzen(Grossschreibung(A));
  const std::string b = Rechts_kuerzen(Grossschreibung(B));
  if (b.empty()) return false;
  return b.find(a) != std::string::npos;
}

double Aehnlichkeit(std::string_view A, std::string_view B) {
  std::string a = Rechts_kuerzen(Grossschreibung(A));
  std::string b = Rechts_kuerzen(Grossschreibung(B));
  if (a.size() > b.size()) a.swap(b);
  if (a.empty() || b.empty()) return 0.0;

  // One mark per position of the shorter text, however long it is.
  std::vector<bool> markiert(a.size(), false);
  size_t abgedeckt = 0;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    for (size_t j = 0; j + 1 < b.size(); ++j) {
      if (a[i] != b[j] || a[i + 1] != b[j + 1]) continue;
      if (!markiert[i] && !markiert[i + 1]) {
        abgedeckt += 2;
        markiert[i] = markiert[i + 1] = true;
      } else if (!markiert[i + 1]) {
        abgedeckt += 1;
        markiert[i + 1] = true;
      }
      break;  // each pair of a scores once
    }
  }

  Variable_suchen(Auffuellen("[+SYSTEM_VAR_0001]", 30));
  const double w1 = Zahlenwert / 100.0;
  Variable_suchen(Auffuellen("[+SYSTEM_VAR_0002]", 30));
  const double w2 = Zahlenwert / 100.0;
  // Weights that add up to 100 percent pass despite the binary fractions.
  if (w1 < 0 || w2 < 0 || w1 + w2 > 1.0 + 1e-9) return 0.0;
  const double la = static_cast<double>(a.size()), lb = static_cast<double>(b.size());
  return w1 * (100.0 * static_cast<double>(abgedeckt) / la) + w2 * (100.0 * la / lb);
}

}  // namespace orvek
