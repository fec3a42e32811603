#include "platform/platform.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "machine/console_font.hpp"
#include "machine/host_file.hpp"
#include "machine/host_file_write.hpp"
#include "platform/item_reader.hpp"

namespace bevel::platform {

namespace {

constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 255;
constexpr int kGraphicsStartColour = 15;
constexpr int kTextStartColour = 7;

// Any colour number: its low eight bits, and everything above 15 is drawn as 15.
std::uint8_t DrawnColour(int colour) {
  const int low = colour & 0xFF;
  return static_cast<std::uint8_t>(std::min(low, 15));
}

// The line on standard error that says why a file that is there was not read.
std::string CannotRead(std::string_view name, const std::filesystem::path& path,
                       std::string_view reason) {
  return "cannot read '" + std::string(name) + "' (" + path.string() + "): " + std::string(reason);
}

}  // namespace

// An open file, read a piece at a time as its items are taken. Line ends are counted as reading
// passes them, so a message can name the line an item began on.
struct Platform::Channel : ItemSource {
  Channel(machine::HostFile opened, std::string dos_name, std::filesystem::path host_path,
          std::size_t piece_bytes)
      : file(std::move(opened)),
        name(std::move(dos_name)),
        host_path(std::move(host_path)),
        piece(piece_bytes) {
    cursor.more = this;
  }

