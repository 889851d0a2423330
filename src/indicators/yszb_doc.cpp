/*
 * Runs the on-screen documents in which budget indicators are entered, checked and stored. The
 * head lives in m_head, the detail lines as text cells in m_rows with hidden cells behind the
 * displayed ones; FillRows turns records into cells and GatherRows turns cells back into checked
 * records. Kind and LB decide the form entry and the entry decides the columns, so m_columnMap,
 * through which cells are reached, must be rebuilt after a change of layout. m_saved holds the
 * head as last loaded or stored and serves to detect changes. The derived classes add titles,
 * column visibility and opening conditions.
 */
#include "indicators/yszb_doc.h"

#include <cmath>
#include <ctime>

#include "accounting/voucher_rules.h"
#include "docframe/class_factories.h"
#include "doubleentry/ck_km.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/indicator_balance.h"
#include "indicators/indicator_numbering.h"
#include "indicators/indicator_store.h"
#include "indicators/yszb_view.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"

using docframe::RegionName;
using qvind::DocKind;

namespace qvind {

void InstallIndicatorDocClasses() {
  docframe::InstallDocumentClass("CYsZbDoc0", docframe::MakeDocument<CYsZbDoc0>());
  docframe::InstallDocumentClass("CYsZbDoc1", docframe::MakeDocument<CYsZbDoc1>());
  docframe::InstallDocumentClass("CYsZbDoc2", docframe::MakeDocument<CYsZbDoc2>());
  docframe::InstallViewClass("CYsZbView", docframe::MakeView<CYsZbView>());
}

// True only when group 8 has exactly one lowest-level item; code is left untouched otherwise. The
// department column is then hidden and RowModel supplies the code.
bool SingleDepartment(CQvDatabase& db, std::string& code) {
  CCkKm item;
  if (item.FindGroupLeaf(8, db) != 1) return false;
  code = item.KNO;
  return true;
}

}  // namespace qvind

namespace {

void Refuse(const std::string& text) { ShowMessage(text, MessageIcon::Error); }

// Local date without the year, 5 March as 0305; the year comes from the open file.
std::string TodayMmdd() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%m%d", &local);
  return text;
}

// The record field behind a code column.
std::string& FieldOf(CIndicatorRecord& r, int code) {
  // Returns a reference, so the same switch serves reading and writing. Whatever is not listed
  // falls to the category field; the callers pass the codes of kCodeOrder.
  switch (code) {
    case qvind::kColDepartment:
      return r.KNO1;
    case qvind::kColUnit:
      return r.KNO4;
    case qvind::kColSource:
      return r.DK;
    case qvind::kColAccount:
      return r.KNO0;
    default:
      return r.KNO2;
  }
}

// Cells show codes without their group digit; this gives it back, so department 01 is 801.
// Accounts get 0 because their digit varies and comes from the hidden cell.
char DimensionDigit(int code) {
  switch (code) {
    case qvind::kColDepartment:
      return '8';
    case qvind::kColUnit:
      return '9';
    case qvind::kColCategory:
      return '6';
    default:
      return 0;
  }
}

bool IsAccount(int code) { return code == qvind::kColSource || code == qvind::kColAccount; }

// 1 found and lowest-level, 2 found with sub-items, 0 not found.
int LookUp(CQvDatabase& db, const std::string& full, std::string& name) {
  CCkKm item;
  item.KNO = full;
  // An empty code is not looked up, and name is written only on a hit.
  if (full.empty() || item.Select(db, 0) != 1) return 0;
  name = item.NA;
  CCkKm leaf;
  leaf.KNO = full;
  return leaf.Select(db, 1) == 1 ? 1 : 2;
}

// Also the order of the checks: GatherRows stops a row at its first fault, so this decides which
// one is reported.
constexpr int kCodeOrder[] = {qvind::kColDepartment, qvind::kColUnit, qvind::kColSource, qvind::kColAccount,
                              qvind::kColCategory};

}  // namespace

CYsZbDoc::CYsZbDoc() = default;
CYsZbDoc::~CYsZbDoc() = default;

// ---- parameters ----------------------------------------------------------------------------

