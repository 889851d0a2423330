/*
 * Works out what the account edit dialog shows, then checks and stores what was typed there. Init
 * must run before Save: it sets the code prefix, the balance layout and, for an existing account,
 * the loaded row that Save compares and modifies. Save normalises the own code, checks the
 * numbers, inserts or modifies the account and then writes its opening balance where balance
 * fields are shown. A refusal returns false with the control to focus in focus_. A successful Save
 * overwrites prefix_ with the full code, so another account needs a new Init.
 */
#include "accounting/account_edit_logic.h"

#include <cmath>

#include "accounting/opening_balance.h"
#include "accounting/exchange_rate.h"
#include "accounting/chart_texts.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"

namespace qvacc {

namespace {

// Limit for a whole code, parent part and hyphens included. Init subtracts the prefix from it:
// under the prefix "1001-02-" (8 characters) 17 remain for the own code.
constexpr int kLongestCode = 25;

// A whole-number setting of SysCsTab code 1; 1 when its row is missing.
long ParamNumber(CQvDatabase& db, int number) {
  CSysParam p(&db);
  CSysParam row;
  // Two missing settings both count as 1 and so compare equal, which in Init denies the balance
  // fields to an account whose OP is "1".
  if (p.Load(1, number, &row) <= 0) return 1;
  return TextToInt(TrimChars(row.m_strCsVal, " "), 0);
}

// Compares two digit texts without leading zeros as numbers.
bool DigitsLess(const std::string& a, const std::string& b) {
  // Without leading zeros the longer text is the larger number, so "9" comes before "10"; at equal
  // length text order is number order. No conversion to an integer takes place, so long codes
  // cannot overflow.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// One more than a digit text.
std::string DigitsPlusOne(std::string digits) {
  // Carries from the right: "199" becomes "200". When every digit was 9 the loop ends with zeros
  // only and a 1 goes in front, "99" to "100"; an empty text gives "1".
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

// Any direction other than -1 counts as debit. Nothing is read from the database until Init.
AccountEditLogic::AccountEditLogic(int chartFlag, CQvDatabase& db, const std::string& parentCode,
                                   const std::string& code, bool isNew, bool openingBalances, int direction)
    : direction(direction == -1 ? -1 : 1),
      chartFlag_(chartFlag),
      db_(db),
      parent_(parentCode),
      code_(code),
      isNew_(isNew),
      opening_(openingBalances),
      loaded_(chartFlag) {}

std::string AccountEditLogic::NormaliseOwnCode(const std::string& typed) {
  // Stops at the first character that is not a digit, then skips leading zeros: "007a5" gives "7".
  // For "000" both positions meet and the result is empty, which Save refuses.
  std::size_t end = 0;
  while (end < typed.size() && typed[end] >= '0' && typed[end] <= '9') ++end;
  std::size_t start = 0;
  while (start < end && typed[start] == '0') ++start;
  return typed.substr(start, end - start);
}

std::string AccountEditLogic::ProposeOwnCode(CQvDatabase& db, const std::string& table, const std::string& prefix,
                                             int longest) {
  // The added "1" only completes the prefix to a code of the wanted level.
  const int level = CQvData::CodeLevel(prefix + "1");
  QV_Dbset rs(0, 0, 1, &db);
  rs.m_strNames = {"KNO"};
  if (prefix.empty())
    rs.Open("Select KNO From " + table + " Where CLAS=1");
  else
    rs.Open("Select KNO From " + table + " Where KNO Like ? And CLAS=?", {jetsql::LikeLiteral(prefix) + "*", level});
  std::string largest;
  bool any = false;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    any = true;
    // The minimum keeps substr from throwing on a stored code shorter than the prefix.
    std::string own = TrimTrailingChars(rs.m_strValues[0], " ");
    own = NormaliseOwnCode(own.substr(std::min(own.size(), prefix.size())));
    if (DigitsLess(largest, own)) largest = own;
  }
  std::string proposal = any ? DigitsPlusOne(largest) : "1";
  // With room for 2 digits and 99 as the largest code, the proposal "100" becomes "99". A limit of
  // zero or less leaves the proposal uncut.
  if (longest > 0 && static_cast<int>(proposal.size()) > longest) proposal.assign(static_cast<std::size_t>(longest), '9');
  return proposal;
}

bool AccountEditLogic::Init() {
  const CZwSubt probe(chartFlag_);
  const std::string table = probe.TableName();
  prefix_ = parent_.empty() ? std::string() : parent_ + "-";
  quantity.clear();
  price.clear();
  amount.clear();
  bool balanceAllowed = false;
  CZwSubt account(chartFlag_);
  std::string balanceCode;
  if (isNew_) {
    longestOwnCode_ = kLongestCode - static_cast<int>(gbk::Length(prefix_));
    ownCode = ProposeOwnCode(db_, table, prefix_, longestOwnCode_);
    // The name starts empty: the selected account only tells where the new one goes and
    // which side its balance is on, so a name or an opening balance kept unseen never
    // stands twice in the chart.
    name.clear();
    // A new account is an ordinary leaf; the first sub-account of a parent can carry a
    // balance only where the ledger table exists.
    const bool firstChild =
        !parent_.empty() && SqlLong(&db_, "Select Count(*) From " + table + " Where KNO Like ?",
                                    {jetsql::LikeLiteral(prefix_) + "*"}) == 0;
    leaf_ = !firstChild || TableExists(&db_, COpeningBalance(chartFlag_).LinesTable());
    account.OP() = "0";
    account.FZ() = "0";
    balanceAllowed = leaf_;
    // The selected account is passed on only so that ReadBalanceFields can take its debit or
    // credit side.
    balanceCode = code_;
  } else {
    loaded_.KNO() = code_;
    LoadResult read = loaded_.TryLoad(&db_, 1, true);
    if (read.Failed()) throw read.Error();
    if (!read.Found()) {
      ShowMessage("“" + code_ + "”已不存在！");
      return false;
    }
    // One row read means the account stands alone; more rows mean it has sub-accounts.
    leaf_ = read.rows == 1;
    // A new own code also lengthens the codes of all sub-accounts, so the longest of them sets the
    // limit. For "1001" with "1001-02-003" (11 characters) below, 4 + 25 - 11 leaves 18 digits.
    long longestBelow = SqlLong(&db_, "Select Max(Len(Trim(KNO))) From " + table + " Where KNO=? Or KNO Like ?",
                                {code_, jetsql::LikeLiteral(code_) + "-*"});
    previousCode_ = TrimTrailingChars(loaded_.KNO(), " ");
    previousName_ = loaded_.NA();
    ownCode = previousCode_.substr(std::min(previousCode_.size(), prefix_.size()));
    longestOwnCode_ = static_cast<int>(ownCode.size()) + kLongestCode - static_cast<int>(longestBelow);
    name = previousName_;
    account = loaded_;
    // Only a leaf can have its balance typed, and with OP "1" only while settings 2 and 6 differ.
    // Any other OP value hides the fields.
    balanceAllowed = leaf_ && (account.OP() == "0" || (account.OP() == "1" && ParamNumber(db_, 2) != ParamNumber(db_, 6)));
    balanceCode = previousCode_;
  }
  // None must be set first: it stays when balances are not edited, and Save then skips both the
  // number check and the balance.
  layout_ = BalanceLayout::None;
  if (opening_ && balanceAllowed && !ReadBalanceFields(account, balanceCode)) return false;
  if (isNew_)
    caption_ = "增加新账户...";
  else if (layout_ != BalanceLayout::None)
    caption_ = "修改账户代码、名称和期初数...";
  else
    caption_ = "修改账户代码和名称...";
  focus_ = 0;
  if (!isNew_) {
    if (layout_ == BalanceLayout::AmountOnly) focus_ = kEditAmount;
    if (layout_ == BalanceLayout::QuantityPriceAmount) focus_ = kEditQuantity;
  }
  return true;
}

bool AccountEditLogic::ReadBalanceFields(const CZwSubt& account, const std::string& balanceCode) {
  COpeningBalance balance(chartFlag_);
  const int stored = balanceCode.empty() ? 0 : balance.Read(balanceCode, db_);
  // A result of 0 keeps the direction given to the constructor. This has to come before the
  // balance object is replaced for a new account.
  if (stored != 0) direction = stored == 1 ? 1 : -1;
  if (isNew_) balance = COpeningBalance(chartFlag_);  // the selected account's side only
  quantity = FormatString("%.2f", balance.quantity);
  amount = FormatString("%.2f", balance.amount);
  price = AccountPriceText(balance.quantity, balance.amount);
  // FZ selects the labels: "1" for quantities, another value except "0" or empty for a foreign
  // currency. Init gives a new account "0", so it shows the amount alone.
  if (account.FZ() == "1") {
    labels_[0] = "数    量：";
    labels_[1] = "单    价：";
    labels_[2] = "金    额：";
    unitLabel_ = account.FZN();
    layout_ = BalanceLayout::QuantityPriceAmount;
  } else if (!account.FZ().empty() && account.FZ() != "0") {
    labels_[0] = "外 币 数：";
    labels_[1] = "汇    率：";
    labels_[2] = "本 位 币：";
    unitLabel_ = GetCurrencyName(account.FZN(), db_);
    layout_ = BalanceLayout::QuantityPriceAmount;
  } else {
    labels_[0].clear();
    labels_[1].clear();
    labels_[2] = "金    额：";
    unitLabel_.clear();
    layout_ = BalanceLayout::AmountOnly;
  }
  return true;
}

void AccountEditLogic::OnEnterPrice() {
  if (quantity.empty() || amount.empty()) return;
  const double q = TextToDouble(quantity);
  const double a = TextToDouble(amount);
  // The product is positive only when both have the same sign, so the price never turns negative.
  // Quantity 3 and amount 10 give 3.333333; a zero or opposite sign leaves the price as typed.
  if (std::fabs(q) > 0.0000001 && q * a > 0.000001) price = FormatPlainNumber(RoundTo(a / q, 6));
}

void AccountEditLogic::OnEnterAmount() {
  // An amount of nothing counts as not yet typed: the field shows "0.00" for an account
  // without a balance, and the person who typed quantity and price expects their product.
  if (std::fabs(TextToDouble(TrimChars(amount, " "))) >= 0.005 || quantity.empty() || price.empty()) return;
  const double p = TextToDouble(price);
  // Price 3.333333 times quantity 3 is 9.999999 and rounds back to 10.00.
  if (p > 0.0000001) amount = FormatString("%.2f", RoundTo(p * TextToDouble(quantity), 2));
}

bool AccountEditLogic::CheckNumbers() {
  struct Field {
    std::string* text;
    int decimals;
    int control;
    const char* message;
  };
  const Field fields[] = {{&quantity, 4, kEditQuantity, "数量（外币数）超出范围或不是数字，请重输！"},
                          {&price, 6, kEditPrice, "单价（汇率）超出范围或不是数字，请重输！"},
                          {&amount, 2, kEditAmount, "金额超出范围或不是数字，请重输！"}};
  for (const Field& f : fields) {
    // Quantity and price are not shown in this layout, so they must not block saving.
    if (layout_ == BalanceLayout::AmountOnly && f.control != kEditAmount) continue;
    std::string text = TrimChars(*f.text, " ");
    // A lone sign or point is refused separately, whatever IsNumberText says of it. The first bad
    // field gets the focus and ends the check.
    if (IsNumberText(text, 16, f.decimals) && text != "-" && text != "." && text != "-.") continue;
    ShowMessage(f.message, MessageIcon::Warning);
    focus_ = f.control;
    return false;
  }
  return true;
}

void AccountEditLogic::Log(int index, const std::string& note) const {
  // Charts log under 1 for accounts and 2 for items. Save passes index 0 for changes to the
  // account and 1 for its opening balance.
  CQvLogEntry(chartFlag_ != 0 ? 1 : 2, index, note);
}

bool AccountEditLogic::Save() {
  focus_ = 0;
  ownCode = NormaliseOwnCode(ownCode);
  if (ownCode.empty()) {
    ShowMessage("账户代码不能为空值或小于1！");
    focus_ = kEditOwnCode;
    return false;
  }
  // Runs before anything is written, so a mistyped number leaves the database as it was.
  if (layout_ != BalanceLayout::None && !CheckNumbers()) return false;
  const std::string code = prefix_ + ownCode;
  const int level = CQvData::CodeLevel(code);
  const double q = TextToDouble(TrimChars(quantity, " "));
  const double a = TextToDouble(TrimChars(amount, " "));
  COpeningBalance balance(chartFlag_);
  if (isNew_) {
    CZwSubt account(chartFlag_);
    account.CLAS() = level;
    account.DLF() = 0;
    account.DLW() = 0;
    account.KNO() = code;
    account.NA() = name;
    account.OP() = "0";
    account.FZ() = "0";
    account.FZN().clear();
    account.DL() = "0";
    for (int i = 0; i < 5; ++i) account.K(i).clear();
    if (!account.InsertChecked(&db_, true)) {
      focus_ = kEditOwnCode;
      return false;
    }
    Log(0, "增加科目：" + name + "(" + code + ")");
    // The account is already inserted here. A zero amount writes no balance, and if Write returns
    // 0 the message is shown but the account stays and Save still succeeds.
    if (layout_ != BalanceLayout::None && std::fabs(a) > 0.0001) {
      if (balance.Write(code, direction, 0, a, db_) != 0)
        Log(1, "录入科目" + name + "(" + code + ")的期初余额：" + amount);
      else
        ShowMessage(kNoCalendarMessage);
    }
  } else {
    if (code != previousCode_ || name != previousName_) {
      // Starts from a copy so that the other columns keep their values, while loaded_ still
      // describes the stored row that Modify is to change.
      CZwSubt changed(loaded_);
      changed.KNO() = code;
      changed.NA() = name;
      changed.CLAS() = level;
      if (!changed.Modify(&db_, loaded_, true)) {
        focus_ = kEditOwnCode;
        return false;
      }
    }
    Log(0, "修改科目：" + previousName_ + "(" + previousCode_ + ")成" + name + "(" + code + ")");
    if (opening_ && layout_ != BalanceLayout::None) {
      // An account without quantity or currency keeping stores quantity 0, whatever the hidden
      // field holds.
      const double quantityValue = loaded_.FZ() == "0" || loaded_.FZ().empty() ? 0.0 : q;
      // A zero amount is written too, unlike for a new account, so that an earlier balance can be
      // cleared.
      if (balance.Write(code, direction, quantityValue, a, db_) != 0)
        Log(1, "将(" + code + ")的期初余额修改成：" + amount);
      else
        ShowMessage(kNoCalendarMessage);
    }
  }
  fullCode_ = code;
  prefix_ = code;
  return true;
}

}  // namespace qvacc
