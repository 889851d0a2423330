/*
 * Builds the type and size texts by hand, so that neither desktop nor locale settings alter them.
 */
#include "ui/logic/file_type_names.h"

#include <cctype>
#include <cmath>

namespace qvui {

std::string FileTypeName(bool folder, const std::string& suffix) {
  if (folder) return "文件夹";
  std::string upper;
  // The cast matters: toupper is undefined for negative char values, which bytes of Chinese
  // endings can be.
  for (char c : suffix) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper + "文件";
}

std::string FileSizeText(long long bytes) {
  if (bytes < 1024) return std::to_string(bytes < 0 ? 0 : bytes) + " 字节";
  const char* units[] = {"KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes) / 1024;
  int unit = 0;
  while (value >= 1024 && unit < 3) {
    value /= 1024;
    ++unit;
  }
  // Two decimals at most, written without the user's locale ("1.18 MB", "12 KB").
  const long long hundredths = std::llround(value * 100);
  std::string shown = std::to_string(hundredths / 100);
  // 1536 bytes are 1.5 KB, or 150 hundredths: "1", then ".5", with the trailing zero dropped. A
  // rest of 5 gives ".05".
  if (const long long rest = hundredths % 100; rest != 0) {
    shown += '.' + std::to_string(rest / 10);
    if (rest % 10 != 0) shown += std::to_string(rest % 10);
  }
  return shown + " " + units[unit];
}

}  // namespace qvui
