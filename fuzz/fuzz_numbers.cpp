// Number conversion on arbitrary text, checked against the C library: the leading number is
// read with strtod and rounded to nearest with halves to even. Only short numbers are compared,
// where a double holds the decimal value (and so any half) exactly enough.
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/item_reader.hpp"

namespace {

// The leading [sign] digits [. digits] after blanks, and whether it holds a digit.
std::string LeadingNumber(std::string_view text, bool& has_digit) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) at = text.size();
  const std::size_t start = at;
  const auto digit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  has_digit = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  for (; digit(at); ++at) has_digit = true;
  if (at < text.size() && text[at] == '.') {
    ++at;
    for (; digit(at); ++at) has_digit = true;
  }
  return std::string(text.substr(start, at - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = bevel::platform::ConvertNumberText(text);
  if (value != bevel::platform::ConvertNumberText(text)) __builtin_trap();

  bool has_digit = false;
  const std::string number = LeadingNumber(text, has_digit);
  if (!has_digit) {
    if (value != 0) __builtin_trap();
    return 0;
  }
  if (number.size() > 15) return 0;
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(std::strtod(number.c_str(), nullptr));
  if (rounded < -32768 || rounded > 32767) {
    if (value.has_value()) __builtin_trap();
  } else if (!value || *value != static_cast<int>(rounded)) {
    __builtin_trap();
  }
  return 0;
}
