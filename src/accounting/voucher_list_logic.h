#pragma once
// What the voucher list (dialog 878, "记账凭证") does, free of widgets: its filter and the
// condition it gives, the four flags that exclude each other, and the runs over the chosen
// vouchers: delete, review or cancel the review, copy to and paste from the private
// clipboard (format 528). Messages reach the person through the interface services; every
// voucher write goes through the voucher store.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "accounting/voucher_store.h"
#include "foundation/db/sql_value.h"

class CQvDoc;

namespace qvacc {

/// The private clipboard format of voucher keys.
inline constexpr int kVoucherClipboardFormat = 528;

/// The list's filter. Empty texts do not filter.
struct VoucherListFilter {
  std::string month;         ///< "01".."12"
  std::string voucherClass;  ///< class code
  std::string maker;         ///< operator number
  std::string reviewer;      ///< operator number
  bool reviewable = false;   ///< 可复核: made by another operator, unreviewed
  bool cancellable = false;  ///< 可取消复核: reviewed by me, month open
  bool unreviewed = false;   ///< 未复核凭证
  bool reviewed = false;     ///< 已复核凭证
  bool operator==(const VoucherListFilter&) const = default;
};

enum class ListFlag { Reviewable, Cancellable, Unreviewed, Reviewed };

/// Sets one flag; setting it clears the flags it excludes (可复核: 可取消复核 and 已复核;
/// 可取消复核: 可复核 and 未复核; 未复核: 已复核 and 可取消复核; 已复核: 未复核 and 可复核).
void SetListFlag(VoucherListFilter& filter, ListFlag flag, bool on);

/// A Where fragment with its bound values.
struct ListCondition {
  std::string text;
  qvdb::SqlParams params;
};
/// The condition of the filter for the signed-in operator and the closed-month text
/// ("03"): pieces joined with " And " in the order month, class (a Like of the class
/// code taken literally), maker, reviewer, the four flags. "" for no filter.
[[nodiscard]] ListCondition BuildVoucherListCondition(const VoucherListFilter& filter, const std::string& operatorNo,
                                                      const std::string& closedMonth);

/// The filter kept in the remembered conditions 0, 3-7, 9, 10 (the caller made at least
/// 11 of them), and back.
[[nodiscard]] VoucherListFilter FilterFromConditions(const std::vector<std::string>& conditions);
void FilterToConditions(const VoucherListFilter& filter, std::vector<std::string>& conditions);

/// The heads the filter selects, by month and number. Engine errors raise.
[[nodiscard]] std::vector<CVoucherHead> LoadVoucherList(const VoucherListFilter& filter, CQvDatabase& db);

/// The text a voucher is named by in messages: "03月份 1001号凭证".
[[nodiscard]] std::string VoucherName(const VoucherKey& key);

/// Deletes the chosen vouchers after "真的要删除这 %d 张凭证吗？". Each refusal is a
/// message naming the voucher (missing, month closed, reviewed, another operator's, the
/// store refused) and the run goes on; log 105 "删除凭证：" with the deleted keys when any.
/// The number deleted. Engine errors raise (what was done is logged first).
int DeleteVoucherKeys(const std::vector<VoucherKey>& keys, CQvDatabase& db);

/// The progress of a run over vouchers: called before each voucher with its position
/// (from 0) and the number of vouchers of the run. May be empty.
using VoucherRunStep = std::function<void(std::size_t index, std::size_t count)>;

/// Reviews (or, with cancel, takes back the review of) the chosen vouchers; refusals are
/// shown one by one; log 105 "复核：" / "取消复核：" with the keys done. The number done.
int ReviewVoucherKeys(const std::vector<VoucherKey>& keys, bool cancel, CQvDatabase& db,
                      const VoucherRunStep& step = {});

/// Copies one voucher of the source as a new voucher of db. sameFile: the source is this
/// file (the copy goes to filterMonth, else to the latest month with vouchers, "01" without
/// any). The key becomes the new key. Refused (with a message naming the voucher) when
/// the head is missing, the target month is closed, or a line's account is missing here or
/// not of the lowest level. Head, lines and the module's extras in one transaction.
[[nodiscard]] bool CopyVoucherFrom(CQvDatabase& source, VoucherKey& key, bool sameFile, const std::string& filterMonth,
                                   CQvDatabase& db);

/// Puts the keys on the clipboard (format 528) under the file's name.
bool CopyVoucherKeys(const std::vector<VoucherKey>& keys, CQvDatabase& db);
/// Pastes the keys of the clipboard into db: refused when the year is closed
/// ("本年度已做年结！") or the source cannot be opened; keys that are not keys are named and
/// skipped. The keys pasted (new keys). A store error ends the run: what was pasted is
/// logged and the error raised.
/// step is called once per clipboard item, only once the year and the source are found good.
std::vector<VoucherKey> PasteVoucherKeys(CQvDatabase& db, const std::string& filterMonth,
                                         const VoucherRunStep& step = {});

/// The dialog that chooses vouchers for a document (installed by the window library):
/// true on OK with the keys in remembered condition 8. Without one installed: false.
using VoucherListDialogRunner = std::function<bool(CQvDoc& document, bool summary)>;
void InstallVoucherListDialog(VoucherListDialogRunner runner);
[[nodiscard]] bool RunVoucherListDialog(CQvDoc& document, bool summary);

}  // namespace qvacc
