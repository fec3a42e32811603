// The command interpreter, which runs the shell's command lines.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/failure.hpp"

namespace bevel::platform {

// The longest command line the interpreter can be given.
inline constexpr std::size_t kLongestCommandLine = 124;

class Commands {
 public:
  // An empty line gives the interactive prompt.
  virtual void RunCommandLine(std::string_view text, Where where = Where::current()) = 0;

 protected:
  ~Commands() = default;
};

}  // namespace bevel::platform
