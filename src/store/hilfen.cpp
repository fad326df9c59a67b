/*
 * Beep and wait through the platform's signal and clock.
 */
#include "store/hilfen.h"

#include <cstdint>

#include "platform/plattform.h"

namespace orvek {

void Signalton() { plattform::signal().Piep(); }

void Warten(int ms) {
  if (ms < 0) return;
  auto& uhr = plattform::uhr();
  const uint64_t start = uhr.Ticks();
  for (;;) {
    const uint64_t vergangen = uhr.Ticks() - start;
    if (vergangen > static_cast<uint64_t>(ms)) return;
    // Sleeps what is left plus one; an early wake-up just loops, until more than ms ticks have
    // passed.
    uhr.Schlafen(static_cast<uint32_t>(static_cast<uint64_t>(ms) - vergangen + 1));
  }
}

}  // namespace orvek
