#pragma once
// The shared query layer of the books: the record filter and the account condition,
// the three readers of the three-column ledger (detail, monthly, quantity) and the
// month helper. Every reader takes the ledger table ("P0": accounts, "PX": items) and an
// open year database; months are the two-digit texts "01".."12".
//
// Flags A and B: for "P0" A includes the lines of vouchers not yet reviewed (B has no
// effect); for "PX" A selects counter-account records and B own-account records.
//
// An opening-balance line is a line whose CER is empty: '', blanks or NULL all count
// as empty. Engine errors raise CQvDbException (the caller's boundary tells the user);
// an account without lines gives an empty list.

#include <string>
#include <vector>

#include "books/ledger_line.h"
#include "books/ledger_line_store.h"

class CQvDatabase;

namespace qvbooks {

/// The record filter without a leading " And " ("" when nothing is filtered).
[[nodiscard]] std::string BuildLedgerFilter(const std::string& table, bool flagA, bool flagB);
/// The account condition of a list text of codes and patterns separated by ";" ("*" any
/// run, "?" one character): each entry matches itself and every account below it. The
/// entries reach the text as quoted literals.
[[nodiscard]] std::string BuildAccountCondition(const std::string& accountList);
/// A range of KNO that holds every line the account condition of `accountList` selects,
/// as " And KNO>='…' And KNO<'…'", so that the engine reads the lines of the listed
/// accounts through the account index instead of every line of the year; "" when an
/// entry gives no such range (it starts with a wildcard).
[[nodiscard]] std::string AccountKeyRange(const std::string& accountList);
/// The integer read at the start of the text; 0 when it holds none.
[[nodiscard]] int TextToMonth(const std::string& text);

/// The detail ledger: an opening line, one line per voucher line, "  本 月 合 计" after a
/// month of more than one line and "  本 年 累 计" after every month but the first.
/// Appends to lines (expected empty); returns its size.
int QueryDetailLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, std::vector<CLedgerLine>& lines,
                      CQvDatabase& db);
/// The same lines into a compact store, emptied first (what a ledger window keeps while
/// it is open): the accounts' lines are read once, the opening line summed from the same
/// reading.
int QueryDetailLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                      const std::string& startMonth, const std::string& endMonth, LedgerLineStore& lines,
                      CQvDatabase& db);
/// The monthly ledger: an opening line, then "本 月 合 计" for every month with lines and
/// "本 年 累 计" after every month but the first. Returns the list size.
int QueryMonthlyLedger(const std::string& table, bool flagA, bool flagB, const std::string& accountList,
                       const std::string& startMonth, const std::string& endMonth, std::vector<CLedgerLine>& lines,
                       CQvDatabase& db);
/// The quantity (or foreign-currency) ledger of one account, laid out like the detail
/// ledger. Returns the list size.
int QueryQuantityLedger(bool flagA, bool flagB, const std::string& account, const std::string& startMonth,
                        const std::string& endMonth, std::vector<CQuantityLedgerLine>& lines, CQvDatabase& db,
                        const std::string& table = "P0");
/// The same lines into a compact store, emptied first: the account's lines are read once,
/// the opening line summed from the same reading.
int QueryQuantityLedger(bool flagA, bool flagB, const std::string& account, const std::string& startMonth,
                        const std::string& endMonth, QuantityLineStore& lines, CQvDatabase& db,
                        const std::string& table = "P0");

/// The ledger table as the statements name it: "P0" or "PX" (any letter case); "" for any
/// other text, and for "PX" or the chart "XM" when the file does not hold them (the item
/// ledger is optional): the readers then give empty results.
[[nodiscard]] std::string LedgerTableIn(CQvDatabase& db, const std::string& table);
/// "Subt" or "XM" for the chart flag (nonzero: accounts); "" when the file has no such chart.
[[nodiscard]] std::string ChartTableIn(CQvDatabase& db, int chartFlag);

/// "yyyymmdd" split into year, month and day (short texts give empty parts).
void SplitDate(const std::string& date, std::string& year, std::string& month, std::string& day);

}  // namespace qvbooks