void CYsZbDoc::ReadParameters() {
  m_nExtraCells = qvind::kHiddenCells;
  // A kind and form that do not fit together count as Income.
  m_kind = qvind::KindOf(m_nKind, m_entry.nForm).value_or(DocKind::Income);
  m_settings = qvind::ReadDocParameters(RememberedConditions(), qvind::OpenFileYear(), TodayMmdd());
  const qvind::DocParameters& p = m_settings;
  m_head.Clear();
  m_head.T = p.date;
  m_head.DH = p.handlingNumber;
  m_head.KNO0 = p.group;
  m_head.Mry = p.summary;
  m_head.KNO1 = p.department;
  m_head.WNZ = p.word;
  m_head.WNO = p.number;
  m_head.LB = p.lb.value;
  m_head.OP = p.op;
  m_head.OPNO3 = p.signer;
  m_head.CopyTo = p.note;
  m_head.Text = p.body;
  // Only these two kinds may carry over a remembered LB, and only one that is an allocation; the
  // others take the fixed value of their kind.
  if (m_kind == DocKind::Expenditure || m_kind == DocKind::SecondOperation) {
    if (!qvind::LbCode{m_head.LB}.IsAllocation()) m_head.LB = 0;
  } else {
    m_head.LB = qvind::InitialLb(m_kind).value;
  }
  if (m_kind == DocKind::Superior) m_head.OP = 1;
  if (!IsOpened()) {
    // A new document keeps the date, the number word and the signer of the last one, but
    // not what it said: its summary, title, body and note, and the operation kind chosen
    // (saved or not) would otherwise be stored, and announced, under the new number.
    m_head.Mry.clear();
    m_head.TP.clear();
    m_head.Text.clear();
    m_head.CopyTo.clear();
    m_head.LB = qvind::InitialLb(m_kind).value;
    m_head.OP = m_kind == DocKind::Superior ? 1 : 0;
  }
  m_bAbbreviated = p.abbreviated;
  m_bShowCode = p.showCode;
  m_openList = p.openList;
  m_nOpenIndex = 0;
  m_strRight = qvind::RightCode(m_kind);
  lastBody.clear();
  lastNote.clear();
  lastTitle.clear();
}

void CYsZbDoc::WriteParameters() {
  // Starting from m_settings carries the dialog filters along, which the head does not hold.
  qvind::DocParameters p = m_settings;
  p.date = m_head.T;
  p.handlingNumber = m_head.DH;
  p.group = m_head.KNO0;
  p.summary = m_head.Mry;
  p.abbreviated = m_bAbbreviated;
  p.openList = m_openList;
  p.department = m_head.KNO1;
  p.word = m_head.WNZ;
  p.number = m_head.WNO;
  p.lb = {m_head.LB};
  p.showCode = m_bShowCode;
  p.signer = m_head.OPNO3;
  p.note = m_head.CopyTo;
  p.body = m_head.Text;
  p.op = m_head.OP == 0 ? 0 : 1;
  qvind::WriteDocParameters(p, RememberedConditions());
}

void CYsZbDoc::OnCloseDocument() {
  // The entry may have been switched to follow LB while documents were open; the listed one is put
  // back before the settings are written.
  m_entry.nForm = qvind::ListedEntry(m_kind).value;
  WriteParameters();
  CQvDoc::OnCloseDocument();
}

void CYsZbDoc::TakeOpenSelection(const qvind::IndicatorOpenRequest& request) {
  m_settings.unreviewedFilter = request.unreviewed;
  m_settings.reviewedFilter = request.reviewed;
  m_settings.categoryIndex = request.categoryIndex;
  m_settings.departmentFilter = request.department;
  m_settings.wordFilter = request.word;
  m_settings.monthFilter = request.month;
  m_openList = request.handlingNumbers;
  m_nOpenIndex = 0;
}

bool CYsZbDoc::RunOpenDialog(const std::string& lbPattern, bool twoOperators) {
  if (m_pDatabase == nullptr) return false;
  // The dialog works on this local request, so a cancelled one leaves m_settings and m_openList as
  // they were.
  qvind::IndicatorOpenRequest request;
  request.extended = m_kind != DocKind::Income;
  request.title = m_entry.title.empty() ? m_entry.name : m_entry.title;
  request.lbPattern = lbPattern;
  request.rightCode = m_strRight;
  request.categoryIndex = m_settings.categoryIndex;
  request.handlingNumbers = m_openList;
  request.unreviewed = m_settings.unreviewedFilter;
  request.reviewed = m_settings.reviewedFilter;
  request.department = m_settings.departmentFilter;
  request.word = m_settings.wordFilter;
  request.month = m_settings.monthFilter;
  request.twoOperators = twoOperators;
  request.overlayPrint = twoOperators;
  if (!qvind::RunIndicatorOpenDialog(*m_pDatabase, request)) return false;
  TakeOpenSelection(request);
  return true;
}

// ---- columns -------------------------------------------------------------------------------

void CYsZbDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns.clear();
  const bool transfer = qvind::IsTransferEntry(m_kind, Entry());
  // The first number is the column's code, not its place: without a transfer the order is 1, 2, 4,
  // 6, 5, 7. Only a transfer has a source column; the other layout has one for the account name
  // instead.
  definition.columns.emplace_back(1, 1212, 0, 0, "业务部门/STRING DIGIT/LEFT");
  definition.columns.emplace_back(2, 1818, 0, 0, "预算单位/STRING DIGIT/LEFT");
  if (transfer) {
    definition.columns.emplace_back(3, 1818, 0, 0, "源科目/STRING 9876543210-/LEFT");
    definition.columns.emplace_back(4, 1818, 0, 0, "目标科目/STRING 9876543210-/LEFT");
  } else {
    definition.columns.emplace_back(4, 1818, 0, 0, "科目/STRING 9876543210-/LEFT");
    definition.columns.emplace_back(6, 1818, 0, 0, "科目名称/STRING 9876543210-/LEFT");
  }
  definition.columns.emplace_back(5, 1414, 0, 0, "指标类别/STRING DIGIT/LEFT");
  definition.columns.emplace_back(7, 1212, 2, 2, "金额/NUMBER/RIGHT");
  ApplyColumnVisibility(definition);
}

void CYsZbDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes.clear();
  definition.notes.emplace_back(1, 0, 0, 1, 0, "主体名", "系统生成");
  definition.notes.emplace_back(1, 0, 49, 1, 0, "页码", "第 #pp 页");
  definition.notes.emplace_back(1, 0, 60, 1, 0, "复核", "系统生成");
  definition.notes.emplace_back(1, 0, 80, 1, 0, "制单", "系统生成");
}

void CYsZbDoc::LoadFormDefinition() {
  CQvDoc::LoadFormDefinition();
  // A new definition may move or hide columns, so the map is renewed at once.
  BuildColumnMap();
}

void CYsZbDoc::BuildColumnMap() {
  for (int code = 1; code <= 7; ++code) m_columnMap[code] = GetDisplayColumn(code);
}

// Callers take a negative result as a column that is not displayed.
int CYsZbDoc::ColumnOf(int code) const { return code >= 1 && code <= 7 ? m_columnMap[code] : -1; }

// Gives 0 for a column outside the seven codes; the test on col keeps a negative position from
// matching a hidden column.
int CYsZbDoc::CodeAt(int col) const {
  for (int code = 1; code <= 7; ++code)
    if (m_columnMap[code] == col && col >= 0) return code;
  return 0;
}

// ---- hidden cells and flags ----------------------------------------------------------------

std::string CYsZbDoc::Hidden(int row, int which) const {
  if (row < 0 || row >= RowCount()) return {};
  // Hidden cells follow the displayed ones: with 6 columns shown, hidden cell 0 is at index 6.
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed + which);
  const docframe::Row& r = m_rows[static_cast<std::size_t>(row)];
  return at < r.size() ? r[at] : std::string();
}

void CYsZbDoc::SetHidden(int row, int which, const std::string& text) {
  if (row < 0 || row >= RowCount() || which < 0 || which >= qvind::kHiddenCells) return;
  docframe::Row& r = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed + which);
  if (r.size() <= at) r.resize(at + 1);
  r[at] = text;
}

// Puts the group digit back in front of the shown text. For accounts it comes from the hidden full
// code, so hidden 50101 with 0102 typed gives 50102. An empty account cell gives the digit alone,
// which is why callers want at least two characters.
std::string CYsZbDoc::FullCode(int row, int code) const {
  const int col = ColumnOf(code);
  const std::string cell = col >= 0 ? CellText(row, col) : std::string();
  if (!IsAccount(code)) return cell.empty() ? std::string() : std::string(1, DimensionDigit(code)) + cell;
  const std::string hidden = Hidden(row, code == qvind::kColSource ? qvind::kHiddenSourceCode
                                                                   : qvind::kHiddenAccountCode);
  const char digit = !hidden.empty() ? hidden[0] : DefaultAccountDigit();
  return std::string(1, digit) + cell;
}

// One character per column, the string grown when needed. A negative col is ignored, so results of
// ColumnOf can be passed unchecked.
void CYsZbDoc::SetErrorFlag(int row, int col, bool on) {
  if (row < 0 || row >= RowCount() || col < 0) return;
  std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  if (flags.size() <= static_cast<std::size_t>(col)) flags.resize(static_cast<std::size_t>(col) + 1, '0');
  flags[static_cast<std::size_t>(col)] = on ? '1' : '0';
}

bool CYsZbDoc::HasErrorFlag(int row, int col) const {
  if (row < 0 || row >= RowCount() || col < 0) return false;
  const std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(col) < flags.size() && flags[static_cast<std::size_t>(col)] != '0';
}

// ---- rows ----------------------------------------------------------------------------------

