/*
 * Shows an account chart one level at a time and carries out the commands on it: opening, editing,
 * deleting, copying, moving and picking accounts. The constructor settles the mode and the rights,
 * and later methods branch on them. LoadLevel turns the children of the current code into rows
 * and, for opening balances, the debit and credit totals that TotalText formats. The codes
 * selected in the list are the keys by which the other methods read the database again, so a row's
 * first column must stay the plain account code. Database failures are thrown by some methods and
 * shown as messages by others.
 */
#include "accounting/account_chart_logic.h"

#include <cmath>
#include <set>

#include "accounting/account_edit_logic.h"
#include "accounting/account_list_rows.h"
#include "accounting/account_properties_logic.h"
#include "accounting/chart_texts.h"
#include "accounting/exchange_rate.h"
#include "accounting/opening_balance.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/lists/list_commands.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"

namespace qvacc {

using namespace qvlist;

namespace {

constexpr int kLongestCode = 25;
constexpr int kFormatLeft = 0;
constexpr int kFormatRight = 1;
constexpr int kFormatCentre = 2;

std::string Trimmed(const std::string& s) { return TrimTrailingChars(s, " "); }

// An account code as the chart stores it: digit levels joined by "-", at most 25 bytes.
bool IsAccountCode(const std::string& code) {
  if (code.empty() || code.size() > static_cast<std::size_t>(kLongestCode)) return false;
  // Set while the current level has a digit, which is what allows a "-" or the end of the code.
  // "101-02" passes; "-101", "101--02" and "101-" do not.
  bool levelHasDigit = false;
  for (char c : code) {
    if (c >= '0' && c <= '9') {
      levelHasDigit = true;
    } else if (c == '-' && levelHasDigit) {
      levelHasDigit = false;
    } else {
      return false;
    }
  }
  return levelHasDigit;
}

}  // namespace

AccountChartSettings AccountChartSettings::ForCommand(bool openingBalances) {
  AccountChartSettings s;
  s.chartFlag = CZwSubt::kAccounts;
  s.openingBalances = openingBalances;
  return s;
}

AccountChartLogic::AccountChartLogic(CQvDatabase* db, const AccountChartSettings& settings)
    : CodeEntryLogic(db, settings.kind), settings_(settings) {
  // Query takes precedence: with both settings given, the opening balances are switched off before
  // the mode is chosen.
  if (settings_.query) settings_.openingBalances = false;
  mode_ = settings_.query ? ChartMode::Query
                          : (settings_.openingBalances ? ChartMode::OpeningBalances : ChartMode::Setup);
  std::string start = settings_.startCode;
  // One trailing separator is dropped, so "101-" starts the list at "101".
  if (!start.empty() && start.back() == '-') start.pop_back();
  SetCurrentCode(start);
  // A column count outside 3..50 is replaced by 5, not moved to the nearest limit.
  if (settings_.amountColumns < 3 || settings_.amountColumns > 50) settings_.amountColumns = 5;
  // The rights are looked up only with an application present. A nonzero chart flag uses the right
  // of module 1, or that of module 7 when data type 1 is not there; flag 0 uses module 2.
  if (HasApp()) {
    const bool hasModule1 = GetApp().FindDataType(1) != nullptr;
    if (settings_.chartFlag != 0)
      mayModify_ = hasModule1 ? HasModuleRight(1, "11") : HasModuleRight(7, "02");
    else
      mayModify_ = HasModuleRight(2, "11");
    propertiesAvailable_ = settings_.chartFlag == 0 || hasModule1;
  }
}

// Builds a record with just the chart flag and the key set; nothing is read, so callers load it
// themselves when they need other columns.
CZwSubt AccountChartLogic::Account(const std::string& code) const {
  CZwSubt a(settings_.chartFlag);
  a.KNO() = code;
  return a;
}

void AccountChartLogic::Log(const std::string& note) const {
  CQvLogEntry(settings_.chartFlag != 0 ? 1 : 2, 0, note);
}

std::string AccountChartLogic::Caption() const {
  switch (mode_) {
    case ChartMode::Setup: return "设置或修改账户";
    case ChartMode::OpeningBalances: return "设置修改账户、调整年初账户余额";
    case ChartMode::Query: return "查询选取账户";
  }
  return std::string();
}

// The headings must keep the order in which LoadLevel pushes its cells, and GetColumnFormat relies
// on the same positions.
void AccountChartLogic::ColumnLayout(std::vector<std::string>& headings, std::vector<int>& widths) const {
  if (mode_ == ChartMode::OpeningBalances) {
    headings = {"代码", "名称", "数量/外币", "单价/汇率", "借/贷", "金额余额"};
    // Every head reads whole: "数量/外币", "单价/汇率" and "金额余额" need their room.
    widths = {95, 145, 80, 80, 50, 120};
  } else {
    headings = {"代码", "名称", "辅助核算", "多栏账", "多栏方向", "多栏宽"};
    widths = {120, 170, 72, 68, 72, 70};
  }
}

// 0 gives the debit total, 1 the credit total and any other value debit minus credit. LoadLevel
// adds to the totals in OpeningBalances mode alone; otherwise they stay 0.
std::string AccountChartLogic::TotalText(int which) const {
  const double value = which == 0 ? debit_ : (which == 1 ? credit_ : debit_ - credit_);
  return FormatNumber(value, 0, 2, 2, true);
}

// The parent and child reads throw on failure before rows_ is cleared, so the earlier rows survive
// such a failure, though parentText_ may already have changed.
void AccountChartLogic::LoadLevel() {
  CQvDatabase& db = *Database();
  const std::string parent = CurrentCode();
  // Remains "0" at the top level, for a missing parent or for an empty DL, which leaves the
  // direction and width cells blank.
  std::string parentDl = "0";
  parentText_.clear();
  if (!parent.empty()) {
    CZwSubt p = Account(parent);
    LoadResult read = p.TryLoad(&db, 0, false);
    if (read.Failed()) throw read.Error();
    if (read.Found()) {
      parentText_ = parent + "  " + p.NA();
      if (!p.DL().empty()) parentDl = p.DL();
    } else {
      parentText_ = parent;
    }
  }
  std::vector<CQvData> found;
  CZwSubt probe(settings_.chartFlag);
  // Below the top, the pattern takes in every descendant and CLAS narrows it to direct children.
  // The "-" in the pattern keeps "1012" out of the level under "101".
  LoadResult read = parent.empty()
                        ? probe.TryQuery(&db, found, 0, "Where CLAS=1", "Order By KNO")
                        : probe.TryQuery(&db, found, 0, "Where KNO Like ? And CLAS=?", "Order By KNO",
                                         {jetsql::LikeLiteral(parent) + "-*", CQvData::CodeLevel(parent) + 1});
  if (read.Failed()) throw read.Error();
  std::vector<CZwSubt> accounts;
  accounts.reserve(found.size());
  for (const CQvData& row : found) {
    CZwSubt a(settings_.chartFlag);
    a.CopyValues(row);
    // The padding has to go before the code is used for the balances and as the row text, because
    // selected texts serve as keys later.
    a.KNO() = Trimmed(a.KNO());
    NormaliseNullColumns(a);
    accounts.push_back(std::move(a));
  }
  COpeningBalanceArray balances;
  // balances is read by the index of accounts below, so the two must stay parallel.
  if (mode_ == ChartMode::OpeningBalances) COpeningBalance(settings_.chartFlag).SumUnder(parent, accounts, balances, db);
  rows_.clear();
  debit_ = credit_ = 0;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    const CZwSubt& a = accounts[i];
    std::vector<std::string> row = {a.KNO(), a.NA()};
    if (mode_ == ChartMode::OpeningBalances) {
      const double q = balances[i].quantity;
      const double m = balances[i].amount;
      row.push_back(std::fabs(q) < kZeroTolerance ? std::string() : TrimmedDecimals(q, 0, 4));
      row.push_back(AccountPriceText(q, m));
      // The sign chooses the side and the amount is shown without it: -250 is a credit row showing
      // 250 and adds 250 to credit_. Amounts within 0.000001 of zero count as balanced and enter
      // neither total.
      if (std::fabs(m) <= 0.000001) {
        row.emplace_back("平");
      } else if (m > 0.000001) {
        row.emplace_back("借");
        debit_ += m;
      } else {
        row.emplace_back("贷");
        credit_ += -m;
      }
      row.push_back(FormatNumber(std::fabs(m), 0, 2, 2, true));
    } else {
      std::string aux;
      if (a.FZ() == "1")
        aux = "数量(" + a.FZN() + ")";
      else if (!a.FZ().empty() && a.FZ() != "0")
        aux = "外币(" + GetCurrencyName(a.FZN(), db) + ")";
      row.push_back(aux);
      row.push_back(!a.DL().empty() && a.DL() != "0" ? "多栏账" : "");
      // Direction and width depend on the parent's DL, not on the row's own, so they fill only
      // under a parent whose DL is "1".
      if (parentDl == "1") {
        row.push_back(a.DLF() == -1 ? "贷方" : "借方");
        row.push_back(a.DLW() != 0 ? FormatString("%d个汉字", a.DLW()) : "");
      } else {
        row.emplace_back();
        row.emplace_back();
      }
    }
    rows_.push_back(std::move(row));
  }
  ShowRows();
}

