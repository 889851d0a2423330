#pragma once
// The sub-account table on the double-entry fixture's year file: a table logic whose
// list is kept in memory and whose item and group windows are scripted functions.

#include <functional>
#include <string>
#include <vector>

#include "de_fixture.h"
#include "doubleentry/posting_record.h"
#include "doubleentry/sub_account_item_logic.h"
#include "doubleentry/sub_account_table_logic.h"
#include "foundation/lists/list_logic.h"
#include "foundation/lists/list_rows.h"

namespace detest {

struct TableRows : qvlist::ListRows {
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> selected;
  int RowCount() const override { return static_cast<int>(cells.size()); }
  std::string CellText(int row, int column) const override {
    const auto& r = cells.at(static_cast<std::size_t>(row));
    return column < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(column)] : std::string();
  }
  bool IsRowSelected(int row) const override { return selected.at(static_cast<std::size_t>(row)); }
  void SetRowSelected(int row, bool s) override { selected.at(static_cast<std::size_t>(row)) = s; }
  void ScrollToRow(int) override {}
  bool AllowsMultipleSelection() const override { return true; }
};

class TestTable : public qvde::SubAccountTableLogic {
 public:
  TestTable(CQvDatabase& db, int pickMode, const std::string& initial, bool groupSelectable = true,
            bool unitData = false)
      : SubAccountTableLogic(db, pickMode, initial, groupSelectable, unitData) {
    AttachCodeList(&list);
  }
  TableRows rows;
  qvlist::ListLogic list{rows};
  // The item window: acts on the logic; true for OK (it saves first). Null cancels.
  std::function<bool(qvde::SubAccountItemLogic&)> item;
  std::string folder;  // the folder dialog's answer ("" cancels)
  int ended = -1;      // 1 OK, 0 Cancel

  // The first column of every row, joined by ",".
  std::string Codes() const {
    std::string out;
    for (const auto& r : rows.cells) out += (out.empty() ? "" : ",") + r.at(0);
    return out;
  }
  std::string Row(std::size_t i) const {
    std::string out;
    for (const auto& c : rows.cells.at(i)) out += (out.empty() ? "" : "|") + c;
    return out;
  }
  void Select(const std::vector<std::string>& codes) {
    list.DeselectAll();
    (void)list.SelectItemsByTexts(codes);
  }

 protected:
  bool RunItemDialog(qvde::SubAccountItemLogic& logic) override { return item && item(logic); }
  bool ChooseFolder(std::string& f) override {
    f = folder;
    return !folder.empty();
  }
  void ShowRows() override {
    rows.cells = Rows();
    rows.selected.assign(rows.cells.size(), false);
  }
  void EndDialog(bool ok) override { ended = ok ? 1 : 0; }
};

class TableTest : public DoubleEntryTest {
 protected:
  void SetUp() override {
    DoubleEntryTest::SetUp();
    app_->SetRightsText("0111 0141");
  }
  // A multi-dimensional account with the groups of its five dimensions.
  void AddAccount(const std::string& code, const std::array<std::string, 5>& groups, int dlf = 1) {
    db_.Execute("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,K2,K3,K4) "
                "Values(?,'多维','1','a','0','','0',?,0,?,?,?,?,?)",
                {code, dlf, groups[0], groups[1], groups[2], groups[3], groups[4]});
  }
  // Saves an opening balance of the account's combination.
  bool SaveBalance(const std::string& account, const std::array<std::string, 5>& codes, int f, double amount,
                   double quantity = 0) {
    CPostingRecord r;
    r.KNO = account;
    r.KNOn = codes;
    r.F = f;
    r.MY = amount;
    r.NU = quantity;
    return r.SaveOpeningBalance(db_);
  }
  std::string Opening(const std::string& account) {
    return Rows(db_, "Select KNO0,KNO1,F,MY,NU,Mry From PM Where KNO=? And Cer='' Order By KNO0,KNO1", {account});
  }
  std::string P0Line(const std::string& account) {
    return Rows(db_, "Select F,MY From P0 Where KNO=? And Cer=''", {account});
  }
};

}  // namespace detest
