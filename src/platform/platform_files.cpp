// The files service: files opened on numbered channels and read item by item, with the place
// reading stands for messages, and the files the full desktop reads and writes whole.
#include "platform/platform.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "machine/host_file.hpp"
#include "machine/host_file_write.hpp"
#include "platform/file_channel.hpp"
#include "platform/item_reader.hpp"

namespace bevel::platform {

namespace {

constexpr int kLowestChannel = 1;
constexpr int kHighestChannel = 255;

// The line on standard error that says why a file that is there was not read.
std::string CannotRead(std::string_view name, const std::filesystem::path& path,
                       std::string_view reason) {
  return "cannot read '" + std::string(name) + "' (" + path.string() + "): " + std::string(reason);
}

// Why reading found nothing more.
std::string EndedEarly(std::size_t item_start) {
  // A start of 0 means the failed read began at the first byte, so no item came before it.
  return item_start == 0 ? "the file is empty" : "the file ends too soon: one more item is needed";
}

}  // namespace

void Platform::OpenForReading(std::string_view name, int channel, Where where) {
  // The channel is checked before the name, so a bad or busy channel is reported even when the
  // file is missing too. Nothing is stored until the file has been opened, so a failed call leaves
  // the channel free.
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

  // A name that resolved can still fail to open, so the errors are sorted a second time.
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
  // The name is copied, because the caller's view may not last as long as the channel.
  channels_.emplace(channel, std::make_unique<Channel>(std::move(*opened.file), std::string(name),
                                                       resolved.path, file_piece_bytes_));
}

// Adds the host path that was tried, so the message shows where the name led.
void Platform::FailOpening(std::string_view words, std::string_view name, Where where) {
  Fail(words, where,
       std::string(name) + ": " + std::string(words) + " (looked for " +
           machine_.drives().HostPathFor(name).string() + ")",
       WhyKind::NamesFile);
}

// The reference holds until Close or CloseAll removes the channel.
Platform::Channel& Platform::OpenChannel(int channel, Where where) {
  const auto found = channels_.find(channel);
  if (found == channels_.end()) Fail(message::kBadFileNameOrNumber, where);
  return *found->second;
}

// The item readers give no reason when they come back empty, so callers ask here whether the file
// itself failed. An unreadable file is a device error at this point, though OpenForReading calls
// it not found.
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

// The mark is set before reading, so a failure message can tell where the item began. reads_ is
// raised before it is stored, so the first read gets 1 and 0 is left for channels not yet read.
Platform::Channel& Platform::ReadingChannel(int channel, Where where) {
  Channel& open = OpenChannel(channel, where);
  open.MarkItemStart();
  open.last_read = ++reads_;
  return open;
}

std::string Platform::ReadItem(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  auto item = ReadTextItem(open.cursor);
  // Comes before the test for a missing item; otherwise a read error would be reported as the end
  // of the file.
  CheckRead(open, where);
  if (!item) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  return std::move(*item);
}

std::int16_t Platform::ReadInteger(int channel, Where where) {
  return ReadIntegerItem(channel, where).value;
}

IntegerItem Platform::ReadIntegerItem(int channel, Where where) {
  Channel& open = ReadingChannel(channel, where);
  // The quick form is tried first and leaves the cursor alone when it does not apply, so the
  // general path starts at the same byte. There "12.5" gives 12, "abc" gives 0 and "40000"
  // overflows.
  if (const auto plain = ReadPlainInteger(open.cursor)) {
    CheckRead(open, where);
    return {*plain, true};
  }
  const auto text = ReadIntegerItemText(open.cursor);
  CheckRead(open, where);
  if (!text) Fail(message::kInputPastEnd, where, EndedEarly(open.item_start));
  const auto value = ConvertNumberText(*text);
  if (!value)
    Fail(message::kOverflow, where, Quoted(*text) + " is not a whole number from -32768 to 32767");
  // The second value tells a real 0 from the 0 that a text without a number converts to.
  return {*value, ReadsAsNumber(*text)};
}

void Platform::ReadIntegers(int channel, std::span<std::int16_t> into, Where where) {
  Channel& open = ReadingChannel(channel, where);
  // The plain ones in runs; any other form, or the end of the bytes at hand, goes through
  // ReadInteger, which marks where its item begins and fails as it always would.
  std::size_t done = 0;
  // For 1, 2, -3, 4, 5 the first run takes two items, ReadInteger takes -3, which is not plain
  // because of its sign, and the next run takes the rest. Each round stores at least one item or
  // fails, so the loop ends.
  while (done < into.size()) {
    // The full name is needed because the member function of the same name hides the free one.
    done += ::bevel::platform::ReadPlainIntegers(open.cursor, into.subspan(done));
    if (done < into.size()) into[done++] = ReadInteger(channel, where);
  }
  // A last run of plain items has not been through ReadInteger, so the file's state is checked
  // once more.
  CheckRead(open, where);
}

std::size_t Platform::ReadPlainIntegers(int channel, std::span<std::int16_t> into, Where where) {
  Channel& open = ReadingChannel(channel, where);
  // Stops without failing at the first item that is not plain; the cursor stays in front of it for
  // ReadInteger.
  return ::bevel::platform::ReadPlainIntegers(open.cursor, into);
}

bool Platform::EndOfFile(int channel, Where where) {
  // Uses OpenChannel and not ReadingChannel, so asking for the end neither moves the item mark nor
  // makes this the latest channel read.
  Channel& open = OpenChannel(channel, where);
  const bool at_end = AtEndOfFile(open.cursor);
  CheckRead(open, where);
  return at_end;
}

void Platform::Close(int channel) {
  // Closing a channel that is not open does nothing.
  channels_.erase(channel);
}

void Platform::CloseAll() {
  channels_.clear();
}

std::optional<ReadingPlace> Platform::ReadingAt() const {
  const Channel* latest = nullptr;
  // The highest last_read wins. Channels opened but not read are passed over, and closing the
  // latest one makes the one read before it the answer.
  for (const auto& [number, open] : channels_)
    if (open->last_read > 0 && (latest == nullptr || open->last_read > latest->last_read))
      latest = open.get();
  if (latest == nullptr) return std::nullopt;
  return ReadingPlace{latest->name, latest->host_path, latest->item_line};
}

std::vector<std::string> Platform::BareNamesWithExtension(std::string_view extension) const {
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string ending = lower(std::string(extension));
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be listed gives an empty result; an error part way ends the loop with the
  // names found so far.
  for (std::filesystem::directory_iterator it(CurrentFolder(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // A file named just like the extension is left out, as its bare name would be empty.
    if (file.size() <= ending.size() || !lower(file).ends_with(ending)) continue;
    std::string name = file.substr(0, file.size() - ending.size());
    // Looked up again through the drive's rules, which drops folders and names that do not resolve
    // with the extension as the caller wrote it.
    if (FileExists(name + std::string(extension))) names.push_back(std::move(name));
  }
  // Names differing only in case end up side by side, with the original spelling settling their
  // order. The erase below needs that: "work", "Art", "Work" becomes "Art", "Work".
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return std::make_pair(lower(a), a) < std::make_pair(lower(b), b);
  });
  names.erase(
      std::unique(names.begin(), names.end(),
                  [&](const std::string& a, const std::string& b) { return lower(a) == lower(b); }),
      names.end());
  return names;
}

// Takes no channel and reports trouble in `problem` instead of through Fail, so the shell goes on.
WholeFile Platform::ReadWholeFile(std::string_view name) const {
  const machine::ResolvedName found = machine_.drives().ResolveFile(name);
  WholeFile whole{std::nullopt, found.path, {}};
  if (found.error != machine::DosError::None) {
    // The name did not resolve, so the path for the message is worked out separately.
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
  // The loop stops at a read of 0 bytes, which alone does not prove the end was reached. On an
  // error the part already read is thrown away.
  if (opened.file->error() != machine::HostFileError::None) {
    whole.problem = opened.file->reason();
    return whole;
  }
  // Set only after a complete read, so an empty file gives an empty text and not nullopt.
  whole.text = std::move(text);
  return whole;
}

FileChange Platform::ChangeWholeFile(std::string_view name, const machine::HostFileChange& change,
                                     machine::IfMissing missing) {
  const machine::ResolvedName found = machine_.drives().ResolveFile(name);
  // Only a missing file can be made; a missing folder, or a name that is itself a folder, is
  // refused below even with Make.
  if (found.error == machine::DosError::FileNotFound && missing == machine::IfMissing::Make) {
    const std::filesystem::path path = machine_.drives().HostPathFor(name);
    const machine::HostWriteResult written = machine::ChangeHostFile(path, change, missing);
    return {written.error, path, written.reason};
  }
  // Returns before ChangeHostFile, so `change` is not applied to anything.
  if (found.error != machine::DosError::None)
    return {machine::HostWriteError::CannotRead, machine_.drives().HostPathFor(name),
            found.error == machine::DosError::NotAFile ? "it is a folder" : "it is not there"};
  const machine::HostWriteResult written = machine::ChangeHostFile(found.path, change);
  return {written.error, found.path, written.reason};
}

}  // namespace bevel::platform
