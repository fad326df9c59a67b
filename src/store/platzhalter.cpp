#include "store/platzhalter.h"

#include "store/globale.h"
#include "store/text.h"
#include "store/variablen.h"

namespace orvek {

std::string Variablen_einsetzen(std::string_view S_) {
  // A copy: the text may be the value of a lookup, which the lookups of the
  // placeholders overwrite.
  const std::string S(S_);
  std::string R;
  R.reserve(S.size());
  size_t i = 0;
  while (i < S.size()) {
    if (S[i] != '[') {
      R += S[i++];
      continue;
    }
    // A placeholder [NAME[: the name lies strictly between the two "[".
    bool ersetzt = false;
    for (size_t j = i + 1; j < S.size(); ++j) {
      if (S[j] == ']') break;
      if (S[j] != '[' || j == i + 1) continue;
      if (Variable_suchen(Auffuellen(S.substr(i + 1, j - i - 1), 30))) {
        R += Auffuellen(Variablenwert, static_cast<int>(j - i + 1));
        i = j + 1;
        ersetzt = true;
      }
      break;
    }
    if (!ersetzt) R += S[i++];
  }
  return R;
}

}  // namespace orvek
