#pragma once
// The chart dialogs' behaviour on the voucher fixture's year file: a chart logic whose
// list is a plain vector and whose edit and properties windows are scripted functions,
// and a second year file to paste from.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounting/account_chart_logic.h"
#include "accounting/account_edit_logic.h"
#include "accounting/account_properties_logic.h"
#include "foundation/lists/list_logic.h"
#include "foundation/lists/paste_source.h"
#include "voucher_fixture.h"

namespace acctest {

// Rows of a list kept in memory.
class VectorRows : public qvlist::ListRows {
 public:
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> selected;
  int RowCount() const override { return static_cast<int>(cells.size()); }
  std::string CellText(int row, int column) const override;
  bool IsRowSelected(int row) const override { return selected.at(static_cast<std::size_t>(row)); }
  void SetRowSelected(int row, bool s) override { selected.at(static_cast<std::size_t>(row)) = s; }
  void ScrollToRow(int) override {}
  bool AllowsMultipleSelection() const override { return true; }
  void Set(std::vector<std::vector<std::string>> rows) {
    cells = std::move(rows);
    selected.assign(cells.size(), false);
  }
};

class TestChart : public qvacc::AccountChartLogic {
 public:
  TestChart(CQvDatabase* db, const qvacc::AccountChartSettings& s) : AccountChartLogic(db, s) { AttachCodeList(&list); }

  VectorRows rows;
  qvlist::ListLogic list{rows};
  // The edit window: acts on the logic and answers whether it ended with OK. Called once
  // per window; nullptr cancels.
  std::function<bool(qvacc::AccountEditLogic&)> edit;
  std::function<bool(qvacc::AccountPropertiesLogic&)> properties;
  int ended = -1;  // 1 OK, 0 Cancel

  // Selects exactly the rows of the codes.
  void Select(const std::vector<std::string>& codes);
  // The row of a code as "cell|cell|...".
  std::string Row(const std::string& code) const;

 protected:
  bool RunEditDialog(qvacc::AccountEditLogic& e) override;
  bool RunPropertiesDialog(qvacc::AccountPropertiesLogic& p) override { return properties && properties(p); }
  void ShowRows() override { rows.Set(LevelRows()); }
  void EndDialog(bool ok) override { ended = ok ? 1 : 0; }
};

class ChartTest : public Vouchers {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Every right of the module; the tests that refuse take them away.
  void GrantAll();
  // A second year file of 2026 (no rows but the defaults).
  CQvDatabase& Other();
  // Puts the items on the clipboard as copied from the file.
  void PutOnClipboard(int format, const std::string& file, const std::vector<std::string>& items);

  CQvDatabase other_;
  qvlist::YearFilePasteOpener opener_{[](const std::string&) { return true; }};
};

class AccountDialogs : public ChartTest {
 protected:
  TestChart& Chart(bool opening, const std::string& start = "") {
    qvacc::AccountChartSettings s = qvacc::AccountChartSettings::ForCommand(opening);
    s.startCode = start;
    chart_ = std::make_unique<TestChart>(&db_, s);
    chart_->Initialise();
    return *chart_;
  }
  // The chart inside the account's level.
  TestChart& ChartInside(const std::string& code, bool opening) {
    TestChart& c = Chart(opening);
    c.Select({code});
    c.Forward();
    EXPECT_EQ(c.CurrentCode(), code);
    return c;
  }
  std::string Opening() { return Rows(db_, "Select Rtrim(KNO),F,MY,NU From P0 Where strcomp(CER,'    ',0)=0 Order By KNO"); }

  std::unique_ptr<TestChart> chart_;
};

}  // namespace acctest
