/*
 * Edits one month's income table and turns its rows into postings and back. The open dialog yields
 * a choice of kind, month and unit, LoadRows reads the matching postings, and SaveToDatabase
 * rebuilds them through BuildPostings. Between the two, a row's full item code lives in a hidden
 * cell, because the visible code lacks the group digit; the view sends typed and picked codes
 * through CommitItemCode to keep the hidden code, name and error flag in step. The maker and the
 * voucher text decide whether the table may be edited, so they have to be loaded before the
 * read-only flag is refreshed.
 */
#include "treasury/zb_rpt_data_doc.h"

#include <cmath>
#include <ctime>

#include "accounting/voucher_rules.h"
#include "docframe/class_factories.h"
#include "docframe/form_definition.h"
#include "docframe/view_host.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/sub_account_levels.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "indicators/budget_account_item.h"
#include "indicators/dept_budget_hooks.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/qv_operator.h"
#include "treasury/income_vouchers.h"
#include "treasury/zys_data_type.h"

using docframe::RegionName;

namespace qvtreasury {
namespace {

IncomeDataOpenDialog& OpenDialog() {
  // Built on first use, so installing a dialog does not depend on the initialisation order of
  // source files.
  static IncomeDataOpenDialog dialog;
  return dialog;
}

bool AllDigits(const std::string& text) {
  // Refusing empty text lets CheckIncomeDataChoice look at the first character right after this
  // test.
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

double CellAmount(const std::string& text) {
  // "1,234.50" becomes 1234.5. Infinities and NaN become 0, which BuildPostings then treats as a
  // row without an amount.
  const double value = TextToDouble(RemoveChars(text, ","));
  return std::isfinite(value) ? value : 0.0;
}

void InstallIncomeDataOpenDialog(IncomeDataOpenDialog dialog) { OpenDialog() = std::move(dialog); }

bool RunIncomeDataOpenDialog(CQvDatabase& db, IncomeDataChoice& choice) {
  return OpenDialog() ? OpenDialog()(db, choice) : false;
}

// The choice is written only after both checks pass, so a refused input leaves the caller's choice
// as it was. The result names the field that failed.
ChoiceField CheckIncomeDataChoice(int kind, const std::string& month, const std::string& unitText,
                                  IncomeDataChoice& choice, CQvDatabase& db) {
  if (qvacc::MonthNumber(month) == 0) {
    ShowMessage("未选择月份！", MessageIcon::Error);
    return ChoiceField::Month;
  }
  if (kind == 1) {
    // A lower unit: not an own-level code (beginning 1), an existing lowest-level item.
    bool sound = AllDigits(unitText) && unitText[0] != '1';
    if (sound) {
      CCkKm unit;
      unit.KNO = "9" + unitText;
      sound = unit.Select(db, 0) == 1;
      // The code is set again so that the second query starts from the typed unit, whatever the
      // first one left in the object. Both queries must report exactly one, the same pair of tests
      // IsLeafItem uses.
      unit.KNO = "9" + unitText;
      sound = sound && unit.Select(db, 1) == 1;
    }
    if (!sound) {
      ShowMessage("应录入一个下级单位！", MessageIcon::Error);
      return ChoiceField::Unit;
    }
  }
  choice.kind = kind == 1 ? 1 : 0;
  choice.month = month;
  // For kind 0 the unit text has not been checked; LoadRows replaces it with the income bearer
  // unit.
  choice.unit = "9" + unitText;
  choice.voucherText = choice.kind == 1 ? LowerIncomeVoucherText(month, db) : std::string();
  return ChoiceField::None;
}

void InstallIncomeDataClasses() {
  docframe::InstallDocumentClass("CZbRptDataDoc", docframe::MakeDocument<CZbRptDataDoc>());
  docframe::InstallViewClass("CZbRptDataView", docframe::MakeView<CZbRptDataView>());
}

}  // namespace qvtreasury

// ---- the document ---------------------------------------------------------------------------

void CZbRptDataDoc::OnCloseDocument() {
  m_entry.nForm = 0;
  std::vector<std::string>& params = RememberedConditions();
  // The order month, kind, unit must match what ReadParameters takes out by position.
  params = {month_, std::to_string(kind_), unit_};
  CQvDoc::OnCloseDocument();
}

void CZbRptDataDoc::ReadParameters() {
  // Reserves the hidden cell behind the displayed ones, at index m_nDisplayed, where RowCode and
  // SetRowCode keep the full item code.
  m_nExtraCells = 1;
  std::vector<std::string>& params = RememberedConditions();
  // Any other count means there is no complete set to restore, so all three texts are replaced
  // together. The month in std::tm counts from 0, hence the + 1: March is 2 and gives "03".
  if (params.size() != 3) {
    const std::time_t now = Services().Now();
    std::tm local{};
    localtime_r(&now, &local);
    params = {FormatString("%02d", local.tm_mon + 1), "0", "2"};
  }
  month_ = params[0];
  kind_ = TextToInt(params[1]) == 1 ? 1 : 0;
  unit_ = params[2];
}

void CZbRptDataDoc::SetChoice(const qvtreasury::IncomeDataChoice& choice) {
  kind_ = choice.kind == 1 ? 1 : 0;
  month_ = choice.month;
  unit_ = choice.unit;
  voucherText_ = choice.voucherText;
}

void CZbRptDataDoc::InitDefaultTitle(CFormDefinition& definition) {
  definition.sFna = kind_ == 1 ? "下级单位收入表" : "上划收入表";
  definition.nTopNum = 1;
  definition.nOpen = 0;
}

void CZbRptDataDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(kCode, 2020, 0, 0, "科目/STRING 0123456789-/LEFT"),
      CFormColumn(kName, 4040, 0, 0, "名称/MDBSTRING/LEFT"),
      CFormColumn(kAmount, 1616, 2, 2, "金额/NUMBER/RIGHT"),
  };
  CQvDoc::InitDefaultColumns(definition);
}