// False means the command has been dealt with here; true leaves it to the caller.
bool AccountChartLogic::OnListCommand(int commandId) {
  if (commandId == kCmdAccountProperties) {
    RunProperties();
    return false;
  }
  if (commandId != kCmdOpen) return true;
  if (picking) {
    if (IsCodeListCommandAllowed(kCmdOpen)) {
      // The first selected code becomes the current one, while CloseOk still hands over the whole
      // selection.
      SetCurrentCode(CodeListLogic().SelectedTexts().front());
      CloseOk();
    }
    return false;
  }
  // With opening balances, opening a leaf edits it, since there is no level below to show; an
  // account with children is entered instead.
  if (mode_ == ChartMode::OpeningBalances && CodeListLogic().SelectedCount() == 1) {
    const std::string code = CodeListLogic().SelectedTexts().front();
    if (IsLeafCode(code)) {
      if (IsCodeListCommandAllowed(kCmdModify)) Modify();
    } else {
      Forward();
    }
    return false;
  }
  return true;
}

bool AccountChartLogic::IsCommandAllowed(int commandId) {
  const int selected = CodeListLogic().SelectedCount();
  switch (commandId) {
    case kCmdNew:
    case kCmdDelete:
    case kCmdCut:
    case kCmdPaste:
      return mayModify_;
    case kCmdModify:
      return mayModify_ && selected == 1;
    case kCmdAccountProperties:
      return mayModify_ && propertiesAvailable_ && selected >= 1;
    case kCmdOpen:
      // Picking accepts several accounts at once, but opening outside it needs exactly one.
      return picking ? selected >= 1 : selected == 1;
    default:
      return true;
  }
}

