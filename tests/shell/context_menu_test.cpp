#include "shell/context_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bevel::shell {
namespace {

std::vector<std::string> Labels(const std::vector<draw::MenuEntry>& entries) {
  std::vector<std::string> labels;
  for (const draw::MenuEntry& e : entries) labels.push_back(e.label);
  return labels;
}

// "Run..." first on the desktop, "New icon..." before "Refresh" as a desktop's menu has it; on
// an icon what can be done with it, its properties between opening and deleting it.
TEST(ContextMenu, TheEntriesOnTheDesktopAndOnAnIcon) {
  context::SharedState state;
  state.IconCount = 2;
  state.IconTable.IconProgram[1] = "echo files";
  EXPECT_EQ(Labels(ContextMenuEntries(state, 0)),
            (std::vector<std::string>{"Run...", "Programs", "Control Panel", "New icon...",
                                      "Refresh", "Shutdown", "Help"}));
  for (const int icon : {1, 2}) {
    SCOPED_TRACE(icon);
    const std::vector<draw::MenuEntry> entries = ContextMenuEntries(state, icon);
    EXPECT_EQ(Labels(entries), (std::vector<std::string>{"Open", "Properties...", "Delete"}));
    // An icon without a program cannot be opened; its properties can still be set.
    EXPECT_EQ(entries[0].enabled, icon == 1);
    EXPECT_TRUE(entries[1].enabled && entries[2].enabled);
  }
}

}  // namespace
}  // namespace bevel::shell
