#include "shell/einzelinstanz.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gemeinsam/dateien.h"

using namespace orvek;
namespace fs = std::filesystem;

namespace {

struct Ordner {
  fs::path pfad;
  Ordner() : pfad(test::Neuer_Ordner("orvek_sperre")) {}
  ~Ordner() { fs::remove_all(pfad); }
};

// The descriptor of this process that refers to `datei`, -1 if none.
int Deskriptor_von(const std::string& datei) {
  int gefunden = -1;
  DIR* d = ::opendir("/proc/self/fd");
  while (dirent* e = ::readdir(d)) {
    char ziel[4096];
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    ssize_t n = ::readlink(link.c_str(), ziel, sizeof ziel - 1);
    if (n > 0 && std::string(ziel, static_cast<size_t>(n)) == datei)
      gefunden = std::atoi(e->d_name);
  }
  ::closedir(d);
  return gefunden;
}

}  // namespace

TEST(Einzelinstanz, Zweiter_Start_desselben_Programms_scheitert) {
  Ordner o;
  Einzelinstanz erste, zweite, andere;
  ASSERT_EQ(erste.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  EXPECT_EQ(zweite.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Schon_gestartet);
  // Another executable name has its own guard.
  EXPECT_EQ(andere.Erwerben("orvek", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  // Once the first instance has ended, the program starts again.
  erste.Freigeben();
  EXPECT_EQ(zweite.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
}

TEST(Einzelinstanz, Sperre_wird_nicht_vererbt) {
  Ordner o;
  Einzelinstanz sperre;
  ASSERT_EQ(sperre.Erwerben("orvekpro", o.pfad), Einzelinstanz::Ergebnis::Erworben);
  const int fd = Deskriptor_von(fs::canonical(sperre.Sperrdatei()).string());
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
}

TEST(Einzelinstanz, Ohne_Sperrdatei_laeuft_das_Programm_ungeschuetzt) {
  Einzelinstanz sperre;
  EXPECT_EQ(sperre.Erwerben("orvekpro", "/nicht/vorhanden"), Einzelinstanz::Ergebnis::Ohne_Sperre);
}

TEST(Einzelinstanz, Sperrdatei_im_Laufzeitordner_sonst_im_Tempordner_mit_Benutzer) {
  Ordner o;
  const char* alt = std::getenv("XDG_RUNTIME_DIR");
  const std::string gesichert = alt ? alt : "";
  ::setenv("XDG_RUNTIME_DIR", o.pfad.c_str(), 1);
  EXPECT_EQ(Sperrdatei_fuer("orvekpro"), (o.pfad / "orvekpro.lock").string());
  ::unsetenv("XDG_RUNTIME_DIR");
  const std::string temp = Sperrdatei_fuer("orvekpro");
  EXPECT_EQ(fs::path(temp).filename().string(), "orvekpro-" + std::to_string(::getuid()) + ".lock");
  if (alt) ::setenv("XDG_RUNTIME_DIR", gesichert.c_str(), 1);
}