// Columns count from 0: quantity, price and amount (2, 3, 5) are right-aligned and the
// debit/credit side (4) is centred.
int AccountChartLogic::GetColumnFormat(int column) {
  if (mode_ != ChartMode::OpeningBalances) return kFormatLeft;
  if (column == 4) return kFormatCentre;
  if (column == 2 || column == 3 || column == 5) return kFormatRight;
  return kFormatLeft;
}

// Rewrites accepted months with two digits, so "3" becomes "03". On a refusal both texts stay as
// typed and the focus goes to the month concerned.
bool AccountChartLogic::CheckMonths() {
  const int start = TextToInt(TrimChars(startMonth, " "), 0);
  const int end = TextToInt(TrimChars(endMonth, " "), 0);
  if (start < 1 || start > 12) {
    ShowMessage("起始月份必须在1～12之内，请重输！");
    FocusControl(kChartStartMonth);
    return false;
  }
  if (end < 1 || end > 12) {
    ShowMessage("终止月份必须在1～12之内，请重输！");
    FocusControl(kChartEndMonth);
    return false;
  }
  if (end < start) {
    ShowMessage("终止月份不得小于起始月份，请重输！");
    FocusControl(kChartEndMonth);
    return false;
  }
  startMonth = FormatString("%02d", start);
  endMonth = FormatString("%02d", end);
  return true;
}

void AccountChartLogic::CloseOk() {
  // The control values are fetched first so that CheckMonths tests what the user has just entered;
  // a refused month leaves the dialog open.
  TakeControlValues();
  if (mode_ == ChartMode::Query && !CheckMonths()) return;
  selectedCodes = CodeListLogic().SelectedTexts();
  if (settings_.chartFlag == 0) settings_.optionA = settings_.counterAccount;
  EndDialog(true);
}

