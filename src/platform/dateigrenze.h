#pragma once
// Every program calls Dateigrenze_abfangen() first thing in main(): a write
// past the file-size limit (ulimit -f) then fails with EFBIG, which the
// writers report and undo, instead of SIGXFSZ ending the process without a
// word. Header only, so that the tools that link no library of ours share it.
#include <signal.h>

namespace orvek::plattform {

namespace dateigrenze_detail {
inline void nichts_tun(int) {}
}  // namespace dateigrenze_detail

// Caught by a handler that does nothing rather than ignored: a caught signal
// goes back to its default in programs this process starts, an ignored one
// would stay ignored there.
inline void Dateigrenze_abfangen() {
  struct sigaction a {};
  a.sa_handler = dateigrenze_detail::nichts_tun;
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &a, nullptr);
}

}  // namespace orvek::plattform
