#pragma once
// Names another user planted in a shared folder: she is 1111 with her home
// (0700), he is 2222; the shared folder is a sticky drop folder (1777,
// root's).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "gemeinsam/dateien.h"

namespace orvek::test {

constexpr unsigned Sie = 1111, Er = 2222;

// Her home `heim` and the shared folder `geteilt`, both new.
inline void Heim_und_Ablage_anlegen(const std::filesystem::path& heim,
                                    const std::filesystem::path& geteilt) {
  namespace fs = std::filesystem;
  fs::create_directory(heim);
  fs::create_directory(geteilt);
  ASSERT_EQ(::chown(heim.c_str(), Sie, Sie), 0);
  fs::permissions(heim, fs::perms(0700));
  fs::permissions(geteilt, fs::perms(01777));
}

// A file of hers (0644) with these bytes.
inline void Ihre_Datei(const std::filesystem::path& p, const std::string& bytes) {
  Bytes_schreiben(p, bytes);
  ASSERT_EQ(::chown(p.c_str(), Sie, Sie), 0);
  std::filesystem::permissions(p, std::filesystem::perms(0644));
}

// A link `name` -> `ziel` that `besitzer` made, in place of what had the
// name.
inline void Verweis_anlegen(const std::filesystem::path& name, const std::filesystem::path& ziel,
                            unsigned besitzer = Er) {
  std::filesystem::remove(name);
  std::filesystem::create_symlink(ziel, name);
  ASSERT_EQ(::lchown(name.c_str(), besitzer, besitzer), 0);
}

}  // namespace orvek::test
