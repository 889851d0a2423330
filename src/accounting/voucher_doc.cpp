/*
 * Runs the voucher form: it sets up columns and notes, loads a stored voucher or starts a new one,
 * checks what was typed and saves it. m_head is the voucher on the screen; m_loadedHead is the
 * head last read, proposed or stored, and its month and number are the key a save replaces when
 * m_bExisting is set. SetParameters and AskConditions pick the voucher, and FillLineRows turns its
 * lines into m_rows. The form has two layouts, chosen by the kinds of the rows. A save runs its
 * checks first and lets the document follow only after StoreVoucher has succeeded.
 */
#include "accounting/voucher_doc.h"

#include <cmath>
#include <ctime>

#include "accounting/voucher_class.h"
#include "accounting/voucher_keys.h"
#include "accounting/voucher_list_logic.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_data_type.h"
#include "accounting/zw_subt.h"
#include "docframe/view_host.h"
#include "foundation/dates.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"

namespace {
// A cell text without surrounding blanks.
std::string Trim(std::string_view text) { return TrimChars(text, " \t\r\n"); }
}  // namespace
#include "shell/app_session.h"
#include "shell/log_entry.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"

namespace {

std::string Today(const char* format) {
  std::time_t now = Services().Now();
  std::tm tm{};
  localtime_r(&now, &tm);
  // The buffer takes 15 characters and the end mark, plenty for the "%m" and "%m%d" used here. A
  // longer format needs a larger buffer, because strftime leaves the content unspecified when the
  // result does not fit.
  char buffer[16];
  std::strftime(buffer, sizeof buffer, format, &tm);
  return buffer;
}

std::string DateError(int code) {
  // Takes the negative results of CheckDateText; one that is not listed gets the text about too
  // few digits.
  switch (code) {
    case -4: return "日期超界";
    case -3: return "月份超界";
    case -2: return "年份太小";
    default: return "时间位数不足";
  }
}

// The first n GBK-free bytes of a date text (dates are ASCII).
std::string Part(const std::string& text, std::size_t from, std::size_t count) {
  // A start beyond the end gives an empty text, where substr alone would throw.
  return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

// ==== CVoucherBookDoc ======================================================================

void CVoucherBookDoc::OnCloseDocument() {
  m_entry.nForm = 0;
  CQvDoc::OnCloseDocument();
}

void CVoucherBookDoc::PutCell(docframe::Row& row, int column, const std::string& text) {
  // A column that the current layout does not show has a negative index, and the write is dropped.
  // The row fillers can therefore address the columns of both layouts without asking which one is
  // active.
  if (column >= 0 && column < static_cast<int>(row.size())) row[static_cast<std::size_t>(column)] = text;
}

// With a template the list belongs to the template and not to this document. The result is a
// reference, so what a save writes into it is what the next reader finds.
std::vector<std::string>& CVoucherBookDoc::Conditions() {
  if (m_pTemplate != nullptr) return m_pTemplate->RememberedConditions(0);
  return RememberedConditions();
}

// ==== definition ===========================================================================

void CQvzwpzDoc::SetTitle(const std::string&) { m_strTitle.clear(); }

void CQvzwpzDoc::ReadParameters() {
  m_entry.nForm = 0;
  m_nKeyIndex = 0;
  m_keys.clear();
  m_nExtraCells = 3;
  std::vector<std::string>& c = Conditions();
  // A remembered list of the full length is kept, so the last choices survive; one of another
  // length is replaced by the defaults below. In this class index 0 is used as the month, 8 as the
  // chosen voucher keys and 11 as the date from which a new voucher starts.
  if (c.size() == 15) return;
  int year = 0;
  if (CQvSession* session = GetSession()) year = session->Environment().GetYear();
  // The third entry joins the session's year with today's month and day: the year 2024 on 5 March
  // gives "20240305".
  c = {Today("%m"), "0001", std::to_string(year) + Today("%m%d"), "0", "0", "", "", "", "", "0", "0", "", "1", "1",
       "1"};
}

void CQvzwpzDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = "记账凭证";
  definition.nTopNum = 1;
}

void CQvzwpzDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(kColSummary, 3040, 0, 0, "摘      要/MDBSTRING/LEFT"),
      CFormColumn(kColAccount, 3025, 0, 0, "会计科目/CLASSNOSTRING/LEFT"),
      CFormColumn(kColName, 3050, 0, 0, "科目名称/MDBSTRING/LEFT"),
  };
  // Only form 1 has these two columns. Code that reads or writes rows must expect GetDisplayColumn
  // to be negative for them in form 0, where the quantity lives in QuantityCell() alone.
  if (m_entry.nForm == 1) {
    definition.columns.emplace_back(kColForeign, 1014, 0, 4, "外币或数量/NUMBER/RIGHT");
    definition.columns.emplace_back(kColRate, 1014, 2, 4, "汇率或单价/NUMBER/RIGHT");
  }
  definition.columns.emplace_back(kColDebit, 1214, 2, 2, "借方金额/NUMBER/RIGHT");
  definition.columns.emplace_back(kColCredit, 1214, 2, 2, "贷方金额/NUMBER/RIGHT");
  ApplyColumnVisibility(definition);
}

