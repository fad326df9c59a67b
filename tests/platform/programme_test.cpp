/*
 * Tests the program and document helpers: how Befehlszeile_zerlegen splits a command line by
 * Windows quoting rules, how Programm_finden resolves a program name against the knowledge-base
 * folder or PATH, how Aufruf_bilden joins the two, and how Dokumentziel and Hat_Schema tell
 * addresses from file names. Each test builds its files in a fresh folder and removes it at the
 * end.
 */
#include "platform/programme.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gemeinsam/wissensbasisdatei.h"

using namespace orvek;
using namespace orvek::plattform;
namespace fs = std::filesystem;

using Teile = std::vector<std::string>;

TEST(Befehlszeile, Windowsregeln) {
  struct Fall {
    std::string zeile;
    Teile teile;
  };
  // Backslashes count only before a quote, an unclosed quote runs to the end of the line, and
  // shell characters stay as plain words.
  const Fall faelle[] = {
      {"", {}},
      {"   ", {}},
      {"notepad", {"notepad"}},
      {"  touch a  b\t c ", {"touch", "a", "b", "c"}},
      {R"(touch "c d" a;b)", {"touch", "c d", "a;b"}},
      {R"("C:\Programme\Mein Editor\ed.exe" C:\x\brief.txt)",
       {R"(C:\Programme\Mein Editor\ed.exe)", R"(C:\x\brief.txt)"}},
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p "" x)", {"p", "", "x"}},
      {R"(p \"a\")", {"p", R"("a")"}},          // 2n+1 backslashes: a quote
      {R"(p \\"a b")", {"p", R"(\a b)"}},       // 2n backslashes: n and quoting
      {R"(p \\\"a)", {"p", R"(\"a)"}},
      {R"(p a\\b c\)", {"p", R"(a\\b)", R"(c\)"}},  // no quote after: kept
      {R"(p "a ""b"" c")", {"p", R"(a "b" c)"}},
      {R"(p "offen bis ans Ende)", {"p", "offen bis ans Ende"}},
      {R"("pro gramm)", {"pro gramm"}},
      {R"(p $(rm -rf x) `id` ; | & > <)", {"p", "$(rm", "-rf", "x)", "`id`", ";", "|", "&", ">", "<"}},
      {"p Gr\xFC\xDF" "e", {"p", "Gr\xFC\xDF" "e"}},
  };
  // Streaming the line names the failing case.
  for (const auto& f : faelle) EXPECT_EQ(Befehlszeile_zerlegen(f.zeile), f.teile) << f.zeile;
}

TEST(Befehlszeile, Programm_mit_Pfad_oder_aus_PATH) {
  const fs::path ordner = test::Neuer_Ordner("orvek_programme");
  fs::create_directories(ordner / "Bin");
  fs::create_directories(ordner / "kb");
  const fs::path werkzeug = ordner / "Bin" / "werkzeug";
  std::ofstream(werkzeug) << "#!/bin/sh\n";
  fs::permissions(werkzeug, fs::perms(0755));
  std::ofstream(ordner / "Bin" / "nicht_ausfuehrbar") << "x";
  fs::permissions(ordner / "Bin" / "nicht_ausfuehrbar", fs::perms(0644));
  const std::string kb = (ordner / "kb").string();

  // A relative Windows path with backslashes and the wrong case resolves against the
  // knowledge-base folder to the real spelling, and stays relative to that folder.
  EXPECT_EQ(Programm_finden("..\\BIN\\WERKZEUG", kb), kb + "/../Bin/werkzeug");
  // An absolute path with the wrong case of one folder is found under its real name.
  EXPECT_EQ(Programm_finden((ordner / "bin" / "werkzeug").string(), kb), werkzeug.string());
  // A file without execute permission, a drive path that does not exist here, and an empty name
  // all give "".
  EXPECT_EQ(Programm_finden("..\\Bin\\nicht_ausfuehrbar", kb), "");
  EXPECT_EQ(Programm_finden("C:\\Windows\\notepad.exe", kb), "");
  EXPECT_EQ(Programm_finden("", kb), "");

  // PATH is saved here and restored once the PATH cases are done, since setenv changes the whole
  // process.
  const char* alt = std::getenv("PATH");
  const std::string alter_pfad = alt ? alt : "";
  ::setenv("PATH", ("/gibt/es/nicht::" + (ordner / "Bin").string()).c_str(), 1);
  // The missing folder and the empty entry in PATH are passed over.
  EXPECT_EQ(Programm_finden("werkzeug", kb), werkzeug.string());
  EXPECT_EQ(Programm_finden("nicht_ausfuehrbar", kb), "");
  EXPECT_EQ(Programm_finden("notepad.exe", kb), "");
  // A program beside the knowledge base is not found without a path.
  fs::copy_file(werkzeug, ordner / "kb" / "nebenan");
  EXPECT_EQ(Programm_finden("nebenan", kb), "");
  // The quoted part stays one argument, and its bytes come back in a different form than they went
  // in.
  const Programmaufruf a = Aufruf_bilden("werkzeug \"Gr\xFC\xDF" "e Welt\" -x", kb);
  EXPECT_EQ(a.programm, werkzeug.string());
  EXPECT_EQ(a.argumente, (Teile{"Gr\xC3\xBC\xC3\x9F" "e Welt", "-x"}));
  ::setenv("PATH", alter_pfad.c_str(), 1);
  fs::remove_all(ordner);
}

// Text with a scheme stays as it is, apart from its bytes. A name becomes an absolute path under
// the folder, in the case of the file that exists, and a drive letter is dropped.
TEST(Dokumente, Adressen_unveraendert_Namen_als_absolute_Pfade) {
  const fs::path ordner = test::Neuer_Ordner("orvek_dokumente");
  std::ofstream(ordner / "Brief.pdf") << "x";
  const std::string b = ordner.string();
  struct Fall {
    std::string text, ziel;
  };
  const Fall faelle[] = {
      {"http://example.org/a b?x=1&y=2", "http://example.org/a b?x=1&y=2"},
      {"mailto:anna@example.org?subject=Gr\xFC\xDF" "e", "mailto:anna@example.org?subject=Gr\xC3\xBC\xC3\x9F" "e"},
      {"brief.pdf", b + "/Brief.pdf"},
      {"C:\\Daten\\x.doc", "/Daten/x.doc"},
      {"-rf", b + "/-rf"},
      {"a:b", b + "/b"},  // "a:" is a drive, no scheme
  };
  for (const auto& f : faelle) EXPECT_EQ(Dokumentziel(f.text, b), f.ziel) << f.text;
  // The scheme may be in capitals but must start with a letter, and a single letter before the
  // colon is a drive.
  EXPECT_TRUE(Hat_Schema("HTTPS:x"));
  EXPECT_FALSE(Hat_Schema("C:\\x"));
  EXPECT_FALSE(Hat_Schema("1http:x"));
  EXPECT_FALSE(Hat_Schema("brief.pdf"));
  fs::remove_all(ordner);
}
