/*
 * Checks and writes changes to the operators in OPR and their rights in PWR, and turns outcomes
 * into text for the person. A caller runs CheckOperatorChange first and passes only an accepted
 * entry to SaveOperatorChange, which does not repeat the checks. Log rows are written after the
 * database statements, so an engine error raised by one of them leaves no row claiming success.
 * Nothing is kept between calls: the database and the current stored password come in as
 * arguments.
 */
#include "shell/operator_admin.h"

#include <algorithm>

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/operator_password.h"
#include "shell/qv_app.h"

namespace qvopr {

namespace {

// Empty text needs its own test, because all_of is true for an empty range.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Blanks around the number are ignored, so "101 " still counts as the administrator.
bool IsAdministratorNumber(const std::string& number) { return TrimChars(number, " ") == "101"; }

std::string OperatorText(const std::string& name, const std::string& number) { return name + "(" + number + ")"; }

}  // namespace

std::optional<EntryRefusal> CheckOperatorChange(CQvDatabase& db, const OperatorChange& change) {
  // Tested left to right, so TextToInt sees one to three digits and cannot overflow: 101 to 999
  // pass, "1000" fails on length and "099" on value.
  if (!AllDigits(change.number) || change.number.size() > 3 || TextToInt(change.number) < kAdministratorNumber)
    return EntryRefusal{"代码应不小于101，请重输！", EntryField::Number};
  if (!change.add && IsAdministratorNumber(change.oldNumber) && change.number != "101")
    return EntryRefusal{"管理员的代码不能修改！", EntryField::Number};
  if (TrimChars(change.name, " \t").empty()) return EntryRefusal{"姓名不能为空，请重输！", EntryField::Name};
  // Counted in GBK bytes: four Chinese characters take 8 and pass, one more letter makes 9 and is
  // refused.
  if (gbk::Length(change.name) > static_cast<std::size_t>(kNameBytes))
    return EntryRefusal{"姓名最多4个汉字或8个字母，请重输！", EntryField::Name};
  CQvOperator existing;
  // Finding a row is no conflict when an operator keeps his number: 105 saved as 105 passes, 105
  // changed to an existing 106 is refused.
  if (GetOperator(change.number, existing, &db) && (change.add || change.number != change.oldNumber))
    return EntryRefusal{"该代码已存在，请重输！", EntryField::Number};
  return std::nullopt;
}

SaveOutcome SaveOperatorChange(CQvApp& app, CQvDatabase& db, const OperatorChange& change) {
  if (change.add) {
    db.Execute("Insert Into OPR(OPNO,NA,PSD) Values(?,?,'')", {change.number, change.name}, dbFailOnError);
    CQvLogEntry::Write(kLogOperators, "增加操作员：" + OperatorText(change.name, change.number));
    return SaveOutcome::Added;
  }
  if (change.number == change.oldNumber && change.name == change.oldName) return SaveOutcome::Unchanged;
  {
    ScopedTransaction trans(db);
    if (change.number != change.oldNumber) {
      db.Execute("Update PWR Set Opno=? Where Opno=?", {change.number, change.oldNumber}, dbFailOnError);
      app.RenameReferences(db, "OPR", change.oldNumber, change.number);
    }
    // Also serves a change of name alone; Opno is then rewritten with the same value.
    db.Execute("Update OPR Set Opno=?,Na=? Where Opno=?", {change.number, change.name, change.oldNumber},
               dbFailOnError);
    trans.Commit();
  }
  CQvLogEntry::Write(kLogOperators,
                     "修改操作员(" + change.oldNumber + ")为：" + OperatorText(change.name, change.number));
  return SaveOutcome::Changed;
}

std::string NextOperatorNumber(const std::vector<CQvOperator>& operators) {
  // Starting at 100 gives "101" for an empty list; with 101 and 105 the result is "106", so gaps
  // are not filled.
  int highest = kAdministratorNumber - 1;
  for (const CQvOperator& op : operators) highest = std::max(highest, TextToInt(op.m_sOpno));
  return IntToFixedText(highest + 1, 3);
}

DeleteOutcome DeleteOperator(CQvApp& app, CQvDatabase& db, const CQvOperator& op) {
  if (IsAdministratorNumber(op.m_sOpno)) return DeleteOutcome::Administrator;
  if (!app.CountReferences(db, "OPR", op.m_sOpno)) return DeleteOutcome::Referenced;
  {
    ScopedTransaction trans(db);
    db.Execute("Delete From OPR Where Opno=?", {op.m_sOpno}, dbFailOnError);
    // Rights are keyed by number alone, and a freed highest number is proposed again; rows left
    // here would pass to the next operator given it.
    db.Execute("Delete From PWR Where Opno=?", {op.m_sOpno}, dbFailOnError);
    trans.Commit();
  }
  CQvLogEntry::Write(kLogOperators, "删除操作员：" + OperatorText(op.m_sName, op.m_sOpno));
  return DeleteOutcome::Deleted;
}

std::string DeleteRefusalText(DeleteOutcome outcome) {
  switch (outcome) {
    case DeleteOutcome::Deleted: return std::string();
    case DeleteOutcome::Administrator: return "管理员不能删除！";
    case DeleteOutcome::Referenced: return "该操作员已有操作记录，不能删除！";
  }
  return std::string();
}

bool SetRightGranted(CQvDatabase& db, const std::string& number, const std::string& code,
                     const std::string& rightName, bool grant) {
  if (IsAdministratorNumber(number)) return false;
  if (grant) {
    db.Execute("Insert Into PWR(OPNO,PWR) Values(?,?)", {number, code}, dbFailOnError);
    CQvLogEntry::Write(kLogOperators, "为操作员(" + number + ")授权：" + rightName);
  } else {
    db.Execute("Delete From PWR Where OPNO=? And PWR=?", {number, code}, dbFailOnError);
    CQvLogEntry::Write(kLogOperators, "取消操作员(" + number + ")的操作权：" + rightName);
  }
  return true;
}

PasswordOutcome ChangePassword(CQvDatabase& db, const std::string& number, const std::string& currentStored,
                               const std::string& newPassword, std::string& newStored) {
  // Compares with the value the caller passes, not with the row in OPR. An empty new password on
  // an empty stored value also ends here.
  if (CheckOperatorPassword(currentStored, newPassword)) return PasswordOutcome::Unchanged;
  const std::string stored = MakeStoredPassword(newPassword);
  db.Execute("Update OPR Set PSD=? Where OPNO=?", {stored, number}, dbFailOnError);
  // Set only after the update has succeeded, so an engine error leaves the caller's copy as it
  // was.
  newStored = stored;
  const bool cleared = newPassword.empty();
  CQvLogEntry::Write(kLogPassword, "操作员(" + number + (cleared ? ")取消口令" : ")设置口令"));
  return cleared ? PasswordOutcome::Cleared : PasswordOutcome::Set;
}

std::string PasswordOutcomeText(PasswordOutcome outcome) {
  switch (outcome) {
    case PasswordOutcome::Unchanged: return std::string();
    case PasswordOutcome::Set: return "您的口令设置成功，请牢记之！";
    case PasswordOutcome::Cleared: return "您的口令已被取消!";
  }
  return std::string();
}

}  // namespace qvopr
