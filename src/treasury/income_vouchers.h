#pragma once
// The two vouchers that settle income between finance levels, without their windows:
// the lower-unit income settlement voucher of a month (made from the lower-unit income
// tables) and the loading of an income file sent by the superior (its general and fund
// income as one voucher, its handed-up income as reviewed postings). Each part that
// writes runs inside the voucher store's transaction (qvacc::GenerateVoucher) or one
// immediate transaction of its own, with its checks read again inside it.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "doubleentry/posting_record.h"

class CQvDatabase;

namespace qvtreasury {

/// The accounting account linked to a budget-account group ("" when none) and whether
/// it is kept by unit (its unit dimension K4 is set).
struct IncomeGroupAccount {
  std::string account;
  bool byUnit = false;
};
[[nodiscard]] IncomeGroupAccount LoadIncomeGroupAccount(int group, CQvDatabase& db);
/// The own-level income bearer unit as stored (SysCsTab 9140/1), "" when none.
[[nodiscard]] std::string StoredIncomeBearerUnit(CQvDatabase& db);

/// The settlement voucher of the month's lower-unit income ("生成下级收入凭证").
class LowerIncomeVoucher {
 public:
  explicit LowerIncomeVoucher(std::string month) : month_(std::move(month)) {}

  /// The explanation the voucher window shows.
  [[nodiscard]] static std::string Description();

  /// Fills the entry lines (emptied first) from the month's lower-unit income postings
  /// of groups 0 and 1: per posting a line reversing it on its own account (with the
  /// bearer unit when by unit) and a line on the unit's income (by unit) or on the
  /// 与下级往来 account of its group (not by unit); equal account, item, unit and
  /// direction merged. False after "未设置%s与下级往来会计科目！", "未设置%s预算收入对应的会计
  /// 科目！" or "未设置本级收入承载单位！".
  [[nodiscard]] bool BuildEntryLines(std::vector<CVoucherLine>& lines, CQvDatabase& db);
  /// Inside the voucher's transaction: refuses (false, after its message) when the
  /// month's voucher was recorded meanwhile ("本月下级收入凭证已生成！") or the voucher's
  /// month is closed; writes the posting lines with the head's date, month, number and
  /// maker (JC '0') and records the voucher in SysCsTab 9137.
  [[nodiscard]] bool AfterSave(const CVoucherHead& head, CQvDatabase& db);

  [[nodiscard]] const CPostingRecordArray& PostingLines() const { return postings_; }
  [[nodiscard]] const std::string& Month() const { return month_; }

 private:
  std::string month_;
  CPostingRecordArray postings_;
};

/// The loading of an income file from the superior ("生成收入会计记账凭证").
class IncomeFileLoad {
 public:
  enum class Step {
    Nothing,     ///< the file has no rows, or could not be read (its message shown)
    NeedsVoucher,///< general or fund income: the voucher window runs next
    Done,        ///< handed-up income only: written
    Refused,     ///< a message was shown, nothing written
  };

  /// The explanation the loading window shows.
  [[nodiscard]] static std::string Description();
  /// The month of a file name: the first two characters of its title, "" unless they
  /// are "01".."12".
  [[nodiscard]] static std::string MonthOfFile(const std::string& path);

  /// Reads the file (both kinds); a file read whole is remembered in SysCsTab 9006/30.
  /// Then decides: nothing
  /// to load, a voucher to make (the head's month and date preset when the file month is
  /// valid), or (handed-up income only) the postings written at once. A code of the file
  /// that is no lowest-level item here refuses the file ("待载入数据中下列代码为：..."); a month that is
  /// not "01".."12" gives "数据文件名中的月份信息被删除！", a closed month "该会计月已结账！".
  [[nodiscard]] Step Start(const std::string& path, CVoucherHead& head, CQvDatabase& db);
  /// The four lines of the voucher (debit 预算与上级往来 and 基金与上级往来, credit 一般预算
  /// 收入 and 基金预算收入 with the group sums) and the rows completed from the head.
  /// False after "未设置%s会计科目！".
  [[nodiscard]] bool BuildEntryLines(const CVoucherHead& head, std::vector<CVoucherLine>& lines, CQvDatabase& db);
  /// Inside the write: the month's handed-up postings without a unit are replaced by the
  /// file's rows (JC '0'), which are then marked reviewed. False after "该会计月已结账！"
  /// when the month is closed.
  [[nodiscard]] bool AfterSave(const CVoucherHead& head, CQvDatabase& db);

  [[nodiscard]] const std::string& FileMonth() const { return month_; }
  [[nodiscard]] const CPostingRecordArray& Rows() const { return rows_; }
  [[nodiscard]] int GeneralRowCount() const { return generalRows_; }

 private:
  std::string month_;
  CPostingRecordArray rows_;  ///< handed-up rows first, then general and fund rows
  int generalRows_ = 0;
};

}  // namespace qvtreasury
