#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "shell/qv_operator.h"
#include "sign_in_fixture.h"

namespace {

class OperatorTest : public SignInFileTest {};

TEST_F(OperatorTest, PasswordTestAcceptsEveryStoredForm) {
  const std::string hashed = MakeStoredPassword("abc9");
  const struct {
    std::string stored;
    std::string typed;
    bool passes;
  } cases[] = {
      {"", "", true},          {"", "a", false},           {"abc9", "abc9", true},
      {"abc9", "abc99", false}, {"abc9", "", false},        {"\x08" "abc9", "abc9", true},
      {"\x08" "abc9", "abc99", false}, {"\x08", "", true},  {hashed, "abc9", true},
      {hashed, "abc99", false}, {hashed, "", false},        {hashed, hashed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 12) + " / " + c.typed);
    EXPECT_EQ(CheckOperatorPassword(c.stored, c.typed), c.passes);
  }
}

TEST_F(OperatorTest, StoredFormIsASaltedHashThatFitsTheColumn) {
  EXPECT_EQ(MakeStoredPassword(""), "");
  const std::string a = MakeStoredPassword("123456789");
  const std::string b = MakeStoredPassword("123456789");
  EXPECT_TRUE(IsHashedPassword(a));
  EXPECT_NE(a, b) << "each value has its own salt";
  EXPECT_EQ(a.find("123456789"), std::string::npos);
  EXPECT_LE(a.size(), static_cast<std::size_t>(kPasswordColumnWidth));

  // The interactive cost is what the program uses; its values still verify.
  ResetPasswordHashCost();
  const std::string strong = MakeStoredPassword("z1");
  SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  EXPECT_LE(strong.size(), static_cast<std::size_t>(kPasswordColumnWidth));
  EXPECT_TRUE(CheckOperatorPassword(strong, "z1"));
}

TEST_F(OperatorTest, ConversionWidensAnOldColumnAndLeavesNoClearValue) {
  const std::string path = MakeYearFile("2004.bmd", 2004,
                                        {{"101", "管理员", "abc"}, {"102", "张三", "\x08" "xyz1"},
                                         {"103", "李四", "\x08"}, {"104", "王五", ""}, {"105", "赵六", "9"}},
                                        {}, 10);
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  EXPECT_EQ(ConvertStoredPasswords(&db), 4);

  for (const auto& col : *db.Columns("OPR"))
    if (col.name == "PSD") {
      EXPECT_EQ(col.size, kPasswordColumnWidth);
    }
  const struct {
    const char* number;
    const char* password;
    bool empty;
  } after[] = {{"101", "abc", false}, {"102", "xyz1", false}, {"103", "", true}, {"104", "", true}, {"105", "9", false}};
  for (const auto& a : after) {
    SCOPED_TRACE(a.number);
    CQvOperator op;
    ASSERT_TRUE(GetOperator(a.number, op, &db));
    EXPECT_EQ(op.m_sPassword.empty(), a.empty);
    if (!a.empty) {
      EXPECT_TRUE(IsHashedPassword(op.m_sPassword));
    }
    EXPECT_TRUE(CheckOperatorPassword(op.m_sPassword, a.password));
    EXPECT_FALSE(CheckOperatorPassword(op.m_sPassword, std::string(a.password) + "x"));
  }
  EXPECT_EQ(ConvertStoredPasswords(&db), 0) << "hashed values stay as they are";
}

TEST_F(OperatorTest, OperatorsAndRightsAreReadByNumber) {
  const std::string path =
      MakeYearFile("2004.bmd", 2004, {{"103", "王五", ""}, {"101", "管理员", ""}, {"102", "张三", "p"}},
                   {{"102", "0006"}, {"102", "0006"}, {"102", "0012"}});
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));

  CQvOperator op;
  op.m_sName = "kept";
  EXPECT_FALSE(GetOperator("it's", op, &db));
  EXPECT_EQ(op.m_sOpno, "it's");
  EXPECT_EQ(op.m_sName, "kept");
  ASSERT_TRUE(GetOperator("102", op, &db));
  EXPECT_EQ(op.m_sName, "张三");
  EXPECT_EQ(op.m_sPassword, "p");

  std::vector<CQvOperator> list{op};
  EXPECT_EQ(ListOperators(list, &db, false), 3) << "appended, 101 left out";
  EXPECT_EQ(list[1].m_sOpno, "102");
  EXPECT_EQ(list[2].m_sOpno, "103");
  list.clear();
  EXPECT_EQ(ListOperators(list, &db, true), 3);
  EXPECT_EQ(list[0].m_sOpno, "101");

  EXPECT_EQ(FindOperatorIndex("103", list), 2);
  EXPECT_EQ(FindOperatorIndex("109", list), 0);
  EXPECT_EQ(IsRightGranted("102", "0006", &db), 2);
  EXPECT_EQ(IsRightGranted("102", "0012", &db), 1);
  EXPECT_EQ(IsRightGranted("103", "0006", &db), 0);
  EXPECT_EQ(IsRightGranted("102' Or '1'='1", "0006", &db), 0);
}

}  // namespace
