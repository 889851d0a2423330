/*
 * Turns the open dialog's request into a parameterized condition, loads the matching headers, and
 * decides and runs the commands on the selected rows. OpenListWhere builds the condition that
 * LoadOpenList hands to the record reader. IsOpenListCommandAllowed only answers whether a command
 * may run; DeleteListed and ReviewListed don't call it, so the caller has to ask first.
 * TakeSelection finally writes the choice back into the same request.
 */
#include "indicators/yszb_open_list.h"

#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_store.h"

namespace qvind {

std::vector<std::string> CategoryEntries(bool extended) {
  if (extended) return {"", "一般预算支出", "基金预算支出", "其他项目"};
  return {"", "一般预算收入", "基金预算收入", "上划收入"};
}

namespace {

// The condition on own rows whose account begins with one of the group digits.
std::string GroupCondition(const std::vector<char>& digits) {
  // Digits '3' and '4' give "KNO0 Like '3*' Or KNO0 Like '4*'". The parentheses around it below
  // are needed because And binds tighter than Or.
  std::string text;
  for (char d : digits) text += std::string(text.empty() ? "" : " Or ") + "KNO0 Like '" + d + "*'";
  return "DH In (Select DH From YsZb Where JC='0' And (" + text + "))";
}

}  // namespace

// Values are bound by position, so each one must be added together with its "?" and in the same
// order.
WhereClause OpenListWhere(const IndicatorOpenRequest& request) {
  std::vector<std::string> parts;
  qvdb::SqlParams params;
  if (request.extended) {
    parts.emplace_back("LB Like ?");
    params.emplace_back(request.lbPattern + "*");
  }
  // With filters off the category counts as the empty entry, which selects all three groups. The
  // review boxes further down apply even then.
  const int index = request.filters ? request.categoryIndex : 0;
  // Category 2 becomes group '4' in the extended dialog (2 + 2) and '1' in the other (2 - 1).
  std::vector<char> digits;
  if (index >= 1 && index <= 3)
    digits.push_back(static_cast<char>('0' + (request.extended ? index + 2 : index - 1)));
  else if (request.extended)
    digits = {'3', '4', '5'};
  else
    digits = {'0', '1', '2'};
  // Added in every case, so "Where " is always followed by a condition.
  parts.push_back(GroupCondition(digits));
  if (request.extended && request.filters && !request.department.empty()) {
    parts.emplace_back("DH In (Select DH From YsZb Where JC='0' And KNO1 Like ?)");
    params.emplace_back(request.department + "*");
  }
  if (request.extended && request.filters && !request.word.empty()) {
    parts.emplace_back("WNZ=?");
    params.emplace_back(request.word);
  }
  if (request.unreviewed) parts.emplace_back("OPNO2=''");
  if (request.reviewed) parts.emplace_back("OPNO2<>''");
  if (request.extended && request.filters && !request.month.empty()) {
    parts.emplace_back("TT=?");
    params.emplace_back(request.month);
  }
  std::string text = "Where ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? " And " : "") + parts[i];
  return {text, params};
}

std::vector<CIndicatorRecord> LoadOpenList(const IndicatorOpenRequest& request, CQvDatabase& db) {
  const WhereClause where = OpenListWhere(request);
  std::vector<CIndicatorRecord> rows;
  CIndicatorRecord reader;
  if (request.undistributed)
    reader.QueryHeadersWithRemainder(where.text, "Order By WNZ,WNO,DH", rows, db, where.params);
  else
    reader.QueryHeaders(where.text, "Order By WNZ,WNO,DH", rows, db, where.params);
  return rows;
}

// "101 name" gives "8101", which OpenListWhere uses as a prefix, so departments below it match
// too.
std::string DepartmentFilterOf(const std::string& entry) {
  const std::string code = CutAtBlank(TrimChars(entry, " "));
  return code.empty() ? std::string() : "8" + code;
}

std::string MonthFilterOf(const std::string& entry) { return CutAtBlank(TrimChars(entry, " ")); }

// A single row is judged by its own maker or reviewer, several rows by the right alone; what then
// happens to each document is settled when the command runs. Command ids not listed are allowed.
bool IsOpenListCommandAllowed(int command, const std::vector<OpenListRow>& selected,
                              const IndicatorOpenRequest& request, const std::string& me, bool kindRight,
                              bool reviewRight) {
  const bool one = selected.size() == 1;
  switch (command) {
    case kListNew:
    case kListModify:
    case kListCopy:
    case kListCut:
    case kListPaste:
      return false;
    case kListOpen:
      return !request.undistributed || one;
    case kListDelete:
      return !selected.empty() && (!one || selected[0].maker == me) && kindRight;
    case kListReview:
      return !selected.empty() && (!one || selected[0].reviewer.empty()) && reviewRight;
    case kListCancelReview: {
      if (selected.empty() || !reviewRight) return false;
      if (!one) return true;
      const OpenListRow& r = selected[0];
      // While no reviewer is set, the second operator may cancel; once one is set, only that
      // reviewer may.
      if (request.twoOperators) return r.reviewer.empty() ? r.second == me : r.reviewer == me;
      return r.reviewer == me;
    }
    case kListOverlayPrint:
      return !selected.empty();
    default:
      return true;
  }
}

// Any answer but Yes returns the whole list, as everything is still there. After Yes, only
// documents that DeleteDocument refused come back.
std::vector<std::string> DeleteListed(const std::vector<std::string>& dhs, CQvDatabase& db) {
  if (dhs.empty()) return {};
  if (AskYesNoCancel(FormatString("真的要删除这 %d 个指标文书吗？", static_cast<int>(dhs.size()))) != Answer::Yes)
    return dhs;
  std::vector<std::string> kept;
  for (const std::string& dh : dhs)
    if (!DeleteDocument(false, dh, db)) kept.push_back(dh);
  return kept;
}

// Returns the successes, the opposite of DeleteListed; documents that were refused are left out
// without a message from here.
std::vector<std::string> ReviewListed(const std::vector<std::string>& dhs, bool cancel, CQvDatabase& db) {
  std::vector<std::string> changed;
  for (const std::string& dh : dhs)
    if (cancel ? CancelReview(dh, db) : ReviewDocument(dh, db)) changed.push_back(dh);
  return changed;
}

bool TakeSelection(const std::vector<std::string>& selected, IndicatorOpenRequest& request) {
  if (selected.empty()) {
    ShowMessage("未选择单据！", MessageIcon::Error);
    return false;
  }
  // Replaces the preselected numbers, which stay untouched when nothing is selected. An
  // undistributed request takes just the first row, as its OK needs exactly one.
  request.handlingNumbers = request.undistributed ? std::vector<std::string>{selected.front()} : selected;
  return true;
}

}  // namespace qvind
