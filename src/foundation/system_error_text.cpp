/*
 * Turns system failures into Chinese phrases for messages. An errno value goes straight to
 * SystemErrorText; an exception goes to ExceptionText, which takes the number out of its error
 * code and hands it to the same switch, so both routes word a cause alike. Nothing is kept between
 * calls.
 */
#include "foundation/system_error_text.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

namespace qvfiles {

// Case labels must differ in value, so an alias such as EWOULDBLOCK, which equals EAGAIN on Linux,
// cannot have a case of its own.
std::string SystemErrorText(int error) {
  switch (error) {
    case EEXIST: return "文件已存在";
    case ENOENT: return "文件或文件夹不存在";
    case ENOTDIR: return "路径中有一级不是文件夹";
    case EISDIR: return "这是一个文件夹";
    case ENOTEMPTY: return "文件夹不是空的";
    case EACCES:
    case EPERM: return "没有权限";
    case EROFS: return "文件系统是只读的";
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "超出了磁盘配额";
    case EFBIG: return "文件太大";
    case EBUSY:
    case ETXTBSY: return "文件正在使用";
    case EAGAIN: return "文件正被别的程序锁定";
    case ENOLCK: return "无法锁定文件";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case EIO: return "读写文件时出错，可能是磁盘或网络故障";
    case ENAMETOOLONG: return "文件名太长";
    case ELOOP: return "路径是符号链接或链接太多";
    case EXDEV: return "不能在两个磁盘之间改名";
    case EMLINK: return "链接数太多";
    case ENOMEM: return "内存不足";
    case EINTR: return "操作被中断";
    case ECANCELED: return "操作已取消";
    case EINVAL: return "操作无效";
    case EBADF: return "文件没有打开";
    case ENXIO:
    case ENODEV: return "设备不存在";
    case ESTALE: return "网络上的文件已失效";
    case ETIMEDOUT: return "网络连接超时";
    case ENOSYS:
    case EOPNOTSUPP: return "文件系统不支持这项操作";
    default: return "系统错误（错误码 " + std::to_string(error) + "）";
  }
}

std::string ExceptionText(const std::exception& e) {
  // filesystem_error derives from system_error, so it is tested first; in the other order the path
  // would be lost.
  if (const auto* fs = dynamic_cast<const std::filesystem::filesystem_error*>(&e)) {
    // In these two categories the value is an errno number; the numbers of another category would
    // pick an unrelated phrase.
    const std::string cause = fs->code().category() == std::generic_category() ||
                                      fs->code().category() == std::system_category()
                                  ? SystemErrorText(fs->code().value())
                                  : "文件操作出错";
    return fs->path1().empty() ? cause : "文件“" + fs->path1().string() + "”：" + cause;
  }
  if (const auto* sys = dynamic_cast<const std::system_error*>(&e)) {
    if (sys->code().category() == std::generic_category() || sys->code().category() == std::system_category())
      return SystemErrorText(sys->code().value());
    return "读写文件时出错";  // the streams' own category
  }
  if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return "内存不足";
  return e.what();
}

}  // namespace qvfiles
