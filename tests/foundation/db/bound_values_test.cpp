#include <cmath>
#include <limits>

#include "db_fixture.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/qv_query.h"
#include "foundation/db/sql_value.h"

namespace {

class BoundValuesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table V(N Long, D Double, T Char(40))");
  }
};

TEST_F(BoundValuesTest, ValuesArriveUnchangedAndNeedNoQuoting) {
  const double third = 1.0 / 3.0;
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::string text = "O'Brien ? ' Or 1=1 --";
  db_.Execute("Insert Into V(N,D,T) Values(?,?,?)", {7, third, text});
  db_.Execute("Insert Into V(N,D,T) Values(?,?,?)", qvdb::SqlParams{-2147483647LL - 1, tiny, qvdb::SqlValue()});

  EXPECT_EQ(SqlDouble(&db_, "Select Max(D) From V Where N=? And T=?", {7, text}), third);
  EXPECT_EQ(SqlDouble(&db_, "Select Sum(D) From V Where D<?", {1e-300}), tiny);
  EXPECT_EQ(SqlString(&db_, "Select Max(T) From V Where D=?", {third}), text);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From V Where T Is Null And N=?", {-2147483647LL - 1}), 1);
  // A "?" inside a literal is a character of the text, not a value.
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From V Where T Like 'O''Brien ?*'"), 1);

  QV_Dbset rs(1, 1, 1, &db_);
  rs.m_lNames[0] = "N";
  rs.m_dNames[0] = "D";
  rs.m_strNames[0] = "T";
  rs.Open("Select N, D, T From V Where N>? Order By N", {-1});
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.m_dValues[0], third);
  EXPECT_EQ(rs.m_strValues[0], text);

  // A query keeps its values when it runs again.
  CQvQuery q;
  q.Open(&db_, "Select N From V Where D>?", {0.3});
  ASSERT_TRUE(q.Step());
  EXPECT_FALSE(q.Step());
  q.Restart();
  EXPECT_TRUE(q.Step());

  // Updates and deletes bind alike; a braced list is values, never the options.
  EXPECT_EQ(db_.Execute("Update V Set T=? Where N=?", {"新", 7}), 1);
  EXPECT_EQ(db_.Execute("Delete From V Where T=?", {"新"}), 1);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From V"), 1);
}

// No number converts to the execution options, so one braced number after the text is
// the value of its "?" whatever the compiler (the options once were an int, and some
// compilers took {7} for them).
template <class Db>
concept TakesNumberForOptions = requires(Db& db, const std::string& text) { db.Execute(text, 7); };
static_assert(!TakesNumberForOptions<CQvDatabase>);

TEST_F(BoundValuesTest, OneBracedNumberIsAValueNeverTheOptions) {
  EXPECT_EQ(db_.Execute("Insert Into V(N) Values(?)", {7}), 1);
  EXPECT_EQ(db_.Execute("Insert Into V(N) Values(?)", {128}, dbDenyWrite | dbFailOnError), 1);
  EXPECT_EQ(db_.Execute("Update V Set D=? Where N=?", {2.5, 7}, ExecOptions::None), 1);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From V Where N=? And D=?", {7, 2.5}), 1);
  EXPECT_EQ(db_.Execute("Delete From V Where N=?", {128}), 1);
  EXPECT_EQ(SqlLong(&db_, "Select Sum(N) From V"), 7);
}

TEST_F(BoundValuesTest, ValuesMustMatchThePlaceholders) {
  const std::string insert = "Insert Into V(N,T) Values(?,?)";
  EXPECT_THROW(db_.Execute(insert), CQvDbException);
  EXPECT_THROW(db_.Execute(insert, {1}), CQvDbException);
  EXPECT_THROW(db_.Execute(insert, {1, "a", "b"}), CQvDbException);
  EXPECT_THROW((void)SqlLong(&db_, "Select Count(*) From V Where N=?"), CQvDbException);
  EXPECT_THROW(db_.Execute(insert, {1, std::string("a\0b", 3)}), CQvDbException);
  EXPECT_THROW(db_.Execute("Create Table W(A Long Default ?)", {1}), CQvDbException);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From V"), 0);
}

// A statement the translator splits in two binds each part with the values it holds.
TEST_F(BoundValuesTest, MakeTableBindsItsSelect) {
  db_.Execute("Insert Into V(N,D,T) Values(1,0.5,'a')");
  db_.Execute("Insert Into V(N,D,T) Values(2,0.25,'b')");
  db_.Execute("Select N, T Into W From V Where D<?", {0.3});
  EXPECT_EQ(SqlString(&db_, "Select Max(T) From W"), "b");
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From W"), 1);
}

}  // namespace