ColumnVisibility CZbRptDataDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  return definition.columns.at(static_cast<std::size_t>(column)).Code() != 0 ? ColumnVisibility::Show
                                                                           : ColumnVisibility::Keep;
}

void CZbRptDataDoc::InitDefaultNotes(CFormDefinition& definition) {
  definition.notes.clear();
  definition.notes.emplace_back(0, 0, 0, 1, 0, "单位", "单位：");
  definition.notes.emplace_back(0, 0, 44, 1, 0, "时间", "时间");
  definition.notes.emplace_back(1, 0, 70, 1, 0, "制作员", "制作员：");
}

bool CZbRptDataDoc::IsReadOnly() {
  if (m_pDatabase == nullptr) return true;
  if (!HasModuleRight(CZysDataType::kModuleId, "16")) return true;
  const std::string self = qvacc::SignedInOperator();
  // An empty maker does not lock the table; a maker other than the signed-in operator does.
  if (!maker_.empty() && maker_ != self) return true;
  // Read again at each call for kind 1, because the month's voucher may have been generated since
  // the table was opened. Kind 0 relies on the text that came with the choice.
  if (kind_ == 1) voucherText_ = qvtreasury::LowerIncomeVoucherText(month_, *m_pDatabase);
  return !voucherText_.empty();
}

bool CZbRptDataDoc::AskConditions(bool open) {
  if (!open || m_pDatabase == nullptr) return false;
  // Starts from the current values, so the dialog can offer the last month and unit; on Cancel the
  // document's own fields stay unchanged.
  qvtreasury::IncomeDataChoice choice{kind_, month_, unit_, voucherText_};
  if (!qvtreasury::RunIncomeDataOpenDialog(*m_pDatabase, choice)) return false;
  SetChoice(choice);
  // Each kind keeps its own form definition under its template number.
  m_entry.nForm = kind_;
  return true;
}

