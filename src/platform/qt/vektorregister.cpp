#include "platform/qt/vektorregister.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orvek::qt {

#if defined(__x86_64__) || defined(__i386__)

namespace {
__attribute__((target("avx"))) void Obere_Haelften_leeren() { _mm256_zeroupper(); }
}  // namespace

void Vektorregister_freigeben() {
  // AVX usable: the processor has it and the system saves its registers.
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
  }();
  if (avx) Obere_Haelften_leeren();
}

#else

void Vektorregister_freigeben() {}

#endif

}  // namespace orvek::qt