  std::string_view NextPiece() override {
    CountLinesTo(cursor.data.size());
    consumed += cursor.data.size();
    counted_to = 0;
    const std::size_t got = file.Read(piece);
    return {piece.data(), got};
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
  std::vector<char> piece;
  ItemCursor cursor;
  std::size_t consumed = 0;    // bytes of the pieces before the one at hand
  std::size_t counted_to = 0;  // in the piece at hand
  int line = 1;
  bool after_cr = false;
  std::size_t item_start = 0;  // where the item read last began, from the file's start
  int item_line = 1;
  std::uint64_t last_read = 0;
};

namespace {

// Why reading found nothing more.
std::string EndedEarly(std::size_t item_start) {
  return item_start == 0 ? "the file is empty" : "the file ends too soon: one more item is needed";
}

}  // namespace

Platform::Platform(machine::Machine& machine, std::ostream* messages, std::size_t file_piece_bytes)
    : machine_(machine),
      desktop_folder_(machine.drives().current_folder()),
      messages_(messages),
      file_piece_bytes_(std::max<std::size_t>(file_piece_bytes, 1)) {}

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

void Platform::WriteHostText(std::string_view utf8, bool line_end) {
  const auto colour = static_cast<std::uint8_t>(current_colour_);
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Character character = NextUtf8Character(utf8, at);
    machine_.WriteCharacter(character.code_point, colour);
    at += character.bytes;
  }
  if (line_end) machine_.NewLine();
}

void Platform::WriteNumber(int value, bool line_end) {
  const long long wide = value;
  std::string text = wide < 0 ? "-" : " ";
  text += std::to_string(std::llabs(wide));
  text += ' ';
  WriteText(text, line_end);
}

Utf8Character NextUtf8Character(std::string_view text, std::size_t at) {
  constexpr Utf8Character kNotWellFormed{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  // The lead byte gives the length and the top bits; the smallest code point of each length
  // keeps overlong forms out.
  std::size_t length = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    smallest = 0x10000;
  } else {
    return kNotWellFormed;
  }
  if (text.size() - at < length) return kNotWellFormed;
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return kNotWellFormed;
    code_point = code_point << 6 | (next & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return kNotWellFormed;
  return {code_point, length};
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
  switch (resolved.error) {
    case machine::DosError::None:
      break;
    case machine::DosError::PathNotFound:
    case machine::DosError::OutsideDrive:
      FailOpening(message::kPathNotFound, name, where);
    case machine::DosError::FileNotFound:
      FailOpening(message::kFileNotFound, name, where);
    case machine::DosError::NotAFile:
      Fail(message::kFileNotFound, where, CannotRead(name, resolved.path, "a folder, not a file"),
           WhyKind::NamesFile);
  }

  machine::OpenedHostFile opened = machine::OpenHostFileForReading(resolved.path);
  switch (opened.error) {
    case machine::HostFileError::None:
      break;
    case machine::HostFileError::TooLarge:
      Fail(message::kOutOfMemory, where, CannotRead(name, resolved.path, opened.reason),
           WhyKind::NamesFile);
    case machine::HostFileError::CannotOpen:
    case machine::HostFileError::NotAFile:
      // A file that is there but cannot be read is, to the shell, not there.
      Fail(message::kFileNotFound, where, CannotRead(name, resolved.path, opened.reason),
           WhyKind::NamesFile);
  }
  channels_.emplace(channel, std::make_unique<Channel>(std::move(*opened.file), std::string(name),
                                                       resolved.path, file_piece_bytes_));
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

void Platform::CheckRead(const Channel& open, Where where) {
  switch (open.file.error()) {
    case machine::HostFileError::None:
      return;
    case machine::HostFileError::TooLarge:
      Fail(message::kOutOfMemory, where, CannotRead(open.name, open.host_path, open.file.reason()),
           WhyKind::NamesFile);
    case machine::HostFileError::CannotOpen:
    case machine::HostFileError::NotAFile:
      Fail(message::kDeviceIoError, where,
           CannotRead(open.name, open.host_path, open.file.reason()), WhyKind::NamesFile);
  }
}

Platform::Channel& Platform::ReadingChannel(int channel, Where where) {
  Channel& open = OpenChannel(channel, where);
  open.MarkItemStart();
  open.last_read = ++reads_;
  return open;
}

std::string Platform::ReadItem(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  auto item = ReadTextItem(open.cursor);
  CheckRead(open, where);
  if (!item) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  return std::move(*item);
}

std::int16_t Platform::ReadInteger(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  const auto text = ReadIntegerItemText(open.cursor);
  CheckRead(open, where);
  if (!text) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  const auto value = ConvertNumberText(*text);
  if (!value)
    Fail(message::kOverflow, where, Quoted(*text) + " is not a whole number from -32768 to 32767");
  return *value;
}

bool Platform::EndOfFile(int channel, Where where) {
  Channel& open = OpenChannel(channel, where);
  const bool at_end = AtEndOfFile(open.cursor);
  CheckRead(open, where);
  return at_end;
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
  return ReadingPlace{latest->name, latest->host_path, latest->item_line};
}

Platform::WholeFile Platform::ReadWholeFile(std::string_view name) const {
  const machine::ResolvedName found = machine_.drives().ResolveFile(name);
  WholeFile whole{std::nullopt, found.path, {}};
  if (found.error != machine::DosError::None) {
    whole.host_path = machine_.drives().HostPathFor(name);
    whole.problem =
        found.error == machine::DosError::NotAFile ? "it is a folder" : "it is not there";
    return whole;
  }
  machine::OpenedHostFile opened = machine::OpenHostFileForReading(found.path);
  if (!opened.file) {
    whole.problem = opened.reason;
    return whole;
  }
  std::string text;
  std::array<char, 16384> piece;
  while (const std::size_t got = opened.file->Read(piece)) text.append(piece.data(), got);
  if (opened.file->error() != machine::HostFileError::None) {
    whole.problem = opened.file->reason();
    return whole;
  }
  whole.text = std::move(text);
  return whole;
}

Platform::WholeFile Platform::ReplaceWholeFile(std::string_view name, std::string_view text) {
  const machine::ResolvedName found = machine_.drives().ResolveFile(name);
  if (found.error != machine::DosError::None)
    return {std::nullopt, machine_.drives().HostPathFor(name), "it is not there"};
  const machine::HostWriteResult written = machine::ReplaceHostFile(found.path, text);
  return {std::nullopt, found.path, written.reason};
}

void Platform::Warn(const std::string& line) {
  if (messages_ == nullptr || !warned_.insert(line).second) return;
  *messages_ << "bevel: " << line << '\n' << std::flush;
}

// --- Ports: the adapter decodes them.

KeptScreen Platform::KeepScreen() const {
  return {machine_.KeepGraphics(), current_colour_};
}

void Platform::PutBackScreen(const KeptScreen& kept) {
  machine_.PutBackGraphics(*kept.picture);
  current_colour_ = kept.colour;
}

bool Platform::ScreenChangedSince(const KeptScreen& kept) const {
  return machine_.GraphicsChangedSince(*kept.picture);
}

void Platform::WritePort(std::uint16_t port, std::uint8_t value) {
  machine_.WritePort(port, value);
}

std::uint8_t Platform::ReadPort(std::uint16_t port) {
  return machine_.ReadPort(port);
}

void Platform::CallMouseRoutine(std::span<const std::uint8_t> code,
                                std::array<std::uint16_t, 4>& variables, Where where) {
  if (!machine_.CallMouseRoutine(code, variables)) Fail(message::kIllegalFunctionCall, where);
}

bool Platform::InteractiveKeyboard() const {
  return machine_.host().InteractiveKeyboard();
}

void Platform::DiscardKeys() {
  machine_.keyboard().Clear();
}

void Platform::PauseAndDiscardKeys(std::uint64_t micros) {
  machine::Host& host = machine_.host();
  const std::uint64_t until = host.NowMicros() + micros;
  while (host.NowMicros() < until) machine_.Idle(machine::WaitReason::Time, until);
  machine_.keyboard().Clear();
}

// --- The command interpreter.

namespace {

// Names the interpreter that failed and where it came from, so the user knows what to fix.
std::string CannotStartReason(const machine::Machine& machine) {
  const machine::CommandStartFailure& failure = machine.command_start_failure();
  std::string text = failure.from_comspec ? "the command interpreter that COMSPEC names ("
                                          : "Bevel's command interpreter (";
  text += failure.interpreter + ") cannot be started";
  if (failure.error != 0) text += std::string(": ") + std::strerror(failure.error);
  if (failure.from_comspec) text += "; is COMSPEC right?";
  return text;
}

}  // namespace

void Platform::RunCommandLine(std::string_view text, Where where) {
  if (text.size() > kLongestCommandLine)
    Fail(message::kIllegalFunctionCall, where,
         "the command line is " + std::to_string(text.size()) + " characters long; at most " +
             std::to_string(kLongestCommandLine) + " can run");
  switch (machine_.RunCommand(text)) {
    case machine::CommandError::None:
      break;
    case machine::CommandError::CannotStart:
      Fail(message::kIllegalFunctionCall, where, CannotStartReason(machine_));
    case machine::CommandError::OutOfMemory:
      Fail(message::kOutOfMemory, where);
    case machine::CommandError::NoTerminal:
      Fail(message::kIllegalFunctionCall, where,
           "no pseudo-terminal could be had to run the command interpreter on (" +
               std::string(std::strerror(machine_.command_start_failure().error)) + ")");
  }
}

}  // namespace bevel::platform
