/*
 * Prepares the strings and null-ended pointer arrays for starting a program; EnvironmentWith's
 * result can be handed to an ExecList, which then owns it.
 */
#include "dos/program_start.hpp"

#include <utility>

extern char** environ;

namespace bevel::dos {

ExecList::ExecList(std::vector<std::string> strings) : strings_(std::move(strings)) {
  pointers_.reserve(strings_.size() + 1);
  // Taken only once the strings are in their final place: a short string may keep its characters
  // inside the object, so moving or growing strings_ later would leave these pointers dangling.
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

ExecList::ExecList(std::string program, const std::vector<std::string>& arguments)
    : ExecList([&] {
        std::vector<std::string> all{std::move(program)};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
      }()) {}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                         std::initializer_list<std::string_view> unset) {
  // Matched with their '=', so that NAME does not take NAMES with it.
  std::vector<std::string> dropped;
  for (const std::string_view name : unset) dropped.push_back(std::string(name) + "=");
  for (const std::string& entry : set) {
    const std::size_t equals = entry.find('=');
    // An entry without '=' still drops the variable of that name: "A=1" and "A" both give "A=".
    dropped.push_back(equals == std::string::npos ? entry + "=" : entry.substr(0, equals + 1));
  }
  std::vector<std::string> env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    bool keep = true;
    for (const std::string& name : dropped) keep = keep && !text.starts_with(name);
    if (keep) env.emplace_back(text);
  }
  // Entries of set are not compared with each other, so a name given twice appears twice.
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

}  // namespace bevel::dos
