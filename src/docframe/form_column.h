#pragma once
// One column of a form definition (a row of QvFormFormula) and its definition text.
//
// The definition text holds up to six parts separated by "/":
//   caption / type / alignment / totals digit and kind digit / scale / text
// type: "NUMBER", "STRING", "MDBSTRING", "CLASSNOSTRING", "TIMESTRING", "DOUBLE" (a type
// whose first six characters are "NUMBER" makes a numeric column); alignment: "LEFT",
// "RIGHT" or "MID"; totals digit 0, 1 or 2 (only for "NUMBER"); kind digit 0 (the
// document's data), 1 or 2 (a column of the form's own; 2 a formula column whose cells the
// document computes); scale: the power of ten by which stored numbers are shown; text:
// everything after the fifth "/", slashes included (the formula of a kind-2 column).

#include <string>

/// The six parts of a column specification.
struct ColumnSpec {
  std::string caption;
  std::string type = "MDBSTRING";
  std::string alignment = "LEFT";
  int kind = 0;
  std::string text;
  int scale = 0;
  int totals = 1;
  bool operator==(const ColumnSpec&) const = default;
};

class CFormColumn {
 public:
  CFormColumn() = default;
  CFormColumn(int type, int fact, int less, int more, std::string formula) {
    Set(type, fact, less, more, std::move(formula));
  }
  virtual ~CFormColumn() = default;
  CFormColumn(const CFormColumn&) = default;
  CFormColumn& operator=(const CFormColumn&) = default;

  /// Fills the record.
  void Set(int type, int fact, int less, int more, std::string formula);

  /// Splits sFormula. Starts from the defaults of ColumnSpec; the first five parts are cut
  /// at "/", the sixth is the whole remainder; a missing or empty part keeps its default.
  /// The fourth part: exactly two characters give the totals digit from the first; its last
  /// character is always the kind digit (an empty or non-digit character reads as 0). The
  /// fifth part is read as an integer. Totals end as 0 unless the type equals "NUMBER".
  [[nodiscard]] ColumnSpec ParseSpec() const;
  /// Builds sFormula as "caption/type/alignment/<totals><kind>/scale/text": an empty type
  /// becomes "STRING", an empty alignment "LEFT", the totals digit is written only for the
  /// type "NUMBER" (0 otherwise), a kind outside 0 to 2 becomes 0. A kind other than 0
  /// clears the column's own code: nType keeps only its hundreds (the displayed mark).
  void FormatSpec(const ColumnSpec& spec);

  /// The column's own code (nType modulo 100), by which modules and documents address it.
  [[nodiscard]] int Code() const { return nType % 100; }
  /// Displayed when nType is 100 or more; hidden columns stay in the definition.
  [[nodiscard]] bool IsDisplayed() const { return nType >= 100; }
  /// The display width in characters (nFact / 100).
  [[nodiscard]] int DisplayWidth() const { return nFact / 100; }
  /// The longest text typed into a cell, in GBK bytes (nFact modulo 100).
  [[nodiscard]] int EditWidth() const { return nFact % 100; }

  bool operator==(const CFormColumn& other) const {
    return nType == other.nType && nFact == other.nFact && nLess == other.nLess && nMore == other.nMore &&
           sFormula == other.sFormula;
  }
  bool operator!=(const CFormColumn& other) const { return !(*this == other); }

  int nType = 0;         // code modulo 100; 100 or more: displayed
  int nFact = 0;         // display width x 100 + edit width
  int nLess = 0;         // least decimals shown
  int nMore = 0;         // most decimals kept
  std::string sFormula;  // the definition text; at most 200 GBK bytes when stored
  // Not stored and not compared: the column's place (from 1) among the columns that the
  // form's column-head blocks count, 0 when they do not count it (docframe/head_blocks.h).
  int nHeadPlace = 0;
};