void CZbRptDataDoc::LoadRows() {
  // Assumes a new table made by the signed-in operator. If postings are found, the maker of the
  // first one replaces this further down, and that is what locks another operator's table.
  maker_ = qvacc::SignedInOperator();
  m_rows.clear();
  m_rowFlags.clear();
  makerCaption_.clear();
  unitCaption_.clear();
  if (m_pDatabase == nullptr) return;
  if (kind_ == 0) unit_ = qvind::GetIncomeBearerUnit(*m_pDatabase);
  CPostingRecordArray postings;
  (void)qvtreasury::LoadIncomePostings(Kind(), month_, unit_, postings, *m_pDatabase);
  const int codeCol = GetDisplayColumn(kCode);
  const int nameCol = GetDisplayColumn(kName);
  const int amountCol = GetDisplayColumn(kAmount);
  for (const CPostingRecord& p : postings) {
    docframe::Row row;
    std::string flags;
    (void)MakeBlankRow(row, flags);
    const std::string& full = p.KNOn[0];
    // With three displayed columns the row needs four cells, and cell 3 takes the full code.
    if (row.size() < static_cast<std::size_t>(m_nDisplayed + 1)) row.resize(static_cast<std::size_t>(m_nDisplayed + 1));
    row[static_cast<std::size_t>(m_nDisplayed)] = full;
    // The group digit is cut off for display: "2101" shows as "101", while the hidden cell keeps
    // "2101".
    if (codeCol >= 0) row[static_cast<std::size_t>(codeCol)] = full.size() > 1 ? full.substr(1) : std::string();
    if (nameCol >= 0) {
      CCkKm item;
      item.KNO = full;
      if (!full.empty() && item.Select(*m_pDatabase, 0) > 0) row[static_cast<std::size_t>(nameCol)] = item.NA;
    }
    // Thousands separators are taken out so that the cell holds plain number text for editing.
    if (amountCol >= 0) row[static_cast<std::size_t>(amountCol)] = RemoveChars(FormatNumber(p.MY, 0, 0, 2), ",");
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::string(flags.size(), '0'));
  }
  if (!postings.empty()) maker_ = postings.front().Opno;
  CQvOperator op;
  if (!maker_.empty() && GetOperator(maker_, op, m_pDatabase))
    makerCaption_ = FormatString("制作员：(%s)%s", maker_.c_str(), op.m_sName.c_str());
  if (kind_ == 1) {
    CCkKm unit;
    unit.KNO = unit_;
    unitCaption_ = "单位：" + (!unit_.empty() && unit.Select(*m_pDatabase, 0) > 0 ? unit.NA : std::string());
    voucherText_ = qvtreasury::LowerIncomeVoucherText(month_, *m_pDatabase);
  }
  // Has to come last, since the read-only rule depends on maker_ and voucherText_, both settled
  // above.
  UpdateReadOnly();
}

// An empty result covers a row out of range as well as a row with no code yet. Callers take it as
// "no group known" and fall back to the default group of the table's kind.
std::string CZbRptDataDoc::RowCode(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed);
  return at < cells.size() ? cells[at] : std::string();
}

void CZbRptDataDoc::SetRowCode(int row, const std::string& code) {
  if (row < 0 || row >= RowCount()) return;
  docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed);
  if (cells.size() < at + 1) cells.resize(at + 1);
  cells[at] = code;
}

void CZbRptDataDoc::SetCell(int row, int col, const std::string& text) {
  if (row < 0 || row >= RowCount() || col < 0) return;
  docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= cells.size()) cells.resize(static_cast<std::size_t>(col) + 1);
  cells[static_cast<std::size_t>(col)] = text;
}

void CZbRptDataDoc::SetFlag(int row, int col, bool flagged) {
  if (row < 0 || row >= static_cast<int>(m_rowFlags.size()) || col < 0) return;
  std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  // Added positions are filled with the character '0', so cells skipped over by the resize count
  // as not flagged.
  if (static_cast<std::size_t>(col) >= flags.size()) flags.resize(static_cast<std::size_t>(col) + 1, '0');
  flags[static_cast<std::size_t>(col)] = flagged ? '1' : '0';
}

bool CZbRptDataDoc::IsCellFlagged(int row, int col) const {
  if (row < 0 || row >= static_cast<int>(m_rowFlags.size()) || col < 0) return false;
  const std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  return static_cast<std::size_t>(col) < flags.size() && flags[static_cast<std::size_t>(col)] != '0';
}

