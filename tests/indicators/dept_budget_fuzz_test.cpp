// Hostile department budget tables: stored forms whose formulas hold random parts,
// operators, deep nesting and huge numbers, rows with codes of odd lengths and accounts
// missing from PRG. Every run loads, checks and saves a unit's table in bounded time:
// nothing crashes or hangs, and a save writes exactly the valid rows or nothing.

#include <chrono>
#include <random>

#include "dept_budget_doc_fixture.h"
#include "foundation/data_type_check.h"
#include "foundation/db/sql_value.h"

namespace indtest {
namespace {

std::string RandomFormula(std::mt19937& rng) {
  static const char* const kAtoms[] = {"#c6", "#c7", "1e308", "-1e308", "0", "bmys(1,0,#km)", "bmys(1,0;1,#km,#dw)",
                                       "bmys(1)", "bmys(x)", "#km", "#dw", "\"a\"", "1/0", "Empty", "\\", ""};
  static const char* const kOps[] = {"+", "-", "*", "/", ">=", "<", "!=", ">", "<=", "\\", "\\>=", "\\<"};
  std::string formula;
  const int terms = static_cast<int>(rng() % 6);
  for (int i = 0; i < terms; ++i) {
    if (i > 0) formula += kOps[rng() % std::size(kOps)];
    const int depth = rng() % 5 == 0 ? static_cast<int>(rng() % 300) : 0;
    formula += std::string(static_cast<std::size_t>(depth), '(') + kAtoms[rng() % std::size(kAtoms)] +
               std::string(static_cast<std::size_t>(rng() % 3 == 0 ? depth : depth / 2), ')');
  }
  return formula;
}

std::string RandomAccount(std::mt19937& rng) {
  static const char* const kCodes[] = {"30101", "30102", "301", "30201", "3", "", "3999999999999999", "39",
                                       "30199", "4", "x1", "30101'"};
  return kCodes[rng() % std::size(kCodes)];
}

class DeptBudgetFuzz : public DeptBudgetTest {};

TEST_F(DeptBudgetFuzz, MutatedFormsAndRowsLoadCheckAndSave) {
  std::mt19937 rng(20261214);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int runs = 0;
  while (std::chrono::steady_clock::now() < end || runs < 5) {
    ++runs;
    SCOPED_TRACE(runs);
    db_.Execute("Delete From BmYs");
    ShapeTable(1, {{0, RandomFormula(rng)}, {1, RandomFormula(rng)}, {2, ""}});
    std::vector<CDeptBudgetRecord> rows;
    for (int i = 0, n = static_cast<int>(rng() % 6); i < n; ++i)
      rows.push_back(Row(rng() % 4 ? "902" : "9", 1, RandomAccount(rng), rng() % 2 ? "项" : "",
                         {static_cast<double>(rng() % 1000) / 7, rng() % 9 ? 1.0 : 1e300}, i));
    AddRows(rows);
    BoundBmYsDoc doc(db_, 1);
    (void)doc.CheckUnitTable("902", 1);
    doc.SetUnit("902", "二中", false);
    doc.LoadFormDefinition();
    doc.LoadRows();
    doc.ComputeFormulaColumns();
    if (doc.RowCount() == 0) doc.AppendBlankRow();
    ui_.QueueAnswer(Answer::Yes);  // save the valid rows when some are not
    ASSERT_TRUE(doc.SaveToDatabase(0));
    ui_.answers.clear();
    // The save computed the first parts into the cells: the rows it had to write.
    std::vector<CDeptBudgetRecord> records;
    std::vector<CBmYsDoc::RowError> errors;
    doc.GatherRows(records, errors);
    long valid = 0;
    for (const CDeptBudgetRecord& r : records) valid += r.HasNoValue() ? 0 : 1;
    EXPECT_EQ(SqlLong(&db_, "Select Count(*) From BmYs Where DNO='902'"), valid);
    ui_.Clear();
  }
}

TEST_F(DeptBudgetFuzz, TypedTextsTheCellsRefuse) {
  struct Case {
    const char* text;
    const char* type;
    int limit1;
    int limit2;
  };
  // The code column takes 16 bytes of digits and "-"; value columns numbers of 16
  // digits with 2 decimals.
  const Case refused[] = {
      {"30101x", "STRING 0123456789-", 16, 0},    {"12345678901234567", "STRING 0123456789-", 16, 0},
      {"abc", "STRING 0123456789-", 16, 0},       {"1e309", "NUMBER", 16, 2},
      {"12345678901234567", "NUMBER", 16, 2},     {"1.234", "NUMBER", 16, 2},
  };
  for (const Case& c : refused) EXPECT_FALSE(CheckDataType(c.text, "", 0, c.type, c.limit1, c.limit2)) << c.text;
  EXPECT_TRUE(CheckDataType("4-0101", "", 0, "STRING 0123456789-", 16, 0));
  EXPECT_TRUE(CheckDataType("1200.50", "", 0, "NUMBER", 16, 2));
}

}  // namespace
}  // namespace indtest
