// The command line on arbitrary arguments (the input split at character 0), --clock above all.
// Bad arguments give one clear message; good ones give options that hold together: a virtual
// clock that is a real moment, written back as it was read, and window options only for the
// window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/options.hpp"
#include "machine/machine_clock.hpp"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckClock(const bevel::machine::CivilTime& t) {
  Check(t.year >= 1980 && t.year <= 2099 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
        t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
        t.second >= 0 && t.second <= 59);
  const std::string text = TimeText(t) + " " + DateText(t);
  const auto again = bevel::machine::ParseCivilTime(text);
  Check(again && *again == t);
  // The virtual clock starts at that moment and moves on from it.
  bevel::machine::MachineClock clock;
  clock.SetVirtual(t, 5);
  Check(clock.Now(5) == t);
  Check(clock.NextSecondAt(5) == 1'000'005);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first argument is most often --clock's value, the option fuzzed above all.
  std::vector<std::string> args{"bevel", "--headless", "--clock"};
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    args.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos || args.size() > 24) break;
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  const auto parsed = bevel::frontend::ParseOptions(static_cast<int>(argv.size()), argv.data());
  if (!parsed) {
    Check(!Describe(parsed.problem()).empty());
    return 0;
  }
  const auto& options = *parsed;
  if (options.action != bevel::frontend::OptionsAction::Run) return 0;
  Check(options.headless && options.clock.has_value());  // both given above; nothing undoes them
  CheckClock(*options.clock);
  Check(!options.scale && !options.fullscreen);
  // Drive C: is the desktop folder unless given; the folders are settled later, from this one.
  Check(!options.current_folder.empty());

  // The clock's own reader on the whole input, with and without a date.
  if (const auto t = bevel::machine::ParseCivilTime(input, {2026, 12, 22, 0, 0, 0})) CheckClock(*t);
  return 0;
}
