/*
 * Answers a ledger's request for slips through the installed source or, without one, by reading
 * YsMoney directly. QuerySlips makes that choice at each call, so a newly installed source takes
 * effect from the next query. The reader joins the clauses into the SQL as they stand, so values
 * belong in the parameters.
 */
#include "indicators/slip_source.h"

#include <cmath>

#include "foundation/db/qv_dbset.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvind {

namespace {

SlipSource& InstalledSource() {
  static SlipSource source;
  return source;
}

// ReadYsMoneySlips uses these positions as plain indexes, from Fs at 0 to Cer at 11; a name
// inserted or moved here needs the same change there.
constexpr const char* kTextColumns[] = {"Fs", "T", "TT", "DH", "Mry", "KNO", "KNO0", "KNO1", "KNO4", "OPNO0", "KTT", "Cer"};

}  // namespace

void InstallSlipSource(SlipSource source) { InstalledSource() = std::move(source); }

int QuerySlips(const std::string& where, const std::string& order, std::vector<SlipRow>& rows, CQvDatabase& db,
               const qvdb::SqlParams& params) {
  if (InstalledSource()) return InstalledSource()(where, order, rows, db, params);
  return ReadYsMoneySlips(where, order, rows, db, params);
}

int ReadYsMoneySlips(const std::string& where, const std::string& order, std::vector<SlipRow>& rows,
                     CQvDatabase& db, const qvdb::SqlParams& params) {
  constexpr int kTexts = static_cast<int>(std::size(kTextColumns));
  QV_Dbset rs(0, 1, kTexts, &db);
  rs.m_dNames[0] = "My";
  std::string columns = "My";
  for (int i = 0; i < kTexts; ++i) {
    rs.m_strNames[static_cast<std::size_t>(i)] = kTextColumns[i];
    columns += std::string(",") + kTextColumns[i];
  }
  rs.Open("Select " + columns + " From YsMoney " + where + " " + order, params);
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const auto text = [&](int i) { return TrimTrailingChars(rs.m_strValues[static_cast<std::size_t>(i)], " "); };
    SlipRow row;
    row.Fs = TextToInt(TrimChars(text(0), " "), 0);
    row.T = text(1);
    row.TT = text(2);
    row.DH = text(3);
    row.Mry = text(4);
    row.KNO = text(5);
    row.KNO0 = text(6);
    row.KNO1 = text(7);
    row.KNO4 = text(8);
    row.OPNO0 = text(9);
    row.KTT = text(10);
    row.Cer = text(11);
    const double my = rs.m_dValues[0];
    // A Null amount arrives as kNullDouble; it and non-finite values count as 0, since a single
    // one would spoil the sums built on the slips.
    row.My = (my == QV_Dbset::kNullDouble || !std::isfinite(my)) ? 0.0 : my;
    rows.push_back(std::move(row));
  }
  return static_cast<int>(rows.size());
}

}  // namespace qvind