// Goes up while a current code remains, and ends the dialog as not accepted only from the top
// level.
void AccountChartLogic::BackOrClose() {
  if (!CurrentCode().empty()) {
    Back();
    return;
  }
  if (settings_.chartFlag == 0) settings_.optionA = settings_.counterAccount;
  EndDialog(false);
}

bool AccountChartLogic::CodeExists(const std::string& code) {
  return SqlLong(Database(), "Select Count(*) From " + Account(code).TableName() + " Where KNO=?", {code}) > 0;
}

bool AccountChartLogic::IsCodeReferenced(const std::string& code) {
  CZwSubt a = Account(code);
  return a.IsReferenced(Database());
}

// Counts the code together with its descendants: 1 means it stands alone, "101" with "101-01"
// gives 2, and a code found nowhere gives 0 and is no leaf.
bool AccountChartLogic::IsLeafCode(const std::string& code) {
  return SqlLong(Database(), "Select Count(*) From " + Account(code).TableName() + " Where KNO=? Or KNO Like ?",
                 {code, jetsql::LikeLiteral(code) + "-*"}) == 1;
}

bool AccountChartLogic::CanAddChildCode(const std::string& code) {
  if (gbk::Length(code) >= static_cast<std::size_t>(kLongestCode)) return false;
  CZwSubt a = Account(code);
  LoadResult read = a.TryLoad(Database(), 1, true);
  if (read.Failed()) throw read.Error();
  if (!read.Found()) return false;
  // Finding more than one row allows the child at once, without the tests below on FZ, OP and the
  // application's consent.
  if (read.rows > 1) return true;
  if (!a.FZ().empty() && a.FZ() != "0") return false;
  if (a.OP() != "0") return false;
  return !HasApp() || GetApp().CanChangeCode(a.TableName(), code);
}

bool AccountChartLogic::EditCode(std::string& code, bool isNew) {
  if (!mayModify_) return false;
  AccountEditLogic edit(settings_.chartFlag, *Database(), CurrentCode(), code, isNew,
                        mode_ == ChartMode::OpeningBalances, lastDirection);
  if (!edit.Init()) return false;
  if (!RunEditDialog(edit)) return false;
  code = edit.FullCode();
  lastDirection = edit.direction;
  return true;
}

bool AccountChartLogic::CanDeleteCode(const std::string& code) {
  if (!mayModify_) return false;
  CZwSubt a = Account(code);
  std::string message;
  try {
    // Any result but 0 permits the deletion. On 0 the message filled in by the check is shown as
    // the reason.
    if (a.CheckDelete(Database(), message) != 0) return true;
  } catch (const CQvDbException& e) {
    if (qvdb::TellIfStopped(e)) return false;
    message = e.what();
  }
  ShowMessage(message);
  return false;
}

void AccountChartLogic::DeleteCode(const std::string& code) {
  CZwSubt a = Account(code);
  if (a.DeleteChecked(Database(), true)) Log("删除科目：" + code);
}

// Collects the codes of the rows found for each given code, in order. Nothing is merged, so an
// account found for two of the codes appears twice.
bool AccountChartLogic::HandleCodeList(const std::string&, const std::vector<std::string>& codes) {
  collected_.clear();
  for (const std::string& code : codes) {
    std::vector<CQvData> rows;
    CZwSubt a = Account(code);
    LoadResult read = a.TryQuery(Database(), rows, 1, {}, "Order By KNO");
    if (read.Failed()) throw read.Error();
    for (const CQvData& r : rows) {
      CZwSubt row(settings_.chartFlag);
      row.CopyValues(r);
      collected_.push_back(Trimmed(row.KNO()));
    }
  }
  return !collected_.empty();
}

