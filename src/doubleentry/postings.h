#pragma once
// The shared reads and writes of table PM. Data-changing statements run with
// fail-on-error; a write of several rows is one transaction (a savepoint inside the
// caller's). Engine errors raise CQvDbException.

#include <array>
#include <string>
#include <vector>

#include "doubleentry/posting_record.h"
#include "doubleentry/prg_references.h"

class CQvDatabase;
class CVoucherHead;
class CZwSubt;

namespace qvde {

/// Gives the posting the voucher's date, month, number, maker, source mark and fetch flag
/// (T, TT, Cer, Opno, LY, bz from the head's T, TT, CER, OPP, LY, bz).
void StampVoucherHead(CPostingRecord& posting, const CVoucherHead& head);
/// Inserts the records in order with the JC value; line numbers 1, 2, ... count only the
/// records written (|MY| + |NU| above 0.000001). Returns the number written.
int InsertPostings(int jc, const CPostingRecordArray& records, CQvDatabase& db);
/// Appends the PM rows of the Where clause, in the order (a column list of the caller's
/// own), to `records`; returns its new size.
int SelectPostings(const SqlClause& where, const std::string& order, CPostingRecordArray& records, CQvDatabase& db);
/// The postings of one voucher in line order.
int SelectVoucherPostings(const std::string& month, const std::string& number, CPostingRecordArray& records,
                          CQvDatabase& db);
/// Reviewed totals up to the month for an upward summary: per direction, month,
/// opening or voucher row (Cer "" or "0000"), account, KNO0..KNO3 and mark; the unit
/// dimension is dropped. jc: 0 or 1 for those rows only, negative for both. Accounts
/// with a 9138 row take that row's CsVal. The module's extra condition is asked of the
/// double-entry descriptor with filterDb.
int SelectSummaryPostings(int jc, const std::string& month, CPostingRecordArray& records, CQvDatabase& sourceDb,
                          CQvDatabase* filterDb);
/// Rows of the account in PM.
[[nodiscard]] long CountAccountPostings(const std::string& account, CQvDatabase& db);
/// "Where JC='0' And KNO=?", a condition per non-empty dimension code (its subtree), and
/// " And Mk='4'" unless unreviewed rows are wanted.
[[nodiscard]] SqlClause BuildPostingWhere(const std::string& account, const std::array<std::string, 5>& codes,
                                          bool includeUnreviewed);
/// Moves an account's codes between dimension columns: the codes of dimension d go to
/// dimension positions[d] (1 to 5), all in one statement. Returns the number of columns
/// assigned (0: nothing run; also for positions out of 1..5).
int ReorderPostingDimensions(const std::string& account, const std::array<int, 5>& positions, CQvDatabase& db);
/// The distinct code combinations of the account's own rows (BuildPostingWhere), each
/// dimension's codes appended to `columns`; with rollUp the dimension's codes are cut to
/// their parent level and equal combinations (in the dimensions the account uses)
/// merged. Returns the number of combinations.
int ListSubAccountCombinations(const CZwSubt& account, const std::array<std::string, 5>& codes,
                               bool includeUnreviewed, bool rollUp, int dimension,
                               std::array<std::vector<std::string>, 5>& columns, CQvDatabase& db);

}  // namespace qvde
