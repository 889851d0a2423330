/*
 * Runs complete statements in translated form against two small tables, so that the functions, the
 * JETTEXT collation and the CHECK constraints act together. The fixture builds a new database for
 * each test, so the update and the inserts of one test are not seen by another. Results are read
 * back as text in a fixed order or as counts.
 */
#include <gtest/gtest.h>

#include "jet_test_db.h"

// Statements in the form the translator gives them, run on a small fixture: the
// functions must compose to Jet's results.
class JetTranslatedStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shared start of the column constraint; each use adds the column name and its byte limit.
    const char* kCheck = " COLLATE JETTEXT CHECK (jet_gbklen(";
    std::string ddl = std::string("CREATE TABLE Subt(CLAS LONG, KNO CHAR(25)") + kCheck + "KNO) <= 25), NA CHAR(40)" +
                      kCheck + "NA) <= 40));" + "CREATE TABLE CerDir(TT CHAR(2)" + kCheck + "TT) <= 2), CER CHAR(10)" +
                      kCheck + "CER) <= 10));";
    ASSERT_EQ(db.Exec(ddl), "");
    ASSERT_EQ(db.Exec("INSERT INTO Subt VALUES (2,'1001-10','十'),(2,'1001-2','二'),(2,'1001-9','九'),"
                      "(1,'1001','现金'),(3,'1001-2-1','明细');"
                      "INSERT INTO CerDir VALUES ('01','记001'),('01','A001'),('01','a002'),('01','    '),"
                      "('02','记002'),('02','收003')"),
              "");
  }
  JetTestDb db;
};

TEST_F(JetTranslatedStatements, ChildrenSortByTheNumberAfterTheParentCode) {
  // For '1001-10' the part from byte 6 is '10'. It holds no further dash, so 1000 - 1 = 999 bytes
  // are taken and the key is the number 10. Sorted as text, 1001-10 would come before 1001-2.
  EXPECT_EQ(db.Column("SELECT KNO FROM Subt WHERE jet_like(KNO, '1001-*') AND CLAS = 2 ORDER BY "
                      "jet_val(rtrim(jet_mid(jet_mid(KNO, 6), 1, iif(jet_instr(1, jet_mid(KNO, 6), '-', 0) > 0, "
                      "jet_instr(1, jet_mid(KNO, 6), '-', 0), 1000) - 1)))"),
            (std::vector<std::string>{"'1001-2'", "'1001-9'", "'1001-10'"}));
  EXPECT_EQ(db.Eval("SELECT iif(count(*) > 0, max(jet_val(jet_mid(trim(KNO), 6))), 0) FROM Subt "
                    "WHERE jet_like(KNO, '1001-*') AND CLAS = 2"),
            "10.0");
}

TEST_F(JetTranslatedStatements, ClassCodeOfOneChineseCharacterIsRenamed) {
  // jet_like compares the whole code, but this condition compares a function result, which needs
  // the collation written out. 收003 is already there and stays as it is.
  ASSERT_EQ(db.Exec("UPDATE CerDir SET CER = '收' || jet_right(CER, jet_len(CER) - 2) "
                    "WHERE jet_left(trim(CER), 2) COLLATE JETTEXT = '记'"),
            "");
  EXPECT_EQ(db.Column("SELECT CER FROM CerDir WHERE jet_like(CER, '收*') ORDER BY CER"),
            (std::vector<std::string>{"'收001'", "'收002'", "'收003'"}));
}

TEST_F(JetTranslatedStatements, StrCompFindsBlankCodesAndIsCaseSensitive) {
  EXPECT_EQ(db.Eval("SELECT count(*) FROM CerDir WHERE jet_strcomp(CER, '    ', 0) = 0"), "1");
  // Mode 0 is case-sensitive and finds A001 only; the collation below folds case and finds a002 as
  // well.
  EXPECT_EQ(db.Eval("SELECT count(*) FROM CerDir WHERE jet_strcomp(jet_left(CER, 1), 'A', 0) = 0"), "1");
  EXPECT_EQ(db.Eval("SELECT count(*) FROM CerDir WHERE jet_left(CER, 1) COLLATE JETTEXT = 'A'"), "2");
}

TEST_F(JetTranslatedStatements, CharColumnsRefuseTooManyGbkBytes) {
  // Six Chinese characters are 12 GBK bytes, over the limit of 10.
  EXPECT_NE(db.Exec("INSERT INTO CerDir VALUES ('01', '记账凭证收入')"), "");
  EXPECT_EQ(db.Exec("INSERT INTO CerDir VALUES ('01', '记账')"), "");
  // OR IGNORE drops the row that breaks the CHECK and still reports success, so the count is the 6
  // rows of the fixture plus 1.
  EXPECT_EQ(db.Exec("INSERT OR IGNORE INTO CerDir VALUES ('012', 'x')"), "");
  EXPECT_EQ(db.Eval("SELECT count(*) FROM CerDir"), "7");
}
