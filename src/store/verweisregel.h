#pragma once
// Which symbolic links a write may follow.
//
// The program resolves names itself, so the kernel's protection of sticky
// folders (fs.protected_symlinks) never sees the links it meets; and group
// folders have no sticky bit at all. So the rule is ours, for every folder:
// for a change, a create or a whole-file write, a link is followed only
// when it belongs to this process's user, to root, or to the owner of the
// folder it lies in. Anyone else's link leads nowhere: the name is refused
// (EACCES) and nothing is written anywhere. Reads follow links as before.
//
// A name is resolved one component at a time on descriptors that follow no
// link by themselves (openat with O_PATH | O_NOFOLLOW), so that what was
// checked is what is used: the result is the folder's descriptor and the
// last name in it. Opens relative to that folder create exclusively and
// never follow a last link, and judge the file on its descriptor: only a
// regular file is written, and nothing waits on a FIFO or a device.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace orvek {

// The link `verweis` (its lstat) lying in the folder `ordner` (its stat)
// may be followed by a write of this process.
bool Verweis_erlaubt(const struct stat& verweis, const struct stat& ordner);

// A name resolved under the rule: its folder, open as an O_PATH descriptor,
// and the last name in that folder.
class Dateiort {
 public:
  Dateiort() = default;
  ~Dateiort();
  Dateiort(Dateiort&& o) noexcept;
  Dateiort& operator=(Dateiort&& o) noexcept;
  Dateiort(const Dateiort&) = delete;
  Dateiort& operator=(const Dateiort&) = delete;

  bool gueltig() const { return ordner_ >= 0; }
  // The folder's descriptor, for the *at calls; -1 while none is resolved.
  int ordner() const { return ordner_; }
  // The last name in the folder: no link (unless it was asked for), or
  // nothing yet.
  const std::string& name() const { return name_; }
  // Folder and name as a path, the links on the way resolved.
  const std::string& pfad() const { return pfad_; }
  // lstat of the last name: 0 or the errno (ENOENT while there is none).
  int eintrag(struct stat& st) const;
  void schliessen();

 private:
  friend int Dateiort_aufloesen(const std::string& pfad, Dateiort& ort, bool letzten_folgen);
  int ordner_ = -1;
  std::string name_, pfad_;
};

// Resolves the native path `pfad` under the rule: every link on the way is
// checked and followed (at most 40). A link as the last name is followed as
// well, unless `letzten_folgen` is false (a name that must not exist yet,
// or a link that is moved itself). Returns 0 or the errno: EACCES for a
// link the rule refuses, ENOENT or ENOTDIR for a folder on the way.
int Dateiort_aufloesen(const std::string& pfad, Dateiort& ort, bool letzten_folgen = true);

// Opens the existing file at `ort` with `zugriff` (O_RDONLY, O_WRONLY or
// O_RDWR), without following a link as its last name and without blocking
// (the descriptor blocks again afterwards). Returns the descriptor, or
// -errno: ELOOP when the name is a link (by now), EISDIR for a folder,
// EACCES for anything else that is no regular file.
int Vorhandene_Datei_oeffnen(const Dateiort& ort, int zugriff);
// Creates a new file at `ort`, exclusively and without following a link
// (O_CREAT | O_EXCL | O_NOFOLLOW), opened for reading and writing with
// `modus` less the umask. Returns the descriptor or -errno (EEXIST when any
// entry has the name, a link that leads nowhere included).
int Neue_Datei_anlegen(const Dateiort& ort, mode_t modus);

// Opens the existing file `pfad` for a change under the rule: `zugriff` as
// for Vorhandene_Datei_oeffnen, whose results it gives; a name that turns
// into a link meanwhile is resolved again.
int Zum_Schreiben_oeffnen(const std::string& pfad, int zugriff = O_RDWR);

// Opens `pfad` for a whole new content written from its start (Rewrite, a
// printout): a new file is created exclusively with `modus`; an existing
// one is used only with `ersetzen` (its user agreed to overwrite it), and
// only when it is a regular file, which is then emptied. A name that
// changes between the two opens is resolved again. Returns the descriptor
// (read and write) or -errno: EEXIST when the name is taken and
// `ersetzen` is false (also when a file appeared after the question).
int Neu_schreiben_oeffnen(const std::string& pfad, bool ersetzen, mode_t modus = 0666);

}  // namespace orvek
