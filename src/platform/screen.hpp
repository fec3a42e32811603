// The screen service: choosing the graphics or the text screen, clearing it, drawing on it (the
// canvas), blocks saved from it and put back on it, and the whole screen kept while a command
// runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/machine.hpp"
#include "platform/canvas.hpp"
#include "platform/failure.hpp"

namespace bevel::platform {

using console::PutMode;
using console::SavedBlockBytes;

// A screen-block buffer: an array of four-byte elements, as the shell's block buffers are.
class BlockBuffer {
 public:
  explicit BlockBuffer(std::size_t elements = 0) : bytes_(elements * 4, 0) {}
  std::size_t elements() const { return bytes_.size() / 4; }
  std::span<std::uint8_t> bytes() { return bytes_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The graphics screen kept whole while a command runs, to be put back when it has ended: what
// the machine shows and the current colour.
struct KeptScreen {
  std::unique_ptr<machine::GraphicsPicture> picture;
  int colour = 15;
};

class Screen : public Canvas {
 public:
  virtual void SelectGraphicsScreen() = 0;  // nothing changes when it is already selected
  virtual void SelectTextScreen() = 0;
  virtual void ClearScreen() = 0;
  virtual void SaveBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer,
                         Where where = Where::current()) = 0;
  virtual void PutBlock(int x, int y, const BlockBuffer& buffer, PutMode mode,
                        Where where = Where::current()) = 0;
  // The whole screen with its colour table and text position, and putting it back.
  virtual KeptScreen KeepScreen() const = 0;
  virtual void PutBackScreen(const KeptScreen& kept) = 0;
  // True when the screen no longer shows what was kept (a command printed on it, say).
  virtual bool ScreenChangedSince(const KeptScreen& kept) const = 0;
  // True when the text screen shows any character or any background but black.
  virtual bool TextScreenShowsAnything() const = 0;
  // A mark of the latest change to the graphics screen's rows y1 to y2: the same mark again
  // means no pixel there changed in between (clearing and mode sets change every row).
  virtual std::uint64_t RowsChangeMark(int y1, int y2) const = 0;

 protected:
  ~Screen() = default;
};

}  // namespace bevel::platform
