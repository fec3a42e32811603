// The desktop icon list "C:\Desk.ini" on arbitrary bytes, read through the platform's files and
// drawn with the pictures that lie beside it. The table it fills, and where reading stops, are
// checked against the same items read straight from the bytes in memory; drawing may fail only
// with the failures a picture name can cause.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/desktop_icons.hpp"
#include "fuzz_rig.hpp"
#include "platform/item_reader.hpp"

namespace {

using bevel::fuzzing::Check;
namespace message = bevel::platform::message;
namespace context = bevel::context;

struct Reading {
  context::IconTableColumns table;
  float count = 1;
  std::string words;  // empty when the whole list was read
};

// The list read as the icon list's rules say, from its bytes in memory.
Reading ReferenceRead(std::string_view bytes) {
  Reading r;
  bevel::platform::ItemCursor cursor{bytes, 0};
  int n = 0;
  do {
    const auto item = bevel::platform::ReadTextItem(cursor);
    if (!item) {
      r.words = message::kInputPastEnd;
      return r;
    }
    n = n == 6 ? 1 : n + 1;
    if (n == 6) {
      r.count += 1;
      continue;
    }
    const auto entry = static_cast<long>(std::nearbyint(r.count));
    if (entry > context::kIconTableEntries) {
      r.words = message::kSubscriptOutOfRange;
      return r;
    }
    const auto e = static_cast<std::size_t>(entry);
    if (n == 2 || n == 3) {
      const auto value = bevel::platform::ConvertNumberText(*item);
      if (!value) {
        r.words = message::kOverflow;
        return r;
      }
      (n == 2 ? r.table.IconX : r.table.IconY)[e] = *value;
    } else {
      (n == 1 ? r.table.IconFile : n == 4 ? r.table.IconProgram : r.table.IconLabel)[e] = *item;
    }
  } while (!bevel::platform::AtEndOfFile(cursor));
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& rig = bevel::fuzzing::FuzzRig::Get();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const bool pictures = [&rig] {
    rig.Write("a.ico", "1,1,4,99,14,4");
    rig.Write("b.ico", "0,0,12");
    std::filesystem::create_directories(rig.folder() / "Pics");
    rig.Write("Pics/c.ico", "2,0,1,2,3");
    return true;
  }();
  (void)pictures;
  rig.Write("Desk.ini", bytes);
  auto session = rig.NewSession();
  context::SharedState& state = session->shell.state;

  const Reading reference = ReferenceRead(bytes);
  std::string words;
  try {
    bevel::desktop::LoadDesktopIcons(session->shell);
  } catch (const bevel::platform::Failure& failure) {
    words = failure.words();
  }
  if (!reference.words.empty()) {
    Check(words == reference.words);
  } else if (!words.empty()) {
    // Read whole; a picture named in it may still be missing, outside its drive or malformed.
    bevel::fuzzing::CheckWords(
        bevel::platform::Failure(words, bevel::platform::Where::current()),
        {message::kFileNotFound, message::kPathNotFound, message::kInputPastEnd, message::kOverflow,
         message::kSubscriptOutOfRange});
  }
  Check(state.IconCount == reference.count);
  for (int i = 1; i <= context::kIconTableEntries; ++i) {
    const auto e = static_cast<std::size_t>(i);
    Check(state.IconTable.IconFile[e] == reference.table.IconFile[e]);
    Check(state.IconTable.IconX[e] == reference.table.IconX[e]);
    Check(state.IconTable.IconY[e] == reference.table.IconY[e]);
    Check(state.IconTable.IconProgram[e] == reference.table.IconProgram[e]);
    Check(state.IconTable.IconLabel[e] == reference.table.IconLabel[e]);
  }
  return 0;
}
