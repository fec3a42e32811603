#include "platform/platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "machine/console_font.hpp"
#include "platform/item_reader.hpp"

namespace bevel::platform {

namespace {

constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 255;
constexpr std::size_t kLongestCommandLine = 124;
constexpr int kGraphicsStartColour = 15;
constexpr int kTextStartColour = 7;

// Any colour number: its low eight bits, and everything above 15 is drawn as 15.
std::uint8_t DrawnColour(int colour) {
  const int low = colour & 0xFF;
  return static_cast<std::uint8_t>(std::min(low, 15));
}

}  // namespace

// A file read whole when it is opened; items are then taken from its bytes.
struct Platform::Channel {
  std::string bytes;
  ItemCursor cursor;
  std::string name;
  std::filesystem::path host_path;
  std::size_t item_start = 0;  // where the item read last began
  std::uint64_t last_read = 0;
};

namespace {

// Line ends before `end`: a carriage return, a line feed, or the two together.
int LineAt(std::string_view bytes, std::size_t end) {
  int line = 1;
  for (std::size_t i = 0; i < end && i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < end && bytes[i + 1] == '\n') ++i;
    if (bytes[i] == '\r' || bytes[i] == '\n') ++line;
  }
  return line;
}

// Why reading found nothing more.
std::string EndedEarly(std::size_t item_start) {
  return item_start == 0 ? "the file is empty" : "the file ends too soon: one more item is needed";
}

}  // namespace

Platform::Platform(machine::Machine& machine, std::ostream* messages)
    : machine_(machine), messages_(messages) {}

Platform::~Platform() = default;

// --- Screen.

void Platform::SelectGraphicsScreen() {
  if (machine_.video_mode() == machine::VideoMode::Graphics) return;
  machine_.SetVideoMode(machine::VideoMode::Graphics);
  current_colour_ = kGraphicsStartColour;
}

void Platform::SelectTextScreen() {
  machine_.SetVideoMode(machine::VideoMode::Text);
  current_colour_ = kTextStartColour;
}

void Platform::ClearScreen() {
  if (machine_.video_mode() == machine::VideoMode::Graphics)
    machine_.graphics().Clear();
  else
    machine_.text().Clear();
  machine_.SetTextPosition(0, 0);
}

void Platform::SetPixel(int x, int y, int colour) {
  machine_.graphics().SetPixel(x, y, DrawnColour(colour));
}

void Platform::SetPixel(int x, int y) {
  SetPixel(x, y, current_colour_);
}

void Platform::Line(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t drawn = DrawnColour(colour == -1 ? current_colour_ : colour);
  machine::VgaGraphics& screen = machine_.graphics();
  if (x1 == x2 || y1 == y2) {
    screen.FillRect(x1, y1, x2, y2, drawn);
    return;
  }
  // Walk the longer axis one pixel a step, always from its lower end, so a line and its reverse
  // light the same pixels; the other coordinate is the nearest to the ideal line. Each point is
  // computed from its step alone, so the steps can be cut to those whose long-axis coordinate
  // lies on the screen before any pixel is visited.
  const bool x_major =
      std::llabs(static_cast<long long>(x2) - x1) >= std::llabs(static_cast<long long>(y2) - y1);
  long long major_start = x_major ? x1 : y1, major_end = x_major ? x2 : y2;
  long long minor_start = x_major ? y1 : x1, minor_end = x_major ? y2 : x2;
  if (major_end < major_start) {
    std::swap(major_start, major_end);
    std::swap(minor_start, minor_end);
  }
  const long long steps = major_end - major_start;
  const long long minor_sign = minor_end < minor_start ? -1 : 1;
  const long long major_limit = x_major ? machine::kScreenWidth : machine::kScreenHeight;
  const long long minor_limit = x_major ? machine::kScreenHeight : machine::kScreenWidth;
  const long long first = std::max(0LL, -major_start);
  const long long last = std::min(steps, major_limit - 1 - major_start);

  // Products of two 32-bit spans need more than 64 bits.
  __extension__ using Wide = __int128;
  const Wide minor_steps = std::llabs(minor_end - minor_start);
  for (long long i = first; i <= last; ++i) {
    const auto offset = static_cast<long long>((2 * i * minor_steps + steps) / (2 * Wide{steps}));
    const long long minor = minor_start + minor_sign * offset;
    if (minor < 0 || minor >= minor_limit) continue;
    const long long major = major_start + i;
    screen.SetPixel(static_cast<int>(x_major ? major : minor),
                    static_cast<int>(x_major ? minor : major), drawn);
  }
}

