/*
 * Makes a uniquely named folder with mkdtemp and removes its whole tree at the end.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <system_error>

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
  // On failure path_ stays empty, and the destructor then removes nothing.
  if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
