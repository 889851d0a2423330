/*
 * Keeps the rules of the report's condition dialog apart from its user interface, from reading the
 * remembered texts to checking the choices at OK. An entry's position in its list is the number
 * stored in the parameters, so lists, limits and switches have to agree. The dialog itself is a
 * callback, installed before RunBudgetReportDialog can succeed.
 */
#include "treasury/budget_report_params.h"

#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace qvtreasury {

namespace {
BudgetReportDialog& Dialog() {
  static BudgetReportDialog dialog;
  return dialog;
}
// An out-of-range value takes the fallback, not the nearer bound: month 13 becomes 1, and level 9
// becomes 2.
int Clamp(int value, int low, int high, int fallback) { return value < low || value > high ? fallback : value; }
}  // namespace

BudgetReportParams BudgetReportParams::FromParameters(std::vector<std::string>& texts,
                                                      const std::string& currentMonth) {
  if (texts.size() != 11) {
    texts.assign(11, std::string());
    texts[0] = currentMonth;
    texts[6] = "2";
    texts[7] = "1";
  }
  BudgetReportParams p;
  // Two digits matter because the report passes the month as text to compare with TT, and as text
  // "9" would sort after "10".
  p.month = FormatString("%02d", Clamp(TextToInt(texts[0]), 1, 12, 1));
  p.department = texts[1];
  p.item = texts[2];
  p.unit = texts[3];
  p.selection = Clamp(TextToInt(texts[4]), 0, 9, 0);
  p.index = Clamp(TextToInt(texts[5]), 0, 3, 0);
  p.level = Clamp(TextToInt(texts[6]), 0, 5, 2);
  p.own = TextToInt(texts[7]) == 1;
  p.lower = TextToInt(texts[8]) == 1;
  p.amountUnit = Clamp(TextToInt(texts[9]), 0, 6, 0);
  p.unreviewed = TextToInt(texts[10]) == 1;
  return p;
}

void BudgetReportParams::ToParameters(std::vector<std::string>& texts) const {
  texts = {month,
           department,
           item,
           unit,
           std::to_string(selection),
           std::to_string(index),
           std::to_string(level),
           own ? "1" : "0",
           lower ? "1" : "0",
           std::to_string(amountUnit),
           unreviewed ? "1" : "0"};
}

std::vector<int> BudgetReportParams::IndexDimensions() const {
  switch (static_cast<ReportIndex>(index)) {
    case ReportIndex::Unit: return {4};
    case ReportIndex::AccountUnit: return {0, 4};
    case ReportIndex::UnitAccount: return {4, 0};
    default: return {0};
  }
}

std::vector<std::string> ReportSelectionEntries(bool extraBudgetary) {
  std::vector<std::string> entries = {"", "收入", "支出", "支出(含其他项目)"};
  // Entry 4 + g must stay group g, since SingleGroup subtracts 4.
  if (!extraBudgetary)
    for (const char* e : {"一般预算收入", "基金预算收入", "上划收入", "一般预算支出", "基金预算支出", "其他项目"})
      entries.emplace_back(e);
  return entries;
}

std::vector<std::string> ReportIndexEntries() { return {"科目", "单位", "科目、单位", "单位、科目"}; }
std::vector<std::string> ReportLevelEntries() { return {"类", "款", "项", "目", "节", "节外"}; }
std::vector<std::string> ReportAmountUnitEntries() { return {"分", "元", "百元", "千元", "万元", "百万元", "亿元"}; }

std::string ReportAmountUnitHeading(int unit) {
  if (unit == 0 || unit == 1) return "元";
  const std::vector<std::string> units = ReportAmountUnitEntries();
  return unit >= 2 && unit <= 6 ? units[static_cast<std::size_t>(unit)] : std::string();
}

ReportControls UpdateReportControls(BudgetReportParams& params) {
  ReportControls c;
  const int s = params.selection;
  c.department = s == 2 || s == 3 || s == 7 || s == 8 || s == 9;
  if (!c.department) params.department.clear();
  c.item = s > 3;
  // This step has to follow the clearing of the department and precede the own-book default: with
  // a department and only lower set, lower goes off here and own then comes on, so one data flag
  // is always left.
  if (!params.department.empty()) {
    params.lower = false;
    c.lower = false;
  }
  c.level = params.index != static_cast<int>(ReportIndex::Unit);
  if (!params.own && !params.lower) params.own = true;
  return c;
}

std::string ApplyReportChoices(const ReportChoices& choices, BudgetReportParams& params) {
  if (choices.month < 0 || choices.month > 11) return "未选择月份！";
  const int selection = choices.selection < 0 ? 0 : choices.selection;
  if (choices.index < 0 || choices.index > 3) return "未选择索引栏！";
  const bool byUnit = choices.index == static_cast<int>(ReportIndex::Unit);
  if (!byUnit && (choices.level < 0 || choices.level > 5)) return "未选择科目级次！";
  if (choices.amountUnit < 0 || choices.amountUnit > 6) return "未选择金额单位！";
  // Writing starts only after every check has passed, so a refusal leaves params untouched.
  params.month = FormatString("%02d", choices.month + 1);
  params.selection = selection;
  if (selection < 4) params.item.clear();
  params.index = choices.index;
  if (choices.level >= 0 && choices.level <= 5) params.level = choices.level;
  params.amountUnit = choices.amountUnit;
  return {};
}

std::string WildcardPrefix(const std::string& code) {
  std::string out;
  for (char c : code) {
    // In a Jet Like pattern "[" opens a character set and "#" matches a digit, so each is wrapped
    // in a set of its own: "1#2" becomes "1[#]2*". An empty code yields "*".
    if (c == '[' || c == '#') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out + "*";
}

void InstallBudgetReportDialog(BudgetReportDialog dialog) { Dialog() = std::move(dialog); }

bool RunBudgetReportDialog(CQvDatabase& db, BudgetReportParams& params) {
  // With no dialog installed the answer is false, as for a cancel, and params stay as they were.
  return Dialog() ? Dialog()(db, params) : false;
}

}  // namespace qvtreasury
