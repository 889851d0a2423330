/*
 * Runs the voucher sheet document: it loads a stored slip or prepares a new one, reacts to typed
 * codes, checks everything and saves. LoadSlip fills head_ and the rows, and OnNoteChanged moves
 * values between head_ and the notes in both directions. Rows hold the displayed cells first and
 * hidden cells with codes and names behind them, with a parallel flag string in which '1' marks a
 * doubtful code. SaveToDatabase pulls the notes back into head_, checks head, columns and rows in
 * that order, stores the result and then shows the next state. loadedHead_ keeps the head as
 * loaded, which identifies the stored slip even after its number is edited.
 */
#include "treasury/bk_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "accounting/zw_subt.h"
#include "docframe/class_factories.h"
#include "docframe/view_host.h"
#include "doubleentry/ck_km.h"
#include "foundation/dates.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "shell/app_session.h"
#include "shell/period_calendar.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/qv_operator.h"
#include "treasury/bank_account_record.h"
#include "treasury/bk_view.h"
#include "treasury/slip_quota.h"
#include "treasury/slip_store.h"
#include "treasury/zys_data_type.h"

namespace qvtreasury {

// The name is written only when the item is found, so a caller that reuses its string has to clear
// it first, as OnNoteChanged and LookUpDimension do.
bool FindSubAccountItem(const std::string& code, CQvDatabase& db, std::string* name) {
  CCkKm item;
  item.KNO = code;
  if (item.Select(db, 0) <= 0) return false;
  if (name != nullptr) *name = item.NA;
  return true;
}

// Accepts a result of exactly 1 from the other Select mode, while FindSubAccountItem accepts any
// positive one. CheckRow calls FindSubAccountItem first so that a missing item and one that is not
// lowest-level get different messages.
bool IsLowestLevelItem(const std::string& code, CQvDatabase& db) {
  CCkKm item;
  item.KNO = code;
  return item.Select(db, 1) == 1;
}

void InstallSlipSheetClasses() {
  docframe::InstallDocumentClass("CBkDoc", docframe::MakeDocument<CBkDoc>());
  docframe::InstallViewClass("CBkView", docframe::MakeView<CBkView>());
}

}  // namespace qvtreasury

