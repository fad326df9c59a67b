// Takes the single-instance lock as a program's start does and prints what
// it got ("Erworben <lock file>", "Schon_gestartet" or "Ohne_Sperre"); with
// "halten", holds it until it is killed.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "shell/einzelinstanz.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  orvek::Einzelinstanz sperre;
  switch (sperre.Erwerben(argv[1])) {
    case orvek::Einzelinstanz::Ergebnis::Erworben:
      std::printf("Erworben %s\n", sperre.Sperrdatei().c_str());
      break;
    case orvek::Einzelinstanz::Ergebnis::Schon_gestartet:
      std::printf("Schon_gestartet\n");
      break;
    case orvek::Einzelinstanz::Ergebnis::Ohne_Sperre:
      std::printf("Ohne_Sperre\n");
      break;
  }
  std::fflush(stdout);
  if (argc > 2 && std::strcmp(argv[2], "halten") == 0)
    for (;;) ::pause();
  return 0;
}
