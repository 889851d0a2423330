#pragma once
// Indicator documents (kinds 220-222) opened through their templates without windows,
// under the application of variant "cwd" signed in as operator 101 with the indicator
// rights: departments 801 and 802, categories 601 (with 60101, 60102) and 602, the units
// of the base fixture plus 91, 9010101, 9010102 and 90201, the number word "财预", a
// scripted open dialog and a counted question beep.

#include <map>
#include <string>
#include <vector>

#include "indicator_doc_fixture.h"
#include "indicators/yszb_doc.h"
#include "indicators/yszb_view.h"

namespace indtest {

class YsZbDocTest : public IndicatorDocTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// File New of the template (220, 221 or 222) and entry.
  CYsZbDoc* New(int templateNumber, int entry);
  /// File Open choosing the handling numbers in the scripted dialog.
  CYsZbDoc* Open(int templateNumber, int entry, const std::vector<std::string>& chosen);
  static CYsZbView& View(CYsZbDoc& doc);
  /// Types cells of a row by column code (appending rows as needed) and commits them as
  /// the grid does.
  static void Type(CYsZbDoc& doc, int row, const std::map<int, std::string>& cells);
  /// A head that passes the head check (March, summary, word "财预" number 1).
  static void FillHead(CYsZbDoc& doc);
  /// Displayed cells per row, "|"-joined.
  static std::string Grid(const CYsZbDoc& doc);
  void CloseAll();

  bool dialogOk_ = true;
  std::vector<std::string> chosen_;
  qvind::IndicatorOpenRequest lastRequest_;
  int dialogRuns_ = 0;
  int beeps_ = 0;
};

}  // namespace indtest
