#pragma once
// The print settings of one list: title, head and foot texts, four fonts with their
// colours, four line heights, margins, paper and orientation, kept per print key as
// SysCsTab rows of code 9002 in the list's database (CsN = the key, CsNa = the item
// number, CsVal = the value). Lengths are tenths of a millimetre; font heights are
// hundredths of an inch.
//
// In a loaded record the paper width and length are those of the printed page (turned
// when landscape); on disk they describe the paper upright.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"

class CQvDatabase;

class CListPrintSettings {
 public:
  static constexpr int kCode = 9002;
  /// Line heights, by the index of their item (0-3).
  enum Line { TitleLine, HeadLine, FootLine, BodyRow, LineCount };
  /// Fonts and colours (items 100-, 200-, 300-, 400- and 40-43).
  enum Part { TitlePart, HeadPart, FootPart, BodyPart, PartCount };
  enum Side { Left, Top, Right, Bottom, SideCount };

  /// The initial settings: lines 120/80/80/80, foot "   第 %0/%1 页", margins 200, A4
  /// upright, black, the default font (title 22 in "黑体", head and foot "楷体_GB2312").
  CListPrintSettings();

  /// Reads the key's rows; missing rows leave their values as they are (so a title put
  /// in before loading stays unless a title row is stored), rows of no known item are
  /// ignored. Engine errors raise CQvDbException.
  void Load(CQvDatabase& db);
  /// Replaces the key's rows in one transaction: the three texts always, every other
  /// item only when it differs from its initial value. Engine errors raise
  /// CQvDbException and leave the stored rows as they were.
  void Save(CQvDatabase& db) const;

  /// Every item as stored (number, text), paper upright, in item order.
  [[nodiscard]] std::vector<std::pair<int, std::string>> StoredItems() const;
  /// Takes one stored item; false for a number that names no item.
  bool SetStoredItem(int item, const std::string& value);

  /// Turns the page: the paper's width and length are exchanged (the flag is not changed).
  void SwapPaper() { std::swap(paperWidth, paperLength); }

  int key = 0;
  std::array<int, LineCount> lineHeights{};
  std::string title;
  std::string head;  // lines separated by "\r\n"
  std::string foot;
  std::array<int, SideCount> margins{};
  int paperWidth = 0;
  int paperLength = 0;
  std::array<QvColor, PartCount> colors{};
  bool landscape = false;
  std::array<QvLogFont, PartCount> fonts;
};
