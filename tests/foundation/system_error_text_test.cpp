// The system's errors reach the person in Chinese, from one place: never the system's
// English text, whatever the error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "foundation/system_error_text.h"

namespace {

// Checks that errno values and standard exceptions become fixed Chinese texts. The first test
// compares a table of errors with their exact wording, then sweeps the numbers 0 to 199 with this
// helper, so an English text is caught even for an error the table lacks. The cast matters because
// bytes of UTF-8 text can be negative as char, which std::isalpha must not be given. The second
// test hands built exceptions to ExceptionText and expects the cause, after the path if there is
// one.
bool HasLatinLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

}  // namespace

TEST(SystemErrorText, TheErrorsAFileMeetsInChinese) {
  const struct {
    // EACCES and EPERM share one text, as do EMFILE and ENFILE; a number without a wording of its
    // own is shown in decimal, 0x7fff as 32767.
    int error;
    const char* text;
  } cases[] = {
      {EEXIST, "文件已存在"},
      {ENOTDIR, "路径中有一级不是文件夹"},
      {EISDIR, "这是一个文件夹"},
      {EACCES, "没有权限"},
      {EPERM, "没有权限"},
      {ENOSPC, "磁盘已满"},
      {EDQUOT, "超出了磁盘配额"},
      {EROFS, "文件系统是只读的"},
      {EBUSY, "文件正在使用"},
      {ENOENT, "文件或文件夹不存在"},
      {EMFILE, "打开的文件太多"},
      {ENFILE, "打开的文件太多"},
      {EIO, "读写文件时出错，可能是磁盘或网络故障"},
      {ENAMETOOLONG, "文件名太长"},
      {ELOOP, "路径是符号链接或链接太多"},
      {EXDEV, "不能在两个磁盘之间改名"},
      {ENOTEMPTY, "文件夹不是空的"},
      {0x7fff, "系统错误（错误码 32767）"},
  };
  for (const auto& c : cases) EXPECT_EQ(qvfiles::SystemErrorText(c.error), c.text) << c.error;
  // Not one error of the system reads in English.
  for (int error = 0; error < 200; ++error)
    EXPECT_FALSE(HasLatinLetter(qvfiles::SystemErrorText(error))) << error << ": " << qvfiles::SystemErrorText(error);
}

TEST(SystemErrorText, ExceptionsOfTheStandardLibrarySayTheirCauseInChinese) {
  const std::filesystem::filesystem_error withPath("cannot copy", "/数据/2026.bmd",
                                                   std::make_error_code(std::errc::no_space_on_device));
  EXPECT_EQ(qvfiles::ExceptionText(withPath), "文件“/数据/2026.bmd”：磁盘已满");
  const std::filesystem::filesystem_error noPath("cannot look", std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(qvfiles::ExceptionText(noPath), "没有权限");
  // The word "open" must not come through: the text is derived from the error code, not from
  // what().
  EXPECT_EQ(qvfiles::ExceptionText(std::system_error(ENOTDIR, std::generic_category(), "open")),
            "路径中有一级不是文件夹");
  EXPECT_EQ(qvfiles::ExceptionText(std::system_error(EEXIST, std::system_category())), "文件已存在");
  EXPECT_EQ(qvfiles::ExceptionText(std::bad_alloc()), "内存不足");
  // The program's own exceptions carry their Chinese text.
  EXPECT_EQ(qvfiles::ExceptionText(std::runtime_error("报表文件已损坏")), "报表文件已损坏");
}
