/*
 * Walks text one decoded character at a time, re-encoding what is kept into a new string and
 * passing over the rest.
 */
#include "terminal/text_transfer.hpp"

#include "console/utf8.hpp"

namespace bevel::terminal {

namespace {

// Takes decoded characters, not bytes: U+00C0 is C3 80 in UTF-8, and its second byte alone would
// look like a C1 control.
bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

}  // namespace

std::string PasteForProgram(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const console::Utf8Step step = console::DecodeUtf8(text, at);
    at += step.bytes;
    if (!step.character) continue;
    const char32_t c = *step.character;
    if (c == U'\r' || c == U'\n') {
      // For CR LF LF this skips the first LF only, so two CRs come out.
      if (c == U'\r' && at < text.size() && text[at] == '\n') ++at;  // CR LF is one line end
      out += '\r';
    } else if (c == U'\t' || !IsControl(c)) {
      console::AppendUtf8(out, c);
    }
  }
  return out;
}

std::string TitleForWindow(std::string_view text) {
  std::string out;
  std::size_t kept = 0;
  for (std::size_t at = 0; at < text.size() && kept < kMaxTitleCharacters;) {
    const console::Utf8Step step = console::DecodeUtf8(text, at);
    at += step.bytes;
    if (!step.character || IsControl(*step.character)) continue;
    console::AppendUtf8(out, *step.character);
    // Counts characters, not bytes; dropped ones use up none of the limit.
    ++kept;
  }
  return out;
}

}  // namespace bevel::terminal