void CYsZbDoc::FillRows(const std::vector<CIndicatorRecord>& records) {
  m_rows.clear();
  m_rowFlags.clear();
  for (const CIndicatorRecord& source : records) {
    CIndicatorRecord record = source;
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    // Added to the grid before it is filled, because SetHidden and SetErrorFlag reach it by index.
    m_rows.push_back(row);
    m_rowFlags.push_back(flags);
    const int r = RowCount() - 1;
    for (int code : kCodeOrder) {
      const int col = ColumnOf(code);
      if (col < 0) continue;
      const std::string& full = FieldOf(record, code);
      m_rows.back()[static_cast<std::size_t>(col)] = full.empty() ? std::string() : full.substr(1);
      if (code == qvind::kColSource) SetHidden(r, qvind::kHiddenSourceCode, full);
      if (code == qvind::kColAccount) SetHidden(r, qvind::kHiddenAccountCode, full);
      if (full.empty() || m_pDatabase == nullptr) continue;
      std::string name;
      const int found = LookUp(*m_pDatabase, full, name);
      if (found != 0) {
        // The name goes to the hidden cell numbered one below the column code.
        SetHidden(r, code - 1, name);
        if (code == qvind::kColAccount && ColumnOf(qvind::kColAccountName) >= 0)
          m_rows.back()[static_cast<std::size_t>(ColumnOf(qvind::kColAccountName))] = name;
      }
      // In an Expenditure document a code with sub-items is let stand here and only an unknown one
      // is marked.
      if (found == 0 || (found == 2 && m_kind != DocKind::Expenditure)) {
        SetErrorFlag(r, col, true);
        if (code == qvind::kColAccount) SetErrorFlag(r, ColumnOf(qvind::kColAccountName), true);
      }
    }
    const int amount = ColumnOf(qvind::kColAmount);
    if (amount >= 0)
      m_rows.back()[static_cast<std::size_t>(amount)] = RemoveChars(FormatNumber(record.MY, 0, 0, 2), ",");
  }
  if (m_rows.empty()) AppendBlankRow();
  // Comes last, since it compares finished rows.
  if (m_bAbbreviated) CompactRepeats();
}

// The base each detail record starts from: the head's fields, plus values for columns the kind
// does not show, such as the bearer unit and the only department. Cells read later overwrite them.
CIndicatorRecord CYsZbDoc::RowModel() const {
  CIndicatorRecord model = m_head;
  model.OPNO0.clear();
  if (m_pDatabase != nullptr) {
    if (m_kind == DocKind::Income || m_kind == DocKind::Superior || m_kind == DocKind::Reserve)
      model.KNO4 = qvind::GetIncomeBearerUnit(*m_pDatabase);
    std::string only;
    if (m_kind != DocKind::Income && qvind::SingleDepartment(*m_pDatabase, only)) model.KNO1 = only;
  }
  return model;
}

