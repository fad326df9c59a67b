// The Qt layer hands control to the engine with the vector registers'
// upper halves cleared: the engine's SSE code runs far slower while they are
// in use, and Qt's own code leaves them so.
#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>
#include <functional>

#include "platform/plattform.h"
#include "platform/qt/qtplattform.h"
#include "platform/qt/vektorregister.h"

using namespace orvek;

#if defined(__x86_64__)
#include <cpuid.h>

namespace {

// XGETBV 1 tells which register groups are in use; bit 2 stands for the
// upper halves of YMM0-15.
bool Belegung_lesbar() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &a, &b, &c, &d) &&
         (a & (1u << 2)) != 0;
}

bool Obere_Haelften_belegt() {
  unsigned a = 0, d = 0;
  asm volatile("xgetbv" : "=a"(a), "=d"(d) : "c"(1));
  return (a & (1u << 2)) != 0;
}

// What Qt's string hash does: a 256-bit write, no vzeroupper after it.
__attribute__((noinline)) void Obere_Haelften_belegen() {
  asm volatile("vpcmpeqd %%ymm0, %%ymm0, %%ymm0" ::: "xmm0");
}

}  // namespace

TEST(Vektorregister, Die_Dienste_vor_der_Arbeit_der_Engine_geben_sie_frei) {
  if (!Belegung_lesbar()) GTEST_SKIP() << "the processor does not report the registers' use";
  qt::Qtplattform plattform;
  QObject kontext;
  const struct {
    const char* dienst;
    std::function<void()> aufruf;
  } faelle[] = {
      {"the pump between two turns of the event loop",
       [] { plattform::nachrichten().Eine_verarbeiten(); }},
      {"the pump running the event loop, whose handlers use them again",
       [&] {
         bool gelaufen = false;
         QTimer::singleShot(0, &kontext, [&] {
           Obere_Haelften_belegen();
           gelaufen = true;
         });
         QThread::msleep(6);
         plattform::nachrichten().Eine_verarbeiten();
         EXPECT_TRUE(gelaufen);
       }},
      {"the hourglass", [] { plattform::mauszeiger().Sanduhr(); }},
  };
  plattform::nachrichten().Eine_verarbeiten();
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.dienst);
    Obere_Haelften_belegen();
    ASSERT_TRUE(Obere_Haelften_belegt());
    f.aufruf();
    EXPECT_FALSE(Obere_Haelften_belegt());
  }
  plattform::mauszeiger().Pfeil();
}

TEST(Vektorregister, Freigeben_leert_die_oberen_Haelften) {
  if (!Belegung_lesbar()) GTEST_SKIP() << "the processor does not report the registers' use";
  Obere_Haelften_belegen();
  ASSERT_TRUE(Obere_Haelften_belegt());
  qt::Vektorregister_freigeben();
  EXPECT_FALSE(Obere_Haelften_belegt());
}

#endif
