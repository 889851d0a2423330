#pragma once
// Department budget table documents on the indicator fixture: operator rights 70 and 71,
// a scripted open dialog, tables shaped with chosen value columns and formulas, and
// documents opened through the kind's template without windows.

#include <map>
#include <utility>

#include "docframe/doc_template.h"
#include "formula/formula_environment.h"
#include "indicator_fixture.h"
#include "indicators/bmys_doc.h"
#include "indicators/bmys_view.h"
#include "indicators/dept_budget_hooks.h"

namespace indtest {

/// A table document bound by hand (no template): database, kind 235, the form.
class BoundBmYsDoc : public CBmYsDoc {
 public:
  BoundBmYsDoc(CQvDatabase& db, int form, std::map<int, std::string> values = {}) : values_(std::move(values)) {
    m_pDatabase = &db;
    m_nModule = CZbDataType::kModuleId;
    m_nKind = qvind::kDeptBudgetKind;
    m_entry.nForm = form;
    m_nExtraCells = 2;
  }
  /// The default columns with the three item columns and the value columns listed
  /// (index, formula) displayed.
  void InitDefaultColumns(CFormDefinition& d) override {
    CBmYsDoc::InitDefaultColumns(d);
    for (std::size_t item = 2; item < 5; ++item) d.columns[item].nType = 100 + d.columns[item].nType % 100;
    for (const auto& [index, formula] : values_) {
      CFormColumn& c = d.columns[static_cast<std::size_t>(qvind::kFirstValueIndex + index)];
      c.nType = 100;
      c.sFormula = "数值" + std::to_string(index) + "/NUMBER/RIGHT/2/0/" + formula;
    }
  }

 private:
  std::map<int, std::string> values_;
};

/// The year file and the application's modules as the program's formula environment
/// gives them (bmys answered by the module).
class ModulesEnvironment : public formula::FormulaEnvironment {
 public:
  explicit ModulesEnvironment(CQvDatabase& db) : db_(db) { formula::InstallEnvironment(this); }
  ~ModulesEnvironment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return &db_; }
  std::string OperatorName() override { return "张三"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return GetApp().CallModuleFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return nullptr; }

 private:
  CQvDatabase& db_;
};

class DeptBudgetTest : public IndicatorTest {
 protected:
  explicit DeptBudgetTest(std::string extension = "bmd") : IndicatorTest(std::move(extension)) {}
  void SetUp() override;
  void TearDown() override;

  /// Replaces the stored structure of a table by the defaults with these value columns
  /// shown (index, formula).
  void ShapeTable(int form, const std::map<int, std::string>& values);
  CQvDocTemplate& Template();
  /// Opens the catalogue (form 0) or a table for the unit through the template; the
  /// scripted dialog answers with the unit (dialogOk_ false: Cancel).
  CBmYsDoc* Open(int form, const std::string& unit = {}, bool readOnly = false);
  /// The document's view after its first update.
  CBmYsView& ViewOf(CBmYsDoc& doc);
  /// Closes every open document of the kind without questions.
  void CloseAll();
  /// Displayed cells of every row, "|"-joined, one line per row.
  static std::string Grid(const CQvDoc& doc);

  ModulesEnvironment environment_{db_};
  bool dialogOk_ = true;
  int dialogRuns_ = 0;
  int beeps_ = 0;
  qvind::DeptBudgetOpenChoice choice_;
};

}  // namespace indtest