void Platform::Box(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t drawn = DrawnColour(colour == -1 ? current_colour_ : colour);
  machine::VgaGraphics& screen = machine_.graphics();
  screen.FillRect(x1, y1, x2, y1, drawn);
  screen.FillRect(x1, y2, x2, y2, drawn);
  screen.FillRect(x1, y1, x1, y2, drawn);
  screen.FillRect(x2, y1, x2, y2, drawn);
}

void Platform::FilledBox(int x1, int y1, int x2, int y2, int colour) {
  machine_.graphics().FillRect(x1, y1, x2, y2,
                               DrawnColour(colour == -1 ? current_colour_ : colour));
}

void Platform::SaveBlock(int x1, int y1, int x2, int y2, BlockBuffer& buffer, Where where) {
  if (machine_.graphics().SaveBlock(x1, y1, x2, y2, buffer.bytes()) != machine::BlockError::None)
    Fail(message::kIllegalFunctionCall, where);
}

void Platform::PutBlock(int x, int y, const BlockBuffer& buffer, PutMode mode, Where where) {
  // Far-off corners are refused here, before the block's size is added to them.
  if (x < 0 || y < 0 || x >= machine::kScreenWidth || y >= machine::kScreenHeight ||
      machine_.graphics().PutBlock(x, y, buffer.bytes(), mode) != machine::BlockError::None)
    Fail(message::kIllegalFunctionCall, where);
}

// --- Text output.

void Platform::SetColour(int colour, Where where) {
  if (colour < 0 || colour > 15)
    Fail(message::kIllegalFunctionCall, where,
         "text cannot be drawn in colour " + std::to_string(colour) + ", only in 0 to 15");
  current_colour_ = colour;
}

void Platform::SetTextPosition(int row, int column, Where where) {
  if (row < 1 || row > machine_.TextRows() || column < 1 || column > machine::kTextColumns)
    Fail(message::kIllegalFunctionCall, where);
  machine_.SetTextPosition(row - 1, column - 1);
}

int Platform::text_row() const {
  return machine_.text_row() + 1;
}

int Platform::text_column() const {
  return machine_.text_column() + 1;
}

void Platform::WriteText(std::string_view text, bool line_end) {
  const auto colour = static_cast<std::uint8_t>(current_colour_);
  for (const char c : text)
    machine_.WriteCharacter(machine::Cp437ToUnicode(static_cast<std::uint8_t>(c)), colour);
  if (line_end) machine_.NewLine();
}

void Platform::WriteNumber(int value, bool line_end) {
  const long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(std::llabs(wide));
  text += ' ';
  WriteText(text, line_end);
}

// --- Keys and clock.

namespace {
std::string KeyText(const std::optional<machine::KeyPress>& key) {
  if (!key) return {};
  if (key->character != 0) return std::string(1, static_cast<char>(key->character));
  return std::string{'\0', static_cast<char>(key->scan)};
}
}  // namespace

std::string Platform::ReadKey() {
  return KeyText(machine_.ReadKey());
}

std::string Platform::PeekKey() {
  return KeyText(machine_.PeekKey());
}

std::string Platform::TimeText() {
  return machine::TimeText(machine_.ReadClock());
}

std::string Platform::DateText() {
  return machine::DateText(machine_.ReadClock());
}

// --- Files.

