/*
 * Turns the stored slip lines of a date range into a read-only list, one row of texts for each
 * line the query returns. The conditions shared by these steps come from the entry's remembered
 * texts, may be replaced by the dialog on opening, and then decide the query, the form of the
 * dates and the remarks. LoadRows therefore relies on ReadParameters and AskConditions having run
 * before it. The view adds the total row and takes the date range of its head from the same
 * conditions.
 */
#include "treasury/bk_sheet_doc.h"

#include <ctime>

#include "accounting/zw_subt.h"
#include "docframe/class_factories.h"
#include "doubleentry/ck_km.h"
#include "foundation/dates.h"
#include "foundation/db/sql_value.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/app_session.h"
#include "shell/qv_environment.h"
#include "treasury/bank_account_record.h"
#include "treasury/slip_period_query.h"

namespace qvtreasury {

void InstallPaymentListClasses() {
  docframe::InstallDocumentClass("CBkSheetDoc", docframe::MakeDocument<CBkSheetDoc>());
  docframe::InstallViewClass("CBkSheetView", docframe::MakeView<CBkSheetView>());
}

// Dates are yyyymmdd. With date 20240315 and from 20240301, the text is "15" for to 20240331,
// "03.15" for to 20240430 and "2024.03.15" for to 20250131.
std::string PaymentListTime(const std::string& date, const std::string& from, const std::string& to) {
  // substr throws when its start lies beyond the end, so a short or empty date gives empty parts
  // instead.
  auto part = [&](std::size_t at, std::size_t n) { return at < date.size() ? date.substr(at, n) : std::string(); };
  // compare also finds two empty or two four-digit texts equal here. The size test keeps those
  // from passing as a shared month.
  if (from.compare(0, 6, to, 0, 6) == 0 && from.size() >= 6) return part(6, 2);
  if (from.compare(0, 4, to, 0, 4) == 0 && from.size() >= 4) return part(4, 2) + "." + part(6, 2);
  return part(0, 4) + "." + part(4, 2) + "." + part(6, 2);
}

std::string PaymentListAmount(double amount) { return ReplaceText(FormatNumber(amount, 0, 0, 2), ",", ""); }

std::string PaymentListRemark(int selector, int slipKind) {
  if (selector > 3) return {};
  const std::string method = CBankAccountRecord::PaymentMethodText(slipKind);
  // Two bytes are cut, a one-digit number and its dot. A text of two bytes or fewer gives an empty
  // remark.
  return method.size() > 2 ? method.substr(2) : std::string();
}

}  // namespace qvtreasury

// ---- the document ---------------------------------------------------------------------------

void CBkSheetDoc::ReadParameters() {
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  // Without a session year the latest PY in SysTab stands in.
  if (year <= 0 && m_pDatabase != nullptr) year = static_cast<int>(SqlLong(m_pDatabase, "Select Max(PY) From SysTab"));
  // The clock gives month and day alone, so in accounting year 2023 the 5th of March 2024 becomes
  // 20230305.
  const std::string today = FormatString("%d", year) + FormatLocalTime("%m%d");
  conditions_ = qvtreasury::PaymentListConditions::FromParameters(RememberedConditions(), today);
}

void CBkSheetDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "财政支付业务清单";
  definition.nOpen = 0;
  definition.nTopNum = 2;
}

void CBkSheetDoc::InitDefaultColumns(CFormDefinition& definition) {
  struct Spec {
    int code;
    const char* text;
    int fact;
    bool shown;
  };
  // The order of the entries is the order of the columns, not that of the codes: 23 stands before
  // 14 and 22 before 16.
  static const Spec specs[] = {
      {10, "时间/MDBSTRING/MID", 404, true},          {11, "流水号/MDBSTRING/LEFT", 707, true},
      {12, "摘要/MDBSTRING/LEFT", 1616, true},        {13, "单位/STRING DIGIT/LEFT", 2020, false},
      {23, "科目码/STRING DIGIT/LEFT", 2023, false},  {14, "科目/STRING DIGIT/LEFT", 2020, false},
      {15, "拨款账户/STRING DIGIT/LEFT", 2222, false}, {22, "受款账号/STRING DIGIT/LEFT", 2020, true},
      {16, "受款账户名/STRING DIGIT/LEFT", 2222, true}, {17, "部门/STRING DIGIT/LEFT", 1212, false},
      {18, "支出类别/STRING DIGIT/LEFT", 1212, false}, {19, "会计科目/STRING DIGIT/LEFT", 1616, false},
      {20, "金额/NUMBER/RIGHT", 1212, true},          {21, "备注/STRING/LEFT", 404, true},
  };
  definition.columns.clear();
  for (const Spec& s : specs) {
    const bool amount = s.code == kAmount;
    // A shown column is stored with 100 added, so 时间 becomes 110 while the hidden 单位 stays 13.
    // Comparisons therefore take the code modulo 100.
    definition.columns.emplace_back(s.shown ? s.code + 100 : s.code, s.fact, amount ? 2 : 0, amount ? 2 : 0, s.text);
  }
  CQvDoc::InitDefaultColumns(definition);
}

ColumnVisibility CBkSheetDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  return definition.columns.at(static_cast<std::size_t>(column)).Code() % 100 == kTime ? ColumnVisibility::Show
                                                                                        : ColumnVisibility::Keep;
}

