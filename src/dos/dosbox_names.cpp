#include "dos/dosbox_names.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_set>

namespace bevel::dos {

namespace fs = std::filesystem;

namespace {

// A name DOSBox made up ("LONGGA~1.TXT"), with the number in it.
struct MadeUp {
  std::string name;
  int number = 0;
};

std::string_view WithoutOneTrailingDot(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  return name;
}

int Compare(std::string_view a, std::string_view b) {
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// How `wanted` (a name being made up, in capitals, blanks gone; `base` characters before its
// first dot) compares with an earlier made-up name: alike (0) when they start alike over the
// made-up name's part before its "~", or over as much of `wanted` as would stand before a
// number of that length, whichever is longer.
int CompareWithMadeUp(std::string_view wanted, std::size_t base, std::string_view made) {
  const std::size_t tilde = made.find('~');
  if (tilde == std::string_view::npos) return Compare(wanted, made);
  const std::size_t number_end = std::min(made.find('.', tilde), made.size());
  const std::size_t number_length = number_end - tilde;  // "~12" is 3
  const std::size_t before_number = std::min<std::size_t>(base, 8);
  const std::size_t over =
      std::max(tilde, before_number > number_length ? before_number - number_length : 0);
  return Compare(wanted.substr(0, over), made.substr(0, over));
}

// The number for `wanted`. DOSBox keeps its made-up names sorted, looks for one alike by
// halving that list, and counts on from the last of the alike names that follow the one it hit.
// Where names alike run to 10 and more ("LONGG~10" sorts before "LONGGA~2") that is not always
// the highest number, and two files can get the same name: so it is done here just as DOSBox
// does it, and DosBoxNameIn refuses such a name.
int NextNumber(const std::vector<MadeUp>& made, std::string_view wanted, std::size_t base) {
  long low = 0, high = static_cast<long>(made.size()) - 1;
  while (low <= high) {
    const long middle = (low + high) / 2;
    const int order = CompareWithMadeUp(wanted, base, made[static_cast<std::size_t>(middle)].name);
    if (order > 0) {
      low = middle + 1;
    } else if (order < 0) {
      high = middle - 1;
    } else {
      int number = 0;
      for (auto at = static_cast<std::size_t>(middle);
           at < made.size() && CompareWithMadeUp(wanted, base, made[at].name) == 0; ++at)
        number = made[at].number;
      return number + 1;
    }
  }
  return 1;
}

}  // namespace

std::string DosUpper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::vector<std::string> DosBoxNames(const std::vector<std::string>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  std::vector<MadeUp> made;  // sorted by name, bytes as unsigned
  // The names given so far: "." and ".." come first in every listing.
  std::unordered_set<std::string> given{".", ".."};
  for (const std::string& entry : entries) {
    std::string wanted;
    bool make_up = false;
    for (const char c : DosUpper(entry)) {
      if (c == ' ')
        make_up = true;
      else
        wanted += c;
    }
    std::size_t dot = wanted.find('.');
    if (dot != std::string::npos && wanted.size() - dot > 4) {
      // More than 3 after the first dot: the leading dots of a hidden name go too.
      wanted.erase(0, std::min(wanted.find_first_not_of('.'), wanted.size()));
      make_up = true;
      dot = wanted.find('.');
    }
    const std::size_t base = dot == std::string::npos ? wanted.size() : dot;
    make_up = make_up || base > 8 || given.count(std::string(WithoutOneTrailingDot(wanted))) > 0;

    std::string name = wanted;
    std::size_t sorted_at = 0;
    if (make_up) {
      const int number = NextNumber(made, wanted, base);
      const std::string digits = "~" + std::to_string(number);
      const std::size_t kept =
          base + digits.size() > 8 ? (digits.size() < 8 ? 8 - digits.size() : 0) : base;
      name = wanted.substr(0, kept) + digits;
      if (dot != std::string::npos) name += wanted.substr(wanted.rfind('.'), 4);
      if (name.size() > 12) name.resize(12);
      // Sorted by the name as made, before its trailing dot goes, after any equal one.
      sorted_at = static_cast<std::size_t>(
          std::upper_bound(made.begin(), made.end(), name,
                           [](const std::string& n, const MadeUp& m) { return n < m.name; }) -
          made.begin());
      made.insert(made.begin() + static_cast<long>(sorted_at), {name, number});
    }
    name = std::string(WithoutOneTrailingDot(name));
    if (make_up) made[sorted_at].name = name;
    given.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> DosBoxNameIn(const fs::path& folder, std::string_view entry) {
  std::vector<std::string> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path().filename().string());
  if (ec) return std::nullopt;
  const auto at = std::find(entries.begin(), entries.end(), entry);
  if (at == entries.end()) return std::nullopt;
  const std::vector<std::string> names = DosBoxNames(entries);
  const std::string& name = names[static_cast<std::size_t>(at - entries.begin())];
  if (std::count(names.begin(), names.end(), name) > 1) return std::nullopt;
  return name;
}

}  // namespace bevel::dos
