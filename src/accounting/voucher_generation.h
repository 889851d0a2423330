#pragma once
// The window-free steps of turning a module's data into one voucher (the generate-voucher
// dialog, accounting/gui/gen_voucher_dlg.h): the typed date, month and attachments
// checked into the head, the generated lines merged, ordered and checked, and the
// voucher written through the store together with the module's own rows, all in one
// transaction. Messages go through the interface services (caption "Quvane软件"); the
// result names the field the dialog puts the focus on.

#include <functional>
#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "shell/database.h"

namespace qvacc {

/// The fields of the dialog a refusal points at.
enum class GenField { None, Year, Month, Day, Number, Attachments };

struct GenStep {
  bool ok = false;
  GenField focus = GenField::None;
};

/// What the person typed; the texts come back rewritten (year four digits, month and day
/// two).
struct GenInput {
  std::string year;
  std::string month;
  std::string day;
  std::string attachments;
};

/// Checks the typed date and attachments and sets the head's date, business month,
/// attachments and maker (the signed-in operator). Refusals, in this order: the day
/// ("日期不合适！"), the month ("月份不合适！"), the year ("年份不合适！", also below 1900),
/// a date outside the business year ("时间不在本年度内！"), no attachments
/// ("未录入附件数！").
[[nodiscard]] GenStep PrepareGeneratedHead(GenInput& input, CVoucherHead& head, CQvDatabase& db);

/// Merges lines of one account and direction into the first (amounts and quantities
/// added; its summary and place kept), puts the debit lines before the others (each
/// group in its order) and checks that every account exists at the lowest level
/// ("会计科目(<code>)不存在！", "会计科目(<code>)非最低级！"); no line at all gives
/// "未生成有效的会计分录行！".
[[nodiscard]] GenStep BuildVoucherLines(std::vector<CVoucherLine>& lines, CQvDatabase& db);

/// The module's parts of a generation.
struct GenHooks {
  /// Fills the (empty) lines; false stops without a message.
  std::function<bool(std::vector<CVoucherLine>& lines)> generate;
  /// Merges, orders and checks the lines (BuildVoucherLines when empty).
  std::function<GenStep(std::vector<CVoucherLine>& lines)> build;
  /// Writes the module's rows once head and lines are stored; false undoes the voucher.
  std::function<bool(const CVoucherHead& head, const std::vector<CVoucherLine>& lines, CQvDatabase& db)> afterSave;
};

/// Generates the lines, builds them, refuses a closed month ("本月已作月结，不能再作凭证！")
/// and lines without any amount or quantity ("没有生成有效的分录行！"), then in one
/// immediate transaction stores the voucher under the head's number and runs afterSave:
/// a refusal there ("该凭证号已存在，不能存盘！", ...) or an exception leaves nothing
/// written. Success shows "凭证生成完毕！".
[[nodiscard]] GenStep GenerateVoucher(CVoucherHead& head, std::vector<CVoucherLine>& lines, const GenHooks& hooks,
                                      CQvDatabase& db);

}  // namespace qvacc
