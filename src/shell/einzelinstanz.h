#pragma once
// The single-instance guard: an exclusive lock on a file named after the
// executable, held until the guard is destroyed. The lock file is opened
// close-on-exec, so programs that a knowledge base starts do not inherit it.
#include <string>

namespace orvek {

class Einzelinstanz {
 public:
  enum class Ergebnis {
    Erworben,         // this is the only instance
    Schon_gestartet,  // another instance holds the lock
    Ohne_Sperre,      // no lock file could be made: run unguarded
  };

  Einzelinstanz() = default;
  ~Einzelinstanz();
  Einzelinstanz(const Einzelinstanz&) = delete;
  Einzelinstanz& operator=(const Einzelinstanz&) = delete;

  // `name` is the executable's file name without folder. The lock lies in
  // `ordner` when given, else in $XDG_RUNTIME_DIR, else in the temp folder
  // with the user id in its name.
  Ergebnis Erwerben(const std::string& name, const std::string& ordner = {});
  void Freigeben();
  const std::string& Sperrdatei() const { return pfad_; }

 private:
  int fd_ = -1;
  std::string pfad_;
};

// Where the lock of `name` lies when no folder is given.
std::string Sperrdatei_fuer(const std::string& name);

}  // namespace orvek
