// The settings file reader on arbitrary bytes: items read under the item rules, matched against
// the keys and converted. DOS command lines are collected, never run. Bad input may only end
// with a standard failure.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.hpp"
#include "platform/item_reader.hpp"
#include "shell/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bevel::context::Settings fields;
  bevel::shell::SettingsReading reading{fields, {}, {}, {}};
  std::size_t commands = 0;
  const bevel::shell::RunCommandLineFn collect = [&](std::string_view line) {
    if (line.size() <= 124) ++commands;
  };
  bevel::platform::ItemCursor cursor{bytes, 0};
  try {
    do {
      const std::size_t before = cursor.position;
      const auto item = bevel::platform::ReadTextItem(cursor);
      if (!item) bevel::platform::Fail(bevel::platform::message::kInputPastEnd);
      if (cursor.position <= before && !bevel::platform::AtEndOfFile(cursor)) __builtin_trap();
      bevel::shell::ApplySettingsItem(*item, reading, collect);
    } while (!bevel::platform::AtEndOfFile(cursor));
    bevel::shell::ConvertSettings(reading);
  } catch (const bevel::platform::Failure&) {
  }
  return 0;
}
