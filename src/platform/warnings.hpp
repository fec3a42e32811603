// Warnings for standard error: what to fix, where the screen says nothing.
#pragma once

#include <string>

namespace bevel::platform {

class Warnings {
 public:
  // One line that says what to fix; a line already given is not given again, since the
  // settings are read again at every rebuild.
  virtual void Warn(const std::string& line) = 0;

 protected:
  ~Warnings() = default;
};

}  // namespace bevel::platform
