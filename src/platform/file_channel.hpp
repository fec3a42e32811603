// An open file of the platform's channels, read a piece at a time as its items are taken. Line
// ends are counted as reading passes them, so a message can name the line an item began on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "machine/host_file.hpp"
#include "platform/item_reader.hpp"
#include "platform/platform.hpp"

namespace bevel::platform {

struct Platform::Channel : ItemSource {
  Channel(machine::HostFile opened, std::string dos_name, std::filesystem::path host_path,
          std::size_t piece_bytes)
      : file(std::move(opened)),
        name(std::move(dos_name)),
        host_path(std::move(host_path)),
        piece(std::make_unique_for_overwrite<char[]>(piece_bytes)),
        piece_bytes(piece_bytes) {
    cursor.more = this;
  }

  std::string_view NextPiece() override {
    CountLinesTo(cursor.data.size());
    consumed += cursor.data.size();
    counted_to = 0;
    const std::size_t got = file.Read(std::span(piece.get(), piece_bytes));
    return {piece.get(), got};
  }

  // Marks the cursor's place as where the next item begins.
  void MarkItemStart() {
    CountLinesTo(cursor.position);
    item_start = consumed + cursor.position;
    item_line = line;
  }

  // A carriage return, a line feed, or the two together end a line.
  void CountLinesTo(std::size_t end) {
    for (; counted_to < end && counted_to < cursor.data.size(); ++counted_to) {
      const char c = cursor.data[counted_to];
      const bool second_half = c == '\n' && after_cr;
      after_cr = c == '\r';
      if ((c == '\r' || c == '\n') && !second_half) ++line;
    }
  }

  machine::HostFile file;
  std::string name;
  std::filesystem::path host_path;
  // Filled by each read before it is looked at, so it is never cleared: a small picture opened
  // for its size alone costs no more than its first read.
  std::unique_ptr<char[]> piece;
  std::size_t piece_bytes;
  ItemCursor cursor;
  std::size_t consumed = 0;    // bytes of the pieces before the one at hand
  std::size_t counted_to = 0;  // in the piece at hand
  int line = 1;
  bool after_cr = false;
  std::size_t item_start = 0;  // where the item read last began, from the file's start
  int item_line = 1;
  std::uint64_t last_read = 0;
};

}  // namespace bevel::platform
