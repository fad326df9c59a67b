/*
 * Resolves a path one component at a time through O_PATH descriptors, following symbolic links by
 * hand under a hop limit and an ownership rule. The result is a Dateiort: an open descriptor of
 * the containing folder plus the last name. Files are then opened or created relative to that
 * folder with O_NOFOLLOW, so a name that has become a link since resolution fails with ELOOP
 * rather than being followed. The opening wrappers resolve the path again after such a failure, up
 * to a fixed number of attempts.
 */
#include "store/verweisregel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orvek {

namespace {

constexpr int Hoechstens_Spruenge = 40;  // as the kernel's limit
constexpr int Hoechstens_Versuche = 40;  // names that change under a create

// The components of `pfad` pushed onto `rest` (its back is the next), in
// front of those there already; a final "/" names the folder itself (".").
void Zerlegen(const std::string& pfad, std::vector<std::string>& rest) {
  std::vector<std::string> teile;
  size_t a = 0;
  while (a < pfad.size()) {
    size_t e = pfad.find('/', a);
    if (e == std::string::npos) e = pfad.size();
    if (e > a) teile.push_back(pfad.substr(a, e - a));
    a = e + 1;
  }
  // "a/b/" gives a, b and "."; these go onto rest in reverse, so "a" sits at the back and is taken
  // first, ahead of any components already waiting. An empty or all-slash path yields just ".".
  if (teile.empty() || pfad.back() == '/') teile.push_back(".");
  rest.insert(rest.end(), teile.rbegin(), teile.rend());
}

std::string Verbunden(const std::string& ordner, const std::string& name) {
  if (ordner.empty()) return name;
  return ordner.back() == '/' ? ordner + name : ordner + "/" + name;
}

// The link `fd` (O_PATH | O_NOFOLLOW) points to; false when it cannot be
// read.
bool Ziel_lesen(int fd, const struct stat& st, std::string& ziel) {
  // st_size can be 0 for some links, so 255 is used then. The extra byte makes a result that fills
  // the whole buffer a sign that it may be cut, in which case the buffer doubles and the read
  // repeats.
  std::vector<char> puffer(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
  for (;;) {
    const ssize_t n = ::readlinkat(fd, "", puffer.data(), puffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < puffer.size()) {
      ziel.assign(puffer.data(), static_cast<size_t>(n));
      return true;
    }
    puffer.resize(puffer.size() * 2);  // it grew meanwhile
  }
}

void Schliessen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool Verweis_erlaubt(const struct stat& verweis, const struct stat& ordner) {
  // A link is followed only when it belongs to the effective user, to root, or to the owner of the
  // folder that holds it.
  return verweis.st_uid == ::geteuid() || verweis.st_uid == 0 || verweis.st_uid == ordner.st_uid;
}

Dateiort::~Dateiort() { schliessen(); }

Dateiort::Dateiort(Dateiort&& o) noexcept
    : ordner_(o.ordner_), name_(std::move(o.name_)), pfad_(std::move(o.pfad_)) {
  // The source gives up its descriptor, so its destructor closes nothing.
  o.ordner_ = -1;
}

Dateiort& Dateiort::operator=(Dateiort&& o) noexcept {
  if (this != &o) {
    schliessen();
    ordner_ = o.ordner_;
    o.ordner_ = -1;
    name_ = std::move(o.name_);
    pfad_ = std::move(o.pfad_);
  }
  return *this;
}

void Dateiort::schliessen() {
  Schliessen(ordner_);
  name_.clear();
  pfad_.clear();
}

int Dateiort::eintrag(struct stat& st) const {
  if (ordner_ < 0) return EBADF;
  // Looks at the entry itself, not at what a link points to; returns 0 or an errno value.
  return ::fstatat(ordner_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int Dateiort_aufloesen(const std::string& pfad, Dateiort& ort, bool letzten_folgen) {
  ort.schliessen();
  if (pfad.empty()) return ENOENT;
  const auto wurzel = [] { return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC); };
  int ordner = pfad[0] == '/' ? wurzel() : ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (ordner < 0) return errno;
  std::string ordnerpfad = pfad[0] == '/' ? "/" : "";
  std::vector<std::string> rest;
  Zerlegen(pfad, rest);
  int spruenge = 0;
  int fehler = 0;
  while (fehler == 0) {
    const std::string teil = std::move(rest.back());
    rest.pop_back();
    const bool letzter = rest.empty();
    // The last name is kept without being opened, so a final link is not followed.
    if (letzter && !letzten_folgen) {
      ort.name_ = teil;
      break;
    }
    int fd = ::openat(ordner, teil.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      fehler = errno;
      if (fehler == ENOENT && letzter) {
        ort.name_ = teil;  // a new name
        fehler = 0;
        break;
      }
      // fehler is now nonzero, so the loop ends here.
      continue;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      fehler = errno;
    } else if (S_ISLNK(st.st_mode)) {
      struct stat o {};
      std::string ziel;
      if (::fstat(ordner, &o) != 0)
        fehler = errno;
      else if (!Verweis_erlaubt(st, o))
        fehler = EACCES;
      else if (++spruenge > Hoechstens_Spruenge)
        fehler = ELOOP;
      else if (!Ziel_lesen(fd, st, ziel))
        fehler = errno;
      else if (ziel.empty())
        fehler = ENOENT;
      else {
        // An absolute target restarts from the root, while a relative one is read from the current
        // folder. Either way, its components go in front of those still left.
        if (ziel[0] == '/') {
          Schliessen(ordner);
          ordner = wurzel();
          if (ordner < 0) fehler = errno;
          ordnerpfad = "/";
        }
        Zerlegen(ziel, rest);
      }
    } else if (letzter) {
      ort.name_ = teil;
      Schliessen(fd);
      break;
    } else if (!S_ISDIR(st.st_mode)) {
      fehler = ENOTDIR;
    } else {
      // The folder's descriptor is the next start.
      std::swap(ordner, fd);
      if (teil != ".") ordnerpfad = Verbunden(ordnerpfad, teil);
    }
    Schliessen(fd);
  }
  // On failure nothing stays open and ort keeps no name.
  if (fehler != 0) {
    Schliessen(ordner);
    ort.name_.clear();
    return fehler;
  }
  ort.ordner_ = ordner;
  ort.pfad_ = Verbunden(ordnerpfad, ort.name_);
  return 0;
}

int Vorhandene_Datei_oeffnen(const Dateiort& ort, int zugriff) {
  if (!ort.gueltig()) return -EBADF;
  // O_NONBLOCK keeps the open of a FIFO from waiting for its other end; the flag is cleared again
  // once the file is known to be regular.
  const int fd = ::openat(ort.ordner(), ort.name().c_str(),
                          zugriff | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENXIO ? -EACCES : -errno;  // a FIFO without a reader
  struct stat st {};
  int fehler = 0;
  if (::fstat(fd, &st) != 0)
    fehler = errno;
  else if (S_ISDIR(st.st_mode))
    fehler = EISDIR;
  else if (!S_ISREG(st.st_mode))
    fehler = EACCES;
  if (fehler != 0) {
    ::close(fd);
    return -fehler;
  }
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int Neue_Datei_anlegen(const Dateiort& ort, mode_t modus) {
  if (!ort.gueltig()) return -EBADF;
  const int fd = ::openat(ort.ordner(), ort.name().c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, modus);
  return fd >= 0 ? fd : -errno;
}

int Zum_Schreiben_oeffnen(const std::string& pfad, int zugriff) {
  for (int versuch = 0; versuch < Hoechstens_Versuche; ++versuch) {
    Dateiort ort;
    if (int e = Dateiort_aufloesen(pfad, ort)) return -e;
    const int fd = Vorhandene_Datei_oeffnen(ort, zugriff);
    // ELOOP means the name became a link after it was resolved; any other result is returned as
    // final.
    if (fd != -ELOOP) return fd;
  }
  return -ELOOP;
}

int Neu_schreiben_oeffnen(const std::string& pfad, bool ersetzen, mode_t modus) {
  for (int versuch = 0; versuch < Hoechstens_Versuche; ++versuch) {
    Dateiort ort;
    if (int e = Dateiort_aufloesen(pfad, ort)) return -e;
    const int neu = Neue_Datei_anlegen(ort, modus);
    if (neu != -EEXIST) return neu;
    if (!ersetzen) return -EEXIST;
    const int fd = Vorhandene_Datei_oeffnen(ort, O_RDWR);
    // A link or nothing under the name by now: resolved again.
    if (fd == -ELOOP || fd == -ENOENT) continue;
    if (fd < 0) return fd;
    // The existing file is emptied only after it has been opened and checked as a regular file.
    if (::ftruncate(fd, 0) != 0) {
      const int e = errno;
      ::close(fd);
      return -e;
    }
    return fd;
  }
  // Every attempt found the name changing under it.
  return -EAGAIN;
}

}  // namespace orvek
