#pragma once
// The appropriation and payment slips (table YsMoney) as the indicator ledgers read them.
// The ledgers ask an installed slip source; without one they use the small reader of this
// file, which reads YsMoney itself. The treasury module installs a source of its own when
// its record class exists.
//
// Conventions: the Where text is a complete clause ("Where ...") whose "?" take the
// given parameters; the order is a complete clause ("Order By ..."). Engine errors raise
// CQvDbException.

#include <functional>
#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

namespace qvind {

/// What a ledger reads of one slip.
struct SlipRow {
  int Fs = 0;          ///< 0 to 3 appropriation and direct payment, 8 quota issued, 9 quota paid
  std::string T;       ///< date "yyyymmdd"
  std::string TT;      ///< business month "01".."12"
  std::string DH;      ///< slip number
  std::string Mry;     ///< summary
  std::string KNO;     ///< accounting account
  std::string KNO0;    ///< budget account
  std::string KNO1;    ///< department
  std::string KNO4;    ///< unit
  std::string OPNO0;   ///< maker
  double My = 0;       ///< amount
  std::string KTT;     ///< month of the voucher made from the slip
  std::string Cer;     ///< number of that voucher
};

/// Appends the slips of the Where clause in the order to `rows`; returns its new size.
using SlipSource = std::function<int(const std::string& where, const std::string& order, std::vector<SlipRow>& rows,
                                     CQvDatabase& db, const qvdb::SqlParams& params)>;

/// Installs the source the ledgers use; an empty function brings back the default reader.
void InstallSlipSource(SlipSource source);

/// The installed source, or ReadYsMoneySlips.
int QuerySlips(const std::string& where, const std::string& order, std::vector<SlipRow>& rows, CQvDatabase& db,
               const qvdb::SqlParams& params = {});

/// The default reader: "Select ... From YsMoney <where> <order>", texts right-trimmed,
/// Fs read as a number (a text that is none reads 0).
int ReadYsMoneySlips(const std::string& where, const std::string& order, std::vector<SlipRow>& rows,
                     CQvDatabase& db, const qvdb::SqlParams& params);

}  // namespace qvind