void CYsZbDoc::GatherRows(std::string& errors, std::vector<CIndicatorRecord>& records) {
  errors.clear();
  records.clear();
  // An emptied cell stands for the value above it, so the repeats must be written out before cells
  // are read; they are folded again at the end.
  if (m_bAbbreviated) ExpandRepeats();
  const CIndicatorRecord model = RowModel();
  // The labels name the columns as their captions do.
  const bool transfer = qvind::IsTransferEntry(m_kind, Entry());
  auto label = [&](int code) -> std::string {
    switch (code) {
      case qvind::kColDepartment:
        return "业务部门";
      case qvind::kColUnit:
        return "单位";
      case qvind::kColSource:
        return "源科目";
      case qvind::kColAccount:
        return transfer ? "目标科目" : "科目";
      default:
        return "指标类别";
    }
  };
  const int amountCol = ColumnOf(qvind::kColAmount);
  for (int r = 0; r < RowCount(); ++r) {
    if (IsRowBlank(r)) continue;
    const int number = r + 1;
    const double amount =
        amountCol >= 0 ? RoundTo(TextToDouble(RemoveChars(CellText(r, amountCol), ",")), 2) : 0.0;
    // Written as a negation so that NaN is refused too. After rounding to two places 0.004 counts
    // as zero, while negative amounts pass.
    if (!(std::fabs(amount) >= 0.001)) {
      errors += FormatString("第%d行金额为零\n", number);
      continue;
    }
    CIndicatorRecord record = model;
    bool ok = true;
    for (int code : kCodeOrder) {
      if (ColumnOf(code) < 0) continue;
      const std::string full = FullCode(r, code);
      const std::string name = label(code);
      // An empty cell leaves nothing or just the group digit. Each break below leaves the column
      // loop, so a row gets one message at most.
      if (full.size() < 2) {
        errors += FormatString("第%d行“%s”为空\n", number, name.c_str());
        ok = false;
        break;
      }
      if (IsAccount(code)) {
        // Accounts of classes 0 to 2 belong to Income, 3 to 5 to the other kinds; a character that
        // is no digit fails either range.
        const int digit = full[0] - '0';
        if (m_kind == DocKind::Income && !(digit >= 0 && digit <= 2)) {
          errors += FormatString("第%d行“%s”不是收入科目\n", number, name.c_str());
          ok = false;
          break;
        }
        if (m_kind != DocKind::Income && !(digit >= 3 && digit <= 5)) {
          errors += FormatString("第%d行“%s”不是支出科目\n", number, name.c_str());
          ok = false;
          break;
        }
      }
      FieldOf(record, code) = full;
      std::string itemName;
      // A code with characters other than digits, or a missing database, counts as not found
      // without a query.
      const int found = m_pDatabase != nullptr && IsAllDigits(full) ? LookUp(*m_pDatabase, full, itemName) : 0;
      if (found == 0) {
        errors += FormatString("第%d行“%s”不存在\n", number, name.c_str());
        ok = false;
        break;
      }
      if (code == qvind::kColUnit) {
        if (full.size() < 3) {
          errors += FormatString("第%d行未录入有效“单位”\n", number);
          ok = false;
          break;
        }
        // Skips the lowest-level test below, so an expenditure may go to a unit that has
        // sub-units.
        if (m_kind == DocKind::Expenditure) continue;
      }
      if (found != 1) {
        errors += FormatString("第%d行“%s”不是最低级科目\n", number, name.c_str());
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    record.MY = amount;
    records.push_back(record);
  }
  // The first accepted row sets the head: account 50101 gives group 5. Without accepted rows the
  // head keeps its values.
  if (!records.empty()) {
    if (m_kind != DocKind::Income) m_head.KNO1 = records.front().KNO1;
    m_head.KNO0 = records.front().KNO0.substr(0, 1);
  }
  if (m_bAbbreviated) CompactRepeats();
}

// The lenient counterpart of GatherRows, with no messages: rows with no amount are passed over,
// and an unknown code leaves the field as RowModel set it.
std::vector<CIndicatorRecord> CYsZbDoc::RowsForText() {
  std::vector<CIndicatorRecord> records;
  if (m_bAbbreviated) ExpandRepeats();
  const CIndicatorRecord model = RowModel();
  const int amountCol = ColumnOf(qvind::kColAmount);
  for (int r = 0; r < RowCount() && amountCol >= 0; ++r) {
    if (IsRowBlank(r)) continue;
    const double amount = RoundTo(TextToDouble(RemoveChars(CellText(r, amountCol), ",")), 2);
    if (!(std::fabs(amount) >= 0.001)) continue;
    CIndicatorRecord record = model;
    for (int code : kCodeOrder) {
      if (ColumnOf(code) < 0) continue;
      const std::string full = FullCode(r, code);
      std::string name;
      if (full.size() >= 2 && IsAllDigits(full) && m_pDatabase != nullptr && LookUp(*m_pDatabase, full, name) != 0)
        FieldOf(record, code) = full;
    }
    record.MY = amount;
    records.push_back(record);
  }
  if (m_bAbbreviated) CompactRepeats();
  return records;
}

void CYsZbDoc::CompactRepeats() {
  const int amount = ColumnOf(qvind::kColAmount);
  // From the bottom up, so that the row above is still complete when compared. With 01 in three
  // rows, going down would empty the second and then keep the third, no longer equal to it. Hidden
  // cells are folded as well; the amount never is.
  for (int r = RowCount() - 1; r >= 1; --r) {
    docframe::Row& row = m_rows[static_cast<std::size_t>(r)];
    const docframe::Row& above = m_rows[static_cast<std::size_t>(r - 1)];
    for (std::size_t c = 0; c < row.size() && c < above.size(); ++c)
      if (static_cast<int>(c) != amount && row[c] == above[c]) row[c].clear();
  }
}

void CYsZbDoc::ExpandRepeats() {
  const int amount = ColumnOf(qvind::kColAmount);
  // From the top down, the reverse of CompactRepeats: each row is completed before the next one
  // copies from it.
  for (int r = 1; r < RowCount(); ++r) {
    if (IsRowBlank(r)) continue;
    docframe::Row& row = m_rows[static_cast<std::size_t>(r)];
    const docframe::Row& above = m_rows[static_cast<std::size_t>(r - 1)];
    for (std::size_t c = 0; c < row.size() && c < above.size(); ++c)
      if (static_cast<int>(c) != amount && row[c].empty()) row[c] = above[c];
  }
}

// ---- head ----------------------------------------------------------------------------------

bool CYsZbDoc::CheckHead() {
  if (m_pDatabase == nullptr) return false;
  // Parts missing from the text become 0 and fail the tests below: 2024 alone, when that year
  // fits, is refused for its month.
  const std::string& t = m_head.T;
  const int year = TextToInt(t.substr(0, std::min<std::size_t>(4, t.size())));
  const int month = t.size() > 4 ? TextToInt(t.substr(4, 2)) : 0;
  const int day = t.size() > 6 ? TextToInt(t.substr(6)) : 0;
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  (void)CPeriodCalendar::GetBoundary(y1, m1, d1, *m_pDatabase, 1, false);
  (void)CPeriodCalendar::GetBoundary(y2, m2, d2, *m_pDatabase, 12, true);
  if (year < y1 || year > y2) {
    Refuse("年度超界！");
    return false;
  }
  if (month < 1 || month > 12) {
    Refuse("月份不合理！");
    return false;
  }
  if (day < 1 || day > DaysInMonth(year, month)) {
    Refuse("日期不合理！");
    return false;
  }
  // Year, month and day are joined into one number for the comparison, 5 March 2024 as 20240305,
  // so the file's year may start or end within a calendar year.
  const long date = year * 10000L + month * 100L + day;
  if (date < y1 * 10000L + m1 * 100L + d1 || date > y2 * 10000L + m2 * 100L + d2) {
    Refuse("时间超界！");
    return false;
  }
  // Stored back in eight digits: a day typed as one figure, 2024035, becomes 20240305.
  m_head.T = FormatString("%04d%02d%02d", year, month, day);
  // The month of the file's own calendar, which need not be the calendar month; it goes into TT
  // and decides whether the period is closed.
  const int business = CPeriodCalendar::GetMonthOfDate(m_head.T, *m_pDatabase);
  if (business < 1 || business > 12) {
    Refuse("时间超界！");
    return false;
  }
  m_head.TT = IntToFixedText(business, 2);
  // With 3 months closed, month 3 is refused and month 4 accepted.
  if (qvacc::ClosedMonths(*m_pDatabase) >= business) {
    Refuse("本月已作月结！");
    return false;
  }
  std::string message;
  if (!qvind::CheckSummary(m_head.Mry, message) || !qvind::NormalizeHandlingNumber(m_head.DH, message)) {
    Refuse(message);
    return false;
  }
  return true;
}

bool CYsZbDoc::CheckDocNumber() {
  if (m_head.WNZ.empty()) {
    Refuse("未选择文号字！");
    return false;
  }
  if (m_head.WNO <= 0) {
    Refuse("文号不正确！");
    return false;
  }
  return true;
}

void CYsZbDoc::BuildSignatureTexts() {
  // An unknown or empty number gives an empty name, so the label stands alone.
  auto name = [&](const std::string& number) {
    CQvOperator op;
    if (number.empty() || m_pDatabase == nullptr || !GetOperator(number, op, m_pDatabase)) return std::string();
    return op.m_sName;
  };
  m_strMaker = "制作：" + name(m_kind == DocKind::SecondOperation ? m_head.OPNO1 : m_head.OPNO0);
  m_strReviewer = "复核：" + name(m_head.OPNO2);
}

// ---- life cycle ----------------------------------------------------------------------------

bool CYsZbDoc::IsReadOnly() {
  if (!HasModuleRight(qvind::kIndicatorModule, m_strRight)) return true;
  if (!m_head.OPNO2.empty()) return true;
  const std::string me = qvacc::SignedInOperator();
  // A missing right or a reviewer has already locked the document above. Of the rest, the second
  // operation is open to the operator in OPNO1, or to anyone while that is empty; an expenditure
  // is closed even to its maker once OPNO1 is set.
  switch (m_kind) {
    case DocKind::SecondOperation:
      return !m_head.OPNO1.empty() && m_head.OPNO1 != me;
    case DocKind::Expenditure:
      return !m_head.OPNO1.empty() || m_head.OPNO0 != me;
    default:
      return m_head.OPNO0 != me;
  }
}

void CYsZbDoc::InitNewDocument() {
  CQvDoc::InitNewDocument();
  BuildColumnMap();
  m_head.OPNO0 = qvacc::SignedInOperator();
  m_head.OPNO1.clear();
  m_head.OPNO2.clear();
  if (m_kind == DocKind::Income || m_kind == DocKind::Superior || m_kind == DocKind::Reserve) m_head.OPNO3.clear();
  if (m_pDatabase != nullptr) {
    const std::string next = CIndicatorRecord::NextHandlingNumber(*m_pDatabase, qvind::Series(m_kind));
    // Without a next number the remembered one stays.
    if (!next.empty()) m_head.DH = next;
    if (m_kind != DocKind::Income && !m_head.WNZ.empty())
      m_head.WNO = qvind::NextDocumentNumber(m_head.WNZ, *m_pDatabase);
  }
  m_bExists = false;
  BuildSignatureTexts();
  // Copied last, so that the numbers and maker just given do not count as changes.
  m_saved = m_head;
}

void CYsZbDoc::LoadRows() {
  BuildColumnMap();
  const std::string dh = m_nOpenIndex >= 0 && m_nOpenIndex < static_cast<int>(m_openList.size())
                             ? m_openList[static_cast<std::size_t>(m_nOpenIndex)]
                             : std::string();
  // Emptied before loading, so after a failed load only the handling number is left and m_bExists
  // is false.
  m_head.Clear();
  m_head.DH = dh;
  std::vector<CIndicatorRecord> rows;
  m_bExists = false;
  if (m_pDatabase != nullptr && !dh.empty() && m_head.LoadDocument(dh, *m_pDatabase)) {
    m_bExists = true;
    m_head.QueryDocumentRows(m_head.LB, dh, rows, *m_pDatabase);
  }
  if (m_kind == DocKind::Expenditure || m_kind == DocKind::SecondOperation) {
    // The loaded LB may call for other columns. The layout has to change before FillRows, which
    // places cells by the column map.
    const qvind::FormEntry entry = qvind::EntryFor(m_kind, {m_head.LB});
    if (entry.value != m_entry.nForm) {
      m_entry.nForm = entry.value;
      LoadFormDefinition();
    }
  }
  FillRows(rows);
  m_saved = m_head;
  // Done after m_saved was copied, so m_saved keeps the empty OPNO1 of the stored document.
  if (m_kind == DocKind::SecondOperation && m_head.OPNO1.empty() && m_bExists)
    m_head.OPNO1 = qvacc::SignedInOperator();
  BuildSignatureTexts();
}

void CYsZbDoc::ReadAgain() {
  // Kept aside because LoadRows overwrites m_saved, even when the document is gone.
  const CIndicatorRecord start = m_saved;
  if (m_bExists) {
    LoadRows();
    if (m_bExists) return;
  }
  // Never stored (or no longer there): a new document again, as it started, with its
  // date, its operation kind and its maker, under the next free numbers.
  m_head = start;
  if (m_kind == DocKind::Expenditure || m_kind == DocKind::SecondOperation)
    m_entry.nForm = qvind::EntryFor(m_kind, {m_head.LB}).value;
  LoadFormDefinition();
  m_rows.clear();
  m_rowFlags.clear();
  InitNewDocument();
}

bool CYsZbDoc::StepOpenList(bool next) {
  const int count = static_cast<int>(m_openList.size());
  if (count < 2) return false;
  // Goes round at both ends; adding count keeps the result from turning negative: of 3 documents,
  // back from 0 is 2.
  m_nOpenIndex = next ? (m_nOpenIndex + 1) % count : (m_nOpenIndex - 1 + count) % count;
  // Replaces what the window holds without asking, so unsaved edits must be dealt with before this
  // call.
  LoadRows();
  return true;
}

void CYsZbDoc::RelayoutForEntry() {
  m_entry.nForm = qvind::EntryFor(m_kind, {m_head.LB}).value;
  LoadFormDefinition();
  AppendBlankRow();
}

// Proposes the rows still open on the document in m_head.DM. The return value of the balance check
// is ignored; only its list is used.
bool CYsZbDoc::LoadSourceRemainder() {
  if (m_pDatabase == nullptr || m_head.DM.empty()) return false;
  std::vector<CIndicatorRecord> available;
  (void)qvind::CheckSourceBalance(m_head.DM, available, *m_pDatabase, nullptr);
  std::vector<CIndicatorRecord> rows;
  for (CIndicatorRecord r : available) {
    if (!(std::fabs(r.MY) >= 0.0001)) continue;
    // The account that still has an amount becomes the source and also stays as the first proposal
    // for the target.
    r.DK = r.KNO0;
    r.KNO4.clear();
    r.MY = RoundTo(r.MY, 2);
    rows.push_back(r);
  }
  FillRows(rows);
  return true;
}

bool CYsZbDoc::SaveToDatabase(int) {
  if (UpdateReadOnly()) {
    // Nothing may be written; the edits stay in the window, still to be saved.
    Refuse("该文档是只读的，不能存盘！");
    return false;
  }
  // CheckHead comes before GatherRows because it normalises the date, TT and handling number,
  // which RowModel then copies into each record.
  if (m_pDatabase == nullptr || !CheckHead()) return false;
  std::string errors;
  std::vector<CIndicatorRecord> records;
  GatherRows(errors, records);
  if (!errors.empty()) {
    if (records.empty()) {
      Refuse(errors + "没有有效记录行！");
      return false;
    }
    if (AskYesNoCancel(errors + "有以上错误，还存盘吗？") != Answer::Yes) return false;
  }
  // A document never stored has nothing to store without rows: its head alone is no
  // document. The person is told, and what he typed stays in the window (still to be
  // saved, so closing asks); the document stays new, so that its rows, typed later, are
  // inserted, not taken for an update of a stored document that was never there.
  if (records.empty() && !m_bExists) {
    Refuse("未录入指标明细\n没有有效记录行！");
    return false;
  }
  // m_saved.DH is the number the document was loaded or last stored under; m_head.DH may have been
  // changed since.
  if (!qvind::SaveDocument(m_head, records, *m_pDatabase, qvind::Series(m_kind), m_bExists, m_saved.DH))
    return false;
  if (records.empty()) {
    // Saved without rows, the stored document is gone: the window holds a new one again,
    // under the same handling number, which the next save with rows inserts.
    m_bExists = false;
    m_saved = m_head;
    return true;
  }
  // Keeps the list in step with a changed handling number. A document outside the list becomes its
  // only entry.
  if (m_nOpenIndex >= 0 && m_nOpenIndex < static_cast<int>(m_openList.size()))
    m_openList[static_cast<std::size_t>(m_nOpenIndex)] = m_head.DH;
  else
  {
    m_openList = {m_head.DH};
    m_nOpenIndex = 0;
  }
  m_bExists = true;
  m_saved = m_head;
  if (!errors.empty()) {
    // The rows with errors were left out: they stay on the screen, still to be saved, so
    // that closing asks before they are dropped.
    ShowMessage(FormatString("已存盘%d行，下列行有错误，没有存盘：\n%s", static_cast<int>(records.size()),
                             errors.c_str()),
                MessageIcon::Information);
    return false;
  }
  return true;
}

// The question stays empty. A change is either a head that differs from m_saved or an edit in the
// view.
bool CYsZbDoc::HasChangesToSave(std::string& question) {
  question.clear();
  UpdateReadOnly();
  return !m_head.IsEqual(m_saved) || IsViewModified();
}

// ---- kind classes --------------------------------------------------------------------------

namespace {

ColumnVisibility Shown(bool on) { return on ? ColumnVisibility::Show : ColumnVisibility::Hide; }

int CodeOfColumn(const CFormDefinition& definition, int column) {
  // The last two digits of nType carry the column code, so 104 reads as 4.
  return definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
}

// Without a database the count is unknown, and the column is shown.
bool DepartmentColumnShown(CQvDatabase* db) {
  std::string only;
  return db == nullptr || !qvind::SingleDepartment(*db, only);
}

bool AllowedToCreate(DocKind kind, const std::string& right) {
  if (HasModuleRight(qvind::kIndicatorModule, right)) return true;
  Refuse(kind == DocKind::Income ? "您无收入预算编制权！" : "您无此项指标文书操作权！");
  return false;
}

}  // namespace

void CYsZbDoc0::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "收入预算表";
  definition.nTopNum = 2;
}

ColumnVisibility CYsZbDoc0::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = CodeOfColumn(definition, column);
  // A column without a code of its own is left as the definition has it.
  if (code < 1) return ColumnVisibility::Keep;
  return Shown(code == qvind::kColAccount || code == qvind::kColAccountName || code == qvind::kColAmount);
}

