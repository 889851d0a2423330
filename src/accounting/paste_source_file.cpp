/*
 * Turns a file name into a database pointer that is either the caller's own, merely borrowed, or
 * one opened here and closed by the destructor. The flag self_ records which, and also decides the
 * refusal text.
 */
#include "accounting/paste_source_file.h"

#include <filesystem>

#include "foundation/db/qv_database.h"
#include "foundation/lists/paste_source.h"

namespace qvacc {

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (a.empty() || b.empty()) return false;
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::path(a), ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::path(b), eb);
  // A path that cannot be resolved counts as a different file, since equal spellings have already
  // returned true.
  if (ea || eb) return false;
  return pa == pb;
}

PasteSourceFile::PasteSourceFile(CQvDatabase& self, const std::string& sourceName) : name_(sourceName) {
  if (IsSameFile(self.GetName(), sourceName)) {
    db_ = &self;
    self_ = true;
  } else {
    db_ = qvlist::GetPasteSourceOpener().OpenForPaste(sourceName);
  }
}

PasteSourceFile::~PasteSourceFile() {
  if (db_ != nullptr && !self_) qvlist::GetPasteSourceOpener().Close(db_);
}

std::string PasteSourceFile::FailureMessage() const { return "打开源数据库：" + name_ + " 失败！"; }

std::string PasteSourceFile::OtherFileRefusal() const {
  if (self_) return "不能就地粘贴！";
  return db_ == nullptr ? FailureMessage() : std::string();
}

}  // namespace qvacc
