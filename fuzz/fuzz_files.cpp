// The platform's files over arbitrary bytes: two channels open on one file, read with items,
// integers and end-of-file tests in an order the input chooses, closed and opened again, each
// answer checked against the same bytes read in memory, with the file read a few bytes at a time
// so that every rule meets the end of a piece. Then the same bytes as OS.INI, read end to end by
// the settings reader through the platform and checked against the settings rules applied in
// memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_rig.hpp"
#include "platform/item_reader.hpp"
#include "shell/settings.hpp"

namespace {

using bevel::fuzzing::Check;
namespace message = bevel::platform::message;
namespace platform = bevel::platform;

enum class Op { Item, Integer, End, Reopen };

// The outcome of one operation: its value, or the words of its failure.
struct Outcome {
  std::string value;
  std::string words;
  bool operator==(const Outcome&) const = default;
};

Outcome FromPlatform(platform::Platform& files, Op op, int channel) {
  Outcome out;
  try {
    switch (op) {
      case Op::Item:
        out.value = files.ReadItem(channel);
        break;
      case Op::Integer:
        out.value = std::to_string(files.ReadInteger(channel));
        break;
      case Op::End:
        out.value = files.EndOfFile(channel) ? "end" : "more";
        break;
      case Op::Reopen:
        files.Close(channel);
        files.OpenForReading("f.ini", channel);
        break;
    }
  } catch (const platform::Failure& failure) {
    out.words = failure.words();
  }
  return out;
}

Outcome FromMemory(std::string_view bytes, platform::ItemCursor& cursor, Op op) {
  Outcome out;
  switch (op) {
    case Op::Item:
      if (const auto item = platform::ReadTextItem(cursor))
        out.value = *item;
      else
        out.words = message::kInputPastEnd;
      break;
    case Op::Integer:
      if (const auto text = platform::ReadIntegerItemText(cursor)) {
        if (const auto value = platform::ConvertNumberText(*text))
          out.value = std::to_string(*value);
        else
          out.words = message::kOverflow;
      } else {
        out.words = message::kInputPastEnd;
      }
      break;
    case Op::End:
      out.value = platform::AtEndOfFile(cursor) ? "end" : "more";
      break;
    case Op::Reopen:
      cursor = platform::ItemCursor{bytes, 0};
      break;
  }
  return out;
}

void FuzzChannels(std::uint64_t choices, std::string_view bytes, std::size_t piece_bytes) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  rig.Write("f.ini", bytes);
  auto session = rig.NewSession(piece_bytes);
  platform::Platform& files = session->platform;
  files.OpenForReading("f.ini", 1);
  files.OpenForReading("f.ini", 2);
  platform::ItemCursor memory[2] = {{bytes, 0}, {bytes, 0}};

  // Each step takes at least one byte or finds the end, so the steps are bounded by the size.
  const std::size_t steps = 3 * bytes.size() + 16;
  for (std::size_t n = 0; n < steps; ++n) {
    choices = choices * 6364136223846793005u + 1442695040888963407u;
    const unsigned pick = static_cast<unsigned>(choices >> 59);
    const int channel = 1 + static_cast<int>(pick & 1);
    const unsigned kind = pick >> 1;  // 0 to 15: reopening is rare
    const Op op = kind < 6 ? Op::Item : kind < 11 ? Op::Integer : kind < 15 ? Op::End : Op::Reopen;
    const Outcome got = FromPlatform(files, op, channel);
    Check(got == FromMemory(bytes, memory[channel - 1], op));
    if (platform::AtEndOfFile(memory[0]) && platform::AtEndOfFile(memory[1])) break;
  }
}

struct SettingsOutcome {
  bevel::context::Settings settings;
  std::vector<std::string> commands;
  std::string words;
};

bool Same(const SettingsOutcome& a, const SettingsOutcome& b) {
  const bevel::context::Settings &x = a.settings, &y = b.settings;
  return a.words == b.words && a.commands == b.commands && x.ForegroundValue == y.ForegroundValue &&
         x.Border1Value == y.Border1Value && x.BorderLight1Value == y.BorderLight1Value &&
         x.Border2Value == y.Border2Value && x.BorderLight2Value == y.BorderLight2Value &&
         x.TitleBarValue == y.TitleBarValue && x.ForegroundColour == y.ForegroundColour &&
         x.Border1Colour == y.Border1Colour && x.BorderLight1Colour == y.BorderLight1Colour &&
         x.Border2Colour == y.Border2Colour && x.BorderLight2Colour == y.BorderLight2Colour &&
         x.TitleBarColour == y.TitleBarColour && x.TextColour == y.TextColour &&
         x.TextHighlightColour == y.TextHighlightColour &&
         x.ScreenSaverCommand == y.ScreenSaverCommand &&
         x.ScreenSaverTimeout == y.ScreenSaverTimeout;
}

void FuzzSettings(std::string_view bytes, std::size_t piece_bytes) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  rig.Write("OS.INI", bytes);
  auto session = rig.NewSession(piece_bytes);

  SettingsOutcome read;
  const bevel::shell::RunCommandLineFn collect_read = [&](std::string_view line) {
    read.commands.emplace_back(line);  // collected, never run
  };
  try {
    bevel::shell::ReadSettings(session->shell, collect_read);
  } catch (const platform::Failure& failure) {
    read.words = failure.words();
  }
  read.settings = session->shell.state.ShellSettings;

  SettingsOutcome expected;
  const bevel::shell::RunCommandLineFn collect_expected = [&](std::string_view line) {
    expected.commands.emplace_back(line);
  };
  bevel::shell::SettingsReading reading{expected.settings, {}, {}, {}};
  platform::ItemCursor cursor{bytes, 0};
  try {
    do {
      const auto item = platform::ReadTextItem(cursor);
      if (!item) platform::Fail(message::kInputPastEnd);
      bevel::shell::ApplySettingsItem(*item, reading, collect_expected);
    } while (!platform::AtEndOfFile(cursor));
    bevel::shell::ConvertSettings(reading);
  } catch (const platform::Failure& failure) {
    expected.words = failure.words();
  }
  Check(Same(read, expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::uint64_t choices = 0;
  for (std::size_t i = 1; i < 9; ++i) choices = choices << 8 | data[i];
  const std::string_view content(reinterpret_cast<const char*>(data) + 9, size - 9);
  // The platform's own piece size, or a few bytes.
  const std::size_t piece_bytes =
      data[0] == 0 ? platform::Platform::kFilePieceBytes : data[0] % 32 + 1;
  FuzzChannels(choices, content, piece_bytes);
  FuzzSettings(content, piece_bytes);
  return 0;
}
