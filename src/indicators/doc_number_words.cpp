/*
 * Keeps the registered words in SysCsTab and carries a rename through to the tables that quote
 * them. Insert, rename and delete share one pattern: write inside a ScopedTransaction, count rows
 * to judge the result, then commit, or roll back and show a message. The uniqueness of a word
 * rests on that count, which CountWord takes on the same connection and so sees the uncommitted
 * write.
 */
#include "indicators/doc_number_words.h"

#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "indicators/indicator_record.h"

namespace {

constexpr int kWordCode = 9134;
constexpr const char* kDuplicate = "该文号字与其它文号字重复！";

void Refuse(const std::string& text) { ShowMessage(text, MessageIcon::Error); }

long CountWord(const std::string& word, CQvDatabase& db) {
  return SqlLong(&db, "Select Count(*) From SysCsTab Where Cs=? And CsVal=?", {kWordCode, word});
}

// The checks every stored word passes; false after the message.
bool Acceptable(const std::string& word) {
  if (word.empty()) {
    Refuse("文号字不能为空！");
    return false;
  }
  std::string prepared;
  std::string message;
  // The trimmed copy in prepared is dropped and the callers store the word as received, so it has
  // to arrive already trimmed.
  if (!qvind::PrepareDocNumberWord(word, prepared, message)) {
    Refuse(message);
    return false;
  }
  return true;
}

}  // namespace

namespace qvind {

bool PrepareDocNumberWord(const std::string& typed, std::string& word, std::string& message) {
  word = TrimChars(typed, " \n\t\r");
  if (word.find_first_of("|[]'") != std::string::npos || !IsStorableText(word)) {
    message = "文号字中有禁用字！";
    return false;
  }
  if (gbk::Length(word) > kDocNumberWordWidth) {
    message = "文号字字数太多！";
    return false;
  }
  return true;
}

bool InsertDocNumberWord(const std::string& word, CQvDatabase& db) {
  if (!Acceptable(word)) return false;
  ScopedTransaction trans(db);
  db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,0,'',?)", {kWordCode, word}, ExecOptions::None);
  // The count includes the row just written: 1 means the word is new, 2 that it was already
  // registered, 0 that no row was stored.
  const long n = CountWord(word, db);
  if (n == 1) {
    trans.Commit();
    return true;
  }
  trans.Rollback();
  Refuse(n > 1 ? kDuplicate : "插入文号字失败！");
  return false;
}

bool RenameDocNumberWord(const std::string& newWord, const std::string& oldWord, CQvDatabase& db) {
  if (newWord.empty()) {
    Refuse("文号字不能为空！");
    return false;
  }
  if (newWord == oldWord) return true;
  if (!Acceptable(newWord)) return false;
  ScopedTransaction trans(db);
  db.Execute("Update SysCsTab Set CsVal=? Where Cs=? And CsVal=?", {newWord, kWordCode, oldWord}, ExecOptions::None);
  const long n = CountWord(newWord, db);
  if (n == 1) {
    // Headers and rows hold the word as text, not by a key; left behind, they would still name the
    // old word and DeleteDocNumberWord would not see the new one as used.
    db.Execute("Update YsZbDir Set WNZ=? Where WNZ=?", {newWord, oldWord});
    db.Execute("Update YsZb Set WNZ=? Where WNZ=?", {newWord, oldWord});
    trans.Commit();
    return true;
  }
  trans.Rollback();
  Refuse(n > 1 ? kDuplicate : "修改文号字失败！");
  return false;
}

bool DeleteDocNumberWord(const std::string& word, CQvDatabase& db) {
  if (word.empty()) return false;
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where Cs=? And CsVal=?", {kWordCode, word}, ExecOptions::None);
  // The delete does not touch YsZbDir, so the usage test can follow it; one header with the word
  // is enough to bring the row back by rollback.
  if (SqlLong(&db, "Select Count(*) From YsZbDir Where WNZ=?", {word}) < 1) {
    trans.Commit();
    return true;
  }
  trans.Rollback();
  Refuse("该文号字已被使用！");
  return false;
}

std::vector<std::string> ListDocNumberWords(CQvDatabase& db) {
  std::vector<CSysParam> rows;
  CSysParam().Query(FormatString("Where Cs=%d", kWordCode), "Order By CsVal", rows, &db);
  std::vector<std::string> words;
  words.reserve(rows.size());
  for (const CSysParam& r : rows) words.push_back(r.m_strCsVal);
  return words;
}

int FillDocNumberWordCombo(std::vector<std::string>& items, CQvDatabase& db) {
  items = ListDocNumberWords(db);
  return static_cast<int>(items.size());
}

}  // namespace qvind
