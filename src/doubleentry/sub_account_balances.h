#pragma once
// The balances and amounts incurred of the items of one dimension of a multi-dimensional
// account, read from PM for the sub-account balance table (余额及发生额表, kind 106).
// Read-only; every value is bound. Engine errors raise CQvDbException.

#include <array>
#include <string>
#include <vector>

#include "books/account_balances.h"

class CQvDatabase;

namespace qvde {

/// What the balances are narrowed by.
struct SubBalanceRequest {
  std::string account;
  std::array<std::string, 5> codes;  ///< full item codes ("" no restriction)
  bool includeUnreviewed = false;
  bool dropFlat = false;   ///< "去掉期末余额平的账户"
  bool dropIdle = false;   ///< "去掉零发生额的账户"
  std::string startDate;   ///< "yyyymmdd": debit and credit from this date on
  std::string endDate;     ///< postings dated up to here count
  int outputDimension = 0;
  int quantityDimension = -1;  ///< the first dimension whose quantities are shown; -1 none
};

/// The items listed for the output dimension's code (the group digit when it has none):
/// the direct children (levels "1") or every item below at every level (levels "0").
/// Names are indented by two blanks for every listed ancestor. Full codes.
void ListBalanceItems(const std::string& code, bool allLevels, std::vector<std::string>& codes,
                      std::vector<std::string>& names, CQvDatabase& db);

/// Fills the six figure lists (debit amount, debit quantity, credit amount, credit
/// quantity, closing amount, closing quantity; one entry per listed item) from the
/// postings of each item and everything below it. Quantities of a posting count only
/// when quantity columns are shown and they belong to another dimension, or when the
/// posting names the listed item itself. Then the drop flags remove items, the codes lose
/// their group digit, and quantityColumns stays on only when quantities may count.
/// Returns the number of items left.
int CollectSubAccountBalances(const SubBalanceRequest& request, bool& quantityColumns, std::vector<std::string>& codes,
                              std::vector<std::string>& names, qvbooks::AccountFigures& figures, CQvDatabase& db);

}  // namespace qvde