namespace {

// Puts the same text in place of each %s in the pattern. The inserted text is copied as it is and
// not scanned again, so a percent sign inside it has no effect; other characters of the pattern
// pass through.
std::string Format(const char* pattern, const std::string& a) {
  std::string out;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += a;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Rows count from 0 in the code and from 1 in the message, so row 0 reads 第1行. The closing newline
// lets CollectRows join the messages of several rows without a separator.
std::string RowMessage(int row, const std::string& text) { return "第" + std::to_string(row + 1) + "行：" + text + "\n"; }

// "(number)name" of an operator; "" when the number names none.
std::string OperatorText(const std::string& number, CQvDatabase* db) {
  if (number.empty()) return {};
  CQvOperator op;
  if (!GetOperator(number, op, db)) return {};
  return "(" + number + ")" + op.m_sName;
}

// Drops the leading group digit of a whole code: "9101" gives "101". A code of one character or
// none gives an empty text, which is how a bare prefix such as "9" shows as an empty cell.
std::string Rest(const std::string& code) { return code.size() > 1 ? code.substr(1) : std::string(); }

}  // namespace

// ---- parameters and definition -----------------------------------------------------------

void CBkDoc::ReadParameters() {
  m_nExtraCells = kHiddenCells;
  kind_ = m_entry.nForm;
  std::vector<std::string>& params = RememberedConditions();
  // Anything but exactly five remembered values counts as unset and is replaced by defaults: no
  // month, no selection, both switches off. OnCloseDocument resizes to the same five, so what it
  // writes is accepted here the next time. Both methods must agree on the positions.
  if (params.size() != 5) {
    params.resize(5);
    params[0].clear();
    params[1].clear();
    params[2] = "0";
    params[3] = "0";
  }
  month_ = params[0];
  selected_ = params[1];
  shortFormat_ = TextToInt(params[2]) != 0;
  codeBeforeName_ = TextToInt(params[3]) != 0;
  mixedUnits_ = false;
  current_ = 0;
  head_.Fs = SlipKind();
}

void CBkDoc::OnCloseDocument() {
  // The values go back by position, in the order ReadParameters takes them, and before the base
  // class closes the document.
  std::vector<std::string>& params = RememberedConditions();
  params.resize(5);
  params[0] = month_;
  params[1] = selected_;
  params[2] = shortFormat_ ? "1" : "0";
  params[3] = codeBeforeName_ ? "1" : "0";
  CQvDoc::OnCloseDocument();
}

void CBkDoc::InitDefaultTitle(CFormDefinition& definition) {
  switch (kind_) {
    case 0: definition.sFna = "拨款明细表"; break;
    case 1: definition.sFna = "拨款通知单"; break;
    case 8: definition.sFna = "支付额度单"; break;
    case 9: definition.sFna = "额度支付清算单"; break;
    default: definition.sFna = "额度单明细表"; break;
  }
  definition.nOpen = 0;
  definition.nTopNum = 2;
}

void CBkDoc::InitDefaultColumns(CFormDefinition& definition) {
  definition.columns = {
      CFormColumn(kSummary, 2040, 0, 0, "摘要/MDBSTRING/LEFT"),
      CFormColumn(kUnit, 2020, 0, 0, "单位/STRING DIGIT/LEFT"),
      CFormColumn(kBudget, 2020, 0, 0, "科目/STRING 9876543210-/LEFT"),
      CFormColumn(kDepartment, 1212, 0, 0, "部门/STRING DIGIT/LEFT"),
      CFormColumn(kCategory, 1212, 0, 0, "支出类别/STRING DIGIT/LEFT"),
      CFormColumn(kAccount, 1616, 0, 0, "会计科目/STRING 9876543210-/LEFT"),
      CFormColumn(kAmount, 1212, 2, 2, "金额/NUMBER/RIGHT"),
  };
  CQvDoc::InitDefaultColumns(definition);
}

// True only for exactly one leaf in group 8, the digit that also prefixes department codes in
// EnterCode and CheckRow. The sheet then needs no department column, because CheckRow puts this
// code into each line itself.
bool CBkDoc::DepartmentHasOneLeaf(std::string* code) {
  if (m_pDatabase == nullptr) return false;
  CCkKm leaf;
  if (leaf.FindGroupLeaf(8, *m_pDatabase) != 1) return false;
  if (code != nullptr) *code = leaf.KNO;
  return true;
}

ColumnVisibility CBkDoc::GetColumnVisibility(const CFormDefinition& definition, int column) {
  const auto show = [](bool on) { return on ? ColumnVisibility::Show : ColumnVisibility::Hide; };
  switch (definition.columns.at(static_cast<std::size_t>(column)).Code()) {
    case kSummary:
    case kBudget:
    case kAmount: return ColumnVisibility::Show;
    // Kinds 1 and 8 have a single unit, which stands in the 单位 note of the head instead of in a
    // column. InitDefaultNotes creates that note for the same two kinds, so the two places have to
    // change together.
    case kUnit: return show(kind_ != 1 && kind_ != 8);
    case kDepartment: return show(kind_ != 1 && !DepartmentHasOneLeaf());
    // Shown exactly when the expenditure structure has its K2 part. CheckColumns tests the same
    // condition and refuses to save if the column is then absent.
    case kCategory: return show(m_pDatabase != nullptr && qvind::ExpenditureStructureHasK2(*m_pDatabase));
    case kAccount: return show(kind_ != 1);
    default: return ColumnVisibility::Keep;
  }
}

void CBkDoc::InitDefaultNotes(CFormDefinition& definition) {
  // Second position argument of the date and number notes: 1 for kinds below 9 and for any kind on
  // an extra-budget form, otherwise 0.
  const int r = (kind_ < 9 || qvtreasury::IsExtraBudgetForm()) ? 1 : 0;
  const bool ywd = qvtreasury::IsExtraBudgetForm();
  auto& n = definition.notes;
  // The note names double as keys: OnNoteChanged compares 制证年, 制证月, 制证日, 凭证号, 单位, 付款 and 收款
  // literally. A renamed note would still be displayed but would no longer read from or write to
  // head_.
  n = {
      CFormHeadNote(0, r, 439, 1, 1, "制证年", "用户录入"),   CFormHeadNote(0, r, 44, 1, 0, "制证年后缀", "年"),
      CFormHeadNote(0, r, 247, 1, 1, "制证月", "用户录入"),   CFormHeadNote(0, r, 50, 1, 0, "制证月后缀", "月"),
      CFormHeadNote(0, r, 253, 1, 1, "制证日", "用户录入"),   CFormHeadNote(0, r, 56, 1, 0, "制证日后缀", "日"),
      CFormHeadNote(0, r, 85, 1, 0, "凭证号前导", "第"),      CFormHeadNote(0, r, 588, 1, 1, "凭证号", "用户录入"),
      CFormHeadNote(0, r, 94, 1, 0, "凭证号后缀", "号"),      CFormHeadNote(1, 0, 0, 1, 0, "主管前导", "主管："),
      CFormHeadNote(1, 0, 10, 1, 0, "主管名", "系统生成"),    CFormHeadNote(1, 0, 60, 1, 0, "复核员前导", "复核："),
      CFormHeadNote(1, 0, 68, 1, 0, "复核员", ""),            CFormHeadNote(1, 0, 80, 1, 0, "制证员前导", "制单："),
      CFormHeadNote(1, 0, 88, 1, 0, "制证员", ""),
  };
  const CFormHeadNote payerLead(0, 0, 0, 1, 0, "付款前导", "付款：");
  const CFormHeadNote payer(0, 0, 406, 1, 1, "付款", "用户录入");
  const CFormHeadNote voucher(0, 0, 82, 0, 0, "会计凭证", "系统生成");
  switch (kind_) {
    case 0:
      n.insert(n.end(), {payerLead, payer, CFormHeadNote(0, 1, 0, 1, 0, "收款前导", "收款："),
                         CFormHeadNote(0, 1, 406, 1, 1, "收款", "用户录入"), voucher});
      break;
    case 1:
      n.insert(n.end(), {payerLead, payer, CFormHeadNote(0, 1, 0, 1, 0, "收款前导", "收款："),
                         CFormHeadNote(0, 1, 406, 1, 1, "收款", "用户录入"),
                         CFormHeadNote(0, 0, 70, 1, 0, "单位前导", "单位："),
                         CFormHeadNote(0, 0, 1576, 1, 1, "单位", "用户录入")});
      break;
    case 8:
      // The payer note exists here only on the extra-budget form. Without it CheckRow finds the
      // payer of each line from the budget account's group digit; with it the line takes the
      // account entered in the head.
      if (ywd)
        n.insert(n.end(), {payerLead, payer, voucher});
      else
        n.push_back(CFormHeadNote(0, 0, 0, 0, 0, "会计凭证", "系统生成"));
      n.insert(n.end(), {CFormHeadNote(0, 1, 0, 1, 0, "单位前导", "单位："),
                         CFormHeadNote(0, 1, 1506, 1, 1, "单位", "用户录入")});
      break;
    default:
      if (ywd)
        n.insert(n.end(), {CFormHeadNote(0, 1, 0, 1, 0, "付款前导", "付款："),
                           CFormHeadNote(0, 1, 406, 1, 1, "付款", "用户录入"), voucher});
      else
        n.push_back(CFormHeadNote(0, 0, 0, 0, 0, "会计凭证", "系统生成"));
      break;
  }
}

// ---- state --------------------------------------------------------------------------------

bool CBkDoc::IsReadOnly() {
  if (kind_ == 1) return true;
  // Beyond the right to edit, the slip must have no second operator and must have been made by the
  // current one. These tests read head_, so the answer changes with each slip loaded.
  if (!HasModuleRight(CZysDataType::kModuleId, qvtreasury::kSlipEditRight)) return true;
  if (!head_.OPNO[1].empty()) return true;
  if (head_.OPNO[0] != qvtreasury::SlipOperator()) return true;
  // A kind 8 sheet has one unit for the whole slip, and CheckRow writes the head's unit into every
  // line. Saving a slip whose lines belong to several units would move them all to one.
  if (kind_ == 8 && mixedUnits_) return true;
  return false;
}

// Opens no dialog; the sheet may go on only with a database whose expenditure structure passes the
// check.
bool CBkDoc::AskConditions(bool /*open*/) {
  return m_pDatabase != nullptr && qvind::CheckExpenditureStructure(*m_pDatabase);
}

// Does nothing because LoadSlip fills the rows together with the head.
void CBkDoc::LoadRows() {}

bool CBkDoc::HasChangesToSave(std::string& question) {
  question.clear();
  return !UpdateReadOnly() && IsViewModified();
}

// With fetch the value is read from head_ into the note, without it the note's text is written to
// head_. CheckHead relies on the second direction to bring typed notes into head_ before checking.
// Notes with other names are left alone.
void CBkDoc::OnNoteChanged(int noteIndex, std::string& value, bool fetch) {
  if (noteIndex < 0 || noteIndex >= static_cast<int>(m_definition.notes.size())) return;
  const std::string& name = m_definition.notes[static_cast<std::size_t>(noteIndex)].sNote;
  std::string& t = head_.T;
  // No slip shown (none or several chosen in the list) has no date: its notes stay empty
  // rather than reading 0000年00月00日.
  if (fetch && !t.empty() && t.size() != 8) ReformatIntText(t, 8, true);
  // The date is one text of year, month and day, and each note replaces only its own part: writing
  // month "07" into "20240315" joins "2024", "07" and "15" to "20240715". Both helpers return a
  // shorter or empty piece for a short date, where a plain substr past the end would throw.
  const auto tail = [&](std::size_t from) { return t.size() > from ? t.substr(from) : std::string(); };
  const auto head = [&](std::size_t count) { return t.substr(0, std::min(count, t.size())); };
  if (name == "凭证号") {
    if (fetch) {
      value = head_.DH;
    } else {
      ReformatIntText(value, 5, false);
      head_.DH = value;
    }
  } else if (name == "制证年") {
    if (fetch) {
      value = head(4);
    } else {
      ReformatIntText(value, 4, true);
      t = value + tail(4);
    }
  } else if (name == "制证月") {
    if (fetch) {
      value = t.size() > 4 ? t.substr(4, 2) : std::string();
    } else {
      ReformatIntText(value, 2, true);
      t = head(4) + value + tail(6);
    }
  } else if (name == "制证日") {
    if (fetch) {
      value = tail(6);
    } else {
      ReformatIntText(value, 2, true);
      t = head(6) + value;
    }
  } else if (name == "单位") {
    if (fetch) {
      value = Rest(head_.KNOs[4]);
      unitName_.clear();
      if (head_.KNOs[4].size() > 1 && m_pDatabase != nullptr) (void)qvtreasury::FindSubAccountItem(head_.KNOs[4], *m_pDatabase, &unitName_);
    } else {
      // An emptied note leaves just the prefix "9", not an empty code. This is why CheckHead tests
      // for a length of at most 1 to find a missing unit.
      head_.KNOs[4] = "9" + value;
    }
  } else if (name == "付款" || name == "收款") {
    // Index 0 is the payer and 1 the payee, the same order CheckHead and CheckRow use for MNO.
    const std::size_t which = name == "付款" ? 0 : 1;
    if (fetch) {
      value = head_.MNO[which];
      accountNames_[which].clear();
      CBankAccountRecord account;
      if (!value.empty() && m_pDatabase != nullptr && account.LoadByCode(value, *m_pDatabase))
        accountNames_[which] = account.HolderName();
    } else {
      head_.MNO[which] = value;
    }
  }
}

// Hidden cells lie behind the displayed ones, so cell n is at m_nDisplayed + n. A row that is too
// short grows to hold all hidden cells at once; such growth moves the strings, so a reference into
// the row taken earlier is then invalid. The caller passes a cell below kHiddenCells.
std::string& CBkDoc::Hidden(docframe::Row& row, int cell) const {
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed + cell);
  if (row.size() <= at) row.resize(static_cast<std::size_t>(m_nDisplayed + kHiddenCells));
  return row[at];
}

