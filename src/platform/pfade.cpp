/*
 * Maps Windows-style CP1252 paths onto native UTF-8 paths and offers small helpers to split, join
 * and absolutize native paths. Pfad_abbilden builds its result component by component, so each
 * case-insensitive lookup scans the folder made of the components already matched. Absoluter_Pfad
 * works against the process's current folder, and Folgedatei_setzen stores its result in the
 * shared global Folgedatei.
 */
#include "platform/pfade.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "store/cp1252.h"
#include "store/globale.h"
#include "store/text.h"

namespace orvek::plattform {

namespace {

// The entry of `ordner` whose name equals `teil` ignoring case, or `teil`
// itself. An exact match wins over one that differs in case.
std::string passender_eintrag(const std::string& ordner, const std::string& teil_utf8) {
  // A folder that cannot be opened leaves the component as given.
  DIR* d = ::opendir(ordner.empty() ? "." : ordner.c_str());
  if (!d) return teil_utf8;
  const std::string gesucht = Grossschreibung(utf8_zu_cp1252(teil_utf8));
  std::string treffer;
  bool gefunden = false;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == teil_utf8) {
      treffer = name;
      gefunden = true;
      break;
    }
    // The first case-insensitive match is kept, but the scan goes on: a later exact match replaces
    // it and ends the loop.
    if (!gefunden && Grossschreibung(utf8_zu_cp1252(name)) == gesucht) {
      treffer = name;
      gefunden = true;
    }
  }
  ::closedir(d);
  return gefunden ? treffer : teil_utf8;
}

}  // namespace

std::string Pfad_abbilden(std::string_view pfad, const std::string& basis) {
  std::string p = Rechts_kuerzen(pfad);
  for (char& c : p)
    if (c == '\\') c = '/';
  // Runs after the backslash swap, so "C:\Daten" becomes "C:/Daten" and then the absolute
  // "/Daten".
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.erase(0, 2);
  const std::string nativ = cp1252_zu_utf8(p);
  // A path that is empty after trimming, such as only blanks, stands for `basis` itself.
  if (nativ.empty()) return basis;
  std::string ergebnis;
  bool absolut = nativ[0] == '/';
  if (absolut) {
    ergebnis = "/";
  } else if (!basis.empty()) {
    ergebnis = basis;
    if (ergebnis.back() != '/') ergebnis += '/';
  }
  std::vector<std::string> teile;
  size_t a = 0;
  // `<=` takes the last component after the final "/"; empty components from repeated "/" are
  // skipped.
  while (a <= nativ.size()) {
    size_t e = nativ.find('/', a);
    if (e == std::string::npos) e = nativ.size();
    if (e > a) teile.push_back(nativ.substr(a, e - a));
    a = e + 1;
  }
  for (size_t i = 0; i < teile.size(); ++i) {
    const std::string& t = teile[i];
    // An empty prefix means the lookup runs in the current folder.
    std::string ordner = ergebnis.empty() ? std::string(".") : ergebnis;
    if (t == "." || t == "..") ergebnis += t;
    else ergebnis += passender_eintrag(ordner, t);
    if (i + 1 < teile.size()) ergebnis += '/';
  }
  // A trailing "/" is restored: "a/" splits into ["a"], which gives "a", then "a/".
  if (!nativ.empty() && nativ.back() == '/' && ergebnis.back() != '/') ergebnis += '/';
  return ergebnis;
}

std::string Pfad_zu_text(const std::string& nativ) { return utf8_zu_cp1252(nativ); }
std::string Text_zu_pfad(std::string_view text) { return cp1252_zu_utf8(text); }

std::string Ordner_von(const std::string& nativ) {
  size_t p = nativ.find_last_of('/');
  if (p == std::string::npos) return {};
  // A name directly under the root gives "/" as its folder, not "".
  if (p == 0) return "/";
  return nativ.substr(0, p);
}

std::string Name_von(const std::string& nativ) {
  size_t p = nativ.find_last_of('/');
  return p == std::string::npos ? nativ : nativ.substr(p + 1);
}

std::string Pfad_verbinden(const std::string& ordner, const std::string& name) {
  if (ordner.empty()) return name;
  return ordner.back() == '/' ? ordner + name : ordner + "/" + name;
}

std::string Absoluter_Pfad(const std::string& nativ) {
  if (nativ.empty()) return nativ;
  std::string voll;
  if (nativ[0] != '/') {
    std::vector<char> puffer(4096);
    // The buffer doubles while getcwd reports ERANGE; any other failure returns the path unchanged
    // and still relative.
    while (!::getcwd(puffer.data(), puffer.size())) {
      if (errno != ERANGE) return nativ;
      puffer.resize(puffer.size() * 2);
    }
    voll = puffer.data();
    voll += '/';
  }
  voll += nativ;
  std::string ergebnis;
  size_t a = 0;
  while (a < voll.size()) {
    size_t e = voll.find('/', a);
    if (e == std::string::npos) e = voll.size();
    const std::string_view teil(voll.data() + a, e - a);
    // Empty and "." components are dropped: "/a//./b" becomes "/a/b".
    if (!teil.empty() && teil != ".") {
      ergebnis += '/';
      ergebnis += teil;
    }
    a = e + 1;
  }
  if (ergebnis.empty()) return "/";
  return ergebnis;
}

void Folgedatei_setzen(const std::string& pfad) { Folgedatei = Absoluter_Pfad(pfad); }

}  // namespace orvek::plattform
