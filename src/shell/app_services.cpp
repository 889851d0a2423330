// The application services that gather an answer from every module.
#include <set>

#include "shell/qv_app.h"
#include "shell/right_codes.h"

namespace {

// Keeps the first entry of every code; later entries with the same code go from both lists.
template <class Code, class Name>
void DropLaterDuplicates(std::vector<Code>& codes, std::vector<Name>& names) {
  std::set<Code> seen;
  // kept is the write position and never passes i, so the lists can be compacted in place: codes
  // 3, 5, 3, 7 become 3, 5, 7, with kept ending at 3.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (!seen.insert(codes[i]).second) continue;
    codes[kept] = codes[i];
    if (i < names.size()) names[kept] = names[i];
    ++kept;
  }
  codes.resize(kept);
  names.resize(kept);
}

// A module's parallel lists, made the same length so one short list cannot shift the
// entries of the modules after it.
template <class Code>
void AppendAligned(std::vector<Code>& codes, std::vector<std::string>& names, std::vector<Code> moreCodes,
                   std::vector<std::string> moreNames) {
  // Codes decide the length: missing names become empty and surplus names are cut off.
  moreNames.resize(moreCodes.size());
  codes.insert(codes.end(), moreCodes.begin(), moreCodes.end());
  names.insert(names.end(), moreNames.begin(), moreNames.end());
}

}  // namespace

void CQvApp::ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) {
  codes.clear();
  names.clear();
  for (const auto& [code, name] : FrameworkRights()) {
    codes.push_back(code);
    names.push_back(name);
  }
  modules_.ForEach([&](CQvDataType& m) {
    std::vector<std::string> c, n;
    m.ListGlobalRights(c, n);
    AppendAligned(codes, names, std::move(c), std::move(n));
  });
  // Framework rights were added first, so their names win over a module's global right with the
  // same code. This must run before the module rights are added, which are not checked for
  // duplicates.
  DropLaterDuplicates(codes, names);
  modules_.ForEach([&](CQvDataType& m) {
    std::vector<std::string> c, n;
    m.ListRights(c, n);
    // The module's own codes are rebuilt with its id before they join the common list.
    for (auto& code : c) code = ModuleRightCode(m.GetModuleId(), code);
    AppendAligned(codes, names, std::move(c), std::move(n));
  });
}

void CQvApp::GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) {
  // The same settings object goes through the modules in turn, so a later one can overwrite what
  // an earlier one set.
  modules_.ForEach([&](CQvDataType& m) { m.GetDefaultPageSetup(form, formKey, settings); });
}

void CQvApp::ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                           std::vector<std::string>& tables) {
  numbers.clear();
  captions.clear();
  tables.clear();
  // Declared outside the module loop, so that a shared item offered by one module is recognised
  // when another offers it again.
  std::set<int> sharedSeen;
  modules_.ForEach([&](CQvDataType& m) {
    std::vector<int> n;
    std::vector<std::string> c, t;
    m.ListDataItems(n, c, t);
    c.resize(n.size());
    t.resize(n.size());
    for (std::size_t i = 0; i < n.size(); ++i) {
      // From 100 upwards only the last two digits identify an item: after 105, a 205 from any
      // module is skipped, as both give 5. Numbers below 100 are always kept.
      if (n[i] >= 100 && !sharedSeen.insert(n[i] % 100).second) continue;
      // The module id goes into the thousands, so 205 from module 3 becomes 3205. CopyDataItem
      // takes this apart again, which needs item numbers below 1000.
      numbers.push_back(n[i] + m.GetModuleId() * 1000);
      captions.push_back(c[i]);
      tables.push_back(t[i]);
    }
  });
}

void CQvApp::ListSystemOperations(std::vector<int>& codes, std::vector<std::string>& names) {
  // Unlike ListRights, this keeps the caller's entries. Their names are brought to the same length
  // first, so that new pairs line up, and on a duplicate code the caller's entry wins.
  names.resize(codes.size());
  for (const auto& [code, name] : FrameworkSystemOperations()) {
    codes.push_back(code);
    names.push_back(name);
  }
  modules_.ForEach([&](CQvDataType& m) {
    std::vector<int> c;
    std::vector<std::string> n;
    m.AddSystemOperations(c, n);
    AppendAligned(codes, names, std::move(c), std::move(n));
  });
  DropLaterDuplicates(codes, names);
}

bool CQvApp::CanChangeCode(const std::string&, const std::string&) { return true; }

bool CQvApp::CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate) {
  return modules_.AllAgree([&](CQvDataType& m) { return m.CheckPeriodChange(row, newDate, oldDate); });
}

// Modules cannot refuse at this point; an objection can only come from CheckPeriodChange.
void CQvApp::ApplyPeriodChange(int row, const std::string& newDate, const std::string& oldDate) {
  modules_.ForEach([&](CQvDataType& m) { m.ApplyPeriodChange(row, newDate, oldDate); });
}

int CQvApp::CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                               std::string& result, int& resultType) {
  // A module that answers 0 passes the call on; the first non-zero answer is returned.
  return modules_.FirstNonZero(
      [&](CQvDataType& m) { return m.EvalFormulaFunction(evaluator, name, args, result, resultType); });
}

void CQvApp::GetOverlayPrintFields(bool allDefaults, int formCode, std::vector<int>& codes,
                                   std::vector<std::string>& names, CQvDatabase& db) {
  codes.clear();
  names.clear();
  // Modules write straight into the common lists, so each must add codes and names in pairs.
  modules_.ForEach([&](CQvDataType& m) { m.GetOverlayPrintFields(allDefaults, formCode, codes, names, db); });
}

void CQvApp::NotifyModules(int kind, const std::string& text) {
  // The destructor ends the long work even when a module's OnNotify throws.
  struct Busy {
    CQvApp& app;
    explicit Busy(CQvApp& a) : app(a) { app.BeginLongWork(); }
    ~Busy() { app.EndLongWork(); }
  } busy(*this);
  modules_.ForEach([&](CQvDataType& m) { m.OnNotify(kind, text); });
}

std::string CQvApp::GetInterfaceFormatText() {
  std::string text;
  modules_.ForEach([&](CQvDataType& m) { text += m.GetInterfaceFormatText(); });
  return text;
}

bool CQvApp::CopyDataItem(int code, CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress) {
  CQvDataType* module = FindDataType(code / 1000);
  if (module == nullptr) return false;
  // Code 3205 reaches module 3 with 2 and 5. True says only that the module was found and called.
  module->CopyToYearFile((code / 100) % 10, code % 100, source, target, progress);
  return true;
}
