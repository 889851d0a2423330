/*
 * Sends a tree item's path over the clipboard and checks which commands the tree allows before and
 * after. The order of steps matters: copying makes paste possible, and the first successful read
 * uses it up.
 */
#include <gtest/gtest.h>

#include "foundation/clipboard_text.h"
#include "foundation/lists/tree_logic.h"
#include "scripted_services.h"

using namespace qvlist;

TEST(TreeLogic, ClipboardCarriesTheItemPath) {
  ScriptedServices services;
  TreeLogic tree;
  tree.Init(530, "报表目录");
  EXPECT_FALSE(tree.BuiltInRule(kCmdCopy, false));
  EXPECT_TRUE(tree.BuiltInRule(kCmdCopy, true));
  EXPECT_TRUE(tree.BuiltInRule(kCmdNew, false));
  EXPECT_FALSE(tree.BuiltInRule(kCmdPaste, true));

  tree.CopyToClipboard(true, {"2025", "一月", "资产负债表"});
  std::string text;
  ASSERT_TRUE(GetClipboardText(text, 530));
  EXPECT_EQ(text, "剪切报表目录\n2025\n一月\n资产负债表\n");
  EXPECT_TRUE(tree.BuiltInRule(kCmdPaste, false));

  std::vector<std::string> path;
  bool cut = false;
  EXPECT_TRUE(tree.ReadClipboard(path, cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(path.size(), 3u);
  EXPECT_EQ(tree.SourceTreeName(), "报表目录");
  EXPECT_FALSE(tree.BuiltInRule(kCmdPaste, false));  // read once
  EXPECT_FALSE(tree.ReadClipboard(path, cut));

  // Both trees use 530, so the first tree sees what this one copies and the refusal comes from the
  // name alone.
  TreeLogic nameless;
  nameless.Init(530, "X");
  nameless.CopyToClipboard(false, {"2025"});
  EXPECT_FALSE(tree.ReadClipboard(path, cut));  // a one-byte tree name is refused
}
