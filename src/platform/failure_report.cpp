#include "platform/failure_report.hpp"

#include <cstdint>
#include <cstdlib>

#include "console/utf8.hpp"
#include "platform/palette.hpp"

namespace bevel::platform {

namespace {

// Long enough for keys typed just before the failure to land, so they can be thrown away.
constexpr std::uint64_t kPauseMicros = 500000;

// Text cells are black (colour 0, whatever the colour table makes of it); a colour whose
// brightness lies this far from colour 0's, on the table's scale of 0 to 63, reads on them.
constexpr int kReadableDistance = 24;
constexpr int kColours = 16;
// Both screens' rows are as wide.
static_assert(console::kGraphicsTextColumns == console::kTextColumns);
constexpr auto kRowCharacters = static_cast<std::size_t>(console::kTextColumns);

int Brightness(const SavedPaletteTables& table, int colour) {
  const auto at = static_cast<std::size_t>(colour);
  return (30 * static_cast<unsigned char>(table.Red[at]) +
          59 * static_cast<unsigned char>(table.Green[at]) +
          11 * static_cast<unsigned char>(table.Blue[at])) /
         100;
}

// The current colour when it reads on the cells, else the one that stands out most; -1 when
// none does (the table faded to one colour, say).
int ReadableColour(Platform& platform) {
  SavedPaletteTables table;
  SavePalette(platform, table);
  const auto distance = [&](int colour) {
    return std::abs(Brightness(table, colour) - Brightness(table, 0));
  };
  if (distance(platform.current_colour()) >= kReadableDistance) return platform.current_colour();
  int best = 0;
  for (int colour = 1; colour < kColours; ++colour)
    if (distance(colour) > distance(best)) best = colour;
  return distance(best) >= kReadableDistance ? best : -1;
}

std::size_t Characters(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); at += console::DecodeUtf8(utf8, at).bytes) ++count;
  return count;
}

void LoadStandardColours(Ports& ports) {
  ports.WritePort(machine::Machine::kDacWriteIndexPort, 0);
  for (const console::Rgb6& colour : console::kStandardColours)
    for (const std::uint8_t value : {colour.red, colour.green, colour.blue})
      ports.WritePort(machine::Machine::kDacDataPort, value);
}

// Under the report's line, in rows of the screen's width, in a colour that can be read there.
void WriteWhatToFix(Platform& platform, std::string_view fix) {
  const int report_colour = platform.current_colour();
  int colour = ReadableColour(platform);
  if (colour < 0) {
    // Nothing on the screen can be read: it gets back the standard colours it was drawn in.
    LoadStandardColours(platform);
    colour = ReadableColour(platform);
  }
  platform.SetColour(colour);
  for (const std::string& row : WrapIntoRows(fix, kRowCharacters)) {
    // A full row has already moved the text position on to the next one.
    platform.WriteHostText(row, Characters(row) < kRowCharacters);
  }
  platform.SetColour(report_colour);
}

}  // namespace

std::string WhatToFix(const Failure& failure, const std::optional<ReadingPlace>& place) {
  if (failure.why_kind() == WhyKind::NamesFile || !place) return failure.why();
  return place->name + " line " + std::to_string(place->line) + ": " +
         (failure.why().empty() ? failure.words() : failure.why()) + " (in " +
         place->host_path.string() + ")";
}

std::vector<std::string> WrapIntoRows(std::string_view text, std::size_t columns) {
  std::vector<std::size_t> starts;  // where each character begins
  for (std::size_t at = 0; at < text.size(); at += console::DecodeUtf8(text, at).bytes)
    starts.push_back(at);
  const std::size_t count = starts.size();
  const auto byte = [&](std::size_t i) { return i < count ? starts[i] : text.size(); };
  const auto blank = [&](std::size_t i) { return text[starts[i]] == ' '; };

  std::vector<std::string> rows;
  if (columns == 0) return rows;
  for (std::size_t from = 0; from < count;) {
    if (count - from <= columns) {
      rows.emplace_back(text.substr(byte(from)));
      break;
    }
    // The last blank with at most a row's characters before it; the blanks around it go.
    std::size_t cut = from + columns;
    while (cut > from && !blank(cut)) --cut;
    std::size_t end = cut;
    while (end > from && blank(end - 1)) --end;
    std::size_t next = cut;
    if (end == from) {
      end = next = from + columns;  // no blank to cut at: the word is cut where the row ends
    }
    while (next < count && blank(next)) ++next;
    rows.emplace_back(text.substr(byte(from), byte(end) - byte(from)));
    from = next;
  }
  return rows;
}

void WriteFailureReport(Platform& platform, const Failure& failure, std::ostream& err,
                        ReportScreen screen) {
  const std::string line = ReportLine(failure);
  const std::string fix = WhatToFix(failure, platform.ReadingAt());
  platform.WriteText("", true);
  platform.WriteText(line, true);
  if (screen == ReportScreen::WithWhatToFix && !fix.empty()) WriteWhatToFix(platform, fix);
  err << line << '\n';
  if (!fix.empty()) err << "bevel: " << fix << '\n';
  err << std::flush;

  if (platform.InteractiveKeyboard()) {
    platform.WriteText("", true);
    platform.WriteText("Hit any key to return to system", false);
    try {
      platform.PauseAndDiscardKeys(kPauseMicros);
      while (!platform.ReadKey()) {
      }
    } catch (const machine::PowerOff&) {
      platform.CloseAll();  // switched off while waiting: the files still go
      throw;
    }
    platform.WriteText("", true);
  }
  platform.CloseAll();
}

}  // namespace bevel::platform
