/*
 * Checks how Describe joins the parts of a Problem into one line, quoting the second and putting a
 * colon before the third, and how Report prints it.
 */
#include "frontend/problem.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace bevel::frontend {
namespace {

TEST(Problem, DescribedAsOneLineWithoutItsEmptyParts) {
  struct Case {
    Problem problem;
    const char* shown;
  } cases[] = {
      {{"cannot write snapshot", "/tmp/a b.png", "No space left on device"},
       "cannot write snapshot '/tmp/a b.png': No space left on device"},
      {{"script line 3", {}, "unknown action 'x'"}, "script line 3: unknown action 'x'"},
      {{"cannot create", "shot.png", {}}, "cannot create 'shot.png'"},
      {{"--scale is for the window, not --headless"}, "--scale is for the window, not --headless"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.problem), c.shown);

  // Report adds the program name in front and a newline at the end; Describe gives neither.
  std::ostringstream err;
  Report(err, cases[0].problem);
  EXPECT_EQ(err.str(), "bevel: cannot write snapshot '/tmp/a b.png': No space left on device\n");
}

}  // namespace
}  // namespace bevel::frontend
