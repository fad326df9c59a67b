// Replays the fuzz corpus of the line checker through its invariants.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../../fuzz/pruefer_invariante.h"

namespace {

// Each regular file in the corpus folder is read whole, in binary, as one line, and Verletzung
// must return an empty text for it; a failure message names the file's path.
TEST(Pruefer_Korpus, Jede_Zeile_haelt_die_Invarianten) {
  // ORVEK_SOURCE_DIR has to be defined by the build; the corpus lies below it, so the test needs
  // no working folder.
  const std::filesystem::path ordner = std::filesystem::path(ORVEK_SOURCE_DIR) / "fuzz/corpus/checker";
  ASSERT_TRUE(std::filesystem::is_directory(ordner)) << ordner;
  bool gelesen = false;
  for (const auto& eintrag : std::filesystem::directory_iterator(ordner)) {
    // Folders and other entries that are not regular files are skipped, and they do not count as
    // read.
    if (!eintrag.is_regular_file()) continue;
    std::ifstream f(eintrag.path(), std::ios::binary);
    const std::string zeile((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(orvek::pruefer_invariante::Verletzung(zeile), "") << eintrag.path();
    gelesen = true;
  }
  // Without this check, an empty folder would let the loop pass without testing anything.
  EXPECT_TRUE(gelesen) << "no corpus files in " << ordner;
}

// The invariant check itself notices a line that does not pass again.
TEST(Pruefer_Korpus, Eingabeform_fuellt_Literale_und_Mailoperation) {
  using orvek::pruefer_invariante::Eingabeform;
  std::string lauf;
  // The literal "a b" fills the 30-column field from column 41. Eingabeform keeps the first 40
  // columns, writes the blank as "$" and fills the rest of the field with 27 "$" (3 + 27 = 30), so
  // the line up to column 70 ends in "$" before the right trim.
  orvek::Zeile_pruefen("U FARBE (50) . a$b", lauf);
  EXPECT_EQ(orvek::Rechts_kuerzen(Eingabeform(lauf)),
            orvek::Copy(lauf, 1, 40) + "a$b" + std::string(27, '$'));
  // The operand "+B" is not a literal, so the line comes back as it is.
  orvek::Zeile_pruefen("U FARBE (50) = +B", lauf);
  EXPECT_EQ(Eingabeform(lauf), lauf);
  // The mail command leaves column 39 blank in its run form, and Eingabeform puts the "$"
  // operation back there.
  orvek::Zeile_pruefen("J +M $ +M", lauf);
  EXPECT_EQ(orvek::Spalte(Eingabeform(lauf), 39), '$');
  // A number field is left unchanged.
  orvek::Zeile_pruefen("J +T - (1)", lauf);
  EXPECT_EQ(Eingabeform(lauf), lauf);
}

}  // namespace
