#pragma once
// The sub-account detail ledger (多维子目明细账, kind 260): the postings of one
// multi-dimensional account narrowed by one code per dimension, over a range of business
// months, in the amount (form 0), quantity-and-amount (1) or multi-column (9) layout of
// the account ledger it extends. A "page" is one combination of five codes: with
// "子目账页" one page per combination that has postings, else the one chosen. The ledger
// view pages through them with its account commands and prints them all. Read-only.
//
// Nineteen remembered texts (a list of another length takes the defaults, a value out of
// range its own default): 0 start month, 1 end month, 2 account text, 3 ledger-form
// setting (the view's output mode: 0 automatic, 1 detail, 2 monthly totals), 4 detail
// flag, 5 include unreviewed, 6 unused, 7 account code, 8..12 the five full codes,
// 13 "多栏账", 14 "栏按：" (0..4), 15 "隐藏空栏", 16 continuation pages repeat date and
// summary, 17 "首页金额栏数：" (3..50), 18 "子目账页".

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "books/zw_sanl_doc.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/sub_account_ledger.h"

namespace qvde {

/// What the open dialog (959 in ledger mode) is given and answers.
struct SubLedgerConditions {
  std::string account;
  std::array<std::string, 5> codes;  ///< full codes, group digit first
  bool includeUnreviewed = false;
  std::string startMonth = "01";
  std::string endMonth = "12";
  bool subPages = false;
  bool multiColumn = false;
  int columnDimension = 0;
  bool hideEmptyColumns = true;
  bool repeatTextColumns = false;
  int firstPageColumns = 5;
};

/// The conditions dialog (installed by the window library): true on OK with the
/// conditions changed. Without one installed the ledger opens only by drill-down.
using SubLedgerConditionsRunner = std::function<bool(CQvDatabase& db, SubLedgerConditions& conditions)>;
void InstallSubLedgerConditionsDialog(SubLedgerConditionsRunner runner);

/// Installs "CCkBookDoc"/"CCkBookView" (kind 260) for the double-entry module's templates;
/// CCkType::RegisterDocumentKinds calls it, a module with its own kind table calls it
/// before registering.
void InstallSubAccountBookClasses();

/// Whether a text may stand as an item code of a drill-down or a stored parameter: empty
/// or 1 to 16 digits.
[[nodiscard]] bool IsCodeParameter(const std::string& text);

}  // namespace qvde

class CCkBookDoc : public CZwSanLDoc {
 public:
  static constexpr int kKind = 260;
  static constexpr int kParameterCount = 19;

  void ReadParameters() override;
  /// The framework's load; the stored title stays as it is ("明 细 账" when new).
  void LoadFormDefinition() override;
  void InitDefaultTitle(CFormDefinition& definition) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  /// The base's (page columns of form 9), then the page's title lines as head notes.
  void CompleteDefinition(CFormDefinition& definition) override;
  /// Drill-down: {account, code 0, .., code 4} of a multi-dimensional account, codes
  /// empty or digits; anything else is refused (the conditions dialog follows).
  [[nodiscard]] bool SetParameters(const std::vector<std::string>& params) override;
  /// The open dialog; then the pages. "空账页！" (not opened) when there is none.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// Prepares the current page: items, account, title lines, head notes, period, form
  /// (reloading the definition when it turns 0 or 1) and the detail flag.
  void BuildTitle() override;
  /// The lines of the current page through the base formatters; the row count.
  int CollectLines() override;

  /// The multi-column columns (the items below the column dimension's code) and rows.
  int CollectMultiColumnRows(std::vector<CMultiColumnRow>& rows);
  /// The scope of the current page.
  [[nodiscard]] qvde::SubLedgerScope Scope() const;

  CZwSubt account{CZwSubt::kAccounts};
  std::array<CCkKm, 5> items;
  std::vector<std::string> titleLines;
  int nColumnDimension = 0;
  int bSubPages = 0;
  std::array<std::vector<std::string>, 5> pageLists;
  std::array<int, 5> summaryDimension{};  ///< 1: a group digit or a parent item
  std::array<int, 5> leafDimension{};     ///< 1: one lowest-level item
  std::array<int, 5> quantityGroup{};     ///< 1: the group keeps quantities
  std::array<std::string, 5> groupNames;

 private:
  void StoreParameters19();
  /// Items, account and title lines of the current page (no definition reload).
  void PreparePage();
  void ApplyHeadNotes(CFormDefinition& definition) const;
  [[nodiscard]] int ChooseForm() const;
  [[nodiscard]] bool UsesDimension(int d) const { return !account.K(d).empty(); }
};

class CCkBookView : public CZwSanLView {
 public:
  /// "日期" the period, "限制%d" title line n, "页码"/"套打页码" with "#pc" as the base.
  void GetHeadNoteValue(CFormHeadNote& note) override;
};
