#pragma once
// The balances and amounts incurred of a list of accounts over a period, and the
// expansion of an account list into the accounts that have ledger lines.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounting/zw_subt.h"
#include "books/period_sums.h"

class CQvDatabase;

namespace qvbooks {

/// The six figures of every account, each list in account order: 0 debit amount,
/// 1 debit quantity, 2 credit amount, 3 credit quantity, 4 closing amount (debit
/// positive), 5 closing quantity.
using AccountFigures = std::array<std::vector<double>, 6>;

/// Sums the lines dated up to endDate ("yyyymmdd") into every account of `accounts`
/// whose code is the line's account or an ancestor of it: the closing balance of all
/// those lines (opening lines included), the debit and credit of the voucher lines dated
/// from startDate on. Quantities count only for an account with FZ other than 0. A
/// non-empty `code` limits the lines to that account and those below it. dropFlat
/// removes accounts whose closing amount and quantity are zero, dropIdle those without
/// movement. auxKind: 1 some remaining account keeps quantities, 2 foreign currency, 3
/// both, else 0. Returns the number of accounts left. Engine errors raise.
int QueryAccountBalances(bool flagA, bool flagB, bool dropFlat, bool dropIdle, const std::string& code,
                         const std::string& startDate, const std::string& endDate, const std::string& table,
                         CQvDatabase& db, int& auxKind, std::vector<CZwSubt>& accounts, AccountFigures& figures);

/// The six figures of one account (see AccountFigures) in one period.
using Figures = std::array<double, 6>;

/// The figures of the accounts `codes` in each of `periods`, as QueryAccountBalances gives
/// them (no account dropped): for each account in list order, `take(index, figures)` with
/// figures[p] those of periods[p] (quantities 0 unless keepsQuantity[index]). The lines
/// are read once, up to the latest end, and kept as QueryAccountBalances keeps them; an
/// account's figures are worked out when it is taken, so that nothing of the size of the
/// accounts times the periods is held. Engine errors raise.
void SumAccountPeriods(bool flagA, bool flagB, const std::string& table, CQvDatabase& db,
                       const std::vector<std::string_view>& codes, const std::vector<char>& keepsQuantity,
                       const std::vector<BalancePeriod>& periods,
                       const std::function<void(std::size_t account, const std::vector<Figures>& figures)>& take);

/// RoundTo(value, decimals), the same double, found without printing where the rounded
/// value is a whole number of 10^-decimals below 10^15 of them (what a figure is rounded
/// to before the next amount is added to it).
[[nodiscard]] double RoundFigure(double value, int decimals);

/// Turns the codes and patterns of `accounts` into the accounts of the chart (accounts
/// when chartFlag is nonzero, items otherwise) that have ledger lines, in chart order: an
/// account is kept when a line's account lies below it, or (without columnsOnly) is the
/// account itself. Returns the list size.
int ExpandAccountList(int chartFlag, bool columnsOnly, bool flagA, bool flagB, std::vector<std::string>& accounts,
                      CQvDatabase& db);

}  // namespace qvbooks
