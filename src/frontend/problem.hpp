// What the frontend says when something fails: what failed, on which file, and why. It is put
// into words only where it is shown (standard error, the window's title), so a caller that needs
// one part takes it as it is and never picks it out of a message.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <variant>

namespace bevel::frontend {

struct Problem {
  std::string what = {};            // "cannot write snapshot", or the whole sentence
  std::filesystem::path file = {};  // the file it failed on; empty when no one file did
  std::string why = {};             // the reason (the system's, say); empty when none is told
};

// One line: "what 'file': why", without the parts that are empty.
std::string Describe(const Problem& problem);

// The problem's line after "bevel: " on `err`, as Bevel's other messages are.
void Report(std::ostream& err, const Problem& problem);

// A value, or the problem that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Problem problem) : state_(std::in_place_index<1>, std::move(problem)) {}

  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  // Only when there is no value.
  const Problem& problem() const { return std::get<1>(state_); }

 private:
  std::variant<T, Problem> state_;
};

}  // namespace bevel::frontend
