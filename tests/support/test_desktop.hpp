// The small test desktop that shell tests and scenario runs build: every colour role in a colour
// of its own, a one-colour background and button icons, written into a folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace bevel::testing {

// A picture file of width x height pixels, every pixel `colour` (99 is transparent).
inline std::string SolidPicture(int width, int height, int colour) {
  std::string text = std::to_string(width - 1) + "," + std::to_string(height - 1) + "\n";
  for (int i = 0; i < width * height; ++i)
    text += std::to_string(colour) + (i % 16 == 15 ? "\n" : ",");
  return text + "\n";
}

// The colours of the test desktop, chosen so that every role is a different colour and a test
// can tell from one pixel which step drew it.
namespace scheme {
inline constexpr int kBackground = 3, kForeground = 7, kBorder1 = 6, kBorderLight1 = 15,
                     kBorder2 = 0, kBorderLight2 = 8, kTitleBar = 1, kText = 14,
                     kTextHighlight = 12, kIcon = 5;
}

// The test desktop's settings: every role in its own colour, the face as given.
inline std::string TestDesktopSettings(int foreground = scheme::kForeground) {
  using namespace scheme;
  return "; test desktop\nFOREGROUND=" + std::to_string(foreground) +
         "\nBORDER1=" + std::to_string(kBorder1) +
         "\nBORDERLIGHT1=" + std::to_string(kBorderLight1) +
         "\nBORDER2=" + std::to_string(kBorder2) +
         "\nBORDERLIGHT2=" + std::to_string(kBorderLight2) +
         "\nTITLEBAR=" + std::to_string(kTitleBar) +
         "\nTEXTHIGHLT=" + std::to_string(kTextHighlight) + "\nTEXT=" + std::to_string(kText) +
         "\n";
}

// A complete desktop in `folder`: a 30 x 30 background in one colour, 9 x 9 button icons and the
// given settings file.
inline void WriteTestDesktop(const std::filesystem::path& folder, const std::string& settings) {
  const auto write = [&folder](const std::string& name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
  };
  write("bg8.ico", SolidPicture(30, 30, scheme::kBackground));
  for (const char* icon : {"run", "Programs", "ctrlpanl", "shutdwn"})
    write(std::string(icon) + ".ico", SolidPicture(9, 9, scheme::kIcon));
  write("OS.INI", settings);
}

}  // namespace bevel::testing
