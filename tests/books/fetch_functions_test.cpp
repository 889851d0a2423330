// The accounting fetch functions of formulas against the fixture's hand-computed figures.

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "accounting/zw_data_type.h"
#include "books_fixture.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "foundation/db/db_files.h"

namespace bookstest {
namespace {

// The formula environment of the tests: the fixture's year file and the accounting module.
class Environment : public formula::FormulaEnvironment {
 public:
  explicit Environment(CQvDatabase& db) : db_(db) { formula::InstallEnvironment(this); }
  ~Environment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return &db_; }
  std::string OperatorName() override { return "会计"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return module.EvalFormulaFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return nullptr; }

  CZwDataType module;

 private:
  CQvDatabase& db_;
};

class Books : public BooksTest {
 protected:
  void SetUp() override {
    BooksTest::SetUp();
    env_.emplace(db_);
    calc_.SetDatabase(&db_);
  }
  void TearDown() override {
    env_.reset();
    BooksTest::TearDown();
  }
  // The value, or "error <code>".
  std::string E(const std::string& formula, int* type = nullptr) {
    std::string value;
    int t = 0;
    calc_.SetErrorCode(0);
    calc_.SetDatabase(&db_);  // a file named by an earlier formula stays chosen otherwise
    if (!calc_.Evaluate(value, t, formula)) return "error " + std::to_string(calc_.ErrorCode());
    if (type) *type = t;
    return value;
  }

