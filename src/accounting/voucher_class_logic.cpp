/*
 * Backs the class set-up dialog: one class handles the list with its delete, copy and paste, the
 * other checks and stores a single class typed by the person. The list logic works on classes_, a
 * copy of the table that it reads again after each delete or paste run. The edit logic does not
 * know that copy and stores through AddVoucherClass or RenameVoucherClass, so the list shows its
 * change only after the next Reload. Successful changes are logged, and refusals appear as
 * messages.
 */
#include "accounting/voucher_class_logic.h"

#include <set>

#include "accounting/paste_source_file.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_clipboard.h"
#include "shell/log_entry.h"

namespace qvacc {

namespace {

constexpr int kLogModule = 1;
constexpr int kLogClasses = 2;  // 凭证分类设置

void Warn(const std::string& text) { ShowMessage(text, MessageIcon::Warning, kProgramCaption); }

// One or two digits or capital letters.
bool IsClassCode(const std::string& code) {
  // Only ASCII characters pass, so bytes and characters agree. Save relies on this when it
  // compares code.size() with a length counted by the database.
  if (code.empty() || code.size() > 2) return false;
  for (char c : code)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

long VoucherCount(CQvDatabase& db) { return SqlLong(&db, "Select Count(*) From CerDir"); }
long ClassCount(CQvDatabase& db) { return SqlLong(&db, "Select Count(*) From CerCls"); }

}  // namespace

bool VoucherClassLogic::Open() {
  Reload();
  // Numbers stored without classes are bare serials, so a class added later would not be found at
  // their beginning.
  if (classes_.empty() && VoucherCount(db_) > 0) {
    Warn("本年度已有记账凭证，不能再设置凭证类别！");
    return false;
  }
  return true;
}

void VoucherClassLogic::Reload() {
  classes_.clear();
  LoadVoucherClasses(classes_, db_);
}

int VoucherClassLogic::Delete(const std::vector<std::string>& codes, int selectedCount) {
  std::string deleted;
  for (const std::string& code : codes) {
    bool used = false;
    {
      // Counting and deleting in one immediate transaction: no voucher of the class can
      // be saved in between.
      ScopedTransaction tx(db_);
      // The last argument 0 makes strcomp compare binary, so a number starting with "a" does not
      // hold the class "A".
      used = SqlLong(&db_, "Select Count(*) From CerDir Where strcomp(Left(CER,?),?,0)=0",
                     {static_cast<long long>(gbk::Length(code)), code}) > 0;
      if (!used) db_.Execute("Delete From CerCls Where Trim(CNO)=?", {code}, dbFailOnError);
      tx.Commit();
    }
    // The message waits until the transaction's scope has ended, so nothing stays locked while the
    // person reads it.
    if (used)
      ShowMessage("类别字“" + code + "”已存在记账凭证，不能删除！");
    else
      deleted += code + " ";
  }
  Reload();
  if (!deleted.empty()) CQvLogEntry(kLogModule, kLogClasses, "删除凭证类别：" + deleted);
  if (classes_.empty()) return -1;
  // With three classes left, a selectedCount of 5 gives row 2 and a selectedCount of 1 gives row
  // 1.
  const int last = static_cast<int>(classes_.size()) - 1;
  return selectedCount < last ? selectedCount : last;
}

void VoucherClassLogic::Copy(const std::vector<std::string>& codes) const {
  qvlist::PutClipboardItems(kVoucherClassClipboardFormat, false, db_.GetName(), codes);
}

int VoucherClassLogic::PasteFromClipboard() {
  std::vector<std::string> items;
  bool cut = false;
  std::string source;
  if (!qvlist::TakeClipboardItems(kVoucherClassClipboardFormat, items, cut, source)) {
    ShowMessage("剪贴板上没有可以粘贴的凭证类别！");
    return -1;
  }
  return Paste(items, source);
}

int VoucherClassLogic::Paste(const std::vector<std::string>& items, const std::string& sourceName) {
  std::vector<std::string> codes;
  std::set<std::string> seen;
  for (const std::string& code : items) {
    // One invalid item refuses the whole paste, before anything is written.
    if (!IsClassCode(code)) {
      ShowMessage("剪贴板上的内容不是有效的凭证类别，不能粘贴！");
      return -1;
    }
    // Repeats are dropped and the first order is kept: "A", "B", "A" becomes "A", "B".
    if (seen.insert(code).second) codes.push_back(code);
  }
  if (codes.empty()) return -1;
  // The list may not have been loaded yet; the length check below needs the first stored code.
  if (classes_.empty() && ClassCount(db_) > 0) Reload();
  if (!classes_.empty() && gbk::Length(classes_.front().code) != gbk::Length(codes.front())) {
    ShowMessage("类别字长度不相等，不能粘贴！");
    return -1;
  }
  PasteSourceFile source(db_, sourceName);
  if (const std::string refusal = source.OtherFileRefusal(); !refusal.empty()) {
    ShowMessage(refusal);
    return -1;
  }
  std::string pasted;
  std::string lastCode;
  try {
    ScopedTransaction tx(db_);
    for (const std::string& code : codes) {
      const std::string name = GetVoucherClassName(code, *source.Get());
      if (name.empty()) continue;  // no such class there
      // A class that cannot be added, such as one whose code exists already, is skipped and the
      // loop goes on with the next.
      if (!AddVoucherClass({code, name}, db_)) continue;
      pasted += code + " ";
      lastCode = code;
    }
    tx.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    Reload();
    return -1;
  }
  Reload();
  if (pasted.empty()) return -1;
  CQvLogEntry(kLogModule, kLogClasses, "从" + sourceName + "粘贴凭证类别：" + pasted);
  // The row is looked up after Reload because the list is sorted by code, so a pasted class need
  // not stand at the end.
  return FindCodeNamePairIndex(lastCode, classes_);
}

VoucherClassEditLogic::VoucherClassEditLogic(CQvDatabase& db, const CCodeNamePair& start, bool isNew)
    : code(isNew ? std::string() : start.code), name(start.name), db_(db), isNew_(isNew) {
  // The code is edited in place, so the stored one is kept apart as the key by which
  // RenameVoucherClass finds the row.
  if (!isNew) previousCode_ = start.code;
  caption_ = isNew ? "增加凭证类别..." : "修改凭证类别...";
}

int VoucherClassEditLogic::LongestCode() const {
  const long classes = ClassCount(db_);
  // With the single class "A" and no vouchers, changing it allows two characters, while adding a
  // second class is bound to one, the length of "A".
  if (VoucherCount(db_) > 0 || classes > 1 || (isNew_ && classes == 1))
    return static_cast<int>(SqlLong(&db_, "Select Max(Len(Trim(CNO))) From CerCls"));
  return 2;
}

bool VoucherClassEditLogic::Refuse(const std::string& text, int control) {
  Warn(text);
  focus_ = control;
  return false;
}

bool VoucherClassEditLogic::Save() {
  focus_ = 0;
  if (code.empty()) return Refuse("类别字不能为空，请重输!", kEditCode);
  if (name.empty()) return Refuse("类别名称不能为空，请重输!", kEditName);
  if (!IsClassCode(code)) return Refuse("类别字只能是1～2个数字或大写字母，请重输!", kEditCode);
  if (gbk::Length(name) > 20 || name.find_first_of("|[]'\"") != std::string::npos)
    return Refuse("类别名称最多20个字节，且不能含有| [ ] ' \"，请重输!", kEditName);
  const int longest = LongestCode();
  const long classes = ClassCount(db_);
  // LongestCode alone does not tell whether its answer is binding. Where the length is still free
  // its 2 is only an upper limit, and a code of one character passes.
  const bool lengthFixed = classes > 1 || (classes == 1 && isNew_) || (!isNew_ && VoucherCount(db_) > 0);
  if (longest != static_cast<int>(code.size()) && lengthFixed)
    return Refuse("类别字应为" + std::to_string(longest) + "个字符，请重输!", kEditCode);
  const CCodeNamePair pair(code, name);
  const bool stored = isNew_ ? AddVoucherClass(pair, db_) : RenameVoucherClass(previousCode_, pair, db_);
  if (!stored) return Refuse("类别字已存在，请重输!", kEditCode);
  saved_ = pair;
  CQvLogEntry(kLogModule, kLogClasses, std::string(isNew_ ? "增加" : "修改") + "凭证类别：" + code + "(" + name + ")");
  return true;
}

}  // namespace qvacc
