#include "shell/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/qv_text_file.h"
#include "foundation/sheet/xlsx_sheet_writer.h"
#include "shell/db_file_fault.h"
#include "shell/file_replace.h"

namespace fs = std::filesystem;

namespace qvexport {

CExportFile::CExportFile(std::string target)
    : target_(std::move(target)), temp_(qvshell::WorkFileName(target_, "part")) {}

CExportFile::~CExportFile() {
  if (committed_) return;
  std::error_code ec;
  fs::remove(temp_, ec);
}

bool CExportFile::Commit() {
  error_.clear();
  std::error_code ec;
  if (fs::is_directory(target_, ec)) {
    error_ = "写文件“" + target_ + "”失败：同名的文件夹已存在";
    return false;
  }
  std::string cause;
  if (!qvshell::ReplaceWithFile(temp_, target_, cause)) {
    error_ = "写文件“" + target_ + "”失败：" + cause;
    return false;
  }
  committed_ = true;
  return true;
}

bool WriteWholeTextFile(const std::string& target, const std::string& text, bool unicode, std::string& error) {
  CExportFile file(target);
  CQvTextFile out;
  QvFileError openError;
  if (!out.OpenText(file.TempPath(), qvfile::kModeCreate | qvfile::kModeWrite, unicode, &openError)) {
    error = "写文件“" + target + "”失败：" + qvshell::SystemCauseText(openError.errorNumber);
    return false;
  }
  errno = 0;
  const bool written = out.WriteText(text, true);
  const bool closed = out.Close();
  if (!written || !closed) {
    error = "写文件“" + target + "”失败：" + qvshell::SystemCauseText(errno != 0 ? errno : EIO);
    return false;
  }
  if (!file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

bool WriteWorkbookFile(const std::string& target, const std::function<void(qvsheet::SheetWriter&)>& fill,
                       std::string& error) {
  CExportFile file(target);
  const std::string failed = "写文件“" + target + "”失败：";
  const int fd = ::open(file.TempPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = failed + qvshell::SystemCauseText(errno);
    return false;
  }
  ::close(fd);
  {
    qvsheet::XlsxSheetWriter writer(file.TempPath());
    fill(writer);
    errno = 0;
    if (!writer.Close()) {
      error = failed + (errno != 0 ? qvshell::SystemCauseText(errno) : "工作簿写入出错（" + writer.Error() + "）");
      return false;
    }
  }
  if (!file.Commit()) {
    error = file.Error();
    return false;
  }
  return true;
}

}  // namespace qvexport