bool CYsZbDoc0::AskConditions(bool open) {
  SetRight("51");
  m_head.LB = 0;
  if (!open) return AllowedToCreate(m_kind, m_strRight);
  return RunOpenDialog({}, false);
}

void CYsZbDoc1::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = m_entry.nForm == 0 ? "上级指标文书" : "本级预留指标表";
  definition.nTopNum = 2;
}

ColumnVisibility CYsZbDoc1::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = CodeOfColumn(definition, column);
  switch (code) {
    case qvind::kColDepartment:
      return Shown(DepartmentColumnShown(m_pDatabase));
    case qvind::kColAccount:
    case qvind::kColAccountName:
    case qvind::kColAmount:
      return ColumnVisibility::Show;
    default:
      return code < 1 ? ColumnVisibility::Keep : ColumnVisibility::Hide;
  }
}

bool CYsZbDoc1::AskConditions(bool open) {
  // Entry 0 gives right 52 and LB 11, entry 1 gives right 53 and LB 22.
  const int entry = m_entry.nForm == 0 ? 0 : 1;
  SetRight(std::to_string(entry + 52));
  m_head.LB = entry * 11 + 11;
  if (m_kind == DocKind::Superior) m_head.OP = 1;
  if (!open) return AllowedToCreate(m_kind, m_strRight);
  // Runs before the dialog, which selects by the LB text.
  if (m_kind == DocKind::Reserve && m_pDatabase != nullptr) qvind::FixKindCodes(*m_pDatabase);
  return RunOpenDialog(qvind::LbCode{m_head.LB}.Text(), false);
}

