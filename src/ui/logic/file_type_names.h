#pragma once
// The type and size columns of the program's file dialogs in Chinese, whatever the
// desktop's type database and language say: a folder is "文件夹", a file its ending in
// capitals followed by "文件" ("BMD文件"), a file without an ending "文件"; a size below
// 1 KB in 字节, larger ones in KB, MB or GB (1024 each) with up to two decimals.

#include <string>

namespace qvui {

[[nodiscard]] std::string FileTypeName(bool folder, const std::string& suffix);
[[nodiscard]] std::string FileSizeText(long long bytes);

}  // namespace qvui