// newCode goes in as the wanted code and comes back as the one the target finally holds. Only a
// cut within the same database is a move; a cut from another database is handled as a copy, and
// this method removes nothing from the source.
bool AccountChartLogic::PasteCode(CQvDatabase* source, const std::string& code, std::string& newCode, bool cut) {
  CZwSubt from = Account(code);
  LoadResult read = from.TryLoad(source, 0, false);
  if (read.Failed()) {
    if (!qvdb::TellIfStopped(read.Error())) ShowMessage(read.error);
    return false;
  }
  if (!read.Found()) return false;  // nothing of that code to paste
  CQvDatabase& db = *Database();
  CZwSubt target(from);
  target.KNO() = newCode;
  target.CLAS() = CQvData::CodeLevel(newCode);
  if (cut && source == Database()) {
    if (!target.Modify(&db, from, true)) return false;
  } else {
    try {
      // Paste and the reset of the copied accounts belong to one transaction; Commit is reached
      // only when both have succeeded.
      ScopedTransaction tx(db);
      if (!target.Paste(&db, source, from, true)) return false;
      newCode = Trimmed(target.KNO());
      // The pasted account and its descendants lose their OP and K0 to K4 values, so these are not
      // carried over from the source. Rows already at OP '0' are left alone.
      if (settings_.chartFlag != 0)
        db.Execute("Update Subt Set OP='0',K0='',K1='',K2='',K3='',K4='' Where (KNO=? Or KNO Like ?) And OP<>'0'",
                   {newCode, jetsql::LikeLiteral(newCode) + "-*"});
      tx.Commit();
    } catch (const CQvDbException& e) {
      qvdb::ShowFailure("", e);
      return false;
    }
  }
  newCode = Trimmed(target.KNO());
  Log(std::string(cut && source == Database() ? "移动：" : "复制：") + "科目：" + code + "->" + newCode);
  return true;
}

// One invalid code refuses the whole paste: the list is emptied and 0 returned. Repeated codes are
// kept once, at their first position.
int AccountChartLogic::ReadCodes(std::vector<std::string>& codes, bool& cut) {
  std::vector<std::string> read;
  if (CodeEntryLogic::ReadCodes(read, cut) <= 0) return 0;
  std::set<std::string> seen;
  codes.clear();
  for (const std::string& code : read) {
    if (!IsAccountCode(code)) {
      codes.clear();
      ShowMessage("剪贴板上的内容不是有效的账户代码，不能粘贴！");
      return 0;
    }
    if (seen.insert(code).second) codes.push_back(code);
  }
  return static_cast<int>(codes.size());
}

// Splits the period by position: "20260312" gives year 2026 and months "03" to "12". With six
// characters the end month stays empty, and with fewer both do.
void AccountChartLogic::UpdateControls() {
  if (mode_ != ChartMode::Query) return;
  const std::string digits = TrimChars(periodText, " ");
  year_ = TextToInt(digits.substr(0, 4), 0);
  startMonth = digits.size() >= 6 ? digits.substr(4, 2) : std::string();
  endMonth = digits.size() >= 8 ? digits.substr(6, 2) : std::string();
  periodLabel_ = "查询时间：" + std::to_string(year_) + " 年";
}

void AccountChartLogic::RefreshSelection() { (void)RefreshMultiColumnOptions(); }

AccountChartLogic::MultiColumnState AccountChartLogic::RefreshMultiColumnOptions() {
  // Without exactly one selected row, currentCodeText keeps its earlier value and the options go
  // on following that account.
  if (CodeListLogic().SelectedCount() == 1) currentCodeText = CodeListLogic().SelectedTexts().front();
  MultiColumnState state;
  state.showMultiColumnBox = mode_ == ChartMode::Query && !currentCodeText.empty() && !IsLeafCode(currentCodeText);
  state.showOptions = state.showMultiColumnBox && settings_.multiColumn != 0;
  // Full height needs Query mode, an account that is not a leaf and the multi-column setting.
  // Otherwise Setup is short and the other two modes are middle.
  if (state.showOptions)
    state.height = ChartHeight::Full;
  else if (mode_ != ChartMode::Setup)
    state.height = ChartHeight::Middle;
  else
    state.height = ChartHeight::Short;
  return state;
}

void AccountChartLogic::RunProperties() {
  if (!IsCodeListCommandAllowed(kCmdAccountProperties)) return;
  const std::vector<std::string> codes = CodeListLogic().SelectedTexts();
  AccountPropertiesLogic properties(settings_.chartFlag, *Database(), CurrentCode(), codes);
  if (!properties.Init()) return;
  if (!RunPropertiesDialog(properties)) return;
  // The rows are rebuilt after the dialog is accepted, so the selection is restored by code from
  // the list taken before it opened.
  LoadLevel();
  CodeListLogic().SelectItemsByTexts(codes);
}

}  // namespace qvacc
