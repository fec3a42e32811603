// The VGA's two video modes the machine uses: the 640 x 480 graphics screen, and the 80 x 25
// colour text screen.
#pragma once

namespace bevel::console {

enum class VideoMode { Graphics, Text };

}  // namespace bevel::console
