// Headless input scripts come from outside: any bytes must give actions or a one-line error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/headless/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = bevel::frontend::ParseScript(text);
  if (!parsed) {
    // A message names its line and stays one short line, whatever the input.
    const std::string message = Describe(parsed.problem());
    if (!message.starts_with("script line ") || message.find('\n') != std::string::npos ||
        message.size() > 200)
      __builtin_trap();
  }
  return 0;
}
