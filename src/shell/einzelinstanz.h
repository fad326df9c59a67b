#pragma once
// The single-instance guard: an exclusive lock on a file named after the
// executable, held until the guard is destroyed. The lock lies in a folder
// that only the user can write, so that no other user can hold it or put
// anything under its name. The lock file is opened close-on-exec, so
// programs that a knowledge base starts do not inherit it.
#include <string>

namespace orvek {

class Einzelinstanz {
 public:
  enum class Ergebnis {
    Erworben,         // this is the only instance
    Schon_gestartet,  // another instance holds the lock
    Ohne_Sperre,      // no sound lock file could be had: run unguarded
  };

  Einzelinstanz() = default;
  ~Einzelinstanz();
  Einzelinstanz(const Einzelinstanz&) = delete;
  Einzelinstanz& operator=(const Einzelinstanz&) = delete;

  // `name` is the executable's file name without folder. The lock lies in
  // `ordner` when given, else in $XDG_RUNTIME_DIR, else in orvek-<uid> in
  // the temp folder, else (where another user holds that name) in orvek in
  // the cache folder; each is used only when it belongs to the user and no
  // one else may write it. A lock file that is not her own regular file is
  // never used.
  Ergebnis Erwerben(const std::string& name, const std::string& ordner = {});
  void Freigeben();
  const std::string& Sperrdatei() const { return pfad_; }

 private:
  int fd_ = -1;
  std::string pfad_;
};

// Where the lock of `name` lies when no folder is given ("" when nowhere);
// makes the folder when it is missing.
std::string Sperrdatei_fuer(const std::string& name);

}  // namespace orvek