void Platform::OpenForReading(std::string_view name, int channel, Where where) {
  if (channel < kLowestChannel || channel > kHighestChannel)
    Fail(message::kBadFileNameOrNumber, where);
  if (channels_.contains(channel)) Fail(message::kFileAlreadyOpen, where);
  const machine::ResolvedName resolved = machine_.drives().ResolveFile(name);
  if (resolved.error == machine::DosError::PathNotFound)
    FailOpening(message::kPathNotFound, name, where);
  if (resolved.error != machine::DosError::None) FailOpening(message::kFileNotFound, name, where);

  // A file that is there but cannot be read is, to the shell, not there.
  std::ifstream in(resolved.path, std::ios::binary);
  if (!in) FailOpening(message::kFileNotFound, name, where);
  auto opened = std::make_unique<Channel>();
  // In blocks, not a character at a time: pictures are opened twice on every desktop build.
  std::ostringstream contents;
  if (in.peek() != std::ifstream::traits_type::eof()) contents << in.rdbuf();
  if (in.bad() || contents.fail()) FailOpening(message::kFileNotFound, name, where);
  opened->bytes = std::move(contents).str();
  opened->cursor = ItemCursor{opened->bytes, 0};
  opened->name = std::string(name);
  opened->host_path = resolved.path;
  channels_.emplace(channel, std::move(opened));
}

void Platform::FailOpening(std::string_view words, std::string_view name, Where where) {
  Fail(words, where,
       std::string(name) + ": " + std::string(words) + " (looked for " +
           machine_.drives().HostPathFor(name).string() + ")",
       WhyKind::NamesFile);
}

Platform::Channel& Platform::OpenChannel(int channel, Where where) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) Fail(message::kBadFileNameOrNumber, where);
  return *found->second;
}

Platform::Channel& Platform::ReadingChannel(int channel, Where where) {
  Channel& open = OpenChannel(channel, where);
  open.item_start = open.cursor.position;
  open.last_read = ++reads_;
  return open;
}

std::string Platform::ReadItem(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  auto item = ReadTextItem(open.cursor);
  if (!item) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  return std::move(*item);
}

std::int16_t Platform::ReadInteger(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  const auto text = ReadIntegerItemText(open.cursor);
  if (!text) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  const auto value = ConvertNumberText(*text);
  if (!value)
    Fail(message::kOverflow, where, Quoted(*text) + " is not a whole number from -32768 to 32767");
  return *value;
}

bool Platform::EndOfFile(int channel, Where where) {
  return AtEndOfFile(OpenChannel(channel, where).cursor);
}

void Platform::Close(int channel) {
  channels_.erase(channel);
}

void Platform::CloseAll() {
  channels_.clear();
}

std::optional<ReadingPlace> Platform::ReadingAt() const {
  const Channel* latest = nullptr;
  for (const auto& [number, open] : channels_)
    if (open->last_read > 0 && (latest == nullptr || open->last_read > latest->last_read))
      latest = open.get();
  if (latest == nullptr) return std::nullopt;
  return ReadingPlace{latest->name, latest->host_path, LineAt(latest->bytes, latest->item_start)};
}

void Platform::Warn(const std::string& line) {
  if (messages_ == nullptr || !warned_.insert(line).second) return;
  *messages_ << "bevel: " << line << '\n' << std::flush;
}

// --- Ports.

void Platform::WritePort(std::uint16_t port, std::uint8_t value) {
  machine::VgaDac& dac = machine_.dac();
  switch (port) {
    case 0x3C7:
      dac.SetReadIndex(value);
      break;
    case 0x3C8:
      dac.SetWriteIndex(value);
      break;
    case 0x3C9:
      dac.WriteData(value);
      break;
    default:
      break;  // nothing else is wired up
  }
}

std::uint8_t Platform::ReadPort(std::uint16_t port) {
  switch (port) {
    case 0x3C9:
      return machine_.dac().ReadData();
    case 0x3DA:
      return machine_.ReadInputStatus();
    default:
      return 0xFF;  // an open bus
  }
}

// --- The command interpreter.

void Platform::RunCommandLine(std::string_view text, Where where) {
  if (text.size() > kLongestCommandLine)
    Fail(message::kIllegalFunctionCall, where,
         "the command line is " + std::to_string(text.size()) + " characters long; at most " +
             std::to_string(kLongestCommandLine) + " can run");
  switch (machine_.RunCommand(text)) {
    case machine::CommandError::None:
      break;
    case machine::CommandError::CannotStart:
      Fail(message::kIllegalFunctionCall, where,
           "the command interpreter cannot be started (is COMSPEC right?)");
    case machine::CommandError::OutOfMemory:
      Fail(message::kOutOfMemory, where);
  }
}

}  // namespace bevel::platform
