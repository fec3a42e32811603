// What a host may see of the machine: a read-only view of what the display shows (which screen,
// its pixels or cells, the colour table, the pointer) and nothing it could change. Looking draws
// nothing: the machine has drawn what a running command printed before the host's turn.
#pragma once

#include <cstdint>

#include "console/vga_dac.hpp"
#include "console/vga_graphics.hpp"
#include "console/vga_text.hpp"

namespace bevel::machine {

class Machine;

enum class DisplayedScreen { Graphics, Text };

class DisplayView {
 public:
  // Implicit: wherever a view is asked for, the machine itself can be given.
  DisplayView(const Machine& machine) : machine_(&machine) {}

  DisplayedScreen displayed_screen() const;
  const console::VgaGraphics& graphics() const;
  const console::VgaText& text() const;
  const console::VgaDac& dac() const;
  // Changes whenever anything shown changes (pixels, colours, screen, pointer).
  std::uint64_t display_generation() const;
  bool pointer_shown() const;
  int pointer_x() const;
  int pointer_y() const;

 private:
  const Machine* machine_;
};

}  // namespace bevel::machine