ColumnVisibility CQvzwpzDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  // The kind is the remainder by 100, so types 5 and 105 are treated alike.
  const int kind = definition.columns.at(static_cast<std::size_t>(column)).nType % 100;
  switch (kind) {
    case kColSummary:
    case kColAccount:
    case kColDebit:
    case kColCredit: return ColumnVisibility::Show;
    case kColForeign:
    case kColRate: return m_entry.nForm == 1 ? ColumnVisibility::Show : ColumnVisibility::Hide;
    // The account name column falls here and may be hidden, which is why the row code falls back
    // on NameCell().
    default: return ColumnVisibility::Keep;
  }
}

// The texts in the sixth place are keys as well: OnNoteChanged compares them to find the part of
// m_head a note shows. Renaming 凭证号, 附件数 or one of the three date notes in one place only would
// cut that note off from the head.
void CQvzwpzDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes = {
      CFormHeadNote(0, 0, 439, 1, 1, "制证年", "用户录入"),    CFormHeadNote(0, 0, 44, 1, 0, "制证年后缀", "年"),
      CFormHeadNote(0, 0, 247, 1, 1, "制证月", "用户录入"),    CFormHeadNote(0, 0, 50, 1, 0, "制证月后缀", "月"),
      CFormHeadNote(0, 0, 253, 1, 1, "制证日", "用户录入"),    CFormHeadNote(0, 0, 56, 1, 0, "制证日后缀", "日"),
      CFormHeadNote(0, 0, 59, 1, 0, "凭证号前导", "第"),       CFormHeadNote(0, 0, 462, 1, 1, "凭证号", "用户录入"),
      CFormHeadNote(0, 0, 68, 1, 0, "凭证号后缀", "号"),       CFormHeadNote(0, 0, 85, 1, 0, "附件数前导", "附件："),
      CFormHeadNote(0, 0, 491, 1, 1, "附件数", "用户录入"),    CFormHeadNote(0, 0, 97, 1, 0, "附件数后缀", "张"),
      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "会计主管："),  CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),
      CFormHeadNote(1, 0, 20, 1, 0, "记账员前导", "记账："),   CFormHeadNote(1, 0, 28, 1, 0, "记账员", ""),
      CFormHeadNote(1, 0, 40, 1, 0, "出纳员前导", "出纳："),   CFormHeadNote(1, 0, 48, 1, 0, "出纳员", ""),
      CFormHeadNote(1, 0, 60, 1, 0, "复核员前导", "复核："),   CFormHeadNote(1, 0, 68, 1, 0, "复核员", ""),
      CFormHeadNote(1, 0, 80, 1, 0, "制证员前导", "制证："),   CFormHeadNote(1, 0, 88, 1, 0, "制证员", ""),
      CFormHeadNote(0, 0, 0, 0, 0, "主体名", "系统生成"),
  };
}

bool CQvzwpzDoc::IsReadOnly() {
  if (!HasModuleRight(CZwDataType::kModuleId, "16")) return true;
  // OPN is the operator shown as reviewer, so a reviewed voucher is closed to everyone, its maker
  // included. An unreviewed one can be changed only by the operator in OPP, who made it.
  if (!m_head.OPN.empty()) return true;
  return m_head.OPP != qvacc::SignedInOperator();
}

// ==== opening ==============================================================================

bool CQvzwpzDoc::LoadKey(const qvacc::VoucherKey& key) {
  // A malformed key is refused before the database is asked. Anything but exactly one head found
  // counts as a failure.
  if (!qvacc::IsVoucherKey(key) || m_pDatabase == nullptr) return false;
  return qvacc::LoadVoucherHead(key.month, key.number, m_head, *m_pDatabase) == 1;
}

bool CQvzwpzDoc::SetParameters(const std::vector<std::string>& params) {
  if (params.size() != 1) return false;
  m_keys = qvacc::SplitVoucherKeys(params.front());
  m_nKeyIndex = 0;
  // Exactly one key is accepted here, in contrast to AskConditions, which takes a whole list for
  // stepping.
  if (m_keys.size() != 1 || !LoadKey(m_keys.front())) {
    m_keys.clear();
    return false;
  }
  m_bExisting = true;
  return true;
}

bool CQvzwpzDoc::AskConditions(bool open) {
  m_keys.clear();
  m_nKeyIndex = 0;
  // A new voucher needs only the right to make vouchers; there is no key to load.
  if (!open) {
    if (HasModuleRight(CZwDataType::kModuleId, "16")) return true;
    ShowMessage("您无记账凭证制作权！", MessageIcon::Error);
    return false;
  }
  if (!qvacc::RunVoucherListDialog(*this, false)) return false;
  // The first key is opened, and the whole list stays in m_keys so that StepVoucher can move
  // through it.
  m_keys = qvacc::SplitVoucherKeys(Conditions().size() > 8 ? Conditions()[8] : std::string());
  if (m_keys.empty() || !LoadKey(m_keys.front())) return false;
  m_bExisting = true;
  return true;
}

void CQvzwpzDoc::InitNewDocument() {
  CQvDoc::InitNewDocument();
  std::vector<std::string>& c = Conditions();
  qvacc::InitNewVoucherHead(m_head, *m_pDatabase, c.size() > 11 ? c[11] : std::string());
  if (m_head.CER.empty()) ShowMessage(qvacc::kNoNumberLeft);
  // The flag must be cleared before NoteProposedNumber, which records a proposal only for a
  // voucher that is not stored.
  m_bExisting = false;
  NoteProposedNumber();
  m_loadedHead = m_head;
  NotifyAllNotes(true);
  m_strMaker = OperatorText(m_head.OPP);
  m_strReviewer.clear();
}

