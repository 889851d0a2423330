#include <gtest/gtest.h>

#include "ui/logic/icon_names.h"
#include "ui/logic/lock_keys.h"

using namespace qvui;

TEST(LockPanes, NameALockOnlyWhileItIsOn) {
  const LockState U = LockState::Unknown, F = LockState::Off, O = LockState::On;
  struct Case {
    LockState caps, num;
    LockPaneTexts shown;
  } cases[] = {
      {U, U, {"", ""}},  // the platform cannot tell (offscreen, no X11): nothing claimed
      {F, F, {"", ""}},
      {O, F, {"大写", ""}},
      {F, O, {"", "数字"}},
      {O, O, {"大写", "数字"}},
      {O, U, {"大写", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(LockPaneTextsOf({c.caps, c.num}), c.shown);
}

TEST(IconNames, ProgramPicturesHaveThemeNames) {
  EXPECT_EQ(IconNameOf(128), "");  // the program's own picture
  EXPECT_EQ(IconNameOf(129), "");  // a year data file shows it too
  EXPECT_EQ(IconNameOf(600), "folder");
  EXPECT_EQ(IconNameOf(601), "folder-open");
  EXPECT_EQ(IconNameOf(606), "drive-harddisk");
  EXPECT_EQ(IconNameOf(640), "x-office-document");  // a module's document group
  EXPECT_EQ(IconNameOf(9999), "text-x-generic");
  EXPECT_EQ(CommandIconNameOf(57601), "document-open");
  EXPECT_EQ(CommandIconNameOf(43109), "go-next-view");  // every 系统 entry has its picture
  EXPECT_EQ(CommandIconNameOf(43123), "");
}
