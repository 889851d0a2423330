/*
 * Runs CSysParam against the table that CreateSysCsTab makes in the fixture's database. Add writes
 * rows through param_, and the same object then reads, changes or deletes them, so each test
 * checks the round trip by return values and texts. Objects with no database pointer are tested
 * apart, for their failure results.
 */
#include "db_fixture.h"
#include "foundation/db/sys_param.h"

namespace {

class SysParamTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    CreateSysCsTab(db_);
    param_.m_pDb = &db_;
  }
  void Add(int cs, int csN, const std::string& na, const std::string& val) {
    CSysParam row;
    row.Set(cs, csN, na, val);
    param_.Insert(row);
  }
  CSysParam param_;
};

TEST_F(SysParamTest, Readers) {
  Add(1, 1, "a", "abc");
  Add(1, 2, "b", " 12.5x ");
  Add(1, 3, "it's", "it's");
  // A missing row gives -1, while a row whose text does not start with a number gives 0.
  EXPECT_EQ(param_.GetDouble(1, 9), -1.0);
  EXPECT_EQ(param_.GetDouble(1, 1), 0.0);
  EXPECT_EQ(param_.GetDouble(1, 2), 12.5);
  EXPECT_EQ(param_.GetValue(1, 3), "it's");
  EXPECT_EQ(param_.GetValueByName(1, 3, "it's"), "it's");
  EXPECT_EQ(param_.GetValueByName(1, 3, "other"), "");

  CSysParam out;
  EXPECT_EQ(param_.Load(1, 2, &out), 1);
  EXPECT_EQ(out.m_strCsNa, "b");
  // The trailing blank is lost on the way through the table and the leading one stays.
  EXPECT_EQ(out.m_strCsVal, " 12.5x");
  EXPECT_EQ(param_.Load(1, 9, &out), 0);
  EXPECT_EQ(out, CSysParam());

  std::vector<CSysParam> rows;
  EXPECT_EQ(param_.LoadCode(1, rows), 3);
  // LoadCode appends: the second call takes rows from 3 to 6, and rows[3] starts the second batch.
  EXPECT_EQ(param_.LoadCode(1, rows), 3);
  EXPECT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[3].m_nCsN, 1);

  EXPECT_EQ(param_.Query("Where Cs=1", "Order By CsN Desc", rows), 3);
  EXPECT_EQ(param_.m_nCsN, 1);  // the last row read stays in the object
}

TEST_F(SysParamTest, WithoutAnyDatabase) {
  CSysParam unbound;
  std::vector<CSysParam> rows;
  std::vector<std::string> texts;
  // The single byte FF marks the missing database; a name that does not match gives an empty text
  // instead.
  EXPECT_EQ(unbound.GetValueByName(1, 1, "x"), std::string(1, '\xFF'));
  EXPECT_EQ(unbound.GetValue(1, 1), "");
  EXPECT_EQ(unbound.LoadCode(1, rows), -1);
  EXPECT_EQ(unbound.Query("", "", rows), -1);
  EXPECT_EQ(unbound.LoadList(1, 1, 1, texts), -1);
  CSysParam out;
  EXPECT_EQ(unbound.Load(1, 1, &out), -1);
}

TEST_F(SysParamTest, CopiesCarryValuesOnly) {
  CSysParam bound(&db_);
  bound.Set(1, 2, "n", "v");
  CSysParam copy(bound);
  EXPECT_EQ(copy.m_pDb, nullptr);
  // Equality ignores the database pointer, which the copy constructor leaves null and assignment
  // leaves as it was in the target.
  EXPECT_EQ(copy, bound);
  CSysParam other(&db_);
  other = CSysParam();
  EXPECT_EQ(other.m_pDb, &db_);
  EXPECT_NE(other, bound);
}

TEST_F(SysParamTest, WritersChangeTheAddressedRows) {
  Add(2, 1, "", "a");
  // Two rows may share one address, and Update and Delete then act on both.
  Add(2, 1, "", "b");
  Add(2, 2, "", "c");
  Add(3, 1, "", "d");
  param_.Update(2, 1, "new'");
  std::vector<CSysParam> rows;
  param_.LoadCode(2, rows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].m_strCsVal, "new'");
  EXPECT_EQ(rows[1].m_strCsVal, "new'");
  param_.Delete(2, 1);
  EXPECT_EQ(param_.Query("Where Cs=2", "", rows), 1);
  param_.DeleteCode(2);
  EXPECT_EQ(param_.Query("Where Cs=2", "", rows), 0);
  EXPECT_EQ(param_.Query("", "", rows), 1);
}

TEST_F(SysParamTest, ListsKeepTheirOrder) {
  std::vector<std::string> texts;
  // Twelve descending texts match neither their own sorted order nor positions compared as text,
  // where 10 would come before 2.
  for (int i = 0; i < 12; ++i) texts.push_back("项" + std::to_string(11 - i) + (i == 3 ? " 'q'" : ""));
  param_.SaveList(9007, 5, 1, texts, &db_);
  param_.SaveList(9007, 5, 2, {"other"}, &db_);
  std::vector<std::string> back;
  EXPECT_EQ(param_.LoadList(9007, 5, 1, back), 12);
  EXPECT_EQ(back, texts);
  param_.DeleteList(9007, 5, 1);
  EXPECT_EQ(param_.LoadList(9007, 5, 1, back), 0);
  EXPECT_EQ(param_.LoadList(9007, 5, 2, back), 1);
}

}  // namespace
