// The file Bevel's DOS helper leaves after a program, as any bytes a DOS program could have put in
// its place (the first two choose the terminal's rows and columns): read, and when it reads as a
// screen, printed for the terminal. What is printed is checked against a model of a terminal:
// only cursor positions, colours and one clearing of the screen, no character past a row's end,
// each shown cell the character of code page 437 the screen holds there (or a blank where
// nothing shows), and the cursor on the terminal.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/code_page_437.hpp"
#include "dos/dos_screen.hpp"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// One UTF-8 character from `text` at `at`, which moves past it.
char32_t NextCharacter(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t c = more == 0 ? lead : lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    Check(at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    c = c << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  return c;
}

bool Blank(char32_t c) {
  return c == U' ' || c == U'\u00A0';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int rows = data[0] % 60 + 1, columns = data[1] % 132 + 1;
  const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
  const auto screen = bevel::dos::ReadDosScreen(file);
  if (!screen) return 0;
  Check(screen->cells.size() == (bevel::dos::IsTextMode(screen->mode)
                                     ? 2 * static_cast<std::size_t>(screen->columns) * screen->rows
                                     : 0));
  if (!bevel::dos::ShowsAnything(*screen)) return 0;

  const std::string text = bevel::dos::TerminalText(*screen, rows, columns);
  std::vector<char32_t> shown(static_cast<std::size_t>(rows * columns), U' ');
  int row = 0, column = 0, clears = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\x1b') {
      Check(at + 1 < text.size() && text[at + 1] == '[');
      std::size_t end = at + 2;
      std::vector<int> numbers{0};
      while (end < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == ';')) {
        if (text[end] == ';')
          numbers.push_back(0);
        else
          numbers.back() = numbers.back() * 10 + (text[end] - '0');
        ++end;
      }
      Check(end < text.size());
      switch (text[end]) {
        case 'H':
          row = numbers.size() == 2 ? numbers[0] - 1 : 0;
          column = numbers.size() == 2 ? numbers[1] - 1 : 0;
          Check(row >= 0 && row < rows && column >= 0 && column < columns);
          break;
        case 'J':
          Check(numbers == std::vector<int>{2});
          ++clears;
          break;
        case 'm':
          break;
        default:
          Check(false);
      }
      at = end + 1;
      continue;
    }
    const char32_t c = NextCharacter(text, at);
    Check(c >= 0x20 && column < columns);
    shown[static_cast<std::size_t>(row * columns + column)] = c;
    ++column;
  }
  Check(clears == 1);
  // The cursor is the last position given.
  Check(row >= 0 && row < rows && column >= 0 && column < columns);

  const int first = bevel::dos::FirstShownRow(*screen, rows);
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < columns; ++k) {
      const char32_t got = shown[static_cast<std::size_t>(r * columns + k)];
      if (first + r >= screen->rows || k >= screen->columns) {
        Check(got == U' ');
        continue;
      }
      const auto byte = static_cast<std::uint8_t>(
          screen->cells[2 * static_cast<std::size_t>((first + r) * screen->columns + k)]);
      const char32_t expected = byte == 0 ? U' ' : bevel::dos::Cp437ToUnicode(byte);
      Check(got == expected || (Blank(got) && Blank(expected)));
    }
  }
  return 0;
}
