#pragma once
// One single-cell change of a grid view's undo and redo stacks.

#include <string>

#include "docframe/region_name.h"

class CGridUndoRecord {
 public:
  CGridUndoRecord() = default;
  CGridUndoRecord(int caret, int row, int col, docframe::RegionName region, std::string text)
      : caret(caret), row(row), col(col), region(region), text(std::move(text)) {}
  virtual ~CGridUndoRecord() = default;
  CGridUndoRecord(const CGridUndoRecord&) = default;
  CGridUndoRecord& operator=(const CGridUndoRecord&) = default;
  bool operator==(const CGridUndoRecord&) const = default;

  int caret = 0;  // GBK byte offset of the caret in the text
  int row = 0;
  int col = 0;
  docframe::RegionName region = docframe::RegionName::TEXT;
  std::string text;
};