void CBkSheetDoc::InitDefaultNotes(CFormDefinition& definition) {
  // The words of 时间段 are a placeholder that CBkSheetView::GetHeadNoteValue replaces with the date
  // range.
  definition.notes = {CFormHeadNote(0, 0, 45, 1, 0, "时间段", "系统生成"),
                      CFormHeadNote(1, 0, 50, 1, 0, "页码", "第 #pp 页"),
                      CFormHeadNote(1, 0, 51, 1, 0, "套打页码", "#pp"),
                      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),
                      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),
                      CFormHeadNote(1, 0, 80, 1, 0, "制表员前导", "制表："),
                      CFormHeadNote(1, 0, 88, 1, 0, "操作员(制表)", "系统生成")};
}

bool CBkSheetDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  // The dialog works on a copy, so a cancelled one leaves the conditions in force and the
  // remembered texts unchanged.
  qvtreasury::PaymentListConditions chosen = conditions_;
  if (!qvtreasury::RunPaymentListDialog(*m_pDatabase, chosen)) return false;
  conditions_ = chosen;
  conditions_.ToParameters(RememberedConditions());
  return true;
}

void CBkSheetDoc::LoadRows() {
  // Rows and flags are parallel lists and have to be emptied and filled together.
  m_rows.clear();
  m_rowFlags.clear();
  if (m_pDatabase == nullptr) return;
  CQvDatabase& db = *m_pDatabase;
  // Indexed by the column code itself: 24 places cover codes 10 to 23, and the first ten stay
  // unset and must not be read. A higher code needs a larger array.
  int position[24];
  for (int code = kTime; code <= kAccountCode; ++code) position[code] = GetDisplayColumn(code);
  std::vector<qvtreasury::SlipPeriodRow> lines;
  qvtreasury::QuerySlipPeriodRows(conditions_.Filter(), lines, db);
  // A code of one character is a bare group digit and names no item, so it gives "" without a
  // lookup.
  auto itemName = [&db](const std::string& code) {
    if (code.size() <= 1) return std::string();
    CCkKm item;
    item.KNO = code;
    return item.Select(db, 0) > 0 ? item.NA : std::string();
  };
  for (const qvtreasury::SlipPeriodRow& line : lines) {
    docframe::Row row;
    std::string flags;
    const int shown = MakeBlankRow(row, flags);
    // A hidden column has a negative position, so its text is dropped here and callers may put
    // without asking first.
    auto put = [&](int code, const std::string& text) {
      const int col = position[code];
      if (col >= 0 && col < shown) row[static_cast<std::size_t>(col)] = text;
    };
    // Asked before the lookups below, which go to the database for every line: a hidden column
    // costs none.
    auto wanted = [&](int code) { return position[code] >= 0; };
    // The first character is the group digit and is not shown: 3201 appears as 201.
    if (wanted(kAccountCode) && !line.KNOs[0].empty()) put(kAccountCode, line.KNOs[0].substr(1));
    if (wanted(kAccount)) put(kAccount, itemName(line.KNOs[0]));
    if (wanted(kDepartment)) put(kDepartment, itemName(line.KNOs[1]));
    if (wanted(kCategory)) put(kCategory, itemName(line.KNOs[2]));
    if (wanted(kUnit)) put(kUnit, itemName(line.KNOs[4]));
    if (wanted(kLedgerAccount)) {
      CZwSubt account(CZwSubt::kAccounts);
      if (!line.KNO.empty() && account.LoadMultiDimAccount(line.KNO, &db)) put(kLedgerAccount, account.NA());
    }
    if (wanted(kPayer) && !line.MNO0.empty()) {
      CBankAccountRecord payer;
      if (payer.LoadByCode(line.MNO0, db)) put(kPayer, payer.BkHa);
    }
    // One load serves both the name and the number; put drops whichever of the two is hidden.
    if ((wanted(kPayeeName) || wanted(kPayeeNo)) && !line.MNO1.empty()) {
      CBankAccountRecord payee;
      if (payee.LoadByCode(line.MNO1, db)) {
        put(kPayeeName, payee.BkHa);
        put(kPayeeNo, payee.BkNo);
      }
    }
    put(kTime, qvtreasury::PaymentListTime(line.T, conditions_.from, conditions_.to));
    // RN counts from 0, so the first line of slip 00012 reads 00012-1.
    put(kSerial, FormatString("%s-%d", line.DH.c_str(), line.RN + 1));
    put(kSummary, line.Mry);
    put(kAmount, qvtreasury::PaymentListAmount(line.My));
    put(kRemark, qvtreasury::PaymentListRemark(conditions_.kind, line.Fs));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
}

// ---- the view -------------------------------------------------------------------------------

void CBkSheetView::InitLayout() {
  // Set before the base lays out the sheet, which needs the number of foot rows.
  m_nFormFootRows = 1;
  CForthView::InitLayout();
}

void CBkSheetView::GetHeadNoteValue(CFormHeadNote& note) {
  const auto* doc = dynamic_cast<const CBkSheetDoc*>(GetDocument());
  if (doc == nullptr || note.sNote != "时间段") return;
  note.sWords = FormatDateRange(doc->Conditions().from, doc->Conditions().to, "", true);
}
