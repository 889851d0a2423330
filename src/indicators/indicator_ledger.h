#pragma once
// The rows of the indicator ledgers (指标账): read-only books over YsZb whose rows are
// CIndicatorRecords with an amount list per ledger. This file holds the shared passes
// (filter, heading rows, sums, year total) and the general, superior and own-level
// ledgers; unit_indicator_ledger.h and three_column_ledger.h hold the others.
//
// Row roles: a detail row has a department (KNO1 not empty); a heading row has none
// (inserted by InsertHeadingRows, or an income row, which carries no department).
//
// Conventions: the builders append to `rows` (never empty it) and return its new size.
// Every value reaches SQL bound: prefixes become Like patterns through LikePrefix, so a
// wildcard or quote typed into a prefix is matched as itself. The passes build new
// arrays instead of inserting in place. Engine errors raise CQvDbException.

#include <string>
#include <vector>

#include "doubleentry/prg_references.h"
#include "indicators/indicator_record.h"

class CQvDatabase;

namespace qvind {

/// Amount columns of the general ledger (已分本级 ... 指标合计) and of the superior and
/// own-level ledgers (原指标, 已分指标, 待分数).
inline constexpr int kGeneralColumns = 7;
inline constexpr int kDistributionColumns = 3;
/// The labels of the total rows, leading blanks included.
inline constexpr const char* kYearTotalLabel = "    本年合计";

/// Which ledger BuildIndicatorLedger builds.
enum class LedgerKind { General = 0, Superior = 1, OwnLevel = 2 };

/// The Jet Like pattern of "begins with the text": the text's own wildcard characters
/// (* ? # [) taken literally, then "*".
[[nodiscard]] std::string LikePrefix(const std::string& text);

/// "Where Jc='0'" (own rows), then all expenditure groups (Left(KNO0,1)>='3') for a group
/// below 0, else KNO0 beginning with the group digit and, when given, with the account
/// prefix (the account is ignored for a group below 0); then KNO1 beginning with the
/// department prefix when given.
[[nodiscard]] qvde::SqlClause LedgerWhere(int group, const std::string& account, const std::string& department);

/// Blanks repeated account; on a document's later rows under one account (the same
/// document number and handling number as the row before) its number and handling
/// number, and the unit when repeated. Inserts heading rows: over the
/// department rows of each account, and over income rows their parent account (not for a
/// first-level account, not when the row before already lies under that parent, and with
/// a filter of two characters or more only for a parent equal to it or matching filter
/// followed by "*", "?" one character). Headings carry only KNO0 and zero amounts.
void InsertHeadingRows(const std::string& accountFilter, std::vector<CIndicatorRecord>& rows);
/// Adds to every heading row the department rows under it, and to a heading followed by
/// headings the headings nested in it that stand over department rows.
void SumHeadingRows(std::vector<CIndicatorRecord>& rows);
/// Appends a row "    本年合计" with the sums of the detail rows.
void AppendYearTotal(std::vector<CIndicatorRecord>& rows);

/// The general ledger's seven columns of a row by its kind (LB), then the three sums.
void FillGeneralLedgerAmounts(CIndicatorRecord& row);
/// The three columns of a superior or own-level ledger row: an indicator brought in
/// (second digit not 0) in column 0, anything else in column 1; column 2 = 0 - 1.
void FillDistributionAmounts(CIndicatorRecord& row);

/// The entry point of ledgers 0 to 2: General BuildGeneralLedger; Superior with
/// allocations BuildSuperiorLedgerByDocument; otherwise BuildDistributionLedger.
int BuildIndicatorLedger(int group, LedgerKind kind, const std::string& account, const std::string& department,
                         std::vector<CIndicatorRecord>& rows, bool withAllocations, CQvDatabase& db);
/// Every own row of every kind (transfers included) by account, document and unit, with
/// headings, sums and the year total; detail rows keep only columns 0, 1, 3 and 4.
int BuildGeneralLedger(int group, const std::string& account, const std::string& department,
                       std::vector<CIndicatorRecord>& rows, CQvDatabase& db);
/// The indicators brought in of the ledger kind (11 or 22, transfers left out); with the
/// flag, the allocations drawing on the filtered accounts (kind 10 or 20) listed under
/// the account drawn on, after its own rows.
int BuildDistributionLedger(int group, LedgerKind kind, const std::string& account, const std::string& department,
                            std::vector<CIndicatorRecord>& rows, bool withAllocations, CQvDatabase& db);
/// The superior indicators (kind 11) with, after each document's last row on an account,
/// every kind-10 allocation drawn from that document and account, whatever its
/// department or unit.
int BuildSuperiorLedgerByDocument(int group, const std::string& account, const std::string& department,
                                  std::vector<CIndicatorRecord>& rows, CQvDatabase& db);

// ---- shared by the ledger builders ------------------------------------------------

/// A scratch record whose amount list has `columns` zeros.
[[nodiscard]] CIndicatorRecord LedgerScratch(int columns);
/// WNZ becomes the document number without brackets ("WNZWNO"; empty without a word).
void PlainDocumentNumber(CIndicatorRecord& row);
/// The amount k of the row (0 outside its list).
[[nodiscard]] double AmountAt(const CIndicatorRecord& row, std::size_t k);
/// Sets amount k, growing the list when needed.
void SetAmount(CIndicatorRecord& row, std::size_t k, double value);

/// Puts `text` into cell `position` of a ledger window row when the row has that cell
/// (a negative position: the column is not shown).
void PutCell(std::vector<std::string>& cells, int position, const std::string& text);
/// Puts the record's month and day (of an eight-character date T) and its number DH
/// into cells `month`, `day` and `number` of a ledger window row (PutCell).
void PutDateAndNumber(std::vector<std::string>& cells, const CIndicatorRecord& record, int month, int day,
                      int number);

}  // namespace qvind
