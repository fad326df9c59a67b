/* Preloaded into a program (LD_PRELOAD), makes it see a file system without
 * unnamed files: every open with O_TMPFILE fails with EOPNOTSUPP, as on
 * vfat, exfat and many FUSE and network file systems. Everything else goes
 * to the C library. */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*Oeffnen)(const char*, int, ...);
typedef int (*Oeffnen_in)(int, const char*, int, ...);

static int Unbenannt(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

static mode_t Modus(int flags, va_list a) {
  return (flags & O_CREAT) || Unbenannt(flags) ? va_arg(a, mode_t) : 0;
}

/* The C library's function `name` of type `Typ`, with its parameters (the
 * last named one `flags`) and the arguments it passes on. */
#define OEFFNEN(name, Typ, parameter, argumente)        \
  int name parameter {                                  \
    static Typ echt;                                    \
    va_list a;                                          \
    va_start(a, flags);                                 \
    const mode_t modus = Modus(flags, a);               \
    va_end(a);                                          \
    if (Unbenannt(flags)) {                             \
      errno = EOPNOTSUPP;                               \
      return -1;                                        \
    }                                                   \
    if (!echt) echt = (Typ)dlsym(RTLD_NEXT, #name);     \
    return echt argumente;                              \
  }

OEFFNEN(open, Oeffnen, (const char* pfad, int flags, ...), (pfad, flags, modus))
OEFFNEN(open64, Oeffnen, (const char* pfad, int flags, ...), (pfad, flags, modus))
OEFFNEN(openat, Oeffnen_in, (int ordner, const char* pfad, int flags, ...),
        (ordner, pfad, flags, modus))
OEFFNEN(openat64, Oeffnen_in, (int ordner, const char* pfad, int flags, ...),
        (ordner, pfad, flags, modus))
