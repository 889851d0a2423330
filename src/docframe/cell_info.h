#pragma once
// What a view asks of a cell before it shows or edits it.

#include <string>

namespace docframe {

/// One cell's text and input rules (GetCellInfo). Texts are UTF-8; lengths count GBK bytes.
struct CellInfo {
  std::string text;
  /// The type words of the cell's column ("NUMBER", "STRING", "MDBSTRING", "CLASSNOSTRING",
  /// "TIMESTRING", "DOUBLE"), possibly followed by an input filter ("STRING DIGIT").
  std::string type = "STRING";
  /// The longest text that may be typed into the cell, in GBK bytes.
  int maxLength = 0;
  /// The most decimals a NUMBER cell keeps.
  int decimals = 0;
};

}  // namespace docframe