// Gives "name(number)", or an empty text when the number is empty or the operator is not found.
std::string CQvzwpzDoc::OperatorText(const std::string& number) {
  if (number.empty() || m_pDatabase == nullptr) return {};
  CQvOperator op;
  if (!GetOperator(number, op, m_pDatabase)) return {};
  return op.m_sName + "(" + number + ")";
}

void CQvzwpzDoc::LoadOperatorTexts() {
  m_strMaker = OperatorText(m_head.OPP);
  m_strReviewer = OperatorText(m_head.OPN);
}

void CQvzwpzDoc::LoadRows() {
  // 重新读取 of a voucher read or saved before: its head as stored under the number it
  // was read with (a date or number changed on the screen is read again too). A voucher
  // never stored, or no longer stored, starts again as a new one: taken for a stored one,
  // its next save would have replaced a voucher that is not there, and stored nothing.
  if (m_bExisting && !m_loadedHead.CER.empty() && m_pDatabase != nullptr) {
    CVoucherHead stored;
    if (qvacc::LoadVoucherHead(m_loadedHead.TT, m_loadedHead.CER, stored, *m_pDatabase) == 1)
      m_head = stored;
    else
      m_bExisting = false;
  }
  if (!m_bExisting) {
    m_rows.clear();
    m_rowFlags.clear();
    InitNewDocument();
    return;
  }
  // From here on this head is the key under which the next save finds the stored voucher. The
  // proposal is dropped because a stored number must not follow a change of date.
  m_loadedHead = m_head;
  m_bExisting = true;
  m_proposedNumber.clear();
  LoadOperatorTexts();
  FillLineRows();
  // Which layout fits is known only once the lines are in, because the kinds come from their
  // accounts. On a mismatch the form is loaded in the other layout, and ReloadForm reads the lines
  // a second time into the new columns.
  if (HasForeignOrQuantityLines() != (m_entry.nForm == 1)) {
    m_entry.nForm = HasForeignOrQuantityLines() ? 1 : 0;
    ReloadForm();
  }
}

void CQvzwpzDoc::ReloadForm() {
  LoadFormDefinition();
  FillLineRows();
}

std::string qvacc::VoucherNumberText(double value, int maxDecimals) {
  std::string text = FormatNumber(value, 0, 0, maxDecimals);
  // Cells are read back as numbers later, so grouping commas are taken out: "1,234.5" becomes
  // "1234.5".
  std::erase(text, ',');
  return Trim(text);
}

void CQvzwpzDoc::SetRowCell(int row, int cell, const std::string& text) {
  if (row < 0 || row >= RowCount()) return;
  docframe::Row& r = m_rows[static_cast<std::size_t>(row)];
  if (cell < 0 || cell >= static_cast<int>(r.size())) return;
  r[static_cast<std::size_t>(cell)] = text;
}

// m_rowFlags runs parallel to m_rows, one string per row indexed by column, so both vectors must
// grow and shrink together.
void CQvzwpzDoc::SetRowFlag(int row, int col, char flag) {
  if (row < 0 || row >= RowCount() || col < 0) return;
  std::string& f = m_rowFlags[static_cast<std::size_t>(row)];
  if (col < static_cast<int>(f.size())) f[static_cast<std::size_t>(col)] = flag;
}

void CQvzwpzDoc::FillLineRows() {
  const CForthView* view = GetFirstView();
  // The wait lasts until the end of the function. A document without a view passes a null host.
  docframe::HostWait wait(view != nullptr ? view->GetHost() : nullptr);
  NotifyAllNotes(true);
  m_rows.clear();
  m_rowFlags.clear();
  std::vector<CVoucherLine> lines;
  // Lines are read by the month and number in m_head, so the head must already be the one of the
  // wanted voucher.
  m_head.LoadLines(m_head.TT, m_head.CER, lines, *m_pDatabase);
  const int colSummary = GetDisplayColumn(kColSummary);
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colName = GetDisplayColumn(kColName);
  const int colForeign = GetDisplayColumn(kColForeign);
  const int colRate = GetDisplayColumn(kColRate);
  const int colDebit = GetDisplayColumn(kColDebit);
  const int colCredit = GetDisplayColumn(kColCredit);
  for (const CVoucherLine& line : lines) {
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    PutCell(row, KindCell(), "0");
    PutCell(row, colSummary, line.MRY);
    PutCell(row, colAccount, line.KNO);
    CZwSubt account(CZwSubt::kAccounts);
    if (qvacc::CountAccounts(line.KNO, account, *m_pDatabase) > 0) {
      // An account without a kind counts as "0", and so does an account that is not found, whose
      // name also stays empty.
      PutCell(row, KindCell(), account.FZ().empty() ? "0" : account.FZ());
      // When the name column is hidden the name goes into its spare cell, where CollectLineRows
      // looks for it in that case.
      PutCell(row, colName >= 0 ? colName : NameCell(), account.NA());
    }
    const std::string nu = qvacc::VoucherNumberText(line.NU, 4);
    // The quantity is written twice: into its column, if there is one, and into the spare cell.
    // Form 0 has no such column, and a later form switch takes the quantity from the spare cell.
    PutCell(row, colForeign, nu);
    PutCell(row, QuantityCell(), nu);
    PutCell(row, line.F >= 1 ? colDebit : colCredit, qvacc::VoucherNumberText(line.MY, 2));
    // The rate is not read from the line but derived: an amount of 650 for a quantity of 100 shows
    // 6.5. The test keeps a zero quantity out of the division.
    if (std::fabs(line.NU) > 1e-6) PutCell(row, colRate, qvacc::VoucherNumberText(line.MY / line.NU, 4));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(flags);
  }
  // The person needs a row to type in, so a voucher without lines still shows one.
  if (m_rows.empty()) AppendBlankRow();
}

