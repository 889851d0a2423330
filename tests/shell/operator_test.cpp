/*
 * Covers how operators are read from a year file and how their passwords are stored. A stored
 * password may be empty, clear text, clear text behind a \x08 byte, or an argon2id hash;
 * CheckOperatorPassword accepts them all, while MakeStoredPassword writes only the empty and the
 * hashed form. ConvertStoredPasswords moves a whole OPR table to those two forms in one
 * transaction. The remaining tests fix what the lookups return for missing, repeated and oddly
 * quoted values.
 */
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "shell/progress.h"
#include "shell/qv_operator.h"
#include "sign_in_fixture.h"

namespace {

class OperatorTest : public SignInFileTest {};

TEST_F(OperatorTest, PasswordTestAcceptsEveryStoredForm) {
  const std::string hashed = MakeStoredPassword("abc9");
  // The literals are split after \x08 because a, b, c and 9 are hex digits and would be read as
  // part of the escape. A lone \x08 is an empty password. The last case shows that a hash is not
  // compared as clear text: typing the stored value itself fails.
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
  // Back to the smallest cost libsodium accepts, so that hashing from here on is quick. The value
  // made at the higher cost must still verify, since a hash carries its own parameters.
  SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  EXPECT_LE(strong.size(), static_cast<std::size_t>(kPasswordColumnWidth));
  EXPECT_TRUE(CheckOperatorPassword(strong, "z1"));
}

// A stored value may ask for any cost; one beyond a few times the program's own would
// hold the sign-in for hours and is taken as not matching without being computed.
TEST_F(OperatorTest, AHashAskingForAnExtremeCostIsRefusedWithoutBeingComputed) {
  const std::string own = MakeStoredPassword("abc9");
  // Finds the $ in front of the parameters. In "$argon2id$v=19$m=..." the "$v=" is at 9, so the
  // search from 10 stops at 14. The next $ after that begins the salt, and everything from there
  // on is kept for the made-up values.
  const std::size_t at = own.find('$', own.find("$v=") + 1);
  const std::string saltAndHash = own.substr(own.find('$', at + 1));
  auto with = [&](const std::string& parameters) { return "$argon2id$v=19$" + parameters + saltAndHash; };
  // The limits are 262144 for m, 8 for t and 4 for p, each tried at the limit and one above.
  // 18446744073709551617 is 2^64 + 1 and would wrap to an innocent 1 if overflow went unnoticed.
  // Parameters in another order or without the version are refused too.
  const struct {
    std::string stored;
    bool acceptable;
  } cases[] = {
      {own, true},
      {with("m=65536,t=2,p=1"), true},
      {with("m=262144,t=8,p=4"), true},  // four times the interactive level
      {with("m=65536,t=4294967295,p=1"), false},
      {with("m=4294967295,t=2,p=1"), false},
      {with("m=262145,t=2,p=1"), false},
      {with("m=65536,t=9,p=1"), false},
      {with("m=65536,t=2,p=5"), false},
      {with("m=65536,t=2,p=0"), false},
      {with("m=65536,t=18446744073709551617,p=1"), false},
      {with("t=2,m=65536,p=1"), false},
      {"$argon2id$m=65536,t=2,p=1" + saltAndHash, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 45));
    EXPECT_EQ(IsHashCostAcceptable(c.stored), c.acceptable);
  }
  EXPECT_TRUE(CheckOperatorPassword(own, "abc9"));
  // Little memory does not make up for the extreme t. If this value were computed after all, the
  // test would hang here.
  EXPECT_FALSE(CheckOperatorPassword(with("m=8,t=4294967295,p=1"), "abc9"));
}

