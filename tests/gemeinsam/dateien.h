#pragma once
// Plain files and folders for tests: whole files as bytes, the entries of a
// folder, a fresh temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace orvek::test {

// The bytes of a file ("" when it cannot be read).
inline std::string Dateiinhalt(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Writes the file anew with exactly these bytes.
inline void Bytes_schreiben(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The names of the entries of a folder.
inline std::set<std::string> Eintragsnamen(const std::filesystem::path& ordner) {
  std::set<std::string> n;
  for (const auto& e : std::filesystem::directory_iterator(ordner))
    n.insert(e.path().filename().string());
  return n;
}

// Every entry of a folder and of the folders below it, by its path inside
// the folder: a file with its bytes, a link with its target, anything else
// by its kind.
inline std::map<std::string, std::string> Eintraege_mit_Inhalt(
    const std::filesystem::path& ordner) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> m;
  for (const auto& e : fs::recursive_directory_iterator(ordner)) {
    std::string& w = m[e.path().lexically_relative(ordner).string()];
    const fs::file_status s = e.symlink_status();
    if (fs::is_symlink(s)) w = "-> " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(s)) w = Dateiinhalt(e.path());
    else w = "<" + std::to_string(static_cast<int>(s.type())) + ">";
  }
  return m;
}

// How many entries a folder has.
inline size_t Eintraege(const std::filesystem::path& ordner) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(ordner),
                                           std::filesystem::directory_iterator()));
}

// A new empty folder below the temp folder.
inline std::filesystem::path Neuer_Ordner(const std::string& praefix) {
  std::string muster = (std::filesystem::temp_directory_path() / (praefix + "_XXXXXX")).string();
  const char* ordner = ::mkdtemp(muster.data());
  EXPECT_NE(ordner, nullptr) << muster;
  return ordner ? std::filesystem::path(ordner) : std::filesystem::path();
}

// What deleting a file must tell apart, in `ordner`: a writable file
// "weg.txt", a read-only file "nurlesen.txt" and a folder "ordner".
inline void Loeschfaelle_anlegen(const std::filesystem::path& ordner) {
  Bytes_schreiben(ordner / "weg.txt", "x");
  Bytes_schreiben(ordner / "nurlesen.txt", "x");
  std::filesystem::permissions(ordner / "nurlesen.txt", std::filesystem::perms(0444));
  std::filesystem::create_directory(ordner / "ordner");
}

// A new empty folder in /dev/shm when that is another file system than the
// one `hier` lies on; empty when it is not (nothing to test there).
inline std::filesystem::path Ordner_auf_anderem_Dateisystem(const std::filesystem::path& hier,
                                                            const std::string& praefix) {
  struct stat h {}, d {};
  if (::stat(hier.c_str(), &h) != 0 || ::stat("/dev/shm", &d) != 0 || h.st_dev == d.st_dev)
    return {};
  std::string muster = "/dev/shm/" + praefix + "_XXXXXX";
  if (!::mkdtemp(muster.data())) {
    ADD_FAILURE() << muster;
    return {};
  }
  EXPECT_EQ(::stat(muster.c_str(), &d), 0);
  EXPECT_NE(h.st_dev, d.st_dev);
  return muster;
}

}  // namespace orvek::test