// ==== notes ================================================================================

void CQvzwpzDoc::OnNoteChanged(int noteIndex, std::string& value, bool fetch) {
  // With fetch the head's value is handed to the note. Without it the typed value is first taken
  // into the head and then handed back in its adjusted form, so the screen shows what was
  // understood.
  if (noteIndex < 0 || noteIndex >= static_cast<int>(m_definition.notes.size())) return;
  const std::string& name = m_definition.notes[static_cast<std::size_t>(noteIndex)].sNote;
  if (fetch && m_head.T.size() != 8) ReformatIntText(m_head.T, 8, true);
  // The date is kept at eight digits, year, month and day, because the branches below replace its
  // parts by position. The month "03" put into "20240115" gives "20240315".
  if (m_head.T.size() < 8) m_head.T.resize(8, '0');
  if (name == "凭证号") {
    if (!fetch) {
      std::string number = value;
      // The message is dropped on purpose of the flow: a refused number comes back empty, and
      // SaveToDatabase stops on an empty number with its own message.
      if (m_pDatabase != nullptr) (void)qvacc::NormalizeVoucherNumber(number, *m_pDatabase);
      value = number;
      m_head.CER = number;
    }
    value = m_head.CER;
  } else if (name == "附件数") {
    if (!fetch) m_head.PN = TextToLong(Trim(value), 0);
    // A count of 0 stays blank on a new voucher, where nothing may have been typed yet, and shows
    // as "0" on a stored one.
    value = (m_head.PN == 0 && !m_bExisting) ? std::string() : std::to_string(m_head.PN);
  } else if (name == "制证年") {
    if (!fetch) {
      std::string text = value;
      ReformatIntText(text, 4, true);
      m_head.T = text + Part(m_head.T, 4, 4);
    }
    value = Part(m_head.T, 0, 4);
  } else if (name == "制证月") {
    if (!fetch) {
      std::string text = value;
      ReformatIntText(text, 2, true);
      m_head.T = Part(m_head.T, 0, 4) + text + Part(m_head.T, 6, 2);
    }
    value = Part(m_head.T, 4, 2);
  } else if (name == "制证日") {
    if (!fetch) {
      std::string text = value;
      ReformatIntText(text, 2, true);
      m_head.T = Part(m_head.T, 0, 6) + text;
    }
    value = Part(m_head.T, 6, 2);
  }
}

void CQvzwpzDoc::NoteProposedNumber() {
  // The number is kept together with the month it was proposed for. An empty text means there is
  // no proposal, and FollowDateWithNumber then does nothing.
  m_proposedNumber = m_bExisting ? std::string() : m_head.CER;
  m_proposedMonth = m_head.TT;
}

bool CQvzwpzDoc::FollowDateWithNumber() {
  // A proposal is valid for its month only. If "A005" was proposed for "03" and the date moves
  // into month "04", where "A001" is the first free number of the class, the voucher becomes
  // "A001" there.
  if (m_bExisting || m_proposedNumber.empty() || m_pDatabase == nullptr) return false;
  // Typed notes are taken into the head first; otherwise the comparison below would miss a number
  // just typed.
  NotifyAllNotes(false);
  if (m_head.CER != m_proposedNumber) {
    m_proposedNumber.clear();  // the person's own number stays as he typed it
    return false;
  }
  std::string date = m_head.T;
  if (CheckDateText(date) < 0) return false;
  // The month comes from the period calendar and not from the digits of the date. A result outside
  // 1 to 12 leaves the voucher as it is, and ValidateVoucherDate reports it.
  const int month = CPeriodCalendar::GetMonthOfDate(date, *m_pDatabase);
  if (month < 1 || month > 12) return false;
  const std::string monthText = FormatString("%02d", month);
  if (monthText == m_proposedMonth) return false;
  const std::string cls = qvacc::FindVoucherClassOfNumber(m_head.CER, *m_pDatabase);
  const std::string number = qvacc::FirstFreeVoucherNumber(cls, monthText, *m_pDatabase);
  if (number.empty()) return false;
  // Month and number form the key together, so they are changed in one go and only after a free
  // number was found.
  m_head.TT = monthText;
  m_head.CER = number;
  // The new number becomes the proposal, so that the next change of date can move it again.
  NoteProposedNumber();
  NotifyAllNotes(true);
  return true;
}

// ==== checks ===============================================================================

std::string CQvzwpzDoc::CheckVoucherDate() {
  // Takes the notes from the screen before checking. ValidateVoucherDate works on the head alone,
  // so a save can repeat it without reading the screen again.
  NotifyAllNotes(false);
  return ValidateVoucherDate();
}

