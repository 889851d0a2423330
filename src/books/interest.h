#pragma once
// Interest on account balances (利息计算表): the product sum (积数) of each account's daily
// balances over a period, times a daily rate in per mille, and the posting of the
// computed interest as reviewed ledger lines of the item ledger. Also the checks of the
// two dialogs (conditions 866, posting 867) and the rate units they show.
//
// The ledger table is "P0" (accounts, chart SUBT) or "PX" (items, chart XM). Codes, dates
// and summaries reach SQL bound; engine errors raise CQvDbException.

#include <string>
#include <vector>

class CQvDatabase;
struct ProgressCallback;

/// One computed line of the interest table.
class CInterestRecord {
 public:
  virtual ~CInterestRecord() = default;
  /// Code and name emptied, numbers 0.
  void Clear() { *this = CInterestRecord(); }

  std::string code;
  std::string name;
  double product = 0;   ///< 积数
  double interest = 0;  ///< 利息
};

namespace qvbooks {

/// The rate units the dialog shows: 0 日利率, 1 月利率 (× 30), 2 年利率 (× 360).
enum class RateUnit { Daily = 0, Monthly = 1, Yearly = 2 };

/// The daily rate in the unit; the unit's rate back to daily.
[[nodiscard]] double RateFromDaily(double daily, int unit);
[[nodiscard]] double RateToDaily(double rate, int unit);

/// The values of the interest table.
struct InterestConditions {
  std::string account;    ///< the account whose lower accounts are listed; "" the chart
  std::string startDate;  ///< "yyyymmdd"
  std::string endDate;
  double dailyRate = 0.3;  ///< per mille
  bool debit = true;       ///< 借: interest on debit balances; 贷 negates the products
  bool equalMonth = true;  ///< 等月法: 30-day months; 实月法: calendar days
  int rateUnit = 0;
  bool allLevels = false;          ///< every account below, or one level below
  bool includeUnreviewed = false;  ///< on the item ledger: counter-account records
  bool ownAccount = true;          ///< item ledger only
  bool dropZero = false;           ///< leave out accounts whose product is below 0.001
};

/// The fifteen remembered texts of the table's conditions, read into the conditions
/// (reset to the defaults unless there are exactly fifteen; the year becomes the open
/// year) and written back.
void ReadInterestParameters(std::vector<std::string>& texts, int openYear, InterestConditions& c);
[[nodiscard]] std::vector<std::string> WriteInterestParameters(const InterestConditions& c);

/// Computes the records of the accounts listed under the conditions; their number.
/// The product counts each signed amount (debit positive) for the days from its date
/// to the end date (the end day itself not counted), the balance before the period and
/// the opening lines for the whole period.
int ComputeInterest(const InterestConditions& c, std::vector<CInterestRecord>& records, CQvDatabase& db,
                    const std::string& table, const ProgressCallback* progress = nullptr);

/// Control ids of the conditions dialog, where a refusal puts the focus.
namespace interestfield {
inline constexpr int kStartYear = 1105, kStartMonth = 1201, kStartDay = 1202;
inline constexpr int kEndYear = 1203, kEndMonth = 1204, kEndDay = 1205;
inline constexpr int kRate = 1206, kAccount = 1211;
}  // namespace interestfield

/// What the conditions dialog holds as typed.
struct InterestDialogInput {
  std::string startYear, startMonth, startDay;
  std::string endYear, endMonth, endDay;
  std::string account;
  std::string rate;  ///< in the unit shown
  int unit = 0;
};

/// A refusal (message and focus) or the accepted values.
struct InterestVerdict {
  std::string message;
  int focus = 0;
  std::string startDate, endDate;
  double dailyRate = 0;
  [[nodiscard]] bool Accepted() const { return message.empty(); }
};

/// Why the year cannot have an interest table ("本年度未建立账户无需计息！", "本年度无任何
/// 数据，无需计息！"); "" when it can. accounts: the chart of accounts, else the items.
[[nodiscard]] std::string CheckInterestYear(bool accounts, CQvDatabase& db);
/// The checks of the conditions dialog in its order.
[[nodiscard]] InterestVerdict CheckInterestConditions(const InterestDialogInput& in, bool accounts, CQvDatabase& db);

/// Control ids of the posting dialog.
namespace postingfield {
inline constexpr int kYear = 1105, kMonth = 1230, kDay = 1231, kSummary = 1232;
}  // namespace postingfield

struct PostingVerdict {
  std::string message;
  int focus = 0;
  std::string date;  ///< "yyyymmdd"
  [[nodiscard]] bool Accepted() const { return message.empty(); }
};

/// The checks of the posting dialog: the date, within the business year and not in a
/// closed month ("记账日期所在月份已月结，请重输!"), and a summary.
[[nodiscard]] PostingVerdict CheckPostingInput(const std::string& year, const std::string& month,
                                               const std::string& day, const std::string& summary, CQvDatabase& db);

/// The outcome of a posting.
enum class PostingOutcome { Posted, Declined, Refused };
struct PostingResult {
  PostingOutcome outcome = PostingOutcome::Posted;
  int lines = 0;        ///< lines written
  std::string message;  ///< why it was refused
};

/// Posts one reviewed line (CER '0', MK '4') per leaf account of the list with an
/// interest of at least 0.0001 in size ("1,234.56" reads 1234.56; other texts are
/// skipped), F 1 (debit) or -1, the next RN of the account on the date. When a listed
/// account already has interest lines of the date and summary the person is asked
/// first ("该日期已记过利息，仍然记账吗？", default No: Declined). All lines are one
/// immediate transaction, which checks the month is still open (else Refused, nothing
/// written). Engine errors raise after the rollback.
[[nodiscard]] PostingResult PostInterestLines(CQvDatabase& db, const std::string& date, const std::string& summary,
                                              const std::vector<std::string>& codes,
                                              const std::vector<std::string>& interests, const std::string& table,
                                              bool debit, const std::string& operatorNo);

}  // namespace qvbooks
