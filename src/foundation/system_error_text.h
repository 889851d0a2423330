#pragma once
// The Chinese texts of the system's errors. Whatever a failed system call, a file
// operation of the standard library or an exception of it has to say reaches the person
// through these: the system's own English texts (strerror, std::system_error::what,
// std::error_code::message) are never shown.

#include <exception>
#include <string>

namespace qvfiles {

/// The cause of a failed system call (an errno value) as a phrase without closing mark,
/// to stand after "：" or inside "（…）": "文件已存在", "路径中有一级不是文件夹",
/// "没有权限", "磁盘已满", ... An error without a text of its own reads
/// "系统错误（错误码 <n>）".
[[nodiscard]] std::string SystemErrorText(int error);

/// What an exception says, for a message: the cause of a std::system_error (and so of a
/// std::filesystem::filesystem_error, after "文件“<path>”：" when it names one) as
/// SystemErrorText gives it, "内存不足" for a failed allocation, else the exception's
/// own text (the program's exceptions carry Chinese texts).
[[nodiscard]] std::string ExceptionText(const std::exception& e);

}  // namespace qvfiles