// The base check goes first, so faults in the date or summary are told before a missing document
// number.
bool CYsZbDoc1::CheckHead() { return CYsZbDoc::CheckHead() && CheckDocNumber(); }

void CYsZbDoc2::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "支出指标明细表";
  definition.nTopNum = 2;
}

ColumnVisibility CYsZbDoc2::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const int code = CodeOfColumn(definition, column);
  switch (code) {
    case qvind::kColDepartment:
      return Shown(DepartmentColumnShown(m_pDatabase));
    case qvind::kColUnit:
    case qvind::kColAccount:
    case qvind::kColCategory:
    case qvind::kColAmount:
      return ColumnVisibility::Show;
    case qvind::kColSource:
      return Shown(qvind::IsTransferEntry(m_kind, Entry()));
    // The account name falls here and stays as the definition has it.
    default:
      return ColumnVisibility::Keep;
  }
}

bool CYsZbDoc2::AskConditions(bool open) {
  SetRight(m_kind == DocKind::SecondOperation ? "55" : "54");
  bool go = true;
  if (!open) {
    go = AllowedToCreate(m_kind, m_strRight);
  } else {
    go = RunOpenDialog("?0", true);
    if (go && !m_openList.empty() && m_pDatabase != nullptr) {
      // The first chosen document's LB is needed ahead of loading, because the entry below is
      // derived from it.
      CIndicatorRecord first;
      if (first.LoadDocument(m_openList.front(), *m_pDatabase)) m_head.LB = first.LB;
    }
  }
  m_entry.nForm = qvind::EntryFor(m_kind, {m_head.LB}).value;
  return go;
}
