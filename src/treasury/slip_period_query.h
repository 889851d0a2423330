#pragma once
// The slip lines of a date range with the payment list's filters (table YsMoney), as the
// payment business list reads them. Filter values reach the statement bound; a prefix
// filter matches the typed characters literally.

#include <array>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvtreasury {

/// One stored slip line, the columns the payment list shows. Texts are right-trimmed.
struct SlipPeriodRow {
  int Fs = 0;                      ///< slip kind 0..3, 8, 9
  std::string DH;                  ///< handling number, five digits
  std::string T;                   ///< date "yyyymmdd"
  std::string TT;                  ///< business month
  int RN = 0;                      ///< line number from 0
  std::string Mry;                 ///< summary
  std::string KNO;                 ///< accounting account
  std::array<std::string, 5> KNOs; ///< KNO0..KNO4: budget account, department, category, -, unit
  double My = 0;                   ///< amount
  std::string MNO0;                ///< payer account code
  std::string MNO1;                ///< payee account code
};

/// The conditions of one reading; an empty text filters nothing.
struct SlipPeriodFilter {
  int kind = -1;             ///< a negative kind: every direct-payment kind (0..3)
  std::string bankName;      ///< payee account's bank name BkNa, exactly
  std::string unitPrefix;    ///< KNO4 begins with it
  std::string payerAccount;  ///< MNO0 equals it
  std::string payeeAccount;  ///< MNO1 equals it
  std::string department;    ///< KNO1 begins with it (slips carry lowest-level departments)
  std::string from;          ///< first date "yyyymmdd", inclusive
  std::string to;            ///< last date, inclusive
};

/// Appends the lines dated from `from` to `to` that pass the filter, ordered by date,
/// number and line, to `rows`; returns the size of `rows` afterwards. Engine errors raise
/// CQvDbException.
int QuerySlipPeriodRows(const SlipPeriodFilter& filter, std::vector<SlipPeriodRow>& rows, CQvDatabase& db);

/// The same with the conditions one by one, in the order the slip record passes them.
int QuerySlipPeriodRows(int kind, const std::string& bankName, const std::string& unitPrefix,
                        const std::string& payerAccount, const std::string& payeeAccount,
                        const std::string& department, const std::string& from, const std::string& to,
                        std::vector<SlipPeriodRow>& rows, CQvDatabase& db);

}  // namespace qvtreasury