std::string CQvzwpzDoc::ValidateVoucherDate() {
  // The check works on a copy, which replaces the head's date only when it is valid.
  std::string date = m_head.T;
  const int code = CheckDateText(date);
  if (code < 0) return DateError(code);
  m_head.T = date;
  const int month = CPeriodCalendar::GetMonthOfDate(date, *m_pDatabase);
  if (month < 1 || month > 12) return "时间不在本年度内";
  m_head.TT = IntToFixedText(month, 2);
  // With three months closed, a voucher in month 3 is refused and one in month 4 passes.
  if (qvacc::ClosedMonths(*m_pDatabase) >= month) return "本月已作月结，不能再作凭证！";
  return {};
}

double CQvzwpzDoc::CellNumber(int row, int kind) const {
  const int col = GetDisplayColumn(kind);
  // A column that is not shown counts as 0, so callers may ask for a kind without checking the
  // layout.
  return col < 0 ? 0.0 : TextToDouble(Trim(CellText(row, col)));
}

int CQvzwpzDoc::CheckEntryLines(std::vector<CVoucherLine>& lines, int* firstFault) {
  // Fills lines with the valid rows and returns how many rows are faulty; firstFault gets the
  // first of them, counted from 0, or -1. Rows that are only incomplete are in neither result, and
  // FirstIncompleteRow finds those.
  lines.clear();
  if (firstFault != nullptr) *firstFault = -1;
  const int colSummary = GetDisplayColumn(kColSummary);
  const int colAccount = GetDisplayColumn(kColAccount);
  // Without a summary or account column no row can be read, so all rows count as faulty.
  if (colSummary < 0 || colAccount < 0) {
    if (firstFault != nullptr && RowCount() > 0) *firstFault = 0;
    return RowCount();
  }
  int faults = 0;
  for (int row = 0; row < RowCount(); ++row) {
    CVoucherLine line;
    line.Clear();
    line.MRY = CellText(row, colSummary);
    line.NU = GetDisplayColumn(kColForeign) >= 0 ? RoundTo(CellNumber(row, kColForeign), 4) : 0.0;
    line.MY = CellNumber(row, kColDebit);
    // The debit cell wins and the credit cell is read only when the debit is practically zero: an
    // empty debit with a credit of 100 gives F = -1 and MY = 100. A row with a quantity alone goes
    // to the debit side.
    if (std::fabs(line.MY) > 0.001) {
      line.F = 1;
    } else {
      line.MY = CellNumber(row, kColCredit);
      if (std::fabs(line.MY) > 0.001)
        line.F = -1;
      else if (std::fabs(line.NU) > 1e-6)
        line.F = 1;
      else
        continue;  // a blank row
    }
    line.KNO = Trim(CellText(row, colAccount));
    CZwSubt account(CZwSubt::kAccounts);
    const int found = line.KNO.empty() ? 0 : qvacc::CountAccounts(line.KNO, account, *m_pDatabase);
    bool fault = false;
    if (found == 1) {
      // Amount and quantity must not have opposite signs when the account has a kind: -100 with a
      // quantity of 5 is a fault. A zero on either side makes the product 0 and passes.
      if (line.MY * line.NU < 0 && !account.FZ().empty() && account.FZ() != "0")
        fault = true;
      else
        lines.push_back(line);
    } else if (!line.KNO.empty()) {
      fault = true;
    }
    if (fault) {
      if (faults == 0 && firstFault != nullptr) *firstFault = row;
      ++faults;
    }
  }
  return faults;
}

int CQvzwpzDoc::FirstIncompleteRow() {
  const int colSummary = GetDisplayColumn(kColSummary);
  const int colAccount = GetDisplayColumn(kColAccount);
  if (colSummary < 0 || colAccount < 0) return -1;
  const bool hasForeign = GetDisplayColumn(kColForeign) >= 0;
  for (int row = 0; row < RowCount(); ++row) {
    // Rows that are wholly blank are fine anywhere in the table and do not stop a save.
    if (IsRowBlank(row)) continue;
    // The rows CheckEntryLines skips without counting them: no amount and no quantity,
    // or an amount without an account.
    const double quantity = hasForeign ? RoundTo(CellNumber(row, kColForeign), 4) : 0.0;
    const bool amount = std::fabs(CellNumber(row, kColDebit)) > 0.001 ||
                        std::fabs(CellNumber(row, kColCredit)) > 0.001 || std::fabs(quantity) > 1e-6;
    if (!amount || Trim(CellText(row, colAccount)).empty()) return row;
  }
  return -1;
}

std::string CQvzwpzDoc::IncompleteRowText(int row) {
  const int colAccount = GetDisplayColumn(kColAccount);
  const bool noAccount = colAccount >= 0 && Trim(CellText(row, colAccount)).empty();
  const bool amount = std::fabs(CellNumber(row, kColDebit)) > 0.001 || std::fabs(CellNumber(row, kColCredit)) > 0.001;
  // The row index counts from 0 and the message from 1. The text about the missing account is used
  // only when the row does have a debit or credit amount.
  return FormatString(amount && noAccount ? "第%d行分录未录入会计科目\n\n不能存盘！" : "第%d行分录未录入金额\n\n不能存盘！",
                      row + 1);
}

bool CQvzwpzDoc::HasForeignOrQuantityLines() const {
  for (const docframe::Row& row : m_rows) {
    const auto cell = static_cast<std::size_t>(KindCell());
    // One row of kind "1" or "2" is enough to call for the layout with the quantity and rate
    // columns.
    if (cell < row.size() && (row[cell] == "1" || row[cell] == "2")) return true;
  }
  return false;
}

