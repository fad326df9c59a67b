#pragma once
// A journal beside a file, written by the test in the store's format
// (store/dateischutz.cpp): what a killed writer leaves, or what someone else
// puts under the journal's name.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace orvek::test {

// The old content of one byte range of the file.
struct Journalabschnitt {
  uint64_t von;
  std::string alt;
};

// Where its parts lie: the head, then each section's head and bytes.
constexpr size_t Journalkopfgroesse = 40, Abschnittskopfgroesse = 24;

namespace journal_detail {

class Pruefsumme {
 public:
  Pruefsumme(uint64_t a, uint64_t b) {
    wort(a);
    wort(b);
  }
  void dazu(const std::string& s) {
    for (const char c : s) {
      rest_ |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * rest_n_);
      if (++rest_n_ == 8) {
        wort(rest_);
        rest_ = 0;
        rest_n_ = 0;
      }
    }
  }
  uint64_t wert() const {
    uint64_t h = h_ ^ (rest_ * 0x9E3779B97F4A7C15ull) ^ rest_n_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  void wort(uint64_t w) {
    h_ = (h_ ^ w) * 0x100000001B3ull;
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0xCBF29CE484222325ull;
  uint64_t rest_ = 0;
  unsigned rest_n_ = 0;
};

inline std::string Wort(uint64_t w) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &w, 8);
  return s;
}

}  // namespace journal_detail

// The bytes of a journal for the file with device `geraet`, inode `inode`
// and inode generation `erzeugung` (0 where the file system keeps none)
// whose length was `alte_groesse` before the change.
inline std::string Journalbytes(uint64_t geraet, uint64_t inode, uint64_t erzeugung,
                                uint64_t alte_groesse,
                                const std::vector<Journalabschnitt>& abschnitte) {
  using namespace journal_detail;
  const std::string kennung("ORVEKJ2\n", 8);
  Pruefsumme kopf(alte_groesse, geraet);
  kopf.dazu(Wort(inode));
  kopf.dazu(kennung);
  if (erzeugung != 0) kopf.dazu(Wort(erzeugung));
  std::string j = kennung + Wort(alte_groesse) + Wort(geraet) + Wort(inode) + Wort(kopf.wert());
  for (const Journalabschnitt& a : abschnitte) {
    Pruefsumme s(a.von, a.alt.size());
    s.dazu(a.alt);
    j += Wort(a.von) + Wort(a.alt.size()) + Wort(s.wert()) + a.alt;
  }
  return j;
}

// The same for the file `datei` as it is now.
inline std::string Journalbytes(const std::filesystem::path& datei, uint64_t alte_groesse,
                                const std::vector<Journalabschnitt>& abschnitte) {
  struct stat st {};
  if (::stat(datei.c_str(), &st) != 0) return {};
  long g = 0;
  const int fd = ::open(datei.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && ::ioctl(fd, FS_IOC_GETVERSION, &g) != 0) g = 0;
  if (fd >= 0) ::close(fd);
  return Journalbytes(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint32_t>(g), alte_groesse, abschnitte);
}

}  // namespace orvek::test
