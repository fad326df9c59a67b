/*
 * Turns command-line text into a program path and UTF-8 arguments, and document text into a target
 * for the desktop. Aufruf_bilden splits the line with Befehlszeile_zerlegen, resolves the first
 * part with Programm_finden and converts the rest with cp1252_zu_utf8. Dokumentziel uses
 * Hat_Schema to pass an address through, or else maps the text to an absolute native path.
 */
#include "platform/programme.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/pfade.h"
#include "store/cp1252.h"

namespace orvek::plattform {

namespace {

bool Trenner(char c) { return c == ' ' || c == '\t'; }

bool Ausfuehrbar(const std::string& pfad) {
  struct stat st {};
  // Only a regular file this process may execute counts. A folder passes the X_OK check but fails
  // S_ISREG.
  return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(pfad.c_str(), X_OK) == 0;
}

}  // namespace

std::vector<std::string> Befehlszeile_zerlegen(std::string_view zeile) {
  std::vector<std::string> teile;
  size_t i = 0;
  while (i < zeile.size() && Trenner(zeile[i])) ++i;
  // An empty or all-blank line gives no parts, and Aufruf_bilden then leaves programm empty.
  if (i == zeile.size()) return teile;

  // The program name: no escapes.
  std::string programm;
  if (zeile[i] == '"') {
    ++i;
    while (i < zeile.size() && zeile[i] != '"') programm += zeile[i++];
    // An unclosed quote makes the rest of the line the program name.
    if (i < zeile.size()) ++i;
  } else {
    while (i < zeile.size() && !Trenner(zeile[i])) programm += zeile[i++];
  }
  teile.push_back(std::move(programm));

  for (;;) {
    while (i < zeile.size() && Trenner(zeile[i])) ++i;
    if (i == zeile.size()) break;
    std::string arg;
    bool in_anfuehrung = false;
    while (i < zeile.size()) {
      size_t striche = 0;
      while (i < zeile.size() && zeile[i] == '\\') {
        ++striche;
        ++i;
      }
      if (i < zeile.size() && zeile[i] == '"') {
        // Example: three backslashes and a quote give one backslash and a literal quote. Two
        // backslashes and a quote give one backslash and toggle quoting.
        arg.append(striche / 2, '\\');
        if (striche % 2 == 1) {
          arg += '"';
          ++i;
        } else if (in_anfuehrung && i + 1 < zeile.size() && zeile[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          in_anfuehrung = !in_anfuehrung;
          ++i;
        }
        continue;
      }
      arg.append(striche, '\\');
      // The argument ends at the end of the text or at an unquoted blank. A lone quoted "" still
      // yields an empty argument.
      if (i == zeile.size() || (!in_anfuehrung && Trenner(zeile[i]))) break;
      arg += zeile[i++];
    }
    teile.push_back(std::move(arg));
  }
  return teile;
}

std::string Programm_finden(std::string_view name, const std::string& basis) {
  if (name.empty()) return {};
  // A name containing a separator is mapped, never searched in PATH.
  if (name.find_first_of("\\/") != std::string_view::npos) {
    const std::string pfad = Pfad_abbilden(name, basis);
    return Ausfuehrbar(pfad) ? pfad : std::string();
  }
  const std::string programm = cp1252_zu_utf8(name);
  const char* suchpfad = std::getenv("PATH");
  if (!suchpfad) return {};
  const std::string_view liste = suchpfad;
  size_t a = 0;
  // Uses <= so the entry after the last colon is visited. The loop ends when a passes the end.
  while (a <= liste.size()) {
    size_t e = liste.find(':', a);
    if (e == std::string_view::npos) e = liste.size();
    // An empty entry would mean the current folder: never searched.
    if (e > a) {
      std::string kandidat(liste.substr(a, e - a));
      // e > a guarantees kandidat is non-empty, so back() is valid.
      if (kandidat.back() != '/') kandidat += '/';
      kandidat += programm;
      if (Ausfuehrbar(kandidat)) return Absoluter_Pfad(kandidat);
    }
    a = e + 1;
  }
  return {};
}

Programmaufruf Aufruf_bilden(std::string_view zeile, const std::string& basis) {
  Programmaufruf aufruf;
  const std::vector<std::string> teile = Befehlszeile_zerlegen(zeile);
  if (teile.empty()) return aufruf;
  aufruf.programm = Programm_finden(teile[0], basis);
  for (size_t i = 1; i < teile.size(); ++i) aufruf.argumente.push_back(cp1252_zu_utf8(teile[i]));
  return aufruf;
}

bool Hat_Schema(std::string_view text) {
  const size_t p = text.find(':');
  // p < 2 rejects a leading colon and a drive such as "C:".
  if (p == std::string_view::npos || p < 2) return false;
  auto buchstabe = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!buchstabe(text[0])) return false;
  for (size_t i = 1; i < p; ++i) {
    const char c = text[i];
    // "mailto:x" and "svn+ssh:" pass. "1a:b" fails at the first letter, and "a b:c" fails at the
    // blank.
    if (!buchstabe(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::string Dokumentziel(std::string_view text, const std::string& basis) {
  if (Hat_Schema(text)) return cp1252_zu_utf8(text);
  return Absoluter_Pfad(Pfad_abbilden(text, basis));
}

}  // namespace orvek::plattform
