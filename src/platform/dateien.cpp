// Files for the file commands of a knowledge base, on POSIX calls. What
// Windows refuses is refused here too (replacing on a move, deleting folders
// and read-only files); what Linux would do silently (copying a file onto
// itself, truncating before the copy is complete) never happens.
#include "platform/dateien.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/pfade.h"
#include "store/cp1252.h"
#include "store/ersatzdatei.h"
#include "store/satzdatei.h"
#include "store/text.h"
#include "store/verweisregel.h"

namespace orvek::plattform {

namespace {

constexpr size_t Kopierpuffer = 8192;

// Opens a regular file for reading under its read lock (a journal that a
// killed writer left beside it is played back first), without blocking on
// a FIFO that was swapped in; false for anything else.
bool Quelle_oeffnen(Geschuetzte_Datei& quelle, const std::string& pfad, struct stat& st) {
  if (::stat(pfad.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (quelle.oeffnen(pfad, false) != EA_OK) return false;
  struct stat offen {};
  if (quelle.sperren(Sperrart::Lesen) != EA_OK || ::fstat(quelle.fd(), &offen) != 0 ||
      !S_ISREG(offen.st_mode)) {
    quelle.schliessen();
    return false;
  }
  st = offen;
  return true;
}

// A regular file that is about to leave its name (moved or deleted), held
// under its lock until it has: taking the lock plays back a journal that a
// killed change left, so the file leaves as it was before that change and
// no journal stays beside a name without its file, and no change begins
// meanwhile. A file with a journal that this process cannot play back (it
// may not write the file) stays where it is: false. One it cannot open at
// all leaves unlocked, but only without a journal beside it.
bool Zum_Gehen_sperren(Geschuetzte_Datei& datei, const Dateiort& ort) {
  const int fd = Vorhandene_Datei_oeffnen(ort, O_RDONLY);
  if (fd >= 0) {
    datei.uebernehmen(fd, ort.pfad(), false);
    if (datei.sperren(Sperrart::Lesen) == EA_OK) return true;
    datei.schliessen();
    return false;
  }
  struct stat st {};
  return ::lstat(Journalname(ort.pfad()).c_str(), &st) != 0 && errno == ENOENT;
}

// Reads up to `n` bytes; fewer only at the end of the file. -1 on an error.
ssize_t Block_lesen(int fd, char* puffer, size_t n) {
  size_t gelesen = 0;
  while (gelesen < n) {
    const ssize_t r = ::read(fd, puffer + gelesen, n - gelesen);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    gelesen += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(gelesen);
}

// Hands the rest of `fd` to `schreiben(daten, n)` in blocks of
// Kopierpuffer bytes; false after a read error or a refused block.
template <class Senke>
bool Bloecke_weitergeben(int fd, Senke&& schreiben) {
  std::vector<char> puffer(Kopierpuffer);
  for (;;) {
    const ssize_t n = Block_lesen(fd, puffer.data(), puffer.size());
    if (n < 0) return false;
    if (n > 0 && !schreiben(puffer.data(), static_cast<size_t>(n))) return false;
    if (n < static_cast<ssize_t>(puffer.size())) return true;
  }
}

// Copies `fd` (from its start) into a new file in the folder of `neu` and
// gives it the name `neu` only if no entry of that name exists meanwhile;
// until then the copy has no name, so a kill leaves nothing behind.
bool Kopie_ohne_ersetzen(int fd, const struct stat& quelle, const std::string& neu) {
  Ersatzdatei aus;
  if (aus.neu_beginnen(neu, &quelle) != EA_OK) return false;
  if (!Bloecke_weitergeben(
          fd, [&aus](const char* p, size_t n) { return aus.schreiben(p, n) == EA_OK; }))
    return false;
  return aus.abschliessen_ohne_ersetzen() == EA_OK;
}

// ---- masks ----------------------------------------------------------------

// "*" and "?" over upper-cased texts. A "?" that stands before a "." or "?"
// of the mask or at its end may also match nothing at the end of the name
// or before a "." of it.
bool Muster_passt(std::string_view m, std::string_view n) {
  // moeglich[j]: the mask read so far matches the first j characters.
  std::vector<char> moeglich(n.size() + 1, 0), neu(n.size() + 1, 0);
  moeglich[0] = 1;
  for (size_t i = 0; i < m.size(); ++i) {
    const char c = m[i];
    std::fill(neu.begin(), neu.end(), 0);
    if (c == '*') {
      char bisher = 0;
      for (size_t j = 0; j <= n.size(); ++j) {
        bisher = bisher || moeglich[j];
        neu[j] = bisher;
      }
    } else {
      const bool darf_fehlen =
          c == '?' && (i + 1 == m.size() || m[i + 1] == '.' || m[i + 1] == '?');
      for (size_t j = 0; j <= n.size(); ++j) {
        if (!moeglich[j]) continue;
        if (j < n.size() && (c == '?' || n[j] == c)) neu[j + 1] = 1;
        if (darf_fehlen && (j == n.size() || n[j] == '.')) neu[j] = 1;
      }
    }
    moeglich.swap(neu);
  }
  return moeglich[n.size()] != 0;
}

// ---- text -----------------------------------------------------------------

bool Gueltiges_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t n;
    char32_t c;
    if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
      c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
      c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
      c = b & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const unsigned char f = static_cast<unsigned char>(s[i + k]);
      if ((f & 0xC0) != 0x80) return false;
      c = (c << 6) | (f & 0x3F);
    }
    if ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
      return false;
    i += n + 1;
  }
  return true;
}

// Calls `zeile` for every line of `text` (breaks: CR LF, LF, CR; a break at
// the end opens no further line).
template <typename F>
void Zeilen(std::string_view text, F zeile) {
  size_t a = 0;
  while (a < text.size()) {
    size_t e = a;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    zeile(text.substr(a, e - a));
    if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
    a = e + 1;
  }
}

}  // namespace

// ---- single files -----------------------------------------------------------

bool Datei_vorhanden(const std::string& pfad) {
  struct stat st {};
  return ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Schreibgeschuetzt(const std::string& pfad) {
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || ::access(pfad.c_str(), W_OK) != 0;
}

bool Gleiche_Datei(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool Datei_kopieren(const std::string& quelle, const std::string& ziel) {
  struct stat st {};
  Geschuetzte_Datei ein;
  if (!Quelle_oeffnen(ein, quelle, st)) return false;
  const int fd = ein.fd();
  bool ok = true;
  struct stat zst {};
  if (::stat(ziel.c_str(), &zst) == 0) {
    const bool selbst = zst.st_dev == st.st_dev && zst.st_ino == st.st_ino;
    ok = !selbst && S_ISREG(zst.st_mode) && !Schreibgeschuetzt(ziel);
  }
  Ersatzdatei aus;
  if (ok) ok = aus.beginnen(ziel) == EA_OK;
  if (ok)
    ok = Bloecke_weitergeben(
        fd, [&aus](const char* p, size_t n) { return aus.schreiben(p, n) == EA_OK; });
  ein.schliessen();
  if (ok) ok = aus.abschliessen() == EA_OK;
  return ok;
}

bool Datei_verschieben(const std::string& alt, const std::string& neu) {
  // Both names in folders reached under the link rule (the old name leaves
  // its folder, a change of it); neither name itself is followed.
  Dateiort quelle;
  struct stat st {};
  if (Dateiort_aufloesen(alt, quelle, false) != 0 || quelle.eintrag(st) != 0) return false;
  Dateiort ziel;
  if (Dateiort_aufloesen(neu, ziel, false) != 0) return false;
  const int ordner = ziel.ordner();
  const char* name = ziel.name().c_str();
  // A link moves by itself; its file keeps its name and journal.
  Geschuetzte_Datei datei;
  if (S_ISREG(st.st_mode) && !Zum_Gehen_sperren(datei, quelle)) return false;
  // What a journal beside the free new name held belonged to a file that is
  // gone.
  Journalrest_entfernen(ziel.pfad());
  if (::renameat2(quelle.ordner(), quelle.name().c_str(), ordner, name, RENAME_NOREPLACE) == 0) {
    Ordner_sichern(Ordner_oder_punkt(neu));
    return true;
  }
  int fehler = errno;
  if (fehler == EINVAL || fehler == ENOSYS) {
    // A file system without the flag: a new link cannot replace either.
    if (::linkat(quelle.ordner(), quelle.name().c_str(), ordner, name, 0) == 0) {
      if (::unlinkat(quelle.ordner(), quelle.name().c_str(), 0) == 0) return true;
      ::unlinkat(ordner, name, 0);
      return false;
    }
    fehler = errno;
  }
  // Across file systems: copied from the locked file, which goes while
  // still locked.
  struct stat offen {};
  if (fehler != EXDEV || !datei.offen() || ::fstat(datei.fd(), &offen) != 0 ||
      !S_ISREG(offen.st_mode) || !Kopie_ohne_ersetzen(datei.fd(), offen, ziel.pfad()))
    return false;
  if (::unlinkat(quelle.ordner(), quelle.name().c_str(), 0) != 0) {
    ::unlinkat(ordner, name, 0);
    return false;
  }
  return true;
}

bool Datei_loeschen(const std::string& pfad) {
  // The name in a folder reached under the link rule; a link as the name
  // goes itself.
  Dateiort ort;
  struct stat st {};
  if (Dateiort_aufloesen(pfad, ort, false) != 0 || ort.eintrag(st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    struct stat ziel {};
    if (::stat(pfad.c_str(), &ziel) == 0 && S_ISDIR(ziel.st_mode)) return false;
    return ::unlinkat(ort.ordner(), ort.name().c_str(), 0) == 0;
  }
  if (!S_ISREG(st.st_mode) || Schreibgeschuetzt(pfad)) return false;
  Geschuetzte_Datei datei;
  return Zum_Gehen_sperren(datei, ort) && ::unlinkat(ort.ordner(), ort.name().c_str(), 0) == 0;
}

// ---- masks ------------------------------------------------------------------

bool Maske_passt(std::string_view maske, std::string_view name) {
  const std::string m = Grossschreibung(maske);
  const std::string n = Grossschreibung(name);
  const bool ohne_punkt = n.find('.') == std::string::npos;
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0 && ohne_punkt &&
      Muster_passt(std::string_view(m).substr(0, m.size() - 2), n))
    return true;
  if (m.size() >= 2 && m.back() == '.' && m[m.size() - 2] != '.')
    return ohne_punkt && Muster_passt(std::string_view(m).substr(0, m.size() - 1), n);
  return Muster_passt(m, n);
}

int Dateien_loeschen(const std::string& ordner, std::string_view maske) {
  DIR* d = ::opendir(ordner.empty() ? "." : ordner.c_str());
  if (!d) return 0;
  std::vector<std::pair<std::string, bool>> eintraege;  // name, matched by the mask
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    eintraege.emplace_back(name, Maske_passt(maske, utf8_zu_cp1252(name)));
  }
  ::closedir(d);
  // The journals and replacement names of the folder's files go with their
  // files, never by a mask: a killed change's journal beside a file that
  // stays would be lost with the old content it holds.
  std::set<std::string> beiwerk;
  for (const auto& [name, passt] : eintraege) {
    const std::string pfad = Pfad_verbinden(ordner, name);
    for (const std::string& b : {Journalname(pfad), Ersatzname(pfad)})
      if (Ordner_oder_punkt(b) == Ordner_oder_punkt(pfad))
        beiwerk.insert(Eintragsname(b));
  }
  int geloescht = 0;
  for (const auto& [name, passt] : eintraege)
    if (passt && !beiwerk.count(name) && Datei_loeschen(Pfad_verbinden(ordner, name))) ++geloescht;
  return geloescht;
}

// ---- text files -------------------------------------------------------------

int Textdatei_schreiben(const std::string& pfad, std::string_view text) {
  struct stat st {};
  if (::stat(pfad.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || Schreibgeschuetzt(pfad)))
    return EA_ZUGRIFF_VERWEIGERT;
  std::string inhalt;
  inhalt.reserve(text.size() + text.size() / 8 + 16);
  Zeilen(text, [&](std::string_view zeile) {
    inhalt += cp1252_zu_utf8(zeile);
    inhalt += '\n';
  });
  Ersatzdatei aus;
  if (int r = aus.beginnen(pfad)) return r;
  if (int r = aus.schreiben(inhalt.data(), inhalt.size())) return r;
  return aus.abschliessen();
}

int Textdatei_lesen(const std::string& pfad, std::string& text, uint64_t hoechstens) {
  struct stat st {};
  if (::stat(pfad.c_str(), &st) != 0) return Ergebnis_aus_errno(errno, EA_DATEI_FEHLT);
  Geschuetzte_Datei ein;
  if (!Quelle_oeffnen(ein, pfad, st)) return EA_ZUGRIFF_VERWEIGERT;
  const int fd = ein.fd();
  if (static_cast<uint64_t>(st.st_size) > hoechstens) return EA_UNGUELTIG;
  std::string roh;
  std::vector<char> puffer(65536);
  for (;;) {
    const ssize_t n = Block_lesen(fd, puffer.data(), puffer.size());
    if (n < 0) return EA_LESEFEHLER;
    roh.append(puffer.data(), static_cast<size_t>(n));
    if (roh.size() > hoechstens) return EA_UNGUELTIG;
    if (n < static_cast<ssize_t>(puffer.size())) break;
  }
  ein.schliessen();
  std::string_view inhalt = roh;
  std::string umgesetzt;
  if (inhalt.substr(0, 3) == "\xEF\xBB\xBF" && Gueltiges_utf8(inhalt.substr(3))) {
    umgesetzt = utf8_zu_cp1252(inhalt.substr(3));
    inhalt = umgesetzt;
  } else if (Gueltiges_utf8(inhalt)) {
    umgesetzt = utf8_zu_cp1252(inhalt);
    inhalt = umgesetzt;
  }
  std::string ergebnis;
  ergebnis.reserve(inhalt.size() + inhalt.size() / 16);
  bool erste = true;
  Zeilen(inhalt, [&](std::string_view zeile) {
    if (!erste) ergebnis += "\r\n";
    erste = false;
    ergebnis += zeile;
  });
  text = std::move(ergebnis);
  return EA_OK;
}

}  // namespace orvek::plattform
