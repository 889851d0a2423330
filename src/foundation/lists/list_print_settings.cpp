/*
 * Converts a list's print settings to and from numbered text items and keeps them as database
 * rows. StoredItems and SetStoredItem are the two directions of the same numbering and must be
 * changed together. Load starts from whatever the record holds and overwrites it row by row, while
 * Save writes the texts and the items that differ from a newly constructed record. The
 * constructor's values are therefore part of the stored format. Paper sizes are upright in the
 * items and turned to the printed page in a loaded record.
 */
#include "foundation/lists/list_print_settings.h"

#include <algorithm>

#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/gbk.h"
#include "foundation/numbers.h"
#include "foundation/qv_tool.h"

namespace {

constexpr int kTitleItem = 10;
constexpr int kHeadItem = 11;
constexpr int kFootItem = 12;
constexpr int kMarginItem = 20;
constexpr int kPaperWidthItem = 30;
constexpr int kPaperLengthItem = 31;
constexpr int kColorItem = 40;
constexpr int kLandscapeItem = 50;
// The hundreds pick the font and the rest the member: item 313 is fonts[2], the foot font, member
// 13, its face name.
constexpr int kFontItems = 100;  // 100, 200, 300, 400 and the member number 0-13
constexpr int kFontMembers = 14;
constexpr std::size_t kFaceBytes = 31;

bool IsTextItem(int item) { return item == kTitleItem || item == kHeadItem || item == kFootItem; }

// The order of members must match the case numbers in SetFontMember. The face name is text and so
// follows the 13 numbers as the last item.
std::vector<std::pair<int, std::string>> FontItems(int base, const QvLogFont& f) {
  const int members[] = {f.height, f.width, f.escapement, f.orientation, f.weight, f.italic ? 1 : 0,
                         f.underline ? 1 : 0, f.strikeOut ? 1 : 0, f.charSet, f.outPrecision,
                         f.clipPrecision, f.quality, f.pitchAndFamily};
  std::vector<std::pair<int, std::string>> items;
  for (int i = 0; i < kFontMembers - 1; ++i) items.emplace_back(base + i, std::to_string(members[i]));
  items.emplace_back(base + kFontMembers - 1, f.faceName);
  return items;
}

// A blank or non-numeric text reads as 0. The byte members keep the low eight bits of the number,
// and the face name is cut to 31 bytes.
void SetFontMember(QvLogFont& f, int member, const std::string& value) {
  const int n = TextToInt(value, 0);
  const auto byte = static_cast<std::uint8_t>(n);
  switch (member) {
    case 0: f.height = n; break;
    case 1: f.width = n; break;
    case 2: f.escapement = n; break;
    case 3: f.orientation = n; break;
    case 4: f.weight = n; break;
    case 5: f.italic = n != 0; break;
    case 6: f.underline = n != 0; break;
    case 7: f.strikeOut = n != 0; break;
    case 8: f.charSet = byte; break;
    case 9: f.outPrecision = byte; break;
    case 10: f.clipPrecision = byte; break;
    case 11: f.quality = byte; break;
    case 12: f.pitchAndFamily = byte; break;
    default: f.faceName = gbk::Cut(value, kFaceBytes); break;
  }
}

}  // namespace

// Save leaves out items equal to these values, so changing one here also changes every stored list
// that has no row for it.
CListPrintSettings::CListPrintSettings() {
  lineHeights = {120, 80, 80, 80};
  foot = "   第 %0/%1 页";
  margins = {200, 200, 200, 200};
  paperWidth = 2100;
  paperLength = 2970;
  QvLogFont font;
  CQvTool().GetDefaultFont(font);
  fonts.fill(font);
  fonts[TitlePart].height = 22;
  fonts[TitlePart].faceName = "黑体";
  fonts[HeadPart].faceName = "楷体_GB2312";
  fonts[FootPart].faceName = "楷体_GB2312";
}

