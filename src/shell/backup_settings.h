#pragma once
// The user's backup settings: whether the backup runs by itself after sign-in, how
// often, and into which folder. They are kept per user under the product's key
// "Software\DoDezi\<product number>\<version name>" as "BakMode", "BakTime" and
// "BakPath"; settings equal to the defaults leave no value at all.

#include <string>

namespace qvbackup {

// Frequencies of the automatic backup.
inline constexpr int kDaily = 0;
inline constexpr int kWeekly = 1;
inline constexpr int kMonthly = 2;

struct BackupSettings {
  bool automatic = true;
  int frequency = kWeekly;
  std::string folder;
};

/// The default folder of automatic backups: "备份" in the default data folder.
[[nodiscard]] std::string DefaultBackupFolder();

/// The stored settings of the product's key; defaults for missing values (numbers that
/// are not numbers count as 0), the default folder for an empty or blank one.
[[nodiscard]] BackupSettings ReadBackupSettings(const std::string& productKey);
/// Stores the settings: the three values go, and come back only where they differ from
/// the defaults (the folder compared without regard to case and trailing separators).
void WriteBackupSettings(const std::string& productKey, const BackupSettings& settings);

}  // namespace qvbackup