std::string CBkDoc::ColumnText(int row, int code) const {
  const int col = GetDisplayColumn(code);
  return col < 0 ? std::string() : CellText(row, col);
}

void CBkDoc::SetColumnText(int row, int code, const std::string& text) {
  const int col = GetDisplayColumn(code);
  if (col < 0 || row < 0 || row >= RowCount()) return;
  m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
}

// The reading counterpart of Hidden: it never grows the row, and a missing row or cell reads as
// empty.
std::string CBkDoc::HiddenText(int row, int cell) const {
  if (row < 0 || row >= RowCount()) return {};
  const docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  const std::size_t at = static_cast<std::size_t>(m_nDisplayed + cell);
  return at < cells.size() ? cells[at] : std::string();
}

std::string CBkDoc::Flags(int row) const {
  return row >= 0 && row < RowCount() ? m_rowFlags[static_cast<std::size_t>(row)] : std::string();
}

// A flag string may be shorter than the row; a position it does not cover counts as '0', that is,
// as unmarked.
char CBkDoc::CellFlag(int row, int col) const {
  const std::string flags = Flags(row);
  return col >= 0 && col < static_cast<int>(flags.size()) ? flags[static_cast<std::size_t>(col)] : '0';
}

// Looks up the whole code of a dimension column (11, 12, 16, 17) of a row: the cell the
// code without its group digit, the name into its hidden cell, the flag '0' only for an
// existing lowest-level item.
void CBkDoc::LookUpDimension(docframe::Row& row, std::string& flags, int code, const std::string& whole) {
  const int col = GetDisplayColumn(code);
  if (col < 0) return;
  row[static_cast<std::size_t>(col)] = Rest(whole);
  int nameCell = kUnitName;
  if (code == kBudget) {
    // The budget account keeps its group digit in the hidden cell, because the displayed text
    // alone cannot tell "3201" from "4201". The unit's hidden code further down is stored without
    // its 9, and ProposedAccount depends on that when it looks at the first character.
    Hidden(row, kBudgetCode) = whole;
    nameCell = kBudgetName;
  } else if (code == kDepartment) {
    nameCell = kDepartmentName;
  } else if (code == kCategory) {
    nameCell = kCategoryName;
  } else {
    Hidden(row, kUnitCode) = Rest(whole);
  }
  Hidden(row, nameCell).clear();
  if (flags.size() < static_cast<std::size_t>(m_nDisplayed)) flags.resize(static_cast<std::size_t>(m_nDisplayed), '0');
  // Starts from '1' and goes back to '0' only after both lookups succeed. A missing database, an
  // empty code, an unknown item or one above the lowest level therefore all leave the mark.
  flags[static_cast<std::size_t>(col)] = '1';
  std::string name;
  if (m_pDatabase != nullptr && whole.size() > 1 && qvtreasury::FindSubAccountItem(whole, *m_pDatabase, &name)) {
    Hidden(row, nameCell) = name;
    if (qvtreasury::IsLowestLevelItem(whole, *m_pDatabase)) flags[static_cast<std::size_t>(col)] = '0';
  }
}

