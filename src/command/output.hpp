// Standard output and error, and whole files, through the descriptors themselves: bevel-command
// runs before every command line, and setting up the C++ streams would cost each of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bevel::command {

// Writes all of `text` to the descriptor, as far as it takes it.
void WriteAll(int fd, std::string_view text);
void Out(std::string_view text);
void Err(std::string_view text);

// The file `file` holding `text` (created, or replaced); false when it cannot be written.
bool WriteFile(const std::filesystem::path& file, std::string_view text);
// What the file holds; nullopt when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

}  // namespace bevel::command
