/*
 * Keeps the backup settings as up to three text values under the product's key: reading starts
 * from the defaults and overrides what is found, and writing clears the values before storing
 * those that differ.
 */
#include "shell/backup_settings.h"

#include "foundation/numbers.h"
#include "foundation/qv_path.h"
#include "foundation/qv_reg_key.h"
#include "foundation/text_helpers.h"

namespace qvbackup {

namespace {

constexpr const char* kMode = "BakMode";
constexpr const char* kTime = "BakTime";
constexpr const char* kPath = "BakPath";

}  // namespace

std::string DefaultBackupFolder() { return GetDefaultDataFolder() + "/备份"; }

BackupSettings ReadBackupSettings(const std::string& productKey) {
  BackupSettings settings;
  CQvRegKey key;
  std::string value;
  if (key.ReadString(RegRoot::CurrentUser, productKey, kMode, value)) settings.automatic = TextToInt(value, 0) != 0;
  // The number is not checked against the known frequencies, so a stored "7" comes back as 7.
  if (key.ReadString(RegRoot::CurrentUser, productKey, kTime, value)) settings.frequency = TextToInt(value, 0);
  if (key.ReadString(RegRoot::CurrentUser, productKey, kPath, value)) settings.folder = TrimChars(value, " \n\t\r");
  if (settings.folder.empty()) settings.folder = DefaultBackupFolder();
  return settings;
}

void WriteBackupSettings(const std::string& productKey, const BackupSettings& settings) {
  CQvRegKey key;
  for (const char* name : {kMode, kTime, kPath}) key.DeleteValue(RegRoot::CurrentUser, productKey, name);
  if (!settings.automatic) key.WriteString(RegRoot::CurrentUser, productKey, kMode, "0");
  if (settings.frequency != kWeekly)
    key.WriteString(RegRoot::CurrentUser, productKey, kTime, std::to_string(settings.frequency));
  // An empty folder differs from the default and is stored as empty text, which ReadBackupSettings
  // turns back into the default folder.
  if (!EqualsNoCase(TrimTrailingChars(settings.folder, "/\\"), DefaultBackupFolder()))
    key.WriteString(RegRoot::CurrentUser, productKey, kPath, settings.folder);
}

}  // namespace qvbackup
