/*
 * Checks the two lists a program is started with: the environment, made from the current one with
 * some names replaced, added or dropped, and the argument array, which has to end in a null
 * pointer.
 */
#include "dos/program_start.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.hpp"

namespace bevel::dos {
namespace {

using testing::ScopedEnv;

// The prefix includes the "=", so that BEVEL_START_B= does not also find BEVEL_START_BB=kept.
std::vector<std::string> Named(const std::vector<std::string>& env, const std::string& prefix) {
  std::vector<std::string> found;
  std::copy_if(env.begin(), env.end(), std::back_inserter(found),
               [&prefix](const std::string& entry) { return entry.starts_with(prefix); });
  return found;
}

TEST(ProgramStart, TheEnvironmentReplacesAndDropsWholeNamesOnly) {
  // These must be set before EnvironmentWith is called, since it starts from the process's own
  // environment.
  const ScopedEnv replaced("BEVEL_START_A", "old");
  const ScopedEnv dropped("BEVEL_START_B", "gone");
  const ScopedEnv longer("BEVEL_START_BB", "kept");
  const std::vector<std::string> env =
      EnvironmentWith({"BEVEL_START_A=new", "BEVEL_START_C=added"}, {"BEVEL_START_B"});
  EXPECT_EQ(Named(env, "BEVEL_START_A="), std::vector<std::string>{"BEVEL_START_A=new"});
  EXPECT_TRUE(Named(env, "BEVEL_START_B=").empty());
  EXPECT_EQ(Named(env, "BEVEL_START_BB="), std::vector<std::string>{"BEVEL_START_BB=kept"});
  // What is set comes last, in its order, so it wins wherever the first of a name would.
  ASSERT_GE(env.size(), 2u);
  EXPECT_EQ(env[env.size() - 2], "BEVEL_START_A=new");
  EXPECT_EQ(env.back(), "BEVEL_START_C=added");
}

TEST(ProgramStart, AnArgumentListEndsInANullPointerAfterTheProgram) {
  const ExecList args("dosbox", {"-c", "exit"});
  ASSERT_EQ(args.strings().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_STREQ(args.get()[i], args.strings()[i].c_str());
  EXPECT_STREQ(args.get()[0], "dosbox");
  // Index 3 is one past the three strings; exec functions find the end of the list by this null.
  EXPECT_EQ(args.get()[3], nullptr);
}

}  // namespace
}  // namespace bevel::dos
