// The window's typed-text conversion on arbitrary bytes. Only printable characters come out;
// well-formed UTF-8 (as the C library's converter judges it) gives exactly its printable
// characters; and whatever comes before, a key typed after it still arrives.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/window/text_input.hpp"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The characters of `utf8`, or nothing when it is not well-formed.
std::optional<std::u32string> Decode(std::string_view utf8) {
  static const iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  Check(converter != reinterpret_cast<iconv_t>(-1));
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::vector<char> in(utf8.begin(), utf8.end());
  std::u32string out(utf8.size() + 1, U'\0');
  char* from = in.data();
  std::size_t from_left = in.size();
  char* to = reinterpret_cast<char*>(out.data());
  std::size_t to_left = out.size() * sizeof(char32_t);
  if (iconv(converter, &from, &from_left, &to, &to_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  out.resize(out.size() - to_left / sizeof(char32_t));
  return out;
}

bool Prints(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::u32string typed = bevel::frontend::TextToCharacters(text);
  Check(typed.size() <= text.size());
  for (const char32_t c : typed) Check(Prints(c));

  if (const auto characters = Decode(text)) {
    std::u32string expected;
    for (const char32_t c : *characters)
      if (Prints(c)) expected += c;
    Check(typed == expected);
  }
  const std::u32string then = bevel::frontend::TextToCharacters(std::string(text) + "k");
  Check(!then.empty() && then.back() == 'k');
  return 0;
}
