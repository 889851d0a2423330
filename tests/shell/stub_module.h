/*
 * Overrides the module hooks so that they answer from public fields, which a test changes between
 * calls. The hooks worth tracing also append a line that begins with the module's id to a list
 * supplied from outside. Several stubs can share one list, which then shows the order of calls
 * across modules.
 */
#pragma once
// A module descriptor whose answers a test sets, and which records what it was asked.

#include <functional>
#include <string>
#include <vector>

#include "shell/qv_app.h"

struct StubModule : CQvDataType {
  // calls may be null, and then nothing is recorded. The list is not owned, so it has to outlive
  // the stub.
  StubModule(int id, std::string name, std::vector<std::string>* calls = nullptr) : calls_(calls) {
    moduleId_ = id;
    label_ = std::move(name);
  }

  void RegisterTemplates() override {
    if (registers) RegisterTemplate(nullptr);
    CQvDataType::RegisterTemplates();
  }
  void ListRights(std::vector<std::string>& c, std::vector<std::string>& n) override {
    for (auto& [code, name] : rights) c.push_back(code), n.push_back(name);
  }
  void ListGlobalRights(std::vector<std::string>& c, std::vector<std::string>& n) override {
    for (auto& [code, name] : globalRights) c.push_back(code), n.push_back(name);
  }
  void ListReferences(const std::string& kind, std::vector<std::string>& t, std::vector<std::string>& f,
                      std::vector<std::string>& c) override {
    // The kind must match exactly. The three lists grow together, so the same index in each
    // belongs to one reference.
    for (auto& r : references)
      if (r.kind == kind) t.push_back(r.table), f.push_back(r.field), c.push_back(r.condition);
  }
  void ListDataItems(std::vector<int>& n, std::vector<std::string>& c, std::vector<std::string>& t) override {
    for (auto& i : items) n.push_back(i.number), c.push_back(i.caption), t.push_back(i.tables);
  }
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target, const ProgressCallback*) override {
    Record("copy " + std::to_string(kind) + " " + std::to_string(item));
    if (onCopy) onCopy(source, target);
  }
  bool CheckPeriodChange(int, const std::string&, const std::string&) override {
    Record("check");
    return periodAnswer;
  }
  void ApplyPeriodChange(int row, const std::string& n, const std::string& o) override {
    Record("apply " + std::to_string(row) + " " + n + " " + o);
  }
  int EvalFormulaFunction(CCaculate&, const std::string& name, const std::string&, std::string& result,
                          int& type) override {
    Record("eval " + name);
    // With an answer of 0 neither result nor type is touched; otherwise the module's label comes
    // back as the result, with type 5.
    if (functionAnswer != 0) result = label_, type = 5;
    return functionAnswer;
  }
  void AddSystemOperations(std::vector<int>& c, std::vector<std::string>& n) override {
    for (auto& [code, name] : systemOperations) c.push_back(code), n.push_back(name);
  }
  void OnNotify(int kind, const std::string& text) override { Record("notify " + std::to_string(kind) + " " + text); }
  std::string GetInterfaceFormatText() override { return interfaceText; }
  int GetCommandState(int id, bool documentWindowActive) const override {
    // This method is const and Record is not, so the line is appended directly through the
    // pointer.
    if (calls_) calls_->push_back(std::to_string(moduleId_) + " state " + std::to_string(id));
    // -1 is the answer for a command that is not this module's own.
    if (id != ownCommand) return -1;
    return documentWindowActive ? 0 : 1;
  }
  void OpenTables(CQvDatabase& db) override {
    // The call is recorded before the hook runs, so a hook that throws to refuse the file still
    // leaves its "open" in the list.
    Record("open");
    if (onOpenTables) onOpenTables(db);
  }
  void ResetDefaults(CQvDatabase&, int year) override { Record("defaults " + std::to_string(year)); }

  void Record(const std::string& what) {
    if (calls_) calls_->push_back(std::to_string(moduleId_) + " " + what);
  }

  struct Reference {
    std::string kind, table, field, condition;
  };
  struct Item {
    int number;
    std::string caption, tables;
  };
  bool registers = true;
  bool periodAnswer = true;
  int functionAnswer = 0;
  int ownCommand = 0;  // the one command the module answers (1, or 0 under a document window)
  std::string interfaceText;
  std::function<void(CQvDatabase&)> onOpenTables;  // what the module writes (or refuses) at sign-in
  std::function<void(CQvDatabase& source, CQvDatabase& target)> onCopy;  // what its carry-over writes
  std::vector<std::pair<std::string, std::string>> rights, globalRights;
  std::vector<std::pair<int, std::string>> systemOperations;
  std::vector<Reference> references;
  std::vector<Item> items;

 private:
  std::vector<std::string>* calls_;
};