// A committed code: the flag is '0' for an existing lowest-level item and for an empty
// cell, '1' for any other typed code.
void CBkDoc::CommitDimension(int row, int code, const std::string& whole, bool typed) {
  const int col = GetDisplayColumn(code);
  if (col < 0) return;
  std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  LookUpDimension(m_rows[static_cast<std::size_t>(row)], flags, code, whole);
  // LookUpDimension marks a bare group digit as doubtful, so an emptied cell has its flag taken
  // back here.
  if (!typed) flags[static_cast<std::size_t>(col)] = '0';
}

void CBkDoc::SetColumnAndHidden(int row, int code, const std::string& text, int hidden, const std::string& name) {
  if (GetDisplayColumn(code) < 0) return;
  SetColumnText(row, code, text);
  Hidden(m_rows[static_cast<std::size_t>(row)], hidden) = name;
}

// Dereferences m_pDatabase without a test for null, as the other entry methods do; EnterCode has
// already turned that case away.
void CBkDoc::EnterUnit(int row, const std::string& text) {
  CommitDimension(row, kUnit, "9" + text, !text.empty());
  if (GetDisplayColumn(kPayeeAccount) < 0) return;
  // The payee of the row: the unit's basic account and its payment method.
  CBankAccountRecord basic;
  // When the cell is empty or the unit has no basic account, the payee, its name and the method
  // are all cleared, so nothing of the previous unit stays in the row.
  const bool found = !text.empty() && basic.LoadBasicAccount("9" + text, *m_pDatabase);
  SetColumnAndHidden(row, kPayeeAccount, found ? basic.KNO : std::string(), kPayeeAccountName,
                     found ? basic.NA : std::string());
  const std::string method = found ? CBankAccountRecord::PaymentMethodText(basic.Fs) : std::string();
  // The first two characters of the method text are cut off, and a text of two or fewer gives an
  // empty cell. LoadSlip shows the stored method in the same way.
  SetColumnText(row, kMethod, method.size() > 2 ? method.substr(2) : std::string());
}

// Suggests an account for budget digit 3 or 4. On a form that is not extra-budget, with a kind
// below 8 and a unit code starting with 2 to 9, group 10 or 11 is tried first; otherwise, or if
// that fails, group 2 or 3. Digit '4' with unit "201" thus tries 11, then 3. An empty result means
// no suggestion.
std::string CBkDoc::ProposedAccount(int row, char digit) {
  if ((digit != '3' && digit != '4') || m_pDatabase == nullptr) return {};
  const int d = digit - '0';
  CBudgetAccountItem group;
  const std::string unit = HiddenText(row, kUnitCode);
  if (!qvtreasury::IsExtraBudgetForm() && kind_ < 8 && !unit.empty() && unit[0] > '1' && unit[0] <= '9' &&
      group.LoadGroup(d + 7, std::string(), *m_pDatabase))
    return group.structure.KNO();
  if (group.LoadGroup(d - 1, std::string(), *m_pDatabase)) return group.structure.KNO();
  return {};
}

