/*
 * Feeds the indicator ledgers with slip lines: the installed lambda hands the ledger's condition,
 * order and parameters to CSlipRecord::QueryRows and copies the fields the ledgers take into
 * SlipRow.
 */
#include "treasury/slip_row_source.h"

#include "indicators/slip_source.h"
#include "treasury/slip_record.h"

namespace qvtreasury {

void InstallSlipRecordSource() {
  qvind::InstallSlipSource([](const std::string& where, const std::string& order, std::vector<qvind::SlipRow>& rows,
                              CQvDatabase& db, const qvdb::SqlParams& params) {
    std::vector<CSlipRecord> lines;
    CSlipRecord::QueryRows(where, order, lines, db, params);
    for (const CSlipRecord& line : lines) {
      qvind::SlipRow row;
      row.Fs = line.Fs;
      row.T = line.T;
      row.TT = line.TT;
      row.DH = line.DH;
      row.Mry = line.Mry;
      row.KNO = line.KNO;
      row.KNO0 = line.KNOs[0];
      row.KNO1 = line.KNOs[1];
      row.KNO4 = line.KNOs[4];
      row.OPNO0 = line.OPNO[0];
      row.My = line.My;
      row.KTT = line.KTT;
      row.Cer = line.Cer;
      rows.push_back(std::move(row));
    }
    // New rows are appended, so the count also covers rows the caller already had in the vector.
    return static_cast<int>(rows.size());
  });
}

}  // namespace qvtreasury
