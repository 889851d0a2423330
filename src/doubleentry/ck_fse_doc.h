#pragma once
// The balance table of the double-entry books (余额及发生额表, kind 106): for an
// ordinary account the account balances table it extends; for a multi-dimensional
// account the items of one dimension (the output dimension) below a chosen item, the
// next level or all lower levels, with their debit and credit of the period and their
// closing balance, in amounts and, for items of groups kept with quantities, quantities.
// The other dimensions narrow the postings by their codes. Read-only.
//
// Sixteen remembered texts (another length takes the defaults): 0 start date, 1 end
// date (their year replaced by the open year), 2 account text, 3 level choice ("1" next
// level, "0" all), 4 include unreviewed, 5 "本账", 6 drop flat balances, 7 drop idle
// items, 8 table form (0 "余额表", 1 "余额及发生额表"), 9 account code, 10..14 the five
// full item codes, 15 the output dimension (0..4).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "books/zw_fasheng_doc.h"

namespace qvde {

/// What the conditions dialog (964) is given and answers.
struct SubBalanceConditions {
  std::string startDate;
  std::string endDate;
  std::string account;
  std::array<std::string, 5> codes;  ///< full codes, group digit first
  int outputDimension = 0;
  std::string levels = "1";
  bool includeUnreviewed = false;
  bool dropFlat = false;
  bool dropIdle = false;
  bool balanceOnly = true;  ///< table form 0
};

using SubBalanceConditionsRunner = std::function<bool(CQvDatabase& db, SubBalanceConditions& conditions)>;
/// The conditions dialog (installed by the window library). Without one the table does
/// not open.
void InstallSubBalanceDialog(SubBalanceConditionsRunner runner);

/// Installs "CCkFseDoc"/"CCkFseView" (kind 106) for the double-entry module's templates.
void InstallSubAccountBalanceClasses();

}  // namespace qvde

class CCkFseDoc : public CZwFaShengEDoc {
 public:
  static constexpr int kParameterCount = 16;

  void ReadParameters() override;
  void CompleteDefinition(CFormDefinition& definition) override;
  void InitDefaultNotes(CFormDefinition& definition) override;
  [[nodiscard]] bool AskConditions(bool open) override;
  void LoadRows() override;
  /// A multi-dimensional account: the output dimension's item code without its group
  /// digit (false for a group digit alone); with up the code becomes its parent's.
  bool GetCurrentAccount(std::string& code, bool up) override;
  /// A multi-dimensional account: whether the item (code without the group digit) has
  /// lower items; with set it becomes the output dimension's code.
  bool SetCurrentAccount(const std::string& code, bool set) override;

  /// Title lines, quantity marks and head notes from the account and the codes.
  void BuildHeadNotes(CFormDefinition& definition);
  [[nodiscard]] bool IsMultiDimensional() const { return account.OP() == "a"; }

  CZwSubt account{CZwSubt::kAccounts};
  std::array<std::string, 5> itemCodes;
  int nOutputDimension = 0;
  std::vector<std::string> titleLines;
  int bFixedQuantity = 0;
  int nQuantityDimension = -1;
  int bQuantityColumns = 0;

 private:
  void StoreParameters16();
};

class CCkFseView : public CZwFaShengEView {
 public:
  /// The base's value, then "限制%d" from the title lines.
  void GetHeadNoteValue(CFormHeadNote& note) override;

 protected:
  /// A multi-dimensional account whose quantities belong to a fixed lowest-level item of
  /// another dimension (bFixedQuantity): its quantities add up, so the totals line shows
  /// them with unit prices.
  [[nodiscard]] bool TotalsQuantities() const override;
};
