// DOSBox's names for host files, as DOSBox 0.74 shows them in its DIR: the rules on their own
// (each case seen in DOSBox's listing of a folder listed in that order), a folder on the host,
// and, where DOSBox is installed, DOSBox's own listing of folders of awkward names.
#include "dos/dosbox_names.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "dos/dosbox_launch.hpp"
#include "support/temp_folder.hpp"

namespace bevel::dos {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Names = std::vector<std::string>;

Names Numbered(const std::string& stem, int from, int to) {
  Names names;
  for (int i = from; i <= to; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

Names Joined(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DosBoxNames, AreMadeAsDosBoxMakesThem) {
  struct Case {
    const char* what;
    Names listed;  // in the host's order
    Names names;
  } cases[] = {
      {"8.3 names in capitals",
       {"KEEN.EXE", "tool.com", "Mixed.Txt", "short.c", "NOEXT", "a[b]"},
       {"KEEN.EXE", "TOOL.COM", "MIXED.TXT", "SHORT.C", "NOEXT", "A[B]"}},
      {"blanks go, and make a name up",
       {"Long Games", "a b c.txt", "  lead", "ab cd"},
       {"LONGGA~1", "ABC~1.TXT", "LEAD~1", "ABCD~2"}},
      {"long names and extensions",
       {"verylongname.text", "file.name.ext", "x.tar.gz", "test.abcd", "with+plus"},
       {"VERYLO~1.TEX", "FILE~1.EXT", "X~1.GZ", "TEST~1.ABC", "WITH+P~1"}},
      {"dots", {".hidden", "name.", "a.b.c", ".ab"}, {"HIDDEN~1", "NAME", "A.B.C", ".AB"}},
      {"bytes above 127 stay",
       {"\xc3\x84.txt", "\xc3\xa9l\xc3\xa9phant.txt"},
       {"\xc3\x84.TXT", "\xc3\xa9L\xc3\xa9P~1.TXT"}},
      // The numbers go by the host's order, not by the names.
      {"numbered in the host's order",
       {"LongGa", "longgames", "Long Games 1", "Long Games 2", "longga.txt", "LONGGAXY",
        "Long Games 3"},
       {"LONGGA", "LONGGA~1", "LONGGA~2", "LONGGA~3", "LONGGA.TXT", "LONGGAXY", "LONGGA~4"}},
      {"the other order", {"Long Games 2", "Long Games 1"}, {"LONGGA~1", "LONGGA~2"}},
      // A name its capitals would give twice is made up from the second on.
      {"names that differ in case only",
       {"Abc", "aBc", "abc", "ABC"},
       {"ABC", "ABC~1", "ABC~2", "ABC~3"}},
      {"extensions that differ in case only",
       {"x.Txt", "X.TXT", "w", "x.txt"},
       {"X.TXT", "X~1.TXT", "W", "X~2.TXT"}},
      // A shorter name made up before counts for a longer one that starts alike.
      {"short names made up",
       {"a b", "a bc", "ab cd", "abcde x"},
       {"AB~1", "ABC~2", "ABCD~2", "ABCDEX~3"}},
      {"ten and more lose a letter",
       Joined(Numbered("longgames", 1, 10), {"longgbzzz", "longgames11"}),
       Joined(Numbered("LONGGA~", 1, 9), {"LONGG~10", "LONGG~11", "LONGG~12"})},
      // DOSBox's own search through its sorted names misses the highest here, and gives two
      // files one name (its DIR lists the first twice).
      {"one name for two files",
       {"LONGG.text", "LongGa ", "Long Games132", "longgames x.com", "longgames137",
        "Long Games139", "longgames ", "Long Games", "LongGa190", "Long Games78", "Long Games182"},
       {"LONGG~1.TEX", "LONGGA~2", "LONGGA~3", "LONGGA~4.COM", "LONGGA~5", "LONGGA~6", "LONGGA~7",
        "LONGGA~8", "LONGGA~9", "LONGG~10", "LONGG~10"}},
  };
  for (const Case& k : cases) EXPECT_EQ(DosBoxNames(k.listed), k.names) << k.what;
  EXPECT_EQ(DosBoxNames({}), Names{});
}

TEST(DosBoxNames, AFolderGivesEachEntryItsNameOnlyWhenNoOtherHasIt) {
  TempFolder folder;
  const fs::path& f = folder.path();
  std::ofstream(f / "Long Games.com") << "x";
  std::ofstream(f / "KEEN.EXE") << "x";
  fs::create_directory(f / "Sub Folder");
  EXPECT_EQ(DosBoxNameIn(f, "Long Games.com"), "LONGGA~1.COM");
  EXPECT_EQ(DosBoxNameIn(f, "Sub Folder"), "SUBFOL~1");
  EXPECT_EQ(DosBoxNameIn(f, "KEEN.EXE"), "KEEN.EXE");
  EXPECT_EQ(DosBoxNameIn(f, "keen.exe"), std::nullopt);  // the host's spelling only
  EXPECT_EQ(DosBoxNameIn(f, "NONE.COM"), std::nullopt);
  EXPECT_EQ(DosBoxNameIn(f / "nowhere", "KEEN.EXE"), std::nullopt);

  // Eleven names alike: which two share "LONGG~10" depends on the host's order, but two do, and
  // neither is given.
  TempFolder alike;
  for (const char* name :
       {"LONGG.text", "LongGa ", "Long Games132", "longgames x.com", "longgames137",
        "Long Games139", "longgames ", "Long Games", "LongGa190", "Long Games78", "Long Games182"})
    std::ofstream(alike.path() / name) << "x";
  Names entries;
  for (const auto& entry : fs::directory_iterator(alike.path()))
    entries.push_back(entry.path().filename().string());
  const Names names = DosBoxNames(entries);
  std::map<std::string, int> given;
  for (const std::string& name : names) ++given[name];
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i]);
    if (given[names[i]] > 1)
      EXPECT_EQ(DosBoxNameIn(alike.path(), entries[i]), std::nullopt);
    else
      EXPECT_EQ(DosBoxNameIn(alike.path(), entries[i]), names[i]);
  }
}

