/*
 * Gives a module its default start and every other operation a neutral answer, so the application
 * can call them on a module that overrides nothing. Initialize leads to the virtual
 * RegisterTemplates, where an override registers itself before the base looks up the stored label.
 * Registration and label storage go through GetApp, so an application object must exist first.
 */
#include "shell/qv_data_type.h"

#include "shell/qv_app.h"

// AddModule accepts only the module that CreateModule is starting; at other times the call changes
// nothing.
void CQvDataType::RegisterTemplate(CQvDocTemplate* docTemplate) { GetApp().AddModule(this, docTemplate); }

void CQvDataType::SaveTabLabel() const { GetApp().WriteTabLabel(moduleId_, label_); }

void CQvDataType::Initialize() { RegisterTemplates(); }

void CQvDataType::RegisterTemplates() {
  std::string stored;
  // The lookup uses moduleId_, so an override must set it first; the initial -1 would look for
  // "tablabel_-1".
  if (GetApp().ReadTabLabel(moduleId_, stored)) label_ = stored;
}

void CQvDataType::OpenTables(CQvDatabase&) {}
void CQvDataType::ResetDefaults(CQvDatabase&, int) {}
void CQvDataType::ListRights(std::vector<std::string>&, std::vector<std::string>&) {}
void CQvDataType::ListGlobalRights(std::vector<std::string>&, std::vector<std::string>&) {}
void CQvDataType::ListReferences(const std::string&, std::vector<std::string>&, std::vector<std::string>&,
                                 std::vector<std::string>&) {}
void CQvDataType::GetDefaultPageSetup(int, const std::string&, CFormPrintSettings&) {}
void CQvDataType::CopyBaseTables(CQvDatabase&, CQvDatabase&) {}
void CQvDataType::ListTables(std::vector<std::string>&) {}
void CQvDataType::ListDataItems(std::vector<int>&, std::vector<std::string>&, std::vector<std::string>&) {}
void CQvDataType::CopyToYearFile(int, int, CQvDatabase&, CQvDatabase&, const ProgressCallback*) {}
// True, because a false would refuse the change on behalf of a module that has no stake in it.
bool CQvDataType::CheckPeriodChange(int, const std::string&, const std::string&) { return true; }
void CQvDataType::ApplyPeriodChange(int, const std::string&, const std::string&) {}
int CQvDataType::EvalFormulaFunction(CCaculate&, const std::string&, const std::string&, std::string&, int&) {
  return 0;
}
void CQvDataType::GetOverlayPrintFields(bool, int, std::vector<int>&, std::vector<std::string>&, CQvDatabase&) {}
std::string CQvDataType::GetInterfaceFormatText() { return std::string(); }
void CQvDataType::ExportInterfaceData(const std::filesystem::path&) {}
void CQvDataType::AddDefaultVariables(CQvVarTable&) {}
void CQvDataType::AddSystemOperations(std::vector<int>&, std::vector<std::string>&) {}
void CQvDataType::ListModuleOperations(std::vector<int>&, std::vector<std::string>&) {}
void CQvDataType::OnNotify(int, const std::string&) {}
// Not 0, which would claim the command and keep ModuleCommandState from asking later modules.
int CQvDataType::GetCommandState(int, bool) const { return -1; }
