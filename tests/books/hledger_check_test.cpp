// Our figures against hledger's on a generated year (about 5,000 voucher lines, business
// months starting on the 26th): per business month every leaf account's closing balance
// (yjm and QueryAccountBalances) and its debit and credit incurred (fj, fd and
// QueryAccountBalances), opening lines excluded from the movements.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "accounting/zw_data_type.h"
#include "books/account_balances.h"
#include "books_data.h"
#include "formula/caculate_child.h"
#include "formula/formula_environment.h"
#include "foundation/db/db_password.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "scoped_globals.h"
#include "shell/period_calendar.h"
#include "temp_dir.h"

namespace {

// Generates a year of vouchers, exports it as a hledger journal and compares two independent
// calculations of the same figures. Hledger runs the external program and turns its CSV report
// into a map by account code; Environment connects the formula evaluator with the year file, so
// formulas and QueryAccountBalances work on the same data. The test needs the exported journal and
// the installed environment before it walks through the twelve months, and it is skipped where
// hledger cannot be found.
bool HasHledger() { return std::system("command -v hledger >/dev/null 2>&1") == 0; }

// account -> balance of "hledger bal ... -O csv".
std::map<std::string, double> Hledger(const std::string& journal, const std::string& args) {
  // -N leaves out the total row, which would otherwise be read as an account, and --flat gives
  // full account names instead of an indented tree.
  const std::string command = "hledger -f '" + journal + "' bal --flat -N -O csv " + args;
  std::map<std::string, double> out;
  // pclose runs on every way out of the function. If the program cannot be started the map stays
  // empty, which the test catches on the closing balances.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string text = line;
    if (text.rfind("\"account\"", 0) == 0) continue;
    const std::size_t comma = text.find("\",\"");
    if (text.size() < 2 || comma == std::string::npos) continue;
    // The row "1002:01","1,080.00" has its separator at position 8: the account becomes 1002-01,
    // and the amount loses its closing quote and thousands comma before atof reads 1080.
    std::string account = text.substr(1, comma - 1);
    for (char& c : account)
      if (c == ':') c = '-';
    std::string amount = text.substr(comma + 3);
    amount.erase(amount.find('"'));
    std::string digits;
    for (char c : amount)
      if (c != ',') digits += c;
    out[account] = std::atof(digits.c_str());
  }
  return out;
}

std::string Day(const std::string& t) { return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2); }

// Registers itself as the evaluator's environment for as long as it lives, so it must exist while
// formulas are evaluated, and the database it refers to must outlive it. Module functions such as
// yjm are passed on to the CZwDataType member.
class Environment : public formula::FormulaEnvironment {
 public:
  explicit Environment(CQvDatabase& db) : db_(db) { formula::InstallEnvironment(this); }
  ~Environment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return &db_; }
  std::string OperatorName() override { return ""; }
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

TEST(HledgerCheck, MonthFiguresAgree) {
  if (!HasHledger()) GTEST_SKIP() << "hledger is not installed (scripts/deps.sh installs it)";
  ScopedDbPasswords passwords(DbPasswordList{"books-pw", "", ""});
  TempDir dir;
  CQvDatabase db;
  booksdata::MakeYearFile(db, dir.File("2026.bmd"), 2026, 26);
  booksdata::GeneratorOptions options;
  options.lines = 5000;
  options.parents = 10;
  options.unreviewedPercent = 5;
  ASSERT_GE(booksdata::Generate(db, options), 5000);
  const std::string journal = dir.File("2026.journal");
  ASSERT_TRUE(booksdata::ExportJournal(db, journal));

  std::vector<CZwSubt> leaves;
  {
    QV_Dbset rs(0, 0, 2, &db);
    rs.m_strNames = {"KNO", "FZ"};
    rs.Open("Select KNO,FZ From Subt Where CLAS=2 Order By KNO");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      CZwSubt a(CZwSubt::kAccounts);
      a.KNO() = rs.m_strValues[0];
      a.FZ() = rs.m_strValues[1];
      leaves.push_back(a);
    }
  }
  ASSERT_EQ(leaves.size(), 100u);

  Environment env(db);
  CCaculateChild calc;
  calc.SetDatabase(&db);
  // A formula that cannot be evaluated becomes NaN, which fails every EXPECT_NEAR, whereas 0 could
  // agree with an account that has no movement.
  auto eval = [&](const std::string& formula) {
    std::string value;
    int type = 0;
    if (!calc.Evaluate(value, type, formula)) return std::nan("");
    return std::atof(value.c_str());
  };

  int compared = 0;
  for (int m = 1; m <= 12; ++m) {
    const std::string start = CPeriodCalendar::GetBoundaryText(db, m, false);
    const std::string end = CPeriodCalendar::GetBoundaryText(db, m, true);
    // hledger's -e date is exclusive, so it gets the first day of the following month rather than
    // this month's last day. Month 12 has no following month to ask for; with months starting on
    // the 26th its limit is December 26th.
    const std::string next = m < 12 ? CPeriodCalendar::GetBoundaryText(db, m + 1, false) : "20261226";
    const auto closing = Hledger(journal, "-e " + Day(next));
    // The signs separate debits from credits, and the quotes keep the shell from taking > and < as
    // redirections. The closing report above has neither a start date nor the opening filter,
    // since a balance includes the opening lines.
    const auto debits = Hledger(journal, "-b " + Day(start) + " -e " + Day(next) + " 'amt:>0' not:desc:opening");
    const auto credits = Hledger(journal, "-b " + Day(start) + " -e " + Day(next) + " 'amt:<0' not:desc:opening");
    ASSERT_FALSE(closing.empty()) << "month " << m;

    // Each month starts from a fresh copy because the query receives the list itself; the codes
    // below are read from that same list, so they match the positions in f.
    std::vector<CZwSubt> accounts = leaves;
    qvbooks::AccountFigures f;
    int aux = 0;
    qvbooks::QueryAccountBalances(false, false, false, false, "", start, end, "P0", db, aux, accounts, f);
    // hledger leaves accounts with a zero balance out of its report, so a missing account counts
    // as 0.
    auto of = [](const std::map<std::string, double>& map, const std::string& code) {
      const auto it = map.find(code);
      return it == map.end() ? 0.0 : it->second;
    };
    const std::string month = std::to_string(m);
    for (std::size_t a = 0; a < accounts.size(); ++a) {
      const std::string& code = accounts[a].KNO();
      const double wantClosing = of(closing, code);
      const double wantDebit = of(debits, code);
      // Credits are negative in the journal but positive in our figures.
      const double wantCredit = -of(credits, code);
      EXPECT_NEAR(f[4][a], wantClosing, 0.005) << code << " month " << m;
      EXPECT_NEAR(f[0][a], wantDebit, 0.005) << code << " month " << m;
      EXPECT_NEAR(f[2][a], wantCredit, 0.005) << code << " month " << m;
      EXPECT_NEAR(eval("yjm(\"" + code + "\"," + month + ")"), wantClosing, 0.005) << code << " month " << m;
      EXPECT_NEAR(eval("fj(\"" + code + "\"," + month + ")"), wantDebit, 0.005) << code << " month " << m;
      EXPECT_NEAR(eval("fd(\"" + code + "\"," + month + ")"), wantCredit, 0.005) << code << " month " << m;
      ++compared;
    }
  }
  // 100 leaf accounts in 12 months; an account list that came back shorter would otherwise pass
  // unnoticed.
  EXPECT_EQ(compared, 1200);
}

}  // namespace
