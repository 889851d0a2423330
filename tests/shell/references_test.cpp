#include "year_file_fixture.h"

namespace {

class ReferencesTest : public YearFileTest {
 protected:
  void SetUp() override {
    YearFileTest::SetUp();
    db.Execute("CREATE TABLE VOUCHER(KM CHAR(20),MK CHAR(1),N LONG)");
    db.Execute("CREATE TABLE SHORTREF(KM CHAR(4))");
    db.Execute("INSERT INTO VOUCHER(KM,MK,N) VALUES('a''b','4',5)");
    db.Execute("INSERT INTO VOUCHER(KM,MK,N) VALUES('101','1',6)");
    db.Execute("INSERT INTO SHORTREF(KM) VALUES('101')");
    budget->references = {{"km", "VOUCHER", "KM", " And MK='4'"}, {"num", "VOUCHER", "N", ""}};
    treasury->references = {{"km", "SHORTREF", "KM", ""}};
  }
};

TEST_F(ReferencesTest, CountQuotesTextValues) {
  struct Case {
    const char* kind;
    const char* value;
    std::optional<long> number;
    bool free;
  };
  for (const Case& c : {Case{"km", "a'b", {}, false}, Case{"km", "a", {}, true}, Case{"km", "' or ''='", {}, true},
                        Case{"km", "101", {}, false},  // in the second module's table
                        Case{"num", "", 5, false}, Case{"num", "", 7, true}, Case{"other", "a'b", {}, true}})
    EXPECT_EQ(app.CountReferences(db, c.kind, c.value, c.number), c.free) << c.kind << " " << c.value;
  // The condition keeps a row of another mark out of the count.
  db.Execute("UPDATE VOUCHER SET MK='1' WHERE N=5");
  EXPECT_TRUE(app.CountReferences(db, "km", "a'b"));
}

TEST_F(ReferencesTest, RenameIsAllOrNothing) {
  app.RenameReferences(db, "km", "101", "1'2");
  EXPECT_EQ(Count("Select Count(*) From SHORTREF Where KM='1''2'"), 1);
  EXPECT_EQ(Count("Select Count(*) From VOUCHER Where KM='101'"), 1);  // MK='1': not a reference

  db.Execute("UPDATE VOUCHER SET MK='4'");
  // The second module's column is too narrow for the new code: nothing is renamed.
  EXPECT_THROW(app.RenameReferences(db, "km", "1'2", "toolongcode"), CQvDbException);
  EXPECT_EQ(Count("Select Count(*) From SHORTREF Where KM='1''2'"), 1);
  EXPECT_EQ(Count("Select Count(*) From VOUCHER Where KM='toolongcode'"), 0);

  app.RenameReferences(db, "num", "", "", 5, 50);
  EXPECT_EQ(Count("Select Count(*) From VOUCHER Where N=50"), 1);
}

}  // namespace
