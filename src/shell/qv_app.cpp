/*
 * Keeps track of the current application object and, through it, the modules, document templates,
 * identity, tab labels and right tests. CreateModule parks a new module in starting_ while its
 * Initialize runs; the module's registration comes back through GetApp to AddModule, which moves
 * ownership into the list. The free functions at the end forward to the current object; without
 * one GetApp throws, while the others answer null or false.
 */
#include "shell/qv_app.h"

#include <stdexcept>

#include "foundation/qv_reg_key.h"
#include "foundation/text_helpers.h"
#include "shell/log_entry.h"
#include "shell/right_codes.h"

namespace {
CQvApp* g_app = nullptr;
}

// previous_ is a plain pointer, so nested application objects must be destroyed in reverse order
// of creation.
CQvApp::CQvApp() : previous_(g_app) { g_app = this; }

CQvApp::~CQvApp() {
  // Documents go before the modules they belong to.
  docTemplates_.clear();
  modules_.Clear();
  // Done after the modules are cleared, so a module's destructor can still reach this object
  // through GetApp.
  if (g_app == this) g_app = previous_;
}

CQvDataType* CQvApp::CreateModule(std::unique_ptr<CQvDataType> module) {
  if (!module) return nullptr;
  CQvDataType* raw = module.get();
  // AddModule compares against starting_ and takes the module from it, so it must be set before
  // Initialize runs. It holds one module, so Initialize must not start another before registering
  // its own.
  starting_ = std::move(module);
  try {
    raw->Initialize();
  } catch (...) {
    // A module that registered before throwing already belongs to the list and stays there.
    if (!modules_.Contains(raw)) starting_.reset();
    throw;
  }
  bool registered = modules_.Contains(raw);
  starting_.reset();  // deletes a module that never registered
  return registered ? raw : nullptr;
}

void CQvApp::AddModule(CQvDataType* module, CQvDocTemplate* docTemplate) {
  // Only the module being started can be taken over; a second registration of the
  // same module adds nothing to the list.
  if (module == nullptr || starting_.get() != module) return;
  // The move leaves starting_ null, which is why a repeated call returns above.
  modules_.Add(std::move(starting_));
  templates_.emplace_back(module, docTemplate);
}

CDocTemplateBase* CQvApp::AddDocTemplate(std::unique_ptr<CDocTemplateBase> docTemplate) {
  if (!docTemplate) return nullptr;
  for (auto& held : docTemplates_)
    if (held->GetModule() == docTemplate->GetModule() && held->GetKind() == docTemplate->GetKind()) {
      // The old template is deleted here, so pointers to it from an earlier AddDocTemplate are no
      // longer valid.
      held = std::move(docTemplate);
      return held.get();
    }
  docTemplates_.push_back(std::move(docTemplate));
  return docTemplates_.back().get();
}

int CQvApp::CountOpenDocuments() const {
  int count = 0;
  for (const auto& t : docTemplates_) count += t->CountOpenDocuments();
  return count;
}

bool CQvApp::CloseAllDocuments() {
  bool all = true;
  // A refusal does not stop the loop; the remaining templates are still asked.
  for (const auto& t : docTemplates_)
    if (!t->CloseAllDocuments()) all = false;
  return all;
}

void CQvApp::SetIdentity() {
  productNumber_ = 10;
  versionName_ = "4.5";
  extension_ = "cwd";
  fileKind_ = "Quvane财务数据文件";
  internalName_ = "Qvzw";
  title_ = "Quvane财务软件";
}

void CQvApp::TakeIdentity() {
  SetIdentity();
  longVersion_ = FormatString("%s%s.%d%s", GetVersionPrefix().c_str(), GetVersionText().c_str(), GetMinorVersion(),
                              versionName_.c_str());
  // Changed last, because the long version needs the name as SetIdentity gave it. SetIdentity
  // assigns that name afresh, so a second call does not stack prefixes.
  versionName_ = GetVersionPrefix() + GetVersionText() + versionName_;
}

std::string CQvApp::GetVersionStamp() const {
  // With the base numbers 7 and 18 the result is "7   18".
  return FormatString("%-4d%d", GetMajorVersion(), GetMinorVersion());
}

// TakeIdentity has to run before modules are created, since their RegisterTemplates reads labels
// under this key. Another version name means a separate set of labels.
std::string CQvApp::TabLabelKey() const { return "Software\\RoZuziv\\" + internalName_ + "\\" + versionName_; }

std::string CQvApp::TabLabelValueName(int moduleId) { return "tablabel_" + std::to_string(moduleId); }

bool CQvApp::ReadTabLabel(int moduleId, std::string& label) const {
  std::string stored;
  if (!CQvRegKey().ReadString(RegRoot::CurrentUser, TabLabelKey(), TabLabelValueName(moduleId), stored)) return false;
  // Written only on success, so the caller's own label survives a failed read.
  label = stored;
  return true;
}

void CQvApp::WriteTabLabel(int moduleId, const std::string& label) {
  // A label that cannot be stored is simply not remembered.
  CQvRegKey().WriteString(RegRoot::CurrentUser, TabLabelKey(), TabLabelValueName(moduleId), label);
}

void CQvApp::LogExport(const std::string& note) { CQvLogEntry(kExportLogCode, note); }

bool CQvApp::HasRight(const std::string& code) const { return RightsTextHasCode(GetRightsText(), code); }

int CQvApp::ModuleCommandState(int id, bool documentWindowActive) const {
  return modules_.FirstKnown([&](const CQvDataType& m) { return m.GetCommandState(id, documentWindowActive); });
}

bool CQvApp::HasModuleRight(int moduleId, const std::string& code) const {
  return HasRight(ModuleRightCode(moduleId, code));
}

CQvApp& GetApp() {
  if (g_app == nullptr) throw std::logic_error("no application object");
  return *g_app;
}

bool HasApp() { return g_app != nullptr; }

CQvDatabase* GetYearDatabase() { return g_app ? g_app->GetYearDatabase() : nullptr; }

CQvDatabase* GetParameterDatabase() { return g_app ? g_app->GetParameterDatabase() : nullptr; }

bool HasRight(const std::string& code) { return g_app != nullptr && g_app->HasRight(code); }

bool HasModuleRight(int moduleId, const std::string& code) {
  return g_app != nullptr && g_app->HasModuleRight(moduleId, code);
}
