/*
 * Opens a real temporary file with a byte limit and reads it in pieces of a chosen size. The limit
 * is checked twice, against the size at opening and again during reading.
 */
#include "machine/host_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>

#include "support/temp_folder.hpp"

namespace bevel::machine {
namespace {

// A count of 0 ends the loop at the end of the file and on an error alike, so callers look at
// error() afterwards.
std::string ReadAll(HostFile& file, std::size_t piece) {
  std::string text;
  std::array<char, 64> buffer;
  while (const std::size_t got = file.Read(std::span(buffer).first(piece)))
    text.append(buffer.data(), got);
  return text;
}

TEST(HostFile, ReadsUpToTheLimitAndRefusesAFileThatGrowsPastIt) {
  bevel::testing::TempFolder folder;
  const auto path = folder.path() / "f.ini";
  std::ofstream(path) << "12345678";

  OpenedHostFile exact = OpenHostFileForReading(path, 8);
  ASSERT_TRUE(exact.file) << exact.reason;
  EXPECT_EQ(ReadAll(*exact.file, 3), "12345678");
  EXPECT_EQ(exact.file->error(), HostFileError::None);

  EXPECT_EQ(OpenHostFileForReading(path, 7).error, HostFileError::TooLarge);

  // 8 bytes are within 10, but 4 more make 12.
  OpenedHostFile growing = OpenHostFileForReading(path, 10);
  ASSERT_TRUE(growing.file);
  std::ofstream(path, std::ios::app) << "9abc";
  EXPECT_EQ(ReadAll(*growing.file, 64), "");
  EXPECT_EQ(growing.file->error(), HostFileError::TooLarge);
  EXPECT_EQ(growing.file->reason(), "it grew past 10 bytes while it was read");
}

}  // namespace
}  // namespace bevel::machine