bool CZbRptDataDoc::IsLeafItem(const std::string& fullCode) {
  // A full code needs the group digit and at least one more character; shorter text is refused
  // before the database is asked.
  if (m_pDatabase == nullptr || fullCode.size() < 2 || !qvde::IsItemCode(fullCode)) return false;
  CCkKm item;
  item.KNO = fullCode;
  if (item.Select(*m_pDatabase, 0) != 1) return false;
  item.KNO = fullCode;
  return item.Select(*m_pDatabase, 1) == 1;
}

bool CZbRptDataDoc::CommitItemCode(const std::string& typed, int row, int col) {
  std::string text = typed;
  // A typed "1-103" sets the hidden code to "1103" and the cell to "103". The lines below then
  // read group '1' back from the hidden cell and check "1103".
  if (text.size() >= 2 && text[1] == '-') {
    SetRowCode(row, text.substr(0, 1) + text.substr(2));
    text = text.substr(2);
    SetCell(row, col, text);
  }
  const std::string extra = RowCode(row);
  // A group already known for the row is kept, so retyping only the visible digits of a group 1
  // row stays in group 1. A fresh row starts in group 2 for kind 0 and group 0 for kind 1.
  const char group = !extra.empty() ? extra[0] : (kind_ == 0 ? '2' : '0');
  const std::string full = std::string(1, group) + text;
  SetRowCode(row, full);
  const int nameCol = GetDisplayColumn(kName);
  const bool leaf = !text.empty() && IsLeafItem(full);
  // The flag is what GetCellTextColor turns into blue text. The code itself is stored even when it
  // is refused, so the user can correct it in place.
  SetFlag(row, col, !leaf);
  std::string name;
  if (leaf) {
    CCkKm item;
    item.KNO = full;
    if (item.Select(*m_pDatabase, 0) > 0) name = item.NA;
  }
  // Written for a refused code too, with an empty name, so that the name of the previous item does
  // not stay beside the new code.
  if (nameCol >= 0) SetCell(row, nameCol, name);
  return leaf;
}

std::string CZbRptDataDoc::PickerStart(int row, int col) {
  const std::string extra = RowCode(row);
  if (!extra.empty()) return extra;
  return std::string(kind_ == 0 ? "2" : "0") + CellText(row, col);
}

void CZbRptDataDoc::TakePickedCode(const std::string& fullCode, int row, int col) {
  if (fullCode.size() < 2) return;
  // Kind 0 puts the pick in group 2 whatever its own digit. Kind 1 keeps groups 0 to 2 and moves a
  // higher one to 0, so "5101" is stored as "0101".
  char group = kind_ == 0 ? '2' : fullCode[0];
  if (group > '2') group = '0';
  SetRowCode(row, std::string(1, group) + fullCode.substr(1));
  SetCell(row, col, fullCode.substr(1));
}