bool CQvzwpzDoc::IsPlainAccount(const std::string& code) {
  if (code.empty()) return true;
  // The query gives an empty text for an unknown account, so an unknown code counts as plain, just
  // as an empty one does. The comparison below is one of texts: "0" is plain and "1" is not.
  const std::string op =
      SqlString(m_pDatabase, "Select iif(Count(*)>0,max(OP),'') From Subt Where KNO=?", {code});
  return op.empty() || op <= "0";
}

// ==== form switch ==========================================================================

void CQvzwpzDoc::CollectLineRows(std::vector<CVoucherLine>& lines, std::vector<std::string>& names,
                                 std::string& kinds, std::string& flags) {
  // Unlike CheckEntryLines this keeps blank and faulty rows too. The four results share the row
  // index, so SetLineRows can rebuild the same number of rows in the same order.
  lines.clear();
  names.clear();
  kinds.assign(static_cast<std::size_t>(RowCount()), ' ');
  flags.assign(static_cast<std::size_t>(RowCount()), ' ');
  const int colSummary = GetDisplayColumn(kColSummary);
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colName = GetDisplayColumn(kColName);
  const int colForeign = GetDisplayColumn(kColForeign);
  for (int row = 0; row < RowCount(); ++row) {
    const docframe::Row& r = m_rows[static_cast<std::size_t>(row)];
    // A column that is missing in this layout reads as an empty text.
    auto cell = [&r](int c) { return c >= 0 && c < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(c)] : ""; };
    CVoucherLine line;
    line.Clear();
    line.MRY = cell(colSummary);
    line.KNO = cell(colAccount);
    // Form 0 has no quantity column, so there the spare cell supplies the value.
    line.NU = TextToDouble(Trim(colForeign >= 0 ? cell(colForeign) : cell(QuantityCell())));
    const double debit = CellNumber(row, kColDebit);
    const double credit = CellNumber(row, kColCredit);
    if (std::fabs(debit) > 0.001) {
      line.F = 1;
      line.MY = debit;
    } else if (std::fabs(credit) > 0.001) {
      line.F = -1;
      line.MY = credit;
    } else if (std::fabs(line.NU) > 1e-6) {
      line.F = 1;
    }
    lines.push_back(line);
    names.push_back(colName >= 0 ? cell(colName) : cell(NameCell()));
    const std::string kind = cell(KindCell());
    // Each kind is cut to one character so that the row index can address it; whatever is not "1"
    // or "2" becomes '0'.
    kinds[static_cast<std::size_t>(row)] = (kind == "1" || kind == "2") ? kind[0] : '0';
    const std::string& f = m_rowFlags[static_cast<std::size_t>(row)];
    // Of a row's flags only the one at the account cell is carried over; MakeBlankRow sets the
    // others anew.
    flags[static_cast<std::size_t>(row)] =
        colAccount >= 0 && colAccount < static_cast<int>(f.size()) ? f[static_cast<std::size_t>(colAccount)] : '0';
  }
}

void CQvzwpzDoc::SetLineRows(const std::vector<CVoucherLine>& lines, const std::vector<std::string>& names,
                             const std::string& kinds, const std::string& flags) {
  m_rows.clear();
  m_rowFlags.clear();
  // The positions are asked for again because the definition has changed since the rows were
  // collected.
  const int colSummary = GetDisplayColumn(kColSummary);
  const int colAccount = GetDisplayColumn(kColAccount);
  const int colName = GetDisplayColumn(kColName);
  const int colForeign = GetDisplayColumn(kColForeign);
  const int colRate = GetDisplayColumn(kColRate);
  const int colDebit = GetDisplayColumn(kColDebit);
  const int colCredit = GetDisplayColumn(kColCredit);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CVoucherLine& line = lines[i];
    docframe::Row row;
    std::string rowFlags;
    MakeBlankRow(row, rowFlags);
    const std::string name = i < names.size() ? names[i] : std::string();
    // The name goes into the spare cell and, where shown, into its column, so it is there
    // whichever of the two is read next.
    PutCell(row, NameCell(), name);
    PutCell(row, colName, name);
    // A blank in kinds marks a row without a value and becomes '0'.
    PutCell(row, KindCell(), std::string(1, i < kinds.size() && kinds[i] != ' ' ? kinds[i] : '0'));
    if (colAccount >= 0 && colAccount < static_cast<int>(rowFlags.size()) && i < flags.size() && flags[i] != ' ')
      rowFlags[static_cast<std::size_t>(colAccount)] = flags[i];
    PutCell(row, colSummary, line.MRY);
    PutCell(row, colAccount, line.KNO);
    // Quantity and rate keep the decimals the cells had, so the next commit of the row
    // computes the same amount.
    const std::string nu = qvacc::VoucherNumberText(line.NU, 4);
    PutCell(row, QuantityCell(), nu);
    PutCell(row, colForeign, nu);
    PutCell(row, line.F >= 1 ? colDebit : colCredit, qvacc::VoucherNumberText(line.MY, 2));
    // The rate is derived again here: an amount of 10 for a quantity of 3 shows 3.3333.
    if (std::fabs(line.NU) > 1e-6) PutCell(row, colRate, qvacc::VoucherNumberText(line.MY / line.NU, 4));
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(rowFlags);
  }
  if (m_rows.empty()) AppendBlankRow();
}

