#pragma once
// The year file named on the clipboard when lists of the accounting module paste from
// another year file: "the same file" is the same file on disk (canonical paths), and
// another file is opened through the installed paste-source opener and closed again.

#include <string>

class CQvDatabase;

namespace qvacc {

/// Whether both names lead to the same file (canonical paths; plain comparison when a
/// name cannot be resolved).
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

/// This year file itself when the clipboard names it, else the other file opened through
/// the installed opener (closed with this object). Get() is nullptr when the opener refused.
class PasteSourceFile {
 public:
  PasteSourceFile(CQvDatabase& self, const std::string& sourceName);
  ~PasteSourceFile();
  PasteSourceFile(const PasteSourceFile&) = delete;
  PasteSourceFile& operator=(const PasteSourceFile&) = delete;

  CQvDatabase* Get() const { return db_; }
  bool IsSelf() const { return self_; }
  /// "打开源数据库：<name> 失败！"
  [[nodiscard]] std::string FailureMessage() const;
  /// Why lists that never paste within one file cannot paste from here: "不能就地粘贴！"
  /// for this file itself, FailureMessage() when the opener refused; "" when they can.
  [[nodiscard]] std::string OtherFileRefusal() const;

 private:
  CQvDatabase* db_ = nullptr;
  bool self_ = false;
  std::string name_;
};

}  // namespace qvacc