// The number and order of the items do not depend on the values, which lets Save compare two
// results position by position.
std::vector<std::pair<int, std::string>> CListPrintSettings::StoredItems() const {
  std::vector<std::pair<int, std::string>> items;
  for (int i = 0; i < LineCount; ++i) items.emplace_back(i, std::to_string(lineHeights[i]));
  items.emplace_back(kTitleItem, title);
  items.emplace_back(kHeadItem, head);
  items.emplace_back(kFootItem, foot);
  for (int i = 0; i < SideCount; ++i) items.emplace_back(kMarginItem + i, std::to_string(margins[i]));
  // Undoes the turn made by Load: a landscape A4 page of 2970 by 2100 is stored as 2100 and 2970,
  // equal to the initial items, so Save needs a row for the flag but none for the paper.
  items.emplace_back(kPaperWidthItem, std::to_string(landscape ? paperLength : paperWidth));
  items.emplace_back(kPaperLengthItem, std::to_string(landscape ? paperWidth : paperLength));
  for (int i = 0; i < PartCount; ++i) items.emplace_back(kColorItem + i, std::to_string(colors[i]));
  items.emplace_back(kLandscapeItem, landscape ? "1" : "0");
  for (int i = 0; i < PartCount; ++i) {
    auto font = FontItems(kFontItems * (i + 1), fonts[i]);
    items.insert(items.end(), font.begin(), font.end());
  }
  return items;
}

bool CListPrintSettings::SetStoredItem(int item, const std::string& value) {
  const int n = TextToInt(value, 0);
  if (item >= 0 && item < LineCount) {
    lineHeights[item] = n;
  } else if (item == kTitleItem) {
    title = value;
  } else if (item == kHeadItem) {
    head = value;
  } else if (item == kFootItem) {
    foot = value;
  } else if (item >= kMarginItem && item < kMarginItem + SideCount) {
    margins[item - kMarginItem] = n;
  } else if (item == kPaperWidthItem) {
    paperWidth = n;
  } else if (item == kPaperLengthItem) {
    paperLength = n;
  } else if (item >= kColorItem && item < kColorItem + PartCount) {
    colors[item - kColorItem] = static_cast<QvColor>(n);
  } else if (item == kLandscapeItem) {
    landscape = n != 0;
  } else if (item >= kFontItems && item < kFontItems * (PartCount + 1) && item % kFontItems < kFontMembers) {
    SetFontMember(fonts[item / kFontItems - 1], item % kFontItems, value);
  } else {
    return false;
  }
  return true;
}

// Fills the record from the rows of its key, which must be set beforehand.
void CListPrintSettings::Load(CQvDatabase& db) {
  QV_Dbset rs(0, 1, 1, &db);
  // The database engine gives these names to the two unnamed expressions of the query, in their
  // order.
  rs.m_dNames[0] = "Expr1000";
  rs.m_strNames[0] = "Expr1001";
  rs.Open("Select Val(CsNA),RTrim(CsVal) From SysCsTab Where Cs=" + std::to_string(kCode) +
          " And CsN=" + std::to_string(key));
  while (!rs.IsEOF()) {
    SetStoredItem(static_cast<int>(rs.m_dValues[0]), rs.m_strValues[0]);
    rs.MoveNext();
  }
  // The paper is stored upright; the record holds the printed page.
  if (landscape) SwapPaper();
}

// Deletes and rewrites the rows of the key within one transaction. If a statement throws, Commit
// is not reached.
void CListPrintSettings::Save(CQvDatabase& db) const {
  const auto initial = CListPrintSettings().StoredItems();
  const auto items = StoredItems();
  ScopedTransaction trans(db);
  db.Execute("Delete From SysCsTab Where Cs=" + std::to_string(kCode) + " And CsN=" + std::to_string(key),
             dbFailOnError);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto& [item, value] = items[i];
    // The texts are written even when unchanged or empty. Without a title row, Load would leave
    // the title that the caller had put in, and a title cleared by the user would come back.
    if (!IsTextItem(item) && value == initial[i].second) continue;
    CSysParam row;
    row.Set(kCode, key, std::to_string(item), value);
    CSysParam().Insert(row, &db, dbFailOnError);
  }
  trans.Commit();
}
