// Headless input scripts come from outside: any bytes must give actions or a one-line error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/headless/script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = bevel::frontend::ParseScript(text);
  if (const auto* error = std::get_if<bevel::frontend::ScriptError>(&parsed)) {
    // A message names its line and stays one short line, whatever the input.
    if (!error->message.starts_with("script line ") ||
        error->message.find('\n') != std::string::npos || error->message.size() > 200)
      __builtin_trap();
  }
  return 0;
}