  std::optional<Environment> env_;
  CCaculateChild calc_;
};

TEST_F(Books, BalancesAndMovements) {
  struct Case {
    const char* formula;
    const char* value;
  } cases[] = {
      {"yjc(1001,1)", "1000"},             // the opening lines of month 01 only
      {"yjm(1001,1)", "1080"},             // and January's reviewed lines
      {"y(1001,1)", "1080"},               // y is yjm
      {"jy(1001,1)", "1080"},              // letters in any order
      {"yjm(1001,3)", "890"},              // March's unreviewed voucher does not count
      {"fj(1001,1:3)", "430"},             // debits of January to March
      {"fd(1001,1:3)", "540"},             // credits
      {"fj(1001,5:2)", "130"},             // a range is read in order
      {"nj(1001,1:3)", "-110"},            // net debit
      {"nd(1001,1:3)", "110"},             // net credit, positive
      {"yjc(1002,1)", "450"},              // opening CER '', four blanks and NULL all count
      {"yjm(1002,2)", "490"},              // the account and every account below it
      {"ydm(2001,3)", "1550"},             // a credit balance comes out positive
      {"yjm(1003,2)", "250"},              // lower case: amounts
      {"YJM(1003,2)", "25"},               // a capital: quantities
      {"Fj(1004,1:3)", "10"},              // foreign amounts
      {"yjm12(1001,3)", "250"},            // only lines of fetch flag 1 or 2
      {"fj3(1001,1:3)", "80"},             // fetch flag 3
      {"tjm(1002,2)", "620"},              // the sub-accounts with a debit balance
      {"tdm(1002,2)", "130"},              // and with a credit balance
      {"tjm(1005\\1,2)", "60"},            // items of PM: 11001 60, 11002 -10
      {"tdm(1005\\1,2)", "10"},
      {"yjm(1005\\11002,2)", "-10"},       // a sub-account code reads PM
      {"yjm(\"10\"+\"01\",1)", "1080"},    // an evaluated code
      {"yjm(1001;2001,1)", "-670"},        // several codes
      {"yjm(100?,1)", "2650"},             // a pattern: 1001 1002 1003 1004 1005 at January's end
      {"tl(1001,2001,1:3)", "300"},        // 2001's credits in the vouchers of 1001
      {"tld(1001,2001,1:3)", "300"},       // 1001's debits in the vouchers of 2001
      {"tll(1001,2001,1:3)", "100"},       // 2001's net credit in the vouchers of 1001
      {"kj(1001,2001,1:3)", "0"},          // 2001 moved only against 1001
      {"k(1001,2001,1:3)", "0"},
      {"kd(1001,1002-01,1:3)", "-10"},     // 1001's net credit less that against 1002-01
  };
  for (const Case& c : cases) EXPECT_EQ(E(c.formula), c.value) << c.formula;
  int type = 0;
  EXPECT_EQ(E("yjm(1001,1)", &type), "1080");
  EXPECT_EQ(type, kTypeNumber);
}

TEST_F(Books, NamesAndVoucherContext) {
  int type = 0;
  EXPECT_EQ(E("kjkm(\"1001\")", &type), "科目1001");
  EXPECT_EQ(type, kTypeText);
  EXPECT_EQ(E("kjkm(\"9999\")"), "");

  formula::VoucherContext& v = calc_.MutableVoucher();
  v.date = {2026, 3, 15};
  v.text = "凭证";
  v.texts = {"零", "一", "二", "三", "四", "五"};
  v.debitTotal = 123.456;
  v.creditTotal = 7;
  struct Case {
    const char* formula;
    const char* value;
  } cases[] = {
      {"pzt()", "20260315"}, {"pzt(0)", "2026"},   {"pzt(1)", "3"},     {"pzt(2)", "15"},   {"p()", "123.46"},
      {"jp()", "123.46"},    {"pd()", "7.00"},     {"dp()", "7.00"},    {"pk()", "凭证"},   {"pk(5)", "五"},
      {"pk(1+1)", "二"},     {"pk(6)", "error -14"}, {"p(1)", "error -12"}, {"pzt(1,2)", "error -12"},
  };
  for (const Case& c : cases) EXPECT_EQ(E(c.formula), c.value) << c.formula;

  // Nested evaluators get the voucher context.
  std::unique_ptr<CCaculate> nested = calc_.CreateObject();
  calc_.CopyContext(*nested);
  EXPECT_EQ(dynamic_cast<CCaculateChild&>(*nested).Voucher().text, "凭证");
  EXPECT_EQ(E("iif(1,pk(2),\"\")"), "二");

  // Without a voucher date the reference date stands in.
  v.date = {};
  calc_.SetReferenceDate({2026, 7, 1});
  EXPECT_EQ(E("pzt(1)"), "7");
}

TEST_F(Books, BadArgumentsAndOtherNames) {
  const std::string other = dir_.File("other.bmd");
  {
    CQvDatabase db;
    ASSERT_TRUE(CreateDatabase(&db, other));
    db.Execute("CREATE TABLE T(A LONG)");
  }
  struct Case {
    std::string formula;
    const char* value;
  } cases[] = {
      {"yjm(1001,\"a\")", "error -207"},
      {"yjm(1001,\":5\")", "error -207"},
      {"yjm(1001,\"1a\")", "error -207"},
      {"yjm(1001,1;3)", "error -209"},
      {"yjc(1001,1:3)", "error -208"},
      {"yjm(1\\2\\3\\4\\5\\6\\7\\8,3)", "error -14"},  // eight fields
      {"yjm(1001,3,\"" + dir_.File("missing.bmd") + "\")", "error -206"},
      {"yjm(1001,3,\"" + other + "\")", "error -206"},  // a data file without the books
      {"fj()", "error -11"},
      {"fj(1,2,3,4)", "error -12"},
      {"kj(1001)", "error -11"},
      {"xyz(1)", "error -7"},      // not an accounting function: the next module, then -7
      {"yjm1a(1001,3)", "error -7"},
      {"tlx(1001,2001)", "error -7"},
      // An evaluated code reaches the statement as a quoted literal.
      {"yjm(\"1001' Or '1'='1\",3)", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(E(c.formula), c.value) << c.formula;

  // A plain evaluator gets no accounting function.
  CCaculate plain;
  std::string result;
  int type = 0;
  EXPECT_EQ(env_->module.EvalFormulaFunction(plain, "yjm", "1001,3", result, type), 0);
  EXPECT_EQ(env_->module.EvalFormulaFunction(plain, "pzt", "1", result, type), 0);
}

TEST_F(Books, DatabaseErrorNamesTheFunction) {
  db_.Execute("DROP TABLE P0");
  db_.Execute("CREATE TABLE P0(T CHAR(8),KNO CHAR(25))");
  EXPECT_EQ(E("yjm(1001,3)"), "error -213");
  EXPECT_EQ(calc_.ErrorDetail().rfind("yjm：", 0), 0u) << calc_.ErrorDetail();
  db_.Execute("DROP TABLE SUBT");
  EXPECT_EQ(E("kjkm(\"1001\")"), "error -213");
  EXPECT_EQ(calc_.ErrorDetail().rfind("kjkm：", 0), 0u) << calc_.ErrorDetail();
}

TEST_F(Books, HugeAccountListFailsWithAnError) {
  std::string codes = "1001";
  for (int i = 0; i < 5000; ++i) codes += ";1001";
  const std::string got = E("yjm(" + codes + ",3)");
  EXPECT_EQ(got.rfind("error ", 0), 0u) << got.substr(0, 40);
}

// Mutated formulas over the fetch names end as values or error codes, never a crash.
TEST_F(Books, MutatedFormulasNeverCrash) {
  const std::vector<std::string> seeds = {
      "yjm(1001,3)", "fj(1001,1:3)", "tjm(1005\\1,2)", "tl(1001,2001,1:3)", "kd(1001,1002-01,1:3)",
      "kjkm(\"1001\")", "pzt(1)", "pk(2)", "YJC12(1002;2001,1,#z)", "tlld(1*,2*,2:5)"};
  const std::string alphabet = "0123456789-\\;*?\":,()#yzjdcmtfnlk' +";
  std::mt19937 random(7);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int runs = 0;
  for (; runs < 3000 && std::chrono::steady_clock::now() < deadline; ++runs) {
    std::string f = seeds[random() % seeds.size()];
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      const std::size_t at = random() % (f.size() + 1);
      switch (random() % 3) {
        case 0: f.insert(at, 1, alphabet[random() % alphabet.size()]); break;
        case 1: if (at < f.size()) f.erase(at, 1); break;
        default: if (at < f.size()) f[at] = alphabet[random() % alphabet.size()]; break;
      }
    }
    const std::string got = E(f);
    if (got.rfind("error ", 0) == 0) {
      EXPECT_LT(std::stoi(got.substr(6)), 0) << f;
    }
  }
  EXPECT_GT(runs, 100);
}

}  // namespace
}  // namespace bookstest
