#pragma once
// The document-properties sheet ("文档属性") without its window: a working copy of a
// table document's stored form definition that the four pages edit (name, number, head
// rows and mark; columns; column-head blocks; note fields), and OK, which checks the
// copy, has the document approve every changed part and writes the whole definition back
// in one transaction. Nothing is written before OK; a refusal keeps the sheet open with
// nothing written. The definition the open document holds in memory is not changed.

#include <string>

#include "docframe/form_definition.h"

class CQvDoc;

namespace docframe {

/// What OK on page 1 reads from its controls.
struct SheetPageOne {
  std::string name;        // 标题名称
  int number = 0;          // 序号 (only a user entry may change it)
  std::string headRows;    // the spin's edit text (栏头行数)
  bool mark = false;       // 打印输出时单页求和
};

/// How OK ended.
enum class SheetVerdict {
  Closed,      // the sheet closes (written, or nothing to write)
  KeepOpen,    // refused: the sheet stays open, nothing written
};

/// The control OK puts the focus on after a refusal.
enum class SheetFocus { None, Name, Number, HeadRows };

class CQvPublicSheet {
 public:
  /// Builds the working definition of the document's form: the stored one of (kind,
  /// template number) as stored (the columns it shows, whatever the document's data
  /// shows in the window, so that its column-head blocks and its columns agree), or a copy
  /// of the document's own when none is stored; the reference is a copy of it.
  explicit CQvPublicSheet(CQvDoc& document);

  [[nodiscard]] CQvDoc& Document() const { return document_; }
  [[nodiscard]] CFormDefinition& Working() { return working_; }
  [[nodiscard]] const CFormDefinition& Reference() const { return reference_; }
  /// 序号 may be changed only for a template entry the list added from a stored form.
  [[nodiscard]] bool NumberEditable() const;
  /// The least number of head rows: the deepest row of any block, at least 1.
  [[nodiscard]] int LeastHeadRows() const;
  static constexpr int kMostHeadRows = 10;

  /// Checks that the blocks tile the head exactly; false with the warning to ask.
  [[nodiscard]] bool CheckTopWords(std::string& message) const;

  /// OK: checks, questions, approvals and the write (see the class comment). The
  /// verdict; the focus after a refusal.
  SheetVerdict OnOK(const SheetPageOne& page, SheetFocus* focus = nullptr);

 private:
  bool Approve(int part, int item);
  // Steps of the write: the stored form, its print settings and lists under the new
  // number. False after a message; the old form then stays.
  bool Write(int oldNumber);
  // The template number is in use by a stored form or a registered entry of the kind.
  bool NumberInUse(int number) const;

  CQvDoc& document_;
  CFormDefinition working_;
  CFormDefinition reference_;
};

/// The first differing element of two lists (-1 when the counts differ; the count when
/// equal).
template <typename T>
int FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return -1;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i] == b[i])) return static_cast<int>(i);
  return static_cast<int>(a.size());
}

}  // namespace docframe
