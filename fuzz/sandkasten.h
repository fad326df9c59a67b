#pragma once
// The sandbox of the fuzz runs. A knowledge base may copy, move, delete and
// write files wherever its names lead ("C:\..." is an absolute path here,
// "..\.." climbs out of its folder). So every input runs in a fresh folder
// that is both the process's current folder and the folder of Folgedatei,
// and the kernel (Landlock) refuses the process every change to the file
// system outside the folders it was given. Reading stays allowed.
#include <fcntl.h>
#include <linux/landlock.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifndef LANDLOCK_ACCESS_FS_REFER
#define LANDLOCK_ACCESS_FS_REFER (1ULL << 13)
#endif
#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace orvek::sandkasten {

// Whether the kernel can keep a process's writes in its folders.
inline bool Verfuegbar() {
  return ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) >= 1;
}

// From now on this process and its children may change the file system only
// beneath the given folders (create, write, truncate, rename, delete). False
// when the kernel cannot enforce it; nothing is restricted then.
inline bool Schreiben_nur_in(const std::vector<std::string>& ordner) {
  const long abi =
      ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (abi < 1) return false;
  uint64_t rechte = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                    LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                    LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                    LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                    LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  if (abi >= 2) rechte |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) rechte |= LANDLOCK_ACCESS_FS_TRUNCATE;
  landlock_ruleset_attr regeln{};
  regeln.handled_access_fs = rechte;
  const int satz =
      static_cast<int>(::syscall(SYS_landlock_create_ruleset, &regeln, sizeof regeln, 0));
  if (satz < 0) return false;
  bool ok = true;
  for (const std::string& o : ordner) {
    const int fd = ::open(o.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY);
    if (fd < 0) {
      ok = false;
      break;
    }
    landlock_path_beneath_attr unter{};
    unter.allowed_access = rechte;
    unter.parent_fd = fd;
    ok = ::syscall(SYS_landlock_add_rule, satz, LANDLOCK_RULE_PATH_BENEATH, &unter, 0) == 0;
    ::close(fd);
    if (!ok) break;
  }
  ok = ok && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
       ::syscall(SYS_landlock_restrict_self, satz, 0) == 0;
  ::close(satz);
  return ok;
}

// A new empty folder below the temp folder (absolute), or "" on failure.
inline std::string Neuer_Ordner(const std::string& praefix) {
  std::string muster = (std::filesystem::temp_directory_path() / (praefix + "_XXXXXX")).string();
  const char* ordner = ::mkdtemp(muster.data());
  return ordner ? std::string(ordner) : std::string();
}

// Empties `wurzel` (whatever an earlier input left there, also beside its
// own folder), makes `wurzel`/lauf anew and makes it the current folder.
// Returns that folder, or "" on failure.
inline std::string Frischer_Laufordner(const std::string& wurzel) {
  std::error_code f;
  // Out of the folders about to go, so that nothing below stays in use.
  if (::chdir(wurzel.c_str()) != 0) return {};
  for (const auto& e : std::filesystem::directory_iterator(wurzel, f))
    std::filesystem::remove_all(e.path(), f);
  const std::string ordner = wurzel + "/lauf";
  if (!std::filesystem::create_directory(ordner, f) || ::chdir(ordner.c_str()) != 0) return {};
  return ordner;
}

}  // namespace orvek::sandkasten