bool CQvzwpzDoc::SwitchFormIfNeeded() {
  if (HasForeignOrQuantityLines() == (m_entry.nForm == 1)) return false;
  // Typed notes must reach the head before the definition, which also holds the notes, is loaded
  // anew; afterwards they are shown again from the head.
  NotifyAllNotes(false);
  std::vector<CVoucherLine> lines;
  std::vector<std::string> names;
  std::string kinds;
  std::string flags;
  // Rows must be collected before nForm changes, because GetDisplayColumn answers for the layout
  // that is loaded. After LoadFormDefinition the old cells would be read at the wrong positions.
  CollectLineRows(lines, names, kinds, flags);
  // Only 0 and 1 occur, so this switches to the other form.
  m_entry.nForm = (m_entry.nForm + 1) % 2;
  LoadFormDefinition();
  SetLineRows(lines, names, kinds, flags);
  NotifyAllNotes(true);
  return true;
}

// ==== change detection and saving ===========================================================

bool CQvzwpzDoc::HasChangesToSave(std::string& question) {
  question.clear();
  UpdateEditable();
  if (!IsViewModified()) return false;
  std::vector<CVoucherLine> lines;
  // In doubt the answer is yes: input that a save would refuse also counts as a change, so it is
  // not dropped silently.
  if (CheckEntryLines(lines) > 0) return true;
  // Something typed that the save would refuse is a change (a save names its row).
  if (FirstIncompleteRow() >= 0) return true;
  // A new voucher with no line typed is not worth a question, even if its date or number was
  // touched.
  if (!m_bExisting && lines.empty()) return false;
  if (!CheckVoucherDate().empty()) return true;
  if (!m_bExisting) return true;
  CVoucherHead stored;
  if (qvacc::LoadVoucherHead(m_head.TT, m_head.CER, stored, *m_pDatabase) == 1 && m_head != m_loadedHead) return true;
  std::vector<CVoucherLine> storedLines;
  // The lines are read under the key now on the screen. If the number was changed to an unused
  // one, no stored lines are found there and the sizes differ.
  stored.LoadLines(m_head.TT, m_head.CER, storedLines, *m_pDatabase);
  if (storedLines.size() != lines.size()) return true;
  // Lines are compared by position, so two swapped rows count as a change. Amounts are
  // floating-point values and count as equal below a difference of 1e-6.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (storedLines[i].MRY != lines[i].MRY || storedLines[i].KNO != lines[i].KNO || storedLines[i].F != lines[i].F ||
        std::fabs(storedLines[i].MY - lines[i].MY) >= 1e-6 || std::fabs(storedLines[i].NU - lines[i].NU) >= 1e-6)
      return true;
  return false;
}

// SaveToDatabase asks this after the line check; false would end the save there, without a further
// message from the caller.
bool CQvzwpzDoc::CheckTypedRows() { return true; }

// Asked last before storing. It gets the lines by reference, so what it changes in them is what is
// stored.
bool CQvzwpzDoc::PrepareLinesForStore(std::vector<CVoucherLine>&) { return true; }

// Handed to StoreVoucher as its callback, with the head, the lines and the database that
// StoreVoucher passes in.
bool CQvzwpzDoc::SaveLineExtras(const CVoucherHead&, const std::vector<CVoucherLine>&, CQvDatabase&) { return true; }

