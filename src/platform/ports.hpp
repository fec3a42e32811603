// The adapter's ports that the palette procedures program: 3C7h, 3C8h, 3C9h, 3DAh.
#pragma once

#include <cstdint>

namespace bevel::platform {

class Ports {
 public:
  virtual void WritePort(std::uint16_t port, std::uint8_t value) = 0;
  virtual std::uint8_t ReadPort(std::uint16_t port) = 0;

 protected:
  ~Ports() = default;
};

}  // namespace bevel::platform
