#include "terminal/composition.hpp"

#include <uninorm.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace bevel::terminal {

char32_t ComposedCharacter(std::span<const char32_t> characters) {
  if (characters.empty()) return U' ';
  if (characters.size() == 1) return characters[0];
  std::array<std::uint32_t, 8> input{};
  const std::size_t count = std::min(characters.size(), input.size());
  for (std::size_t i = 0; i < count; ++i) input[i] = characters[i];
  // Canonical composition at most triples a text; what does not fit comes in a buffer of its own.
  std::array<std::uint32_t, 3 * 8> buffer{};
  std::size_t length = buffer.size();
  std::uint32_t* result = u32_normalize(UNINORM_NFC, input.data(), count, buffer.data(), &length);
  if (result == nullptr) return characters[0];
  const std::unique_ptr<std::uint32_t, decltype(&std::free)> owned(
      result != buffer.data() ? result : nullptr, &std::free);
  return length > 0 ? static_cast<char32_t>(result[0]) : characters[0];
}

}  // namespace bevel::terminal
