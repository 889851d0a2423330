#pragma once
// Column-head blocks and note fields of a form definition (rows of QvFormTopWord and
// QvFormHeadNote).

#include <string>

/// A block of column-head cells with its text. Columns count from 1 in display order,
/// rows from 1 within the column heads.
class CFormTopWord {
 public:
  CFormTopWord() = default;
  CFormTopWord(int col1, int row1, int col2, int row2, std::string words) {
    Set(col1, row1, col2, row2, std::move(words));
  }
  virtual ~CFormTopWord() = default;
  CFormTopWord(const CFormTopWord&) = default;
  CFormTopWord& operator=(const CFormTopWord&) = default;

  void Set(int col1, int row1, int col2, int row2, std::string words);

  /// Equal when the rectangles (corners taken in either order) and the texts are equal.
  bool operator==(const CFormTopWord& other) const;
  bool operator!=(const CFormTopWord& other) const { return !(*this == other); }

  int nCol1 = 0;
  int nRow1 = 0;
  int nCol2 = 0;
  int nRow2 = 0;
  std::string sWords;  // a backslash breaks the line; at most 100 GBK bytes when stored
};

/// A note field above (head) or below (foot) the table: a label, or, with bIsSystem, an
/// input field of the document whose current value the document keeps.
class CFormHeadNote {
 public:
  CFormHeadNote() = default;
  CFormHeadNote(int isTail, int row, int colPecent, int isUse, int isSystem, std::string note, std::string words) {
    Set(isTail, row, colPecent, isUse, isSystem, std::move(note), std::move(words));
  }
  virtual ~CFormHeadNote() = default;
  CFormHeadNote(const CFormHeadNote&) = default;
  CFormHeadNote& operator=(const CFormHeadNote&) = default;

  void Set(int isTail, int row, int colPecent, int isUse, int isSystem, std::string note, std::string words);

  /// The horizontal position in percent of the usable page width (nColPecent modulo 100).
  [[nodiscard]] int PositionPercent() const { return nColPecent % 100; }
  /// The width of an input field in characters (nColPecent / 100).
  [[nodiscard]] int FieldWidth() const { return nColPecent / 100; }

  bool operator==(const CFormHeadNote& other) const = default;

  int bIsTail = 0;     // 0 above the body, nonzero below it
  int nRow = 0;        // row within its area, from 0
  int nColPecent = 0;  // field width x 100 + position in percent
  int bIsUse = 0;      // printed in overlay printing
  int bIsSystem = 0;   // an input field of the document
  std::string sNote;   // the field's name; at most 20 GBK bytes when stored
  std::string sWords;  // label, placeholder or text with page macros; at most 200 GBK bytes
};
