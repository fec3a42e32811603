// Cost of the palette fades' work per step: 768 step values written through the colour-table
// ports, and the retrace wait, on a machine with virtual time (so no real frame time is spent).
#include <benchmark/benchmark.h>

#include "platform/mouse.hpp"
#include "platform/palette.hpp"
#include "support/test_rig.hpp"

namespace {

using bevel::testing::TestRig;

void BM_FadeToBlackPerStep(benchmark::State& state) {
  TestRig rig;
  bevel::platform::SavedPaletteTables saved;
  bevel::platform::SavePalette(rig.platform, saved);
  std::int16_t red = 0, green = 0, blue = 0, steps = 100;
  for (auto _ : state) {
    bevel::platform::FadeToColour(rig.platform, saved, red, green, blue, steps);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (steps + 2));  // steps 0 to 100, closing write
}
BENCHMARK(BM_FadeToBlackPerStep);

void BM_FadeStepValues(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) {
    unsigned sum = 0;
    for (int v = 0; v < 768; ++v) sum += bevel::platform::FadeStepValue(v & 63, 0, k, 100);
    benchmark::DoNotOptimize(sum);
    k = (k + 1) % 101;
  }
  state.SetItemsProcessed(state.iterations() * 768);
}
BENCHMARK(BM_FadeStepValues);

// One "get" through the interrupt routine's processor, the mouse's hottest call.
void BM_MouseGet(benchmark::State& state) {
  TestRig rig;
  bevel::platform::InterruptRoutineBytes routine{};
  bevel::platform::PlaceInterruptRoutine(routine);
  bevel::platform::MouseState mouse;
  for (auto _ : state) {
    rig.machine.PointerMoved(100, 100);  // something new, so the machine does not wait
    bevel::platform::Mouse(rig.platform, routine, mouse, "get");
    benchmark::DoNotOptimize(mouse.MouseX);
  }
}
BENCHMARK(BM_MouseGet);

}  // namespace

BENCHMARK_MAIN();
