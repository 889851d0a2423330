/*
 * Carries a unit's postings between the year database and an exchange file, in the direction fixed
 * at construction. InitHeaderRows, SetMonth and SetContents prepare the header and the flags;
 * OnFileNameOK then saves the choices and runs Export or Load. The header rows are shared state:
 * Export writes them into the file, while ReadHeader replaces them with the file's own. Load books
 * the rows under the unit code that stands in the object when it is called, so that code has to be
 * set first.
 */
#include "doubleentry/data_file_exchange.h"

#include <cstdio>
#include <filesystem>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/foreign_file.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/db_files.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "foundation/system_error_text.h"
#include "foundation/text_helpers.h"
#include "foundation/work_files.h"
#include "shell/app_session.h"
#include "shell/file_replace.h"
#include "shell/qv_environment.h"

namespace fs = std::filesystem;

namespace qvde {
namespace {

constexpr int kHeaderRows = 8;

// Numbers the rows 0 to 7 so that a row's number equals its index; ReadHeader places the rows of a
// file by the same match.
std::vector<CSysParam> EmptyHeader() {
  std::vector<CSysParam> rows(kHeaderRows);
  for (int i = 0; i < kHeaderRows; ++i) rows[static_cast<std::size_t>(i)].Set(kExchangeHeaderCode, i, "", "");
  return rows;
}

// Pads with a zero, so March gives "03", the two-character form that a posting's month has.
std::string TwoDigits(int month) { return FormatString("%02d", month); }

}  // namespace

DataFileExchange::DataFileExchange(ExchangeMode mode, CQvDatabase& yearDb, CQvDatabase* paramDb)
    : mode_(mode), yearDb_(yearDb), paramDb_(paramDb), header_(EmptyHeader()) {}

// An empty code starts out as false, and one other character turns the flag false for good: "1203"
// passes unasked, while "12A3" and "" lead to the question.
bool DataFileExchange::ConfirmUnitIdentCode(const ExchangeSender& sender) {
  const std::string& code = sender.identificationCode;
  bool digits = !code.empty();
  for (unsigned char c : code) digits = digits && c >= '0' && c <= '9';
  if (digits) return true;
  // The receiving office types the unit's code when it loads the file (the sender's code
  // is only proposed there), so a file without one can still be loaded: the person is
  // asked, and goes on only when he says so.
  return AskYesNoCancel("　　请使用“系统／年度文件信息”菜单\n"
                        "功能，输入本单位的标识码，标识码一般\n"
                        "由接受数据的单位给定。\n"
                        "　　继续吗？") == Answer::Yes;
}

ExchangeSender DataFileExchange::SessionSender() {
  ExchangeSender sender;
  if (CQvSession* session = GetSession()) {
    CQvEnvironment& env = session->Environment();
    sender.identificationCode = env.GetIdentificationCode();
    sender.unitName = env.GetUnitName();
    sender.operatorName = env.GetOperatorName();
    sender.operatorNo = env.GetOperatorNo();
  }
  return sender;
}

void DataFileExchange::InitHeaderRows(const ExchangeSender& sender, std::time_t now) {
  header_ = EmptyHeader();
  // The remembered settings are numbered from the mode times 100: Export uses 0 to 2 and Load 100
  // to 102, so the two directions keep separate folders. The first number holds the folder, the
  // next two the content flags.
  const int base = static_cast<int>(mode_) * 100;
  folder_.clear();
  contents_ = mode_ == ExchangeMode::Export ? std::array<bool, 2>{true, true} : std::array<bool, 2>{false, false};
  if (paramDb_ != nullptr && TableExists(paramDb_, "SysCsTab")) {
    CSysParam reader(paramDb_);
    folder_ = reader.GetValue(kExchangeHeaderCode, base);
    if (mode_ == ExchangeMode::Export) {
      for (int k = 0; k < 2; ++k) {
        const std::string remembered = reader.GetValue(kExchangeHeaderCode, base + 1 + k);
        // An empty or absent setting keeps the default of on; text other than "0" also counts as
        // on.
        if (!remembered.empty()) contents_[static_cast<std::size_t>(k)] = remembered != "0";
      }
    }
  }
  // A load stops here with empty rows, since ReadHeader fills them from the chosen file.
  if (mode_ != ExchangeMode::Export) return;
  std::tm local{};
  localtime_r(&now, &local);
  header_[0].m_strCsVal = std::to_string(static_cast<int>(mode_) % 2);
  header_[1].m_strCsVal = sender.identificationCode;
  header_[2].m_strCsVal = sender.unitName;
  header_[4].m_strCsVal = FormatString("%04d年%02d月%02d日", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  header_[5].m_strCsVal = sender.operatorName;
  // Goes through SetContents so that the first flag comes back on if both were remembered as off.
  SetContents(contents_[0], contents_[1]);
}

std::string DataFileExchange::HeaderValue(int row) const {
  return row >= 0 && row < kHeaderRows ? header_[static_cast<std::size_t>(row)].m_strCsVal : std::string();
}

// A month outside 1 to 12 empties the row, so Month() gives 0 and Export refuses to start.
void DataFileExchange::SetMonth(int month) {
  header_[3].m_strCsVal = month >= 1 && month <= 12 ? TwoDigits(month) : std::string();
}

int DataFileExchange::Month() const {
  const std::string& text = header_[3].m_strCsVal;
  const int month = std::atoi(text.c_str());
  return month >= 1 && month <= 12 ? month : 0;
}

void DataFileExchange::SetContents(bool ownRows, bool loadedRows) {
  if (!ownRows && !loadedRows) ownRows = true;
  contents_ = {ownRows, loadedRows};
}

// The result is also empty when the code is malformed, when no such item exists or when the
// database fails, so a caller cannot tell these cases apart.
std::string DataFileExchange::UnitName() const {
  if (unitCode_.empty() || !IsItemCode("9" + unitCode_)) return {};
  CCkKm item("9" + unitCode_, "");
  try {
    return item.Select(yearDb_, 0) > 0 ? item.NA : std::string();
  } catch (const CQvDbException&) {
    return {};
  }
}

std::string DataFileExchange::MakeFileName(const std::string& unitName, const std::string& month,
                                           const std::string& extension) {
  return unitName + "_" + month + "." + extension;
}

// The header is emptied before the file is opened, and again after a database error, so rows of an
// earlier file do not survive a failed read.
bool DataFileExchange::ReadHeader(const std::string& path) {
  CQvDatabase file;
  header_ = EmptyHeader();
  bool ok = false;
  if (OpenForeignFile(file, path)) {
    try {
      if (TableExists(&file, "SysCsTab")) {
        std::vector<CSysParam> rows;
        CSysParam(&file).LoadCode(kExchangeHeaderCode, rows);
        // Rows numbered outside 0 to 7 are dropped, which keeps the index within the eight header
        // rows whatever the file holds.
        for (const CSysParam& row : rows)
          if (row.m_nCsN >= 0 && row.m_nCsN < kHeaderRows) header_[static_cast<std::size_t>(row.m_nCsN)] = row;
        ok = true;
      }
    } catch (const CQvDbException&) {
      header_ = EmptyHeader();
    }
  }
  // Text that is no month, such as "13", is cleared, so that HeaderValue(3) and Month() agree that
  // none is set.
  if (Month() == 0) header_[3].m_strCsVal.clear();
  contents_ = {HeaderValue(6) == "1", HeaderValue(7) == "1"};
  unitCode_ = HeaderValue(1);
  return ok;
}

void DataFileExchange::SaveChoices() {
  if (paramDb_ == nullptr) return;
  const int base = static_cast<int>(mode_) * 100;
  const std::string values[3] = {folder_, contents_[0] ? "1" : "0", contents_[1] ? "1" : "0"};
  try {
    // Each setting is replaced by a delete and an insert; the transaction keeps the old choices if
    // one of these steps fails.
    ScopedTransaction trans(*paramDb_);
    CSysParam writer(paramDb_);
    for (int k = 0; k < 3; ++k) {
      writer.Delete(kExchangeHeaderCode, base + k);
      CSysParam row;
      row.Set(kExchangeHeaderCode, base + k, "", values[k]);
      writer.Insert(row, nullptr, dbFailOnError);
    }
    trans.Commit();
  } catch (const CQvDbException&) {
    // The choices are a convenience: the work goes on without them.
  }
}

bool DataFileExchange::OnFileNameOK(const std::string& path, bool* done) {
  folder_ = fs::path(path).parent_path().string();
  // Saved before the work starts, so the folder and flags are remembered even when the export or
  // load fails.
  SaveChoices();
  const bool ok = mode_ == ExchangeMode::Export ? Export(path) : Load(path);
  if (done != nullptr) *done = ok;
  return mode_ == ExchangeMode::Load;
}

bool DataFileExchange::Export(const std::string& path) {
  CCkType* module = GetDoubleEntryDataType();
  if (module == nullptr) return false;
  const std::string month = HeaderValue(3);
  if (Month() == 0) {
    ShowMessage("请选择报告期！", MessageIcon::Error);
    return false;
  }
  try {
    if (!module->CheckBeforeExport(month, yearDb_) || !module->CheckExportData(contents_, month, yearDb_)) return false;
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  // Exports killed in that folder left their work files: they go first.
  (void)qvfiles::RemoveLeftoversBeside(path);
  // The data is built in a work file and path is replaced only at the end, so a failure while
  // building leaves a file already there as it was. The work file is declared outside the try
  // block, so the database on it is destroyed first.
  qvfiles::WorkFile work(path, "part");
  try {
    CQvDatabase file;
    try {
      if (!work.IsOpen()) throw CQvDbException(qvfiles::SystemErrorText(work.Error()));
      file.Create(work.Path(), CreateIn::EmptyFile);
    } catch (const CQvDbException&) {
      ShowMessage("创建数据文件" + path + "失败！", MessageIcon::Error);
      return false;
    }
    file.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))");
    module->AddExportTables(file);
    // One content alone gives its index, both give -1: {true, false} is 0, {false, true} is 1 and
    // {true, true} is -1.
    const int kind = contents_[0] != contents_[1] ? (contents_[1] ? 1 : 0) : -1;
    {
      ScopedTransaction trans(file);
      module->ExportRows(kind, month, yearDb_, file);
      // The flags go into the header only now, because SetContents may have changed them since
      // InitHeaderRows.
      header_[6].m_strCsVal = contents_[0] ? "1" : "0";
      header_[7].m_strCsVal = contents_[1] ? "1" : "0";
      CSysParam(&file).InsertAll(header_, &file, dbFailOnError);
      trans.Commit();
    }
    // Closed before the replacement below, so that the database no longer holds the work file when
    // it is moved.
    file.Close();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;  // the work file goes with work
  }
  std::string cause;
  if (!qvshell::ReplaceWithFile(work, path, cause)) {
    work.Remove();
    ShowMessage("创建数据文件" + path + "失败！" + cause, MessageIcon::Error);
    return false;
  }
  ShowMessage("已成功地卸出数据！", MessageIcon::Information);
  return true;
}

bool DataFileExchange::OpenLoadFile(CQvDatabase& file) {
  if (!file.IsOpen()) {
    ShowMessage("打开数据文件失败！", MessageIcon::Error);
    return false;
  }
  if (!TableExists(&file, "SysCsTab")) {
    ShowMessage("不是有效的数据文件！", MessageIcon::Error);
    return false;
  }
  if (!TableExists(&file, "PM")) {
    ShowMessage("无数据库表或数据库表不全！", MessageIcon::Error);
    return false;
  }
  // The module is used without a null test because Load has already returned when there is none.
  return GetDoubleEntryDataType()->CheckImportCodes(file, yearDb_);
}

bool DataFileExchange::Load(const std::string& path) {
  CCkType* module = GetDoubleEntryDataType();
  if (module == nullptr) return false;
  // ReadHeader puts the sender's own code into unitCode_, so the code entered here is kept aside
  // and restored. With "305" entered and "12" in the file, the rows are loaded for item "9305".
  const std::string typed = unitCode_;
  (void)ReadHeader(path);
  unitCode_ = typed;
  CQvDatabase file;
  (void)OpenForeignFile(file, path);
  const std::string month = HeaderValue(3);
  CCkKm unit;
  try {
    if (!OpenLoadFile(file)) return false;
    // The same check that Export makes on the year file, here made on the incoming file, with both
    // contents and month "12" whatever its header says.
    if (!module->CheckExportData({true, true}, "12", file)) return false;
    if (Month() == 0) {
      ShowMessage("不是有效的数据文件！", MessageIcon::Error);
      return false;
    }
  } catch (const CQvDbException& e) {
    if (!qvdb::TellIfStopped(e)) ShowMessage("不是有效的数据文件！", MessageIcon::Error);
    return false;
  }
  try {
    unit.KNO = "9" + unitCode_;
    // The code must name a leaf unit item and select exactly one record; that record is handed to
    // ImportRows below.
    if (unitCode_.empty() || !IsLeafUnitItem(unit.KNO, yearDb_) || unit.Select(yearDb_, 0) != 1) {
      ShowMessage("未录入有效的单位码！", MessageIcon::Error);
      return false;
    }
    if (module->CountUnitRows(unitCode_, month, yearDb_) &&
        !AskYesNo("已有该单位的此时段内的数据。\n\t要覆盖它吗？", std::string(), false))
      return false;
    // The old rows go and the new ones come in one transaction, so an exception during the import
    // leaves the unit's earlier data in place.
    ScopedTransaction trans(yearDb_);
    module->DeleteLoadedUnitData(yearDb_, "", {unitCode_});
    module->ImportRows(month, unit, file, yearDb_);
    trans.Commit();
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  ShowMessage("已成功地载入数据！", MessageIcon::Information);
  return true;
}

}  // namespace qvde
