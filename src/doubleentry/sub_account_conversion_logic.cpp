/*
 * Holds the state of the conversion dialog and starts the conversion. Refresh derives the name,
 * group indexes and enabled flags from the account code; Run checks the ticked dimension and the
 * account, hands over to ConvertToMultiDim or CancelMultiDim, and refreshes again. The constructor
 * only fills the group entries, so Refresh or TakeAccount must run before the fields describe an
 * account.
 */
#include "doubleentry/sub_account_conversion_logic.h"

#include <strings.h>

#include "doubleentry/ck_km.h"
#include "doubleentry/multi_dim_conversion.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"

namespace qvde {

SubAccountConversionLogic::SubAccountConversionLogic(CQvDatabase& db, ConversionMode mode) : db_(db), mode_(mode) {
  const std::vector<std::vector<std::string>> combos = DimensionComboEntries(db_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    entries_[i].push_back(std::string());
    if (i < combos.size()) entries_[i].insert(entries_[i].end(), combos[i].begin(), combos[i].end());
  }
}

void SubAccountConversionLogic::Refresh() {
  // Starting from a blank account keeps the marks of the previous one from showing when the code
  // is empty or not found.
  account_ = CZwSubt(CZwSubt::kAccounts);
  account_.KNO() = accountCode;
  name_.clear();
  if (!accountCode.empty() && account_.Load(&db_, 0, false) > 0) name_ = account_.NA();
  else account_ = CZwSubt(CZwSubt::kAccounts);
  const bool multi = strcasecmp(account_.OP().c_str(), "a") == 0;
  for (int i = 0; i < 5; ++i) {
    const auto d = static_cast<std::size_t>(i);
    const std::string& mark = account_.K(i);
    groupIndex[d] = 0;
    // The first caption that begins with the account's mark is selected. Without a match the index
    // stays 0, the empty entry.
    if (!mark.empty())
      for (std::size_t e = 1; e < entries_[d].size(); ++e)
        if (entries_[d][e].compare(0, mark.size(), mark) == 0) {
          groupIndex[d] = static_cast<int>(e);
          break;
        }
    checked[d] = false;
    if (mode_ == ConversionMode::Convert) {
      // Converting needs a dimension the account does not use yet; cancelling needs one in use on
      // an account whose OP is "a" in either case.
      comboEnabled_[d] = checkEnabled_[d] = mark.empty();
    } else {
      comboEnabled_[d] = false;
      checkEnabled_[d] = multi && !mark.empty();
    }
  }
}

void SubAccountConversionLogic::SetChecked(int dimension, bool on) {
  if (dimension < 0 || dimension > 4) return;
  if (on) checked.fill(false);
  checked[static_cast<std::size_t>(dimension)] = on;
}

void SubAccountConversionLogic::TakeAccount(const CZwSubt& account) {
  accountCode = account.KNO();
  Refresh();
}

bool SubAccountConversionLogic::Refuse(const std::string& text, int focus) {
  ShowMessage(text, MessageIcon::Error);
  focus_ = focus;
  return false;
}

bool SubAccountConversionLogic::Run() {
  focus_ = -1;
  int dimension = -1;
  for (int i = 0; i < 5 && dimension < 0; ++i)
    if (checked[static_cast<std::size_t>(i)]) dimension = i;
  if (dimension < 0) return Refuse("应指定子目！", 0);
  CZwSubt account(CZwSubt::kAccounts);
  // The code is loaded again because accountCode is a public field and may have changed since the
  // last Refresh.
  account.KNO() = accountCode;
  if (accountCode.empty() || account.Load(&db_, 0, false) <= 0) return Refuse("应指定一个存在的会计科目！", -1);
  bool done = false;
  if (mode_ == ConversionMode::Convert) {
    const auto d = static_cast<std::size_t>(dimension);
    const int index = groupIndex[d];
    if (index < 1 || index >= static_cast<int>(entries_[d].size()) || entries_[d][static_cast<std::size_t>(index)].empty())
      return Refuse("未指定科目组！", dimension);
    // The caption's first character gives the group number: one beginning with "3" yields 3.
    const int group = entries_[d][static_cast<std::size_t>(index)][0] - '0';
    done = ConvertToMultiDim(accountCode, dimension, group, db_);
  } else {
    done = CancelMultiDim(accountCode, dimension, db_);
  }
  // This runs after a failed conversion too and clears the ticks, so another Run needs a new
  // choice.
  Refresh();
  return done;
}

}  // namespace qvde
