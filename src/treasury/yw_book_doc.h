#pragma once
// The payment detail ledger of the extra-budgetary form (支付业务明细账, kind 227 under
// "YWD", frame CFormChildFrm, view CYwBookView): for one unit and one expenditure
// account, month by month, the amounts budgeted for payment, appropriated, issued as
// quota and paid from quota, with the opening row and the three closing rows. The rows
// come from qvind::BuildExtraBudgetLedger; the document lays them out and fills the two
// head texts. It has no save and is never made with File New.
//
// Columns: code = nType % 100: 1 月, 2 日, 3 单号, 4 摘要 (always shown), 10 to 13 the
// four amounts. The unit and account chosen last are the template's two parameter texts.

#include <functional>
#include <string>
#include <vector>

#include "docframe/module_api.h"

class CQvDatabase;

class CYwBookDoc : public CQvDoc {
 public:
  static constexpr int kKind = 227;
  enum Code { kMonth = 1, kDay = 2, kNumber = 3, kSummary = 4, kFirstAmount = 10, kAmountCount = 4 };

  /// The account and the unit ("9" + unit code) from the two parameter texts (missing
  /// texts are made empty).
  void ReadParameters() override;
  /// "预算外支付业务明细账", one column-head row.
  void InitDefaultTitle(CFormDefinition& definition) override;
  /// A stored form without column-head rows gets one, with a head block per column.
  void CompleteDefinition(CFormDefinition& definition) override;
  void InitDefaultColumns(CFormDefinition& definition) override;
  /// 摘要 always shown; the others keep the stored choice.
  ColumnVisibility GetColumnVisibility(const CFormDefinition& definition, int column) override;
  /// 科目 at 0 %, 页码 "第 #pp 页" at 49 %, 单位 at 75 %.
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// File New: false without a message. Open: the unit picker with the accounts of the
  /// budget groups 2, 3 and 100 to choose from (PaymentLedgerPicker); OK takes the unit
  /// ("9" + code) and the account into the parameter texts, so that the next opening
  /// proposes them even when this one is refused (a choice that is no unit keeps the unit
  /// before); Cancel: false. Said and refused: no account to offer, no unit or no account
  /// chosen, an account of group 2 while groups 0 and 4 are not both linked
  /// (qvind::ExtraBudgetLedgerRefusal).
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The head texts, then the ledger rows (BuildEntries over BuildExtraBudgetLedger).
  void LoadRows() override;

  /// "科目：<name>" and "单位：<name>" for an account and a unit that exist, else "".
  void BuildHeadTexts();
  [[nodiscard]] const std::string& HeadText(int which) const { return m_headText[which == 0 ? 0 : 1]; }
  [[nodiscard]] const std::string& Account() const { return m_account; }
  [[nodiscard]] const std::string& Unit() const { return m_unit; }

  /// The picker of the opening: the database, the unit to start at (full code), the
  /// account entries ("code name") and the one to select; true on OK with the chosen
  /// unit (full code, "9" first) and the chosen entry's account code.
  using PaymentLedgerPicker =
      std::function<bool(CQvDatabase& db, const std::string& startUnit, const std::vector<std::string>& accounts,
                         const std::string& selected, std::string& unit, std::string& account)>;
  /// Installed by the window library; without one the ledger does not open.
  static void InstallPicker(PaymentLedgerPicker picker);
  /// The account entries offered: "%s %s" (code, name) for the budget groups 2, 3 and
  /// 100 that have an account (the groups the ledger lists).
  [[nodiscard]] static std::vector<std::string> AccountEntries(CQvDatabase& db);

 private:
  std::string m_account;
  std::string m_unit;
  std::string m_headText[2];
};

namespace qvtreasury {
/// Installs the documents CYwBookDoc and CYwTcDoc and the views CYwBookView and CYwView
/// under their class names.
void InstallExtraBudgetClasses();
}  // namespace qvtreasury
