// Queries whose text comes from outside: bounded work and columns that stay unread.

#include "db_fixture.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"

namespace {

// Runs queries on a connection while a QueryGuard is installed on it, checking both what the guard
// refuses and what it still lets through. Each test fills in the guard's limits first and then
// hands it to a ScopedQueryGuard, whose end takes them off the connection again. The fifty rows
// made in SetUp are the base of the counts expected later.
class QueryGuardTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    db_.Execute("Create Table OPR(OPNO Char(3), NA Char(20), PSD Char(160))");
    for (int i = 0; i < 50; ++i) db_.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,'x','hash')", {i});
  }
};

TEST_F(QueryGuardTest, WorkBeyondTheLimitStopsTheStatementOnly) {
  QueryGuard guard;
  guard.workLimit = 1'000'000;
  // Five-fold join: 50^5 = 312,500,000 combinations to count, far past a limit of 1,000,000.
  const std::string huge = "Select Count(*) From OPR a, OPR b, OPR c, OPR d, OPR e";
  {
    ScopedQueryGuard scope(db_, guard);
    try {
      (void)SqlLong(&db_, huge);
      FAIL() << "the query ran to its end";
    } catch (const CQvDbException& e) {
      EXPECT_TRUE(e.IsWorkLimit()) << e.Message();
    }
    EXPECT_EQ(SqlLong(&db_, "Select Count(*) From OPR"), 50) << "the next statement may work again";
  }
  EXPECT_EQ(db_.InstalledQueryGuard(), nullptr);
  EXPECT_EQ(SqlLong(&db_, "Select Count(*) From OPR a, OPR b, OPR c"), 125000) << "no limit without a guard";
  // An interruption that is not the guard's stays an ordinary engine error.
  EXPECT_FALSE(CQvDbException("x", 9).IsWorkLimit());
}

TEST_F(QueryGuardTest, TextsBeyondTheLengthLimitAreRefused) {
  QueryGuard guard;
  guard.lengthLimit = 1000;
  {
    ScopedQueryGuard scope(db_, guard);
    EXPECT_THROW((void)SqlString(&db_, "Select Space(5000)"), CQvDbException);
    // The precision repeats the character 5000 times, so the limit must hold for texts built
    // without Space too.
    EXPECT_THROW((void)SqlString(&db_, "Select printf('%.*c', 5000, 'x')"), CQvDbException);
    EXPECT_EQ(SqlString(&db_, "Select Len(Space(900))"), "900");
  }
  EXPECT_EQ(SqlString(&db_, "Select Len(Space(5000))"), "5000") << "the engine's bound again";
}

TEST_F(QueryGuardTest, HiddenColumnsAndTheLayersTablesAreRefused) {
  QueryGuard guard;
  // Lower case on purpose: the table was created as OPR with PSD, and the match must ignore case.
  guard.hiddenColumns = {{"opr", "psd"}};
  ScopedQueryGuard scope(db_, guard);
  // An alias or a subquery must not get round the hiding; QvDbKey is refused without being listed
  // in the guard.
  for (const char* query : {"Select Max(PSD) From OPR", "Select Max(o.Psd) From OPR o",
                            "Select Count(*) From (Select PSD From OPR)", "Select Count(*) From QvDbKey"})
    EXPECT_THROW((void)SqlString(&db_, query), CQvDbException) << query;
  EXPECT_EQ(SqlString(&db_, "Select Max(NA) From OPR"), "x");
  QV_Dbset rs(0, 0, 1, &db_);
  rs.m_strNames = {"NA"};
  rs.Open("Select NA From OPR Where OPNO='7'");
  EXPECT_EQ(rs.m_strValues[0], "x");
}

}  // namespace