// Needs the row's hidden cells and flags at full size, which EnterCode ensures. The result is true
// only if the account has a group whose K(4) is not empty, and only then may the caller use group.
// An empty account clears code and name, returns false and still counts as unmarked.
bool CBkDoc::SetAccountCells(int row, const std::string& account, CBudgetAccountItem& group) {
  docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
  SetColumnText(row, kAccount, account);
  Hidden(cells, kAccountCode) = account;
  Hidden(cells, kAccountName).clear();
  const bool kept = !account.empty() && group.FindGroup(account, *m_pDatabase) && !group.structure.K(4).empty();
  if (!account.empty()) {
    CZwSubt subt;
    // The account's own name is preferred, and the name of its group structure is the fallback. If
    // neither is found the name stays empty, since it was cleared above.
    if (subt.LoadMultiDimAccount(account, m_pDatabase))
      Hidden(cells, kAccountName) = subt.NA();
    else if (kept)
      Hidden(cells, kAccountName) = group.structure.NA();
  }
  if (const int col = GetDisplayColumn(kAccount); col >= 0)
    m_rowFlags[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = kept || account.empty() ? '0' : '1';
  return kept;
}

void CBkDoc::EnterAccount(int row, const std::string& text) {
  CBudgetAccountItem group;
  if (!SetAccountCells(row, text, group) || group.structure.K(0).empty()) return;
  // The account's group decides the budget account's group digit.
  std::string& whole = Hidden(m_rows[static_cast<std::size_t>(row)], kBudgetCode);
  // Only the digit changes: with K(0) starting with 4, "3201" becomes "4201". EnterBudget then
  // runs on the displayed text to look up the new whole code and refresh name, flag and payer. It
  // proposes no account, since the account's hidden cell is already filled, so the two methods do
  // not keep calling each other.
  whole = group.structure.K(0).substr(0, 1) + Rest(whole);
  EnterBudget(row, ColumnText(row, kBudget));
}

void CBkDoc::EnterBudget(int row, std::string text) {
  CQvDatabase& db = *m_pDatabase;
  std::string whole = HiddenText(row, kBudgetCode);
  // "d-code" (a copied budget account) brings its own group digit.
  if (text.size() >= 2 && text[1] == '-' && text[0] >= '0' && text[0] <= '9') {
    // Typing "4-201" sets the digit to 4 and leaves "201" as the text, so the code looked up below
    // is "4201".
    whole = text.substr(0, 1) + Rest(whole);
    text = text.substr(2);
  }
  // With no earlier digit the default is 3, unless the row's account belongs to one of the listed
  // groups: an even group gives 3 and an odd one gives 4, so group 7 leads to "4".
  if (whole.empty()) {
    whole = "3";
    CBudgetAccountItem group;
    const std::string account = HiddenText(row, kAccountCode);
    if (!account.empty() && group.FindGroup(account, db)) {
      static const int kExpenditureGroups[] = {2, 3, 6, 7, 12, 13};
      if (std::find(std::begin(kExpenditureGroups), std::end(kExpenditureGroups), group.group) !=
          std::end(kExpenditureGroups))
        whole = group.group % 2 == 0 ? "3" : "4";
    }
  }
  const char digit = whole[0];
  CommitDimension(row, kBudget, std::string(1, digit) + text, !text.empty());
  // An emptied cell leaves the rest of the row as it is: a blank row stays blank.
  if (text.empty()) return;
  // A proposal is made only while the row has no account, so an account already entered is kept
  // when the budget code changes.
  if (HiddenText(row, kAccountCode).empty()) {
    const std::string proposed = ProposedAccount(row, digit);
    CBudgetAccountItem group;
    if (!proposed.empty()) (void)SetAccountCells(row, proposed, group);
  }
  if (!qvtreasury::IsExtraBudgetForm() && GetDisplayColumn(kPayerAccount) >= 0) {
    // The payer of the row: the treasury deposit account of the budget.
    CBankAccountRecord deposit;
    // Digit 3 leads to group account 8 and digit 4 to 9, the same numbers CheckRow uses when it
    // sets the payer of the stored line. Any other digit clears the payer and its name.
    const bool found = (digit == '3' || digit == '4') && deposit.LoadByGroupAccount(digit - '0' + 5, db);
    SetColumnAndHidden(row, kPayerAccount, found ? deposit.KNO : std::string(), kPayerAccountName,
                       found ? deposit.NA : std::string());
  }
}

// Single entry point for codes typed into a cell. It refuses a bad row or a null database and
// brings hidden cells and flags to full size first, because the methods it calls index both
// directly. Units, departments and categories get the fixed prefixes 9, 8 and 7, while the budget
// digit has to be worked out.
void CBkDoc::EnterCode(int row, int code, const std::string& text) {
  if (row < 0 || row >= RowCount() || m_pDatabase == nullptr) return;
  (void)Hidden(m_rows[static_cast<std::size_t>(row)], kUnitCode);  // every hidden cell present
  std::string& flags = m_rowFlags[static_cast<std::size_t>(row)];
  if (flags.size() < static_cast<std::size_t>(m_nDisplayed)) flags.resize(static_cast<std::size_t>(m_nDisplayed), '0');
  switch (code) {
    case kUnit: EnterUnit(row, text); break;
    case kDepartment: CommitDimension(row, code, "8" + text, !text.empty()); break;
    case kCategory: CommitDimension(row, code, "7" + text, !text.empty()); break;
    case kBudget: EnterBudget(row, text); break;
    case kAccount: EnterAccount(row, text); break;
    default: break;
  }
}

char CBkDoc::NoteFlag(int row, int cell, bool foot) const {
  const std::vector<std::string>& flags = foot ? m_footFlags : m_headFlags;
  if (row < 0 || row >= static_cast<int>(flags.size())) return '0';
  const std::string& line = flags[static_cast<std::size_t>(row)];
  return cell >= 0 && cell < static_cast<int>(line.size()) ? line[static_cast<std::size_t>(cell)] : '0';
}

char CBkDoc::NoteFlag(const std::string& name) const {
  int row = 0;
  int cell = 0;
  bool foot = false;
  return FindNote(name, row, cell, foot) ? NoteFlag(row, cell, foot) : '0';
}

void CBkDoc::SetNoteFlag(const std::string& name, char flag) {
  int row = 0;
  int cell = 0;
  bool foot = false;
  if (!FindNote(name, row, cell, foot)) return;
  std::vector<std::string>& flags = foot ? m_footFlags : m_headFlags;
  if (row >= static_cast<int>(flags.size())) return;
  std::string& line = flags[static_cast<std::size_t>(row)];
  if (cell < static_cast<int>(line.size())) line[static_cast<std::size_t>(cell)] = flag;
}

// ---- loading ------------------------------------------------------------------------------

void CBkDoc::LoadSlip(bool newSlip) {
  // Reset first, because IsReadOnly uses it and a mixed slip shown earlier would otherwise lock
  // the next one.
  mixedUnits_ = false;
  m_rows.clear();
  m_rowFlags.clear();
  // A slip shown afresh carries no flag of codes typed into the one before.
  for (auto* flags : {&m_headFlags, &m_footFlags})
    for (std::string& line : *flags) std::fill(line.begin(), line.end(), '0');
  if (m_pDatabase == nullptr) {
    AppendBlankRow();
    return;
  }
  CQvDatabase& db = *m_pDatabase;
  if (newSlip) {
    const std::time_t now = Services().Now();
    std::tm local{};
    localtime_r(&now, &local);
    char monthDay[32];
    std::snprintf(monthDay, sizeof monthDay, "%02d%02d", local.tm_mon + 1, local.tm_mday);
    // The year comes from the session when there is one, while month and day come from the clock.
    // With session year 2023 and a clock at 5 March 2024 the date is "20230305".
    const int year = GetSession() != nullptr ? GetSession()->Environment().GetYear() : 1900 + local.tm_year;
    head_.T = std::to_string(year) + monthDay;
    head_.DH = CSlipRecord::NextNumber(SlipKind(), db);
    head_.OPNO[0] = qvtreasury::SlipOperator();
    // A fresh slip is nobody's reviewed or booked slip, whatever was shown before.
    head_.OPNO[1].clear();
    head_.KTT.clear();
    head_.Cer.clear();
    maker_ = OperatorText(head_.OPNO[0], &db);
    reviewer_.clear();
    // Runs after head_ is filled, since the notes fetch their texts from it. The unit and the two
    // accounts of the slip shown before are not cleared, so they carry over into the new one.
    NotifyAllNotes(true);
    AppendBlankRow();
    loadedHead_ = head_;
    return;
  }
  // A stored slip is read under the wait cursor.
  docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
  // A head that cannot be loaded leaves an empty one with just its kind set, so nothing of the
  // previous slip remains on the sheet.
  if (!head_.LoadHead(SlipKind(), selected_, db)) {
    head_.Clear();
    head_.Fs = SlipKind();
  }
  // Kind 1 shows the part of a slip that belongs to one unit. The unit has to be in head_ before
  // the notes are fetched and the lines are queried, as both use it; an index outside units_ gives
  // an empty code.
  if (kind_ == 1)
    head_.KNOs[4] = current_ >= 0 && current_ < static_cast<int>(units_.size()) ? units_[static_cast<std::size_t>(current_)]
                                                                                 : std::string();
  loadedHead_ = head_;
  maker_ = OperatorText(head_.OPNO[0], &db);
  reviewer_ = OperatorText(head_.OPNO[1], &db);
  NotifyAllNotes(true);

  std::vector<CSlipRecord> lines;
  if (kind_ == 1) {
    CSlipRecord::QueryUnitSlip(selected_, head_.KNOs[4], lines, db);
  } else {
    CSlipRecord reader;
    reader.QuerySlip(SlipKind(), selected_, lines, db);
  }
  for (const CSlipRecord& line : lines) {
    docframe::Row row;
    std::string flags;
    MakeBlankRow(row, flags);
    (void)Hidden(row, kUnitCode);  // every hidden cell present
    // Comparing each line with the first is enough: if all equal the first, they equal one
    // another.
    if (line.KNOs[4] != lines.front().KNOs[4]) mixedUnits_ = true;
    // Pairs each column with its index in KNOs; CheckRow writes the lines back by the same
    // indexes.
    const std::pair<int, std::size_t> dimensions[] = {{kBudget, 0}, {kDepartment, 1}, {kCategory, 2}, {kUnit, 4}};
    for (const auto& [code, field] : dimensions) LookUpDimension(row, flags, code, line.KNOs[field]);
    if (const int col = GetDisplayColumn(kAccount); col >= 0) {
      Hidden(row, kAccountCode) = line.KNO;
      row[static_cast<std::size_t>(col)] = line.KNO;
      CZwSubt subt;
      if (subt.LoadMultiDimAccount(line.KNO, &db))
        Hidden(row, kAccountName) = subt.NA();
      else
        flags[static_cast<std::size_t>(col)] = '1';
    }
    if (const int col = GetDisplayColumn(kSummary); col >= 0) row[static_cast<std::size_t>(col)] = line.Mry;
    if (const int col = GetDisplayColumn(kAmount); col >= 0) {
      std::string amount = FormatNumber(line.My, 0, 0, 2);
      // The cell holds a plain number, so a text such as "1,234.50" is stored as "1234.50".
      std::erase(amount, ',');
      row[static_cast<std::size_t>(col)] = amount;
    }
    // Only slip kinds below 4 keep a payment method in Fs; for the others CheckHead stores the
    // slip kind there, which must not be shown as a method.
    if (const int col = GetDisplayColumn(kMethod); col >= 0 && SlipKind() < 4) {
      const std::string method = CBankAccountRecord::PaymentMethodText(line.Fs);
      row[static_cast<std::size_t>(col)] = method.size() > 2 ? method.substr(2) : std::string();
    }
    m_rows.push_back(std::move(row));
    m_rowFlags.push_back(std::move(flags));
  }
  if (m_rows.empty()) AppendBlankRow();
  // Comes after all rows are in place, because blanking compares neighbouring rows.
  if (shortFormat_) BlankRepeats();
}

// ---- checks -------------------------------------------------------------------------------

std::string CBkDoc::CheckDate() {
  switch (CheckDateText(head_.T)) {
    case -1: return "时间位数不足";
    case -2: return "年份太小";
    case -3: return "月份超界";
    case -4: return "日期超界";
    default: break;
  }
  // This is the month of the period calendar, which need not be the one written in the date. It
  // goes into head_.TT as two digits, so period 3 is stored as "03".
  const int month = CPeriodCalendar::GetMonthOfDate(head_.T, *m_pDatabase);
  if (month < 1 || month > 12) return "时间不在本年度内";
  head_.TT = IntToFixedText(month, 2);
  // Closing a month blocks it and all before it: with month 5 closed, a slip of period 5 is
  // refused and one of period 6 passes.
  if (TextToInt(qvtreasury::ClosedMonthText(*m_pDatabase)) >= month) return "本月已作月结，不能再作凭证！";
  return {};
}

// Besides checking, this completes head_: the notes are written into it first, then Fs and TT are
// set. Anything that stores the head needs this call beforehand. An empty result means no
// objection, and the first problem found ends the check.
std::string CBkDoc::CheckHead() {
  NotifyAllNotes(false);
  CQvDatabase& db = *m_pDatabase;
  if (kind_ == 8) {
    if (head_.KNOs[4].size() <= 1) return "未录入单位！";
    if (!qvtreasury::FindSubAccountItem(head_.KNOs[4], db) || !qvtreasury::IsLowestLevelItem(head_.KNOs[4], db)) return "单位不正确！";
  }
  if (SlipKind() < 4) {
    CBankAccountRecord accounts[2];
    const char* words[2] = {"付", "收"};
    for (std::size_t i = 0; i < 2; ++i) {
      if (head_.MNO[i].empty()) return Format("未录入%s款账户！", words[i]);
      if (!accounts[i].LoadByCode(head_.MNO[i], db)) return Format("%s款账户不正确！", words[i]);
    }
    if (accounts[0].jb != CBankAccountRecord::kFiscal) return "付款账户不是财政账户！";
    if (accounts[1].jb == CBankAccountRecord::kFiscal) return "收款账户不能是财政账户！";
    // The slip takes the payee account's payment method, and CheckRow copies it from the head into
    // each line.
    head_.Fs = accounts[1].Fs;
  } else {
    head_.Fs = SlipKind();
  }
  return CheckDate();
}

bool CBkDoc::CheckColumns(std::vector<int>& positions, std::vector<CBudgetAccountItem>& groups) {
  positions.assign(10, -1);
  // Positions are indexed by column code minus 10, so code 12 is at index 2, and -1 means the
  // column is not displayed. CheckRow uses the same offset, so a column code outside 10 to 19
  // would need both changed.
  for (int code = 10; code < 20; ++code) positions[static_cast<std::size_t>(code - 10)] = GetDisplayColumn(code);
  const auto shown = [&](int code) { return positions[static_cast<std::size_t>(code - 10)] >= 0; };
  if (qvind::ExpenditureStructureHasK2(*m_pDatabase) && !shown(kCategory)) {
    ShowMessage("无支出类别栏！", MessageIcon::Error);
    return false;
  }
  const bool oneDepartment = DepartmentHasOneLeaf();
  for (int code : {kSummary, kUnit, kBudget, kAmount, kDepartment, kAccount}) {
    // Two columns may be missing because CheckRow has the value from elsewhere: the unit of kind 8
    // from the head, and the department when only one exists.
    if (code == kUnit && kind_ == 8) continue;
    if (code == kDepartment && oneDepartment) continue;
    if (!shown(code)) {
      ShowMessage("编辑栏不全！", MessageIcon::Error);
      return false;
    }
  }
  // Done only after the last refusal, so a failed column check leaves the sheet in its short
  // format. CollectRows blanks the repeats again once the rows have been read.
  if (shortFormat_) FillRepeats();
  groups.clear();
  CBudgetAccountItem::BuildGroupList(groups, *m_pDatabase);
  return true;
}

// Has three kinds of result: empty for a blank row, "OK" when line is complete, and otherwise a
// message for the first problem. After a message line may be half filled and must not be stored.
std::string CBkDoc::CheckRow(int row, const std::vector<int>& positions, const std::vector<CBudgetAccountItem>& groups,
                             CSlipRecord& line) {
  if (IsRowBlank(row)) return {};
  CQvDatabase& db = *m_pDatabase;
  const auto cell = [&](int code) {
    const int col = positions[static_cast<std::size_t>(code - 10)];
    return col < 0 ? std::string() : CellText(row, col);
  };
  line.Clear();
  line.My = TextToDouble(cell(kAmount));
  // The absolute value lets negative amounts through: -50 is accepted, while 0, an amount below
  // 0.001 and a cell without a number are reported as missing.
  if (std::abs(line.My) < 0.001) return RowMessage(row, "未录入金额");
  line.Mry = cell(kSummary);
  line.KNO = cell(kAccount);
  if (line.KNO.empty()) return RowMessage(row, "未录入会计科目");
  const CBudgetAccountItem* group = nullptr;
  for (const CBudgetAccountItem& g : groups)
    if (!g.structure.KNO().empty() && g.structure.KNO() == line.KNO) {
      group = &g;
      break;
    }
  if (group == nullptr) return RowMessage(row, "会计科目未定义子目结构");
  const std::string budgetWhole = HiddenText(row, kBudgetCode);
  if ((group->group == 2 || group->group == 3) && !cell(kBudget).empty() &&
      budgetWhole.substr(0, 1) != group->structure.K(0))
    return RowMessage(row, "预算科目与会计科目应不匹配");
  // Stricter than SetAccountCells, which asks only for a non-empty K(4), so an account without a
  // mark on the sheet can still be refused here.
  if (group->structure.K(4) != "9") return RowMessage(row, "会计科目应没有按单位核算");

  struct Dimension {
    int code;
    std::size_t field;
    const char* name;
    int prefix;
  };
  // The digit comes from the hidden code, as the cell does not show it: hidden "4201" with cell
  // "201" gives prefix 4 and the code "4201" below. With no hidden code it is 0, which the test
  // for 3 or 4 rejects.
  const int budgetPrefix = budgetWhole.empty() ? 0 : TextToInt(budgetWhole.substr(0, 1));
  const Dimension dimensions[] = {
      {kBudget, 0, "预算科目", budgetPrefix}, {kDepartment, 1, "部门", 8}, {kCategory, 2, "支出类别", 7}, {kUnit, 4, "单位", 9}};
  std::string oneDepartment;
  const bool singleDepartment = DepartmentHasOneLeaf(&oneDepartment);
  for (const Dimension& d : dimensions) {
    if (kind_ == 8 && d.code == kUnit) {
      line.KNOs[4] = head_.KNOs[4];
      continue;
    }
    if (d.code == kDepartment && singleDepartment) {
      line.KNOs[1] = oneDepartment;
      continue;
    }
    // Budget account and category may stay empty if the account's structure has no such part. A
    // code that was typed anyway is still checked in full.
    if ((d.code == kBudget || d.code == kCategory) && group->structure.K(d.code == kBudget ? 0 : 2).empty() &&
        cell(d.code).empty())
      continue;
    if (d.code == kBudget && d.prefix != 3 && d.prefix != 4) return RowMessage(row, "科目不是支出科目");
    const std::string code = std::to_string(d.prefix) + cell(d.code);
    line.KNOs[d.field] = code;
    // A length of 1 means that only the prefix is there, so the cell was empty. This has to come
    // before the lookup, which would report the bare prefix as an item that does not exist.
    if (code.size() == 1) return RowMessage(row, std::string("未录入") + d.name);
    if (!qvtreasury::FindSubAccountItem(code, db)) return RowMessage(row, std::string(d.name) + "不存在");
    if (!qvtreasury::IsLowestLevelItem(code, db)) return RowMessage(row, std::string(d.name) + "不是最低级");
  }

  line.Fs = head_.Fs;
  if (SlipKind() < 4) {
    line.MNO = head_.MNO;
  } else {
    // From slip kind 4 on, each line finds its own accounts. The payer is the head's account on an
    // extra-budget form, otherwise group account 9 for codes starting with 4 and 8 for the rest;
    // the payee is the basic account of the line's unit.
    if (qvtreasury::IsExtraBudgetForm()) {
      line.MNO[0] = head_.MNO[0];
    } else {
      const bool fund = !line.KNOs[0].empty() && line.KNOs[0][0] == '4';
      CBankAccountRecord payer;
      if (!payer.LoadByGroupAccount(fund ? 9 : 8, db))
        return RowMessage(row, Format("没有设置国库%s存款账户", fund ? "基金" : "预算"));
      line.MNO[0] = payer.KNO;
    }
    CBankAccountRecord payee;
    if (!payee.LoadBasicAccount(line.KNOs[4], db))
      return RowMessage(row, Format("没有设置代码为%s的单位的基本存款账户", Rest(line.KNOs[4])));
    line.MNO[1] = payee.KNO;
  }
  return "OK";
}

// Returns -1 when the columns do not allow saving, otherwise the number of rows that gave no line,
// blank ones included. A positive result is therefore no sign of an error; the caller looks at
// errors, to which blank rows add nothing.
int CBkDoc::CollectRows(std::vector<CSlipRecord>& lines, std::string& errors) {
  std::vector<int> positions;
  std::vector<CBudgetAccountItem> groups;
  if (!CheckColumns(positions, groups)) return -1;
  errors.clear();
  lines.clear();
  for (int row = 0; row < RowCount(); ++row) {
    CSlipRecord line;
    const std::string verdict = CheckRow(row, positions, groups, line);
    if (verdict == "OK")
      lines.push_back(line);
    else
      errors += verdict;
  }
  if (shortFormat_) BlankRepeats();
  return RowCount() - static_cast<int>(lines.size());
}

// ---- short format -------------------------------------------------------------------------

void CBkDoc::BlankRepeats() {
  // Works from the bottom up so that each row is compared with a neighbour that still has its
  // text. Of three rows reading "A", the last two are cleared and the first remains; from the top
  // down, the third would meet an emptied second row and keep its "A". Only displayed cells are
  // cleared, the hidden codes stay.
  for (int row = RowCount() - 1; row >= 1; --row) {
    docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
    const docframe::Row& above = m_rows[static_cast<std::size_t>(row - 1)];
    for (int col = 0; col < m_nDisplayed; ++col) {
      const int code = m_definition.columns[static_cast<std::size_t>(m_displayMap[static_cast<std::size_t>(col)])].Code();
      // Equal amounts and payees in neighbouring rows stay visible, and FillRepeats has no entry
      // for either, so an amount left empty is never taken from the row above.
      if (code == kAmount || code == kPayeeAccount) continue;
      const std::size_t at = static_cast<std::size_t>(col);
      if (cells[at] != above[at] || cells[at].empty()) continue;
      // "3201" and "4201" both display "201" but are different accounts, so the hidden whole codes
      // have to match as well.
      if (code == kBudget && HiddenText(row, kBudgetCode) != HiddenText(row - 1, kBudgetCode)) continue;
      cells[at].clear();
    }
  }
}

// Reverses BlankRepeats: an empty cell takes the text of the row above. Going from the top down
// passes a value through a run of emptied rows. The hidden cells listed for a column are copied
// with it, since a displayed code beside another row's hidden code would be checked as the wrong
// item.
void CBkDoc::FillRepeats() {
  struct Filled {
    int code;
    std::vector<int> hidden;
  };
  static const Filled kFilled[] = {{kSummary, {}},
                                   {kUnit, {kUnitName, kUnitCode}},
                                   {kBudget, {kBudgetName, kBudgetCode}},
                                   {kPayerAccount, {kPayerAccountName}},
                                   {kDepartment, {kDepartmentName}},
                                   {kCategory, {kCategoryName}},
                                   {kAccount, {kAccountName, kAccountCode}},
                                   {kMethod, {}}};
  for (int row = 1; row < RowCount(); ++row) {
    // A blank row stays blank: filling it would turn it into a row without an amount.
    if (IsRowBlank(row)) continue;
    docframe::Row& cells = m_rows[static_cast<std::size_t>(row)];
    docframe::Row& above = m_rows[static_cast<std::size_t>(row - 1)];
    for (const Filled& f : kFilled) {
      const int col = GetDisplayColumn(f.code);
      if (col < 0 || !cells[static_cast<std::size_t>(col)].empty()) continue;
      cells[static_cast<std::size_t>(col)] = above[static_cast<std::size_t>(col)];
      for (int h : f.hidden) Hidden(cells, h) = Hidden(above, h);
    }
  }
}

// ---- saving -------------------------------------------------------------------------------

bool CBkDoc::SaveToDatabase(int /*flag*/) {
  if (UpdateReadOnly()) {
    ShowMessage("文档是只读的！", MessageIcon::Error);
    return false;
  }
  if (m_pDatabase == nullptr) return false;
  std::string headMessage;
  {
    // The inner block ends the wait cursor before any message box is shown.
    docframe::HostWait wait(GetFirstView() != nullptr ? GetFirstView()->GetHost() : nullptr);
    headMessage = CheckHead();
  }
  if (!headMessage.empty()) {
    ShowMessage(headMessage + "\n\n不能存盘！", MessageIcon::Error);
    return false;
  }
  if (head_.DH.empty()) {
    ShowMessage("未录入有效凭证号\n\n不能存盘！", MessageIcon::Error);
    return false;
  }
  std::vector<CSlipRecord> lines;
  std::string errors;
  if (CollectRows(lines, errors) < 0) return false;
  // No lines and no errors means that every row was blank, which may be a request to delete the
  // slip. Rows that all failed their checks are handled below and never lead to a deletion.
  if (lines.empty() && errors.empty()) return SaveWithoutRows();
  if (!errors.empty()) {
    if (lines.empty()) {
      ShowMessage(Format("%s没有有效记录行！", errors), MessageIcon::Error);
      return false;
    }
    // Going on stores only the rows that passed; those named in the errors are left out of the
    // request. Any answer but yes stops the save.
    if (AskYesNoCancel(Format("%s有以上错误，还存盘吗？", errors)) != Answer::Yes) return false;
  }
  qvtreasury::SlipStoreRequest request;
  request.head = head_;
  request.lines = std::move(lines);
  if (existing_) {
    CSlipRecord replaced;
    // Names the slip by the number it was loaded with. If 00012 is renumbered to 00015, head
    // carries 00015 and replaced still carries 00012.
    replaced.Fs = loadedHead_.Fs;
    replaced.DH = loadedHead_.DH;
    request.replaced = replaced;
  }
  if (!qvtreasury::SaveSlip(std::move(request), *m_pDatabase)) return false;
  loadedHead_ = head_;
  // Set before ShowAfterSave, because reloading a stored slip reads it by selected_ and the number
  // may just have changed. When the save fails, neither this nor loadedHead_ is touched, so a
  // second attempt still refers to the stored slip.
  selected_ = head_.DH;
  ShowAfterSave();
  return true;
}

bool CBkDoc::SaveWithoutRows() {
  // A sheet with no row at all stores nothing. A new slip is refused; a stored slip whose
  // rows were all cleared would be deleted by the save, so the save asks as the list's
  // deletion does (否 the default) and deletes it only on 是, with the deletion's refusals.
  if (!existing_ || loadedHead_.DH.empty()) {
    ShowMessage("没有有效记录行！", MessageIcon::Error);
    return false;
  }
  if (AskYesNoCancel("真的要删除这 1 张凭证吗？", QuestionLook{Answer::No, MessageIcon::Question}) != Answer::Yes)
    return false;
  // Deletes by the loaded number, as the number note may have been edited since. If the deletion
  // fails, the sheet and its selection stay as they were.
  if (!CSlipRecord::Delete(SlipKind(), loadedHead_.DH, *m_pDatabase)) return false;
  // The slip is gone: the sheet goes on to a new one.
  existing_ = false;
  selected_.clear();
  ShowAfterSave();
  return true;
}

void CBkDoc::ShowAfterSave() {
  // The views are marked unmodified before anything is reloaded, so HasChangesToSave finds nothing
  // left to save in what was just stored or deleted. With afterSave_ set, what is shown next is
  // left to that callback.
  for (CForthView* view : Views()) view->SetModified(false);
  if (afterSave_) {
    afterSave_();
  } else {
    // Without a list pane: a stored slip is shown again, a new one leads to the next.
    LoadSlip(!existing_);
  }
}
