#pragma once
// A code-entry dialog over a code table kept in memory: the table operations a derived
// dialog supplies, written plainly, so the base's navigation and paste can be watched.

#include <deque>
#include <map>
#include <set>
#include <string>

#include "foundation/lists/code_entry_logic.h"
#include "memory_rows.h"

class MemoryCodeTable : public qvlist::CodeEntryLogic {
 public:
  MemoryCodeTable(std::string databaseName, std::set<std::string> codes, int mode = kMaintain)
      : CodeEntryLogic(TokenOf(this), std::move(databaseName), mode), codes(std::move(codes)) {
    AttachCodeList(&list);
  }

  MemoryRows rows;
  qvlist::ListLogic list{rows};
  std::set<std::string> codes;
  std::set<std::string> referenced;
  std::deque<std::string> entries;  // codes the next new-code entries store
  bool closed = false;
  // The tables of the other year files, by database pointer.
  std::map<CQvDatabase*, const MemoryCodeTable*> otherFiles;

  bool HasChildren(const std::string& code) const {
    const std::string prefix = code + "-";
    for (const auto& c : codes)
      if (c.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  }
  // The database handle of this table (an opaque token). The base is given it before it
  // is built, so it is made from the address alone, never through a member of a table
  // not yet constructed.
  static CQvDatabase* TokenOf(MemoryCodeTable* table) { return reinterpret_cast<CQvDatabase*>(table); }
  CQvDatabase* Token() { return TokenOf(this); }

  void LoadLevel() override {
    std::vector<std::string> level;
    for (const auto& c : codes)
      if (GetParentCode(c) == CurrentCode()) level.push_back(c);
    rows.SetFirstColumn(level);
  }
  void CloseOk() override { closed = true; }
  bool CodeExists(const std::string& code) override { return codes.count(code) > 0; }
  bool IsCodeReferenced(const std::string& code) override { return referenced.count(code) > 0; }
  bool IsLeafCode(const std::string& code) override { return !HasChildren(code); }
  bool EditCode(std::string& code, bool isNew) override {
    if (!isNew || entries.empty()) return false;
    code = entries.front();
    entries.pop_front();
    codes.insert(code);
    return true;
  }
  bool CanDeleteCode(const std::string& code) override { return !HasChildren(code) && !referenced.count(code); }
  void DeleteCode(const std::string& code) override { codes.erase(code); }
  bool PasteCode(CQvDatabase* source, const std::string& code, std::string& newCode, bool cut) override {
    const std::set<std::string>& from = source == Token() ? codes : otherFiles.at(source)->codes;
    if (!from.count(code) || codes.count(newCode)) return false;
    std::set<std::string> moved;
    for (const auto& c : from)
      if (c == code || c.compare(0, code.size() + 1, code + "-") == 0) moved.insert(c);
    for (const auto& c : moved) {
      if (cut) codes.erase(c);
      codes.insert(newCode + c.substr(code.size()));
    }
    return true;
  }
};
