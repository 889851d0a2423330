// The descriptor's reading of the books for other parts: the formula fetch functions
// and the standard-interface files.

#include "accounting/fetch_functions.h"
#include "accounting/interface_files.h"
#include "accounting/voucher_rules.h"
#include "accounting/zw_data_type.h"
#include "formula/caculate_child.h"
#include "shell/app_session.h"
#include "shell/qv_app.h"

int CZwDataType::EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                     std::string& result, int& resultType) {
  // The pointer form of the cast yields null for another evaluator type instead of throwing, so
  // the name is simply reported as not handled.
  auto* calc = dynamic_cast<CCaculateChild*>(&evaluator);
  if (calc == nullptr) return 0;
  return qvacc::EvalAccountingFunction(*calc, name, args, result, resultType);
}

std::string CZwDataType::GetInterfaceFormatText() {
  CQvDatabase* db = GetYearDatabase();
  // The object can exist without being open, so both are tested before reading.
  return db != nullptr && db->IsOpen() ? qvacc::InterfaceFormatText(*db) : std::string();
}

void CZwDataType::ExportInterfaceData(const std::filesystem::path& folder) {
  CQvDatabase* db = GetYearDatabase();
  // Returns before anything is written to the folder.
  if (db == nullptr || !db->IsOpen()) return;
  qvacc::InterfaceBookInfo info;
  // Without a session the unit name keeps its default and the export still runs.
  if (CQvSession* session = GetSession()) info.unitName = session->Environment().GetUnitName();
  info.versionText = GetApp().GetVersionText();
  // The year is taken from the database being exported, not from the session.
  info.year = qvacc::FileYear(*db);
  qvacc::WriteInterfaceFiles(folder, *db, info);
}