bool CZbRptDataDoc::BuildPostings(CPostingRecordArray& postings, std::string& errors) {
  postings.clear();
  errors.clear();
  const int codeCol = GetDisplayColumn(kCode);
  const int amountCol = GetDisplayColumn(kAmount);
  // Amounts and codes are read from the displayed cells, so a hidden column would leave nothing to
  // build postings from.
  if (codeCol < 0 || amountCol < 0) {
    ShowMessage("编辑栏不全，不能存盘！", MessageIcon::Error);
    return false;
  }
  // Holds the fields that all postings of the table share; each accepted row copies it and adds
  // its item, its amount and, where needed, its account.
  CPostingRecord blank;
  blank.T = CPeriodCalendar::GetBoundaryText(*m_pDatabase, qvacc::MonthNumber(month_), true);
  blank.TT = month_;
  blank.Cer = qvtreasury::kIncomeTableVoucher;
  blank.KNOn[4] = kind_ == 0 ? qvind::GetIncomeBearerUnit(*m_pDatabase) : unit_;
  blank.F = -1;
  blank.Mk = 4;
  blank.Opno = maker_;
  blank.LY = "0";
  blank.bz = "0";
  // Both accounts are loaded once before the loop and later indexed by the group digit, '0' or
  // '1'.
  const qvtreasury::IncomeGroupAccount accounts[2] = {qvtreasury::LoadIncomeGroupAccount(0, *m_pDatabase),
                                                      qvtreasury::LoadIncomeGroupAccount(1, *m_pDatabase)};
  for (int i = 0; i < RowCount(); ++i) {
    const double amount = qvtreasury::CellAmount(CellText(i, amountCol));
    // Amounts smaller than 0.001 in either direction are passed over without an error, so blank
    // rows do no harm: 0.0005 is dropped, -20 is kept.
    if (!(std::fabs(amount) >= 0.001)) continue;
    const std::string code = TrimChars(CellText(i, codeCol), " ");
    const std::string extra = RowCode(i);
    const char group = kind_ == 0 ? '2' : (!extra.empty() ? extra[0] : '0');
    const std::string full = std::string(1, group) + code;
    // Spaces have been trimmed, so a code of blanks counts as missing. The message numbers rows
    // from 1, while the loop counts from 0.
    if (code.empty() || group < '0' || group > '2') {
      errors += FormatString("第%d行：预算科目不存在\n", i + 1);
      continue;
    }
    CCkKm item;
    item.KNO = full;
    if (!qvde::IsItemCode(full) || item.Select(*m_pDatabase, 0) != 1) {
      errors += FormatString("第%d行：预算科目不存在\n", i + 1);
      continue;
    }
    if (!IsLeafItem(full)) {
      errors += FormatString("第%d行：预算科目不是最低级\n", i + 1);
      continue;
    }
    CPostingRecord posting = blank;
    // Only groups 0 and 1 of the lower-unit table need an account. Group 2 rows, and with them all
    // rows of kind 0, keep the account field as it is in the blank posting.
    if (kind_ == 1 && group <= '1') {
      posting.KNO = accounts[group - '0'].account;
      if (posting.KNO.empty()) {
        errors += FormatString("第%d行：未设置%s预算收入对应的会计科目\n", i + 1, group == '0' ? "一般" : "基金");
        continue;
      }
    }
    posting.KNOn[0] = full;
    posting.MY = amount;
    postings.push_back(posting);
  }
  return true;
}

bool CZbRptDataDoc::SaveToDatabase(int) {
  // The flag is refreshed instead of taken as it stands, so a voucher generated while the table
  // was open still stops the save.
  if (UpdateReadOnly() || m_pDatabase == nullptr) {
    ShowMessage("文档是只读的！", MessageIcon::Error);
    return false;
  }
  CPostingRecordArray postings;
  std::string errors;
  if (!BuildPostings(postings, errors)) return false;
  // A table with no rows and no errors skips this block and is stored, which is how a month's
  // table can be emptied.
  if (!errors.empty()) {
    // Every row typed has an error: saving would store an empty table in place of the
    // month's stored one. Nothing is written and the rows stay on the screen.
    if (postings.empty()) {
      ShowMessage(errors + "没有有效记录行！", MessageIcon::Error);
      return false;
    }
    if (!AskYesNo(errors + "有以上错误，还存盘吗？", std::string(), false)) return false;
  }
  try {
    // Must be the same unit that LoadRows queried and BuildPostings wrote into the rows; for kind
    // 0 it is read from the database in all three places.
    const std::string unit = kind_ == 0 ? qvind::GetIncomeBearerUnit(*m_pDatabase) : unit_;
    if (qvtreasury::SaveIncomePostings(Kind(), month_, unit, postings, *m_pDatabase) != qvtreasury::IncomeSave::Saved)
      return false;
  } catch (const CQvDbException& e) {
    ShowMessage(e.Message(), MessageIcon::Error);
    return false;
  }
  if (!errors.empty()) {
    // The rows with errors were left out: they stay on the screen, still to be saved, so
    // that closing asks before they are dropped.
    ShowMessage(FormatString("已存盘%d行，下列行有错误，没有存盘：\n%s", static_cast<int>(postings.size()),
                             errors.c_str()),
                MessageIcon::Information);
    // False although rows were written: the caller must not regard the table as fully saved.
    return false;
  }
  return true;
}

bool CZbRptDataDoc::HasChangesToSave(std::string& question) {
  question.clear();
  UpdateReadOnly();
  return IsViewModified();
}

// ---- the view ---------------------------------------------------------------------------------

CZbRptDataDoc* CZbRptDataView::GetIncomeDocument() const { return dynamic_cast<CZbRptDataDoc*>(GetDocument()); }

