/* Preloaded into a program (LD_PRELOAD), delays the thread that arms a
 * timer: after every timer_settime that arms one it sleeps 20 ms, however
 * often the timer's signal interrupts the sleep, as a thread preempted or
 * stopped at that moment would. Everything else goes to the C library. */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <time.h>

typedef int (*Stellen)(timer_t, int, const struct itimerspec*, struct itimerspec*);

int timer_settime(timer_t zeitgeber, int flags, const struct itimerspec* neu,
                  struct itimerspec* alt) {
  static Stellen echt;
  if (!echt) echt = (Stellen)dlsym(RTLD_NEXT, "timer_settime");
  const int r = echt(zeitgeber, flags, neu, alt);
  if (r == 0 && neu && (neu->it_value.tv_sec != 0 || neu->it_value.tv_nsec != 0)) {
    const int gesichert = errno;
    struct timespec bis;
    clock_gettime(CLOCK_MONOTONIC, &bis);
    bis.tv_nsec += 20000000;
    if (bis.tv_nsec >= 1000000000) {
      bis.tv_nsec -= 1000000000;
      ++bis.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &bis, NULL) == EINTR) {
    }
    errno = gesichert;
  }
  return r;
}
