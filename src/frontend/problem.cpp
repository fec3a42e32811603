/*
 * Puts a Problem into words; Report prints the text Describe builds, so the wording is the same
 * wherever either is used.
 */
#include "frontend/problem.hpp"

namespace bevel::frontend {

std::string Describe(const Problem& problem) {
  std::string text = problem.what;
  if (!problem.file.empty()) text += " '" + problem.file.string() + "'";
  if (!problem.why.empty()) text += ": " + problem.why;
  return text;
}

void Report(std::ostream& err, const Problem& problem) {
  err << "bevel: " << Describe(problem) << "\n";
}

}  // namespace bevel::frontend
