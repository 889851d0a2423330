/*
 * Saves variable sets to a real database file, loads them back and compares them with what went
 * in. The fixture gives each test a new file with an empty QVVAR table, so row counts start at
 * zero. A set belongs to a module and a set number: Save replaces the rows stored under that key,
 * and Load adds the rows found there to the table in name order. That order differs from the order
 * of adding, so the tests compare shifted indexes.
 */
#include <gtest/gtest.h>

#include <string>
#include <optional>

#include "formula/var_table.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "scoped_globals.h"
#include "temp_dir.h"

namespace {

class VarTableStore : public ::testing::Test {
 protected:
  void SetUp() override {
    passwords_.emplace(DbPasswordList{"cur-pw", "old-pw", "legacy-pw"});
    ASSERT_TRUE(CreateDatabase(&db_, dir_.File("year.db")));
    db_.Execute("CREATE TABLE QVVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)");
    db_.Execute("Create Index QVVAR On QVVAR(nSoft,nNo)");
  }
  // Counts with plain SQL, so the checks on Save do not depend on Load.
  long Rows(int module, int setNumber) {
    return SqlLong(&db_, "Select Count(*) From QVVAR Where nSoft=" + std::to_string(module) +
                             " And nNo=" + std::to_string(setNumber));
  }

  std::optional<ScopedDbPasswords> passwords_;  // the list the program had comes back
  TempDir dir_;
  CQvDatabase db_;
};

TEST_F(VarTableStore, SavesAndLoadsInNameOrder) {
  CQvVarTable table(3, 12);
  table.Add({"#z", "zw()", kTypeText, "当前账务数据文件名"});
  table.Add({"#a", "iif(#y>1, \"x'y\", 'q')", kTypeAny, "it's a note"});
  // An expression that reads like SQL has to come back as plain text, with the other rows still
  // there.
  table.Add({"#q", "'; Delete From QVVAR --", kTypeNumber, ""});
  table.Save(&db_);
  // Set 13 of the same module shows that saving set 12 leaves its neighbour alone.
  CQvVarTable other(3, 13);
  other.Add({"#o", "1", kTypeNumber, ""});
  other.Save(&db_);

  CQvVarTable loaded(3, 12);
  loaded.Load(&db_);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.GetAt(0), table.GetAt(1));  // read back in name order, quotes intact
  EXPECT_EQ(loaded.GetAt(1), table.GetAt(2));
  EXPECT_EQ(loaded.GetAt(2), table.GetAt(0));
  EXPECT_EQ(Rows(3, 13), 1);

  // Load appends, so the three rows come a second time: 3 + 3 = 6.
  loaded.Load(&db_);  // not emptied first
  EXPECT_EQ(loaded.Count(), 6);

  CQvVarTable empty(3, 12);
  // Saving an empty table removes the rows stored under its key.
  empty.Save(&db_);
  EXPECT_EQ(Rows(3, 12), 0);
  EXPECT_EQ(Rows(3, 13), 1);
}

TEST_F(VarTableStore, DefaultsOfModuleZeroRoundTrip) {
  CQvVarTable table;
  table.SetDefaults();
  table.Save(&db_);
  CQvVarTable loaded;
  loaded.Load(&db_);
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.GetAt(0).name, "#y");
  EXPECT_EQ(loaded.GetAt(1).name, "#y1");
  EXPECT_EQ(loaded.GetAt(1).expression, "\"1:\"+str(pzt(1))");
  // The defaults are added as #z, #y, #y1 but load as #y, #y1, #z, so row 2 matches entry 0.
  EXPECT_EQ(loaded.GetAt(2), table.GetAt(0));
}

TEST_F(VarTableStore, RefusedRowKeepsTheStoredSet) {
  CQvVarTable table(1, 0);
  table.Add({"#a", "1", kTypeNumber, ""});
  table.Save(&db_);
  // The second row of the new set does not fit its column (a name of at most 10 bytes).
  CQvVarTable changed(1, 0);
  changed.Add({"#b", "2", kTypeNumber, ""});
  // In GBK this name takes 1 + 5 * 2 = 11 bytes, one more than SVAR holds. The row before it fits,
  // so the failure comes in the middle of the set.
  changed.Add({"#预算变量名", "3", kTypeNumber, ""});
  EXPECT_THROW(changed.Save(&db_), CQvDbException);
  CQvVarTable loaded(1, 0);
  loaded.Load(&db_);
  EXPECT_TRUE(loaded == table);
}

}  // namespace
