/*
 * Keeps the phrases of a combo box in a list that mirrors the rows of a store. PhraseList::Init
 * loads the list and remembers the key pair; Save and Delete then change the list and pass the
 * same change to the store under that pair. The store may be rows in memory or the SysCsTab table,
 * and without a store the list works alone.
 */
#include "ui/logic/phrases.h"

#include <algorithm>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/jetsql/jet_translate.h"
#include "foundation/text_helpers.h"
#include "ui/logic/find_history.h"

namespace qvui {

namespace {
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

std::vector<std::string> MemoryPhraseStore::Load(int keyNumber, int keyNameNumber) {
  std::vector<std::string> out;
  // The second key is held as text, so the number is converted before it is compared.
  const std::string name = std::to_string(keyNameNumber);
  for (const Row& r : rows)
    if (r.keyNumber == keyNumber && r.keyName == name) out.push_back(TrimRight(r.value));
  return out;
}

void MemoryPhraseStore::Insert(int keyNumber, int keyNameNumber, const std::string& phrase) {
  rows.push_back(Row{keyNumber, std::to_string(keyNameNumber), phrase});
}

void MemoryPhraseStore::Delete(int keyNumber, int keyNameNumber, const std::string& phrase) {
  const std::string name = std::to_string(keyNameNumber);
  std::erase_if(rows, [&](const Row& r) { return r.keyNumber == keyNumber && r.keyName == name && r.value == phrase; });
}

void PhraseList::Init(int keyNumber, int keyNameNumber, PhraseStore* store) {
  keyNumber_ = keyNumber;
  keyNameNumber_ = keyNameNumber;
  store_ = store;
  // Cleared first, so a null store leaves an empty list and not the phrases of the previous key
  // pair.
  entries_.clear();
  if (store_) entries_ = store_->Load(keyNumber, keyNameNumber);
}

int PhraseList::Save(const std::string& text) {
  // The test runs one way: an entry "Office rent" blocks saving "office", but an entry "office"
  // does not block "Office rent".
  for (const std::string& e : entries_)
    if (StartsWithIgnoreCase(e, text)) return -1;
  entries_.push_back(text);
  if (store_) store_->Insert(keyNumber_, keyNameNumber_, text);
  return static_cast<int>(entries_.size()) - 1;
}

int PhraseList::Delete(const std::string& text) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const std::string& e) { return EqualsNoCase(e, text); });
  if (it == entries_.end()) return -1;
  int index = static_cast<int>(it - entries_.begin());
  // The list matches without regard to case but the stores compare exactly, so the stored spelling
  // is copied before erase destroys it and is what the store gets.
  std::string stored = *it;
  entries_.erase(it);
  if (store_) store_->Delete(keyNumber_, keyNameNumber_, stored);
  return index;
}

}  // namespace qvui

namespace qvui {

namespace {
// Selects one list's rows; Delete appends a further condition to it. CsNa is compared as a quoted
// text, CsN as a number.
std::string ListWhere(int keyNumber, int keyNameNumber) {
  return FormatString("Cs=%d And CsN=%d And CsNa=", kPhraseCode, keyNumber) +
         jetsql::QuoteLiteral(std::to_string(keyNameNumber));
}
}  // namespace

std::vector<std::string> SysCsTabPhraseStore::Load(int keyNumber, int keyNameNumber) {
  std::vector<std::string> out;
  // Without an open database the list is simply empty; Insert and Delete likewise do nothing.
  if (!db_ || !db_->IsOpen()) return out;
  QV_Dbset rs(0, 0, 1, db_);
  // The Rtrim column has no alias, so it is read under the name Jet gives the first unnamed
  // expression.
  rs.m_strNames[0] = "Expr1000";
  rs.Open("Select Rtrim(CsVal) From SysCsTab Where " + ListWhere(keyNumber, keyNameNumber));
  for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs.m_strValues[0]);
  return out;
}

void SysCsTabPhraseStore::Insert(int keyNumber, int keyNameNumber, const std::string& phrase) {
  if (!db_ || !db_->IsOpen()) return;
  // The phrase is user text, so it is quoted; an apostrophe in it would otherwise end the literal
  // early.
  db_->Execute(FormatString("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (%d,%d,", kPhraseCode, keyNumber) +
                   jetsql::QuoteLiteral(std::to_string(keyNameNumber)) + "," + jetsql::QuoteLiteral(phrase) + ")",
               dbFailOnError);
}

void SysCsTabPhraseStore::Delete(int keyNumber, int keyNameNumber, const std::string& phrase) {
  if (!db_ || !db_->IsOpen()) return;
  db_->Execute("Delete From SysCsTab Where " + ListWhere(keyNumber, keyNameNumber) +
                   " And CsVal=" + jetsql::QuoteLiteral(phrase),
               dbFailOnError);
}

}  // namespace qvui