bool CQvzwpzDoc::SaveToDatabase(int flag) {
  // A read-only document returns true although nothing is written, so true from here does not
  // prove that a voucher was stored.
  if (UpdateEditable()) {
    ShowMessage("该文档是只读的，不能存盘！");
    return true;
  }
  if (flag != 0) return false;
  const std::string dateError = CheckVoucherDate();
  if (!dateError.empty()) {
    ShowMessage(dateError + "\n\n不能存盘！");
    return false;
  }
  // A date typed and saved at once: the proposed number goes with it into its month.
  if (FollowDateWithNumber()) (void)ValidateVoucherDate();
  if (m_head.CER.empty()) {
    ShowMessage("未录入有效凭证号\n\n不能存盘！");
    return false;
  }
  CVoucherHead stored;
  // Finding a voucher under the wanted key is no clash when it is the very one being edited. One
  // read as "A005" may be saved as "A005" again, but not as "A006" if that exists, and a new
  // voucher may not meet a stored one at all.
  const bool sameKey = m_head.TT == m_loadedHead.TT && m_head.CER == m_loadedHead.CER;
  if (qvacc::LoadVoucherHead(m_head.TT, m_head.CER, stored, *m_pDatabase) == 1 && (!m_bExisting || !sameKey)) {
    ShowMessage("该凭证号已存在，不能存盘！");
    return false;
  }
  std::vector<CVoucherLine> lines;
  int firstFault = -1;
  if (CheckEntryLines(lines, &firstFault) > 0) {
    ShowMessage(FormatString("第%d行分录无效（科目不存在或数量金额符号相反）\n\n不能存盘！", firstFault + 1));
    return false;
  }
  if (!CheckTypedRows()) return false;
  // Nothing typed is left out: a row with text but without an amount (or an amount
  // without an account) stops the save at its row.
  if (const int incomplete = FirstIncompleteRow(); incomplete >= 0) {
    ShowMessage(IncompleteRowText(incomplete));
    return false;
  }
  // A new voucher without a line to write stores nothing, says so and stays new and
  // changed: taken for a stored one, its next save would replace whatever was stored
  // under its number since.
  if (!m_bExisting && lines.empty()) {
    ShowMessage("未录入有效的凭证分录行\n\n不能存盘！");
    return false;
  }
  if (!PrepareLinesForStore(lines)) return false;
  std::optional<qvacc::VoucherKey> oldKey;
  // The old key comes from m_loadedHead and not from m_head, so a changed month or number still
  // points to the voucher that was read. Without a key the voucher is stored as a new one.
  if (m_bExisting) oldKey = qvacc::VoucherKey{m_loadedHead.TT, m_loadedHead.CER};
  // StoreVoucher works on a copy, and m_head takes it over only after success. A failed save thus
  // leaves the screen's head untouched.
  CVoucherHead head = m_head;
  const qvacc::StoreResult result = qvacc::StoreVoucher(
      head, lines, oldKey,
      [this](const CVoucherHead& h, const std::vector<CVoucherLine>& l, CQvDatabase& db) {
        return SaveLineExtras(h, l, db);
      },
      false, *m_pDatabase);
  // Emptied is a success too: an existing voucher was saved without lines. A new one without lines
  // was already refused above.
  if (result.outcome != qvacc::StoreOutcome::Stored && result.outcome != qvacc::StoreOutcome::Emptied) {
    if (!result.message.empty()) ShowMessage(result.message);
    return false;
  }
  // Committed: from here on the document follows the store.
  const std::string note = (m_bExisting ? "修改凭证：" : "新增凭证：") + m_head.TT + "_" + m_head.CER;
  // The log text above had to be built first, since its wording depends on m_bExisting, which is
  // set anew below.
  m_head = head;
  m_loadedHead = m_head;
  m_proposedNumber.clear();
  // A voucher emptied is gone from the store: the window holds a new one again, which
  // may not replace what another window stores under its number meanwhile.
  m_bExisting = result.outcome == qvacc::StoreOutcome::Stored;
  std::vector<std::string>& c = Conditions();
  if (c.size() == 15) {
    // The next new voucher starts from this date, as InitNewDocument reads the same entry.
    c[11] = m_head.T;
    if (result.outcome == qvacc::StoreOutcome::Stored) {
      // The remembered choice now points to the saved voucher alone, with its month and a key such
      // as "03_A005".
      c[0] = m_head.TT;
      c[4] = "0";
      c[5].clear();
      c[6].clear();
      c[7].clear();
      c[8] = m_head.TT + "_" + m_head.CER;
    }
  }
  NotifyAllNotes(true);
  CQvLogEntry(CZwDataType::kModuleId, 5, note);
  return true;
}

// ==== stepping =============================================================================

std::string CQvzwpzDoc::KeyListText() const {
  // An empty list gives the placeholder text instead of an empty one.
  return m_keys.empty() ? std::string(kPlaceholderKeys) : qvacc::JoinVoucherKeys(m_keys);
}

bool CQvzwpzDoc::StepVoucher(bool forward) {
  const int k = static_cast<int>(m_keys.size());
  // With one key or none there is nowhere to step to.
  if (k <= 1) return false;
  CVoucherHead next;
  int index = m_nKeyIndex;
  bool found = false;
  // Keys whose voucher can no longer be loaded are passed over. At most k - 1 tries reach each
  // other key once.
  for (int tries = 0; tries < k - 1; ++tries) {
    // The index wraps round at both ends. In C++ the remainder of a negative number is negative,
    // so k is added: from index 0 back with k = 3, -1 becomes 2.
    index = ((index + (forward ? 1 : -1)) % k + k) % k;
    if (index == m_nKeyIndex) break;
    const qvacc::VoucherKey& key = m_keys[static_cast<std::size_t>(index)];
    if (qvacc::IsVoucherKey(key) && qvacc::LoadVoucherHead(key.month, key.number, next, *m_pDatabase) == 1) {
      found = true;
      break;
    }
  }
  if (!found || index == m_nKeyIndex) return false;
  std::string question;
  // The next voucher waits in a local head until the current one is settled. If SaveModified
  // returns false, the document still shows the old voucher unchanged.
  if (HasChangesToSave(question) && !SaveModified()) return false;
  m_head = next;
  m_nKeyIndex = index;
  m_loadedHead = m_head;
  m_bExisting = true;
  LoadOperatorTexts();
  m_rows.clear();
  m_rowFlags.clear();
  FillLineRows();
  // As in LoadRows, the loaded lines decide the layout, and a change of form reads them again.
  if (HasForeignOrQuantityLines() != (m_entry.nForm == 1)) {
    m_entry.nForm = HasForeignOrQuantityLines() ? 1 : 0;
    ReloadForm();
  }
  return true;
}

// ==== entry points =========================================================================

CQvDoc* qvacc::OpenVoucherByKey(const std::string& key) {
  if (!HasApp()) return nullptr;
  // The cast gives null both for a module that is not found and for one of another type, so the
  // single test below covers both.
  auto* module = dynamic_cast<CFormDataType*>(GetApp().Modules().Find(CZwDataType::kModuleId));
  if (module == nullptr) return nullptr;
  // The key travels as the only parameter, which is the form SetParameters accepts.
  return module->OpenFormWithParams(CQvzwpzDoc::kKind, 0, {key});
}