bool HaveDosBox() {
  return std::system("command -v dosbox >/dev/null 2>&1") == 0;
}

// DOSBox's DIR of each folder, by file size: each file holds as many bytes as its place in
// `folders` (1 for the first), so that its line names it.
std::map<std::string, std::map<long, std::string>> DosBoxListings(const fs::path& drive,
                                                                  const std::vector<Names>& folders,
                                                                  const fs::path& work) {
  std::string autoexec;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const std::string folder = "F" + std::to_string(f);
    fs::create_directories(drive / folder);
    for (std::size_t i = 0; i < folders[f].size(); ++i)
      std::ofstream(drive / folder / folders[f][i]) << std::string(i + 1, 'x');
    autoexec += "dir C:\\" + folder + " > D:\\" + folder + ".TXT\n";
  }
  fs::create_directories(work / "out");
  fs::create_directories(work / "home");
  std::ofstream(work / "t.conf") << "[autoexec]\nmount c \"" << drive.string() << "\"\nmount d \""
                                 << (work / "out").string() << "\"\n"
                                 << autoexec << "exit\n";
  const std::string command = "HOME=" + (work / "home").string() +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 dosbox "
                              "-conf " +
                              (work / "t.conf").string() + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::map<std::string, std::map<long, std::string>> listings;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const std::string folder = "F" + std::to_string(f);
    std::ifstream in(work / "out" / (folder + ".TXT"), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // NAME [EXT] SIZE DATE TIME; no DOSBox name holds a blank.
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() < 4 || w.size() > 5 || w[w.size() - 2].find('-') == std::string::npos) continue;
      std::string size = w[w.size() - 3];
      size.erase(std::remove(size.begin(), size.end(), ','), size.end());
      if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos) continue;
      listings[folder][std::stol(size)] = w.size() == 5 ? w[0] + "." + w[1] : w[0];
    }
  }
  return listings;
}

// Folders of names made of pieces that test each rule, many alike, listed by DOSBox itself in
// one run. Each name DOSBox lists is the one worked out here; a file it leaves out is one of
// two of one name, which DOSBox lists as the first twice.
TEST(DosBoxNames, AreTheNamesDosBoxItselfLists) {
  if (!HaveDosBox()) GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
  const char* pieces[] = {"a", "b",  "ab",       "Long Games", "long", "game", "x y",
                          "~", "~1", "1",        "9",          ".",    " ",    "\xc3\x84",
                          "+", "[",  "abcdefgh", "ABCDEFGHIJ", ".txt", ".t",   ".abcd"};
  const char* stems[] = {"Long Games",    "LongGa", "a b",   "ab",       "abc d",
                         "Program Files", "x",      "LONGG", "longgames"};
  const char* endings[] = {"", " ", "1", "z", ".txt", ".exe", " x.com", ".text", "7", "42"};
  std::mt19937 random(31);
  const auto pick = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::vector<Names> folders;
  for (int f = 0; f < 24; ++f) {
    std::set<std::string> names;
    const std::size_t wanted = 5 + pick(60);
    while (names.size() < wanted) {
      std::string name;
      if (f % 2 == 0) {
        for (std::size_t p = 0, n = 1 + pick(5); p < n; ++p)
          name += pieces[pick(std::size(pieces))];
        // A leading dot or blank, or two trailing dots, give names DOSBox's DIR cannot show.
        if (name[0] == '.' || name[0] == ' ' || name.back() == '.') continue;
      } else {
        name = std::string(stems[pick(std::size(stems))]) + endings[pick(std::size(endings))] +
               (pick(3) == 0 ? std::to_string(pick(120)) : "");
      }
      names.insert(name);
    }
    folders.emplace_back(names.begin(), names.end());
  }
  TempFolder drive, work;
  const auto listings = DosBoxListings(drive.path(), folders, work.path());
  std::size_t compared = 0;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    const std::string folder = "F" + std::to_string(f);
    // As the host lists them, which is how DOSBox read them.
    Names entries;
    std::map<std::string, long> sizes;
    for (const auto& entry : fs::directory_iterator(drive.path() / folder)) {
      entries.push_back(entry.path().filename().string());
      sizes[entries.back()] = static_cast<long>(fs::file_size(entry.path()));
    }
    const Names names = DosBoxNames(entries);
    std::map<std::string, int> given;
    for (const std::string& name : names) ++given[name];
    const auto listed = listings.find(folder);
    ASSERT_NE(listed, listings.end()) << folder;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(folder + ": " + entries[i]);
      const auto shown = listed->second.find(sizes[entries[i]]);
      if (shown == listed->second.end()) {
        EXPECT_GT(given[names[i]], 1) << "DOSBox left out " << names[i];
      } else {
        EXPECT_EQ(names[i], shown->second);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 500u);
}

}  // namespace
}  // namespace bevel::dos
