// The backup settings of CQvEnvironment and the automatic backup after a sign-in.

#include <filesystem>

#include "foundation/dates.h"
#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/qv_path.h"
#include "foundation/qv_reg_key.h"
#include "foundation/text_helpers.h"
#include "shell/backup_settings.h"
#include "shell/db_file_fault.h"
#include "shell/backup_dialog_state.h"
#include "shell/exchange_folder.h"
#include "shell/log_entry.h"
#include "shell/qv_app.h"
#include "shell/qv_environment.h"
#include "shell/qv_mdb_bak.h"

namespace fs = std::filesystem;

namespace {

// The code and row under which the date of the last backup is kept; AutoBackup reads, deletes and
// inserts by this pair.
constexpr int kLastBackupCode = 0;
constexpr int kLastBackupRow = 1;

// Days that must have passed for a frequency (any other frequency is always due).
int DueDays(int frequency) {
  // With frequency 1, a sign-in 6 days after the last backup is too early and one after 7 days is
  // due. A frequency of 5 gives 0, which turns the date test off.
  switch (frequency) {
    case 0: return 1;
    case 1: return 7;
    case 2: return 30;
    default: return 0;
  }
}

}  // namespace

std::string CQvEnvironment::BackupSettingsKey(int productNumber, const std::string& versionName) {
  return "Software\\DoDezi\\" + std::to_string(productNumber) + "\\" + versionName;
}

std::string CQvEnvironment::DefaultBackupFolder() { return qvbackup::DefaultBackupFolder(); }

void CQvEnvironment::ReadBackupSettings(int productNumber, const std::string& versionName, int& mode, int& frequency,
                                        std::string& folder) {
  const qvbackup::BackupSettings settings = qvbackup::ReadBackupSettings(BackupSettingsKey(productNumber, versionName));
  mode = settings.automatic ? 1 : 0;
  frequency = settings.frequency;
  folder = settings.folder;
}

void CQvEnvironment::WriteBackupSettings(int productNumber, const std::string& versionName, int mode, int frequency,
                                         const std::string& folder) {
  // A mode other than 0 goes in as automatic, and ReadBackupSettings gives back only 0 or 1.
  qvbackup::WriteBackupSettings(BackupSettingsKey(productNumber, versionName), {mode != 0, frequency, folder});
}

bool CQvEnvironment::AutoBackup(const CQvApp& app, const std::function<void(bool)>& wait) {
  int mode = 1, frequency = 1;
  std::string folder;
  ReadBackupSettings(app.GetProductNumber(), app.GetVersionName(), mode, frequency, folder);
  if (mode == 0 || !db_.IsOpen()) return false;
  bool waiting = false;
  // Passes on only real changes, so the catch block can switch the box off without knowing whether
  // it was shown. The caller may leave wait empty.
  auto waitBox = [&](bool on) {
    if (on == waiting) return;
    waiting = on;
    if (wait) wait(on);
  };
  try {
    CSysParam param(&db_);
    const std::string last = param.GetValue(kLastBackupCode, kLastBackupRow);
    // Taken before the backup starts, so one that runs past midnight is recorded under the day it
    // began.
    const std::string today = FormatLocalTime("%Y%m%d");
    // Without an eight-character date no backup is made: the method goes straight to recording
    // today, and the interval counts from there.
    if (last.size() == 8) {
      const int due = DueDays(frequency);
      if (due > 0 && DaysBetween(last, today) < due) return false;
      // The time down to the second keeps the names of successive backups apart, and
      // SafeFileNamePart stops a unit name with a slash in it from pointing into another folder.
      const std::string name = FormatString("%s%s_%d_%s.bak", qvshell::SafeFileNamePart(GetUnitName()).c_str(),
                                            FormatLocalTime("%Y%m%d%H%M%S").c_str(), GetYear(),
                                            app.GetDataFileExtension().c_str());
      const std::string target = TrimTrailingChars(folder, "/\\") + "/" + name;
      std::error_code ec;
      fs::create_directories(TrimTrailingChars(folder, "/\\"), ec);
      waitBox(true);
      CQvMDBBak set(&db_, BackupIdentity{app.GetProductNumber(), GetYear(), GetUnitName(),
                                         FormatString("%s(%s)", operatorName_.c_str(), operatorNo_.c_str()), {}});
      const bool made = set.BackupToFile(target);
      waitBox(false);
      // Returning here skips the new date, so the next call finds the backup still due.
      if (!made) {
        CQvLogEntry(kBackupLogCode, "数据备份失败。");
        ShowMessage("按例执行备份失败！", MessageIcon::Error);
        return false;
      }
      CQvLogEntry(kBackupLogCode, "成功地进行了数据备份。");
      ShowMessage("按例执行备份成功，备件：\n" + target, MessageIcon::Information);
    }
    // The old date row is deleted and the new one inserted in one transaction, committed only
    // after both went through.
    ScopedTransaction record(db_);
    param.Delete(kLastBackupCode, kLastBackupRow);
    CSysParam row;
    row.Set(kLastBackupCode, kLastBackupRow, "最近一次数据备份时间", today);
    param.Insert(row, &db_, dbFailOnError);
    record.Commit();
    return true;
  } catch (const CQvDbException& e) {
    // An exception can arrive while the box is up; it comes down before a message is shown.
    waitBox(false);
    if (!qvdb::TellIfStopped(e)) ShowMessage("按例执行备份失败！\n原因：" + qvdb::CauseText(e) + "。", MessageIcon::Error);
    return false;
  }
}
