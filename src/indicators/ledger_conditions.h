#pragma once
// The conditions of the indicator ledgers, the ten texts each ledger template remembers
// for the run of the program, and the choices of the two open dialogs (926 and 935) as
// plain logic. The windows install the dialogs; without them the ledgers answer
// "cancelled", so documents run headless in tests.

#include <array>
#include <functional>
#include <string>

class CQvDatabase;

namespace qvind {

/// What a ledger asks: the budget group of its accounts (3 一般预算支出, 4 基金预算支出,
/// 5 其他项目, -1 every group from 3 on, 0 not chosen yet), the business department,
/// budget account and unit as full codes (group digit first, empty for all), the
/// allocation / hide-matched flag, the indicator classes of the three-column ledger and
/// the sources of the unit expenditure ledger.
struct LedgerConditions {
  int group = 0;
  std::string department;
  std::string account;
  bool flag = false;
  std::string unit;
  bool allocated = true;
  bool superior = false;
  bool ownLevel = false;
  bool slips = true;
  bool vouchers = true;
};

/// The remembered texts, in their places 0 to 9.
using RememberedTexts = std::array<std::string, 10>;

/// The defaults as texts: "0", "", "", "", "", "1", "0", "0", "1", "1".
[[nodiscard]] RememberedTexts DefaultLedgerTexts();
/// Reads the texts. A group other than 3, 4, 5 or -1, an account that is not digits, a
/// department or unit that is not digits after its group digit (8, 9), or a flag other
/// than "0" or "1" takes its default; both sources off read as both on.
[[nodiscard]] LedgerConditions ReadLedgerConditions(const RememberedTexts& texts);
/// The conditions as texts ("%d" for numbers and flags).
[[nodiscard]] RememberedTexts WriteLedgerConditions(const LedgerConditions& conditions);

// ---- the open dialogs' choices -------------------------------------------------------

/// The category lists: dialog 926 offers an empty entry first, dialog 935 does not.
enum class CategoryList { WithEmptyEntry, WithoutEmptyEntry };
/// The group of a list index: with the empty entry index k > 0 gives k + 2, 0 or none
/// (-1) gives -1; without it index k >= 0 gives k + 3, none -1.
[[nodiscard]] int GroupOfCategoryIndex(CategoryList list, int index);
/// The list index shown for a remembered group (0 for a group of 2 or less).
[[nodiscard]] int CategoryIndexOfGroup(CategoryList list, int group);
/// The full account code: empty without a group or text, else group digit and text.
[[nodiscard]] std::string FullAccountCode(int group, const std::string& text);
/// The full department code of a list entry ("code name"): its first `length`
/// characters after "8"; empty for the empty entry.
[[nodiscard]] std::string FullDepartmentCode(const std::string& entry, int length);

/// Why dialog 935 stays open.
enum class ThreeColumnVerdict { Accepted, NoCategory, NoClass };
[[nodiscard]] ThreeColumnVerdict CheckThreeColumnChoice(int group, bool allocated, bool superior, bool ownLevel);
/// "未选择类别！", "未选择指标类别！" or "".
[[nodiscard]] std::string ThreeColumnRefusal(ThreeColumnVerdict verdict);

/// Shown by dialog 926 (ledger index 0 to 2) or 935 (index 6): the conditions in, the
/// chosen ones out; true on OK.
using LedgerOpenDialog = std::function<bool(int ledger, CQvDatabase& db, LedgerConditions& conditions)>;
void InstallLedgerOpenDialog(LedgerOpenDialog dialog);
/// The installed dialog; false without one.
[[nodiscard]] bool RunLedgerOpenDialog(int ledger, CQvDatabase& db, LedgerConditions& conditions);

}  // namespace qvind
