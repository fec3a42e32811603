// What a program is started with: its argument list and its environment, as exec and posix_spawn
// take them. Shared by the terminal, which starts the command interpreter, and by bevel-command,
// which starts what a command line names.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bevel::dos {

// Strings and the null-ended array of pointers to them that exec takes. Made before a fork, so
// the child touches no allocator; not copied, since the pointers point into its own strings.
class ExecList {
 public:
  explicit ExecList(std::vector<std::string> strings);
  // An argument list: the program, then its arguments.
  ExecList(std::string program, const std::vector<std::string>& arguments);
  ExecList(const ExecList&) = delete;
  ExecList& operator=(const ExecList&) = delete;

  char* const* get() const { return pointers_.data(); }
  const std::vector<std::string>& strings() const { return strings_; }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// This process's environment with each entry of `set` ("NAME=VALUE") in place of any of that
// name, and the names in `unset` left out; the entries of `set` come last, in their order.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set,
                                         std::initializer_list<std::string_view> unset = {});

}  // namespace bevel::dos