TEST_F(OperatorTest, ManyClearPasswordsAreConvertedWithProgressInOneTransaction) {
  std::vector<OperatorRow> operators;
  for (int n = 101; n <= 160; ++n) operators.push_back({std::to_string(n), "op", "pw" + std::to_string(n)});
  const std::string path = MakeYearFile("2004.bmd", 2004, operators);
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  int begun = -1, steps = 0, ended = 0;
  ProgressCallback progress;
  progress.begin = [&](int units) { begun = units; };
  progress.step = [&] { ++steps; };
  progress.end = [&] { ++ended; };
  // Counts whatever does not begin like a hash. An empty password would count too, but all 60
  // operators, 101 to 160, have one.
  auto clearValues = [&] { return SqlLong(&db, "Select Count(*) From OPR Where PSD Not Like '$argon2id$*'"); };

  // One operator's row cannot be written: none is.
  db.ExecNative("CREATE TRIGGER qv_test_stop BEFORE UPDATE ON OPR WHEN NEW.OPNO='150' "
                "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
  EXPECT_THROW(ConvertStoredPasswords(&db, &progress), CQvDbException);
  // Rows updated before operator 150 was reached must be back in clear text as well.
  EXPECT_EQ(clearValues(), 60);
  EXPECT_EQ(db.TransactionDepth(), 0);
  EXPECT_EQ(begun, 60);
  // All 60 steps are reported although the write fails, so the steps do not count stored rows. end
  // must be called on the way out of an exception too, or the display would stay open.
  EXPECT_EQ(steps, 60);
  EXPECT_EQ(ended, 1);

  db.ExecNative("DROP TRIGGER qv_test_stop");
  steps = 0;
  EXPECT_EQ(ConvertStoredPasswords(&db, &progress), 60);
  EXPECT_EQ(clearValues(), 0);
  EXPECT_EQ(steps, 60);
  CQvOperator op;
  ASSERT_TRUE(GetOperator("137", op, &db));
  EXPECT_TRUE(CheckOperatorPassword(op.m_sPassword, "pw137"));
}

TEST_F(OperatorTest, ConversionWidensAnOldColumnAndLeavesNoClearValue) {
  const std::string path = MakeYearFile("2004.bmd", 2004,
                                        {{"101", "管理员", "abc"}, {"102", "张三", "\x08" "xyz1"},
                                         {"103", "李四", "\x08"}, {"104", "王五", ""}, {"105", "赵六", "9"}},
                                        {}, 10);
  CQvDatabase db;
  ASSERT_TRUE(OpenDatabase(&db, path));
  // Four of five: the lone \x08 of 103 is rewritten as empty and counts, while 104 is empty
  // already and is left alone.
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
    // A wrong password must fail for each form, including "x" against the two empty ones.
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
  // A miss still sets the number asked for but leaves the name alone, so callers must look at the
  // result and not at the fields.
  EXPECT_FALSE(GetOperator("it's", op, &db));
  EXPECT_EQ(op.m_sOpno, "it's");
  EXPECT_EQ(op.m_sName, "kept");
  ASSERT_TRUE(GetOperator("102", op, &db));
  EXPECT_EQ(op.m_sName, "张三");
  EXPECT_EQ(op.m_sPassword, "p");

  // Starts with one element: the list is not cleared, and the result is its whole size, 1 + 2 = 3,
  // not the number added.
  std::vector<CQvOperator> list{op};
  EXPECT_EQ(ListOperators(list, &db, false), 3) << "appended, 101 left out";
  EXPECT_EQ(list[1].m_sOpno, "102");
  EXPECT_EQ(list[2].m_sOpno, "103");
  list.clear();
  EXPECT_EQ(ListOperators(list, &db, true), 3);
  EXPECT_EQ(list[0].m_sOpno, "101");

  EXPECT_EQ(FindOperatorIndex("103", list), 2);
  // An unknown number gives 0, the same as the first operator in the list.
  EXPECT_EQ(FindOperatorIndex("109", list), 0);
  // The result is the number of matching rows, and 0006 was stored twice. Test it for being above
  // zero, not for being 1.
  EXPECT_EQ(IsRightGranted("102", "0006", &db), 2);
  EXPECT_EQ(IsRightGranted("102", "0012", &db), 1);
  EXPECT_EQ(IsRightGranted("103", "0006", &db), 0);
  // The quotes belong to the value searched for, not to the condition, so no row matches.
  EXPECT_EQ(IsRightGranted("102' Or '1'='1", "0006", &db), 0);
}

}  // namespace
