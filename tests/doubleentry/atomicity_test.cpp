// A write that fails half-way leaves PRG, PM, the other module's table, the level rows
// and the level table in memory as they were.

#include "de_fixture.h"
#include "doubleentry/level_lookup.h"
#include "foundation/db/db_exception.h"

namespace detest {
namespace {

class DoubleEntryAtomic : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    AddItems({{"301", "办公费"}, {"302", "差旅费"}, {"30201", "机票"}});
    AddPosting("301", "30201");
    AddUse("301");
    AddUse("30201");
    // The other module's table refuses every change of a code.
    db_.ExecNative("Create Trigger FkmRefuses Before Update On FKM Begin Select Raise(Abort, 'refused'); End");
    before_ = Snapshot(db_);
  }
  std::string before_;
};

TEST_F(DoubleEntryAtomic, RenameFailsWhole) {
  CCkKm renamed("303", "差旅费");
  EXPECT_THROW((void)renamed.Modify(db_, CCkKm("302", "差旅费"), true), CQvDbException);
  EXPECT_EQ(Snapshot(db_), before_);
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

TEST_F(DoubleEntryAtomic, FirstChildInsertFailsWhole) {
  CCkKm child("30101", "文具");
  EXPECT_THROW((void)child.InsertChecked(db_, true), CQvDbException);
  EXPECT_EQ(Snapshot(db_), before_);
}

TEST_F(DoubleEntryAtomic, WideningFailsWhole) {
  const qvde::SubAccountLevels levels = Module().Levels();
  EXPECT_FALSE(Module().ChangeLevelLengthStored(db_, 3, 1, 3));
  EXPECT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(Snapshot(db_), before_);
  EXPECT_TRUE(Module().Levels() == levels);
  EXPECT_EQ(qvde::GetSubAccountLevelLength(3, 1), 2);
}

TEST_F(DoubleEntryAtomic, MergeFailsWhole) {
  EXPECT_THROW((void)CCkKm("30201", "").DeleteChecked(db_, true), CQvDbException);
  EXPECT_EQ(Snapshot(db_), before_);
}

}  // namespace
}  // namespace detest
