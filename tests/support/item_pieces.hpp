// Bytes handed to the item reader a few at a time, as a file is read in pieces.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/item_reader.hpp"

namespace bevel::testing {

class Pieces : public platform::ItemSource {
 public:
  Pieces(std::string_view bytes, std::size_t piece) : rest_(bytes), piece_(piece) {}
  std::string_view NextPiece() override {
    const std::string_view next = rest_.substr(0, piece_);
    rest_.remove_prefix(next.size());
    return next;
  }

 private:
  std::string_view rest_;
  std::size_t piece_;
};

}  // namespace bevel::testing