namespace {

// Translates a displayed column into its column code, since hidden columns shift the positions. If
// the display map holds 0 and 2, displayed column 1 leads to definition entry 2. A column outside
// the map gives -1, which equals none of the document's codes.
int ColumnCodeAt(const CQvDoc& doc, int col) {
  const std::vector<int>& map = doc.DisplayMap();
  if (col < 0 || static_cast<std::size_t>(col) >= map.size()) return -1;
  return doc.Definition().columns.at(static_cast<std::size_t>(map[static_cast<std::size_t>(col)])).Code();
}

}  // namespace

bool CZbRptDataView::CanEditCell(int, int col, RegionName region) {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc == nullptr || doc->IsReadOnlyFlag()) return false;
  if (region != RegionName::TEXT) return true;
  return ColumnCodeAt(*doc, col) != CZbRptDataDoc::kName;
}

void CZbRptDataView::OnCellCommitted(const std::string& text, int row, int col, RegionName region) {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc == nullptr || region != RegionName::TEXT) return;
  const int code = ColumnCodeAt(*doc, col);
  if (code == CZbRptDataDoc::kCode) {
    // CommitItemCode has already updated the name and the flag; the repaint that follows shows
    // both, whether or not the code was accepted.
    if (!doc->CommitItemCode(text, row, col)) qvind::QuestionBeep();
    if (GetHost() != nullptr) GetHost()->RepaintAll();
  } else if (code == CZbRptDataDoc::kAmount) {
    RedrawTotals();
  }
}

void CZbRptDataView::GetHeadNoteValue(CFormHeadNote& note) {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc == nullptr) return;
  if (note.sNote == "制作员") {
    note.sWords = doc->MakerCaption();
  } else if (note.sNote == "单位") {
    note.sWords = doc->UnitCaption();
  } else if (note.sNote == "时间") {
    const int year = doc->GetDatabase() != nullptr ? qvacc::FileYear(*doc->GetDatabase()) : 0;
    note.sWords = FormatString("%d年 %s月", year, doc->Month().c_str());
  }
}

QvColor CZbRptDataView::GetCellTextColor(int col, int row, RegionName region) {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc != nullptr && region == RegionName::TEXT && doc->IsCellFlagged(row, col)) return QvRgb(0, 0, 255);
  return CForthView::GetCellTextColor(col, row, region);
}

bool CZbRptDataView::HandleEnterKey() {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc == nullptr || m_region != RegionName::TEXT) return false;
  if (ColumnCodeAt(*doc, m_nCol) != CZbRptDataDoc::kCode || !CanEditCell(m_nRow, m_nCol, m_region)) return false;
  // An item that is already valid needs no picker. Returning false reports Enter as not handled
  // here.
  if (doc->IsLeafItem(doc->RowCode(m_nRow))) return false;
  PickCellValue();
  return true;
}

void CZbRptDataView::PickCellValue() {
  CZbRptDataDoc* doc = GetIncomeDocument();
  if (doc == nullptr || m_region != RegionName::TEXT || doc->GetDatabase() == nullptr) return;
  if (ColumnCodeAt(*doc, m_nCol) != CZbRptDataDoc::kCode || !CanEditCell(m_nRow, m_nCol, m_region)) return;
  const std::string text = doc->CellText(m_nRow, m_nCol);
  // A typed prefix such as "1-103" is split first, so that PickerStart finds the full code "1103"
  // in the hidden cell.
  if (text.size() >= 2 && text[1] == '-') (void)doc->CommitItemCode(text, m_nRow, m_nCol);
  std::string picked;
  if (!qvind::PickSubAccountItem(*doc->GetDatabase(), 1, doc->PickerStart(m_nRow, m_nCol), picked)) return;
  doc->TakePickedCode(picked, m_nRow, m_nCol);
  // The pick takes the same path as typed text. The cell now holds the code without its group, and
  // CommitItemCode takes the group from the hidden cell TakePickedCode has just set.
  OnCellCommitted(doc->CellText(m_nRow, m_nCol), m_nRow, m_nCol, RegionName::TEXT);
  SetModified(true);
  if (GetHost() != nullptr) GetHost()->RepaintAll();
}
