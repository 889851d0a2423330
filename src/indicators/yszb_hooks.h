#pragma once
// What the indicator documents ask of the windows: the open-indicator-document dialog
// (924 for income budget tables, 925 for every other kind and for choosing the source of
// an allocation) and the dialog of the generation from the department budget (937). The
// window library installs them; without one installed they answer "cancelled", so the
// documents run headless.

#include <functional>
#include <string>
#include <vector>

class CQvDatabase;

namespace qvind {

/// What an open dialog is given and gives back.
struct IndicatorOpenRequest {
  bool extended = true;            ///< dialog 925 (false: 924)
  std::string title;               ///< caption is "打开" + title
  std::string lbPattern;           ///< 925: "11", "22" or "?0"
  std::string rightCode;           ///< the kind's right (delete rule)
  int categoryIndex = 0;
  std::vector<std::string> handlingNumbers;  ///< preselected in, chosen out
  int unreviewed = 0;
  int reviewed = 0;
  std::string department;          ///< full code with digit 8, or empty
  std::string word;
  std::string month;               ///< two digits or empty
  bool twoOperators = false;       ///< columns 制作1 and 制作2, "取消复核或操作二"
  bool overlayPrint = false;       ///< "套打指标文书"
  bool undistributed = false;      ///< the column 未分配数; OK needs exactly one row
  bool filters = true;             ///< false: no category, department, word or month filter
};
using IndicatorOpenDialog = std::function<bool(CQvDatabase& db, IndicatorOpenRequest& request)>;

/// The two code lists of dialog 937 (codes without group digit, separated by ";").
struct GenerationLists {
  std::string units;
  std::string categories;
};
using GenerationDialog = std::function<bool(CQvDatabase& db, GenerationLists& lists)>;

void InstallIndicatorOpenDialog(IndicatorOpenDialog dialog);
void InstallGenerationDialog(GenerationDialog dialog);

/// The installed dialog; false (cancelled) without one.
[[nodiscard]] bool RunIndicatorOpenDialog(CQvDatabase& db, IndicatorOpenRequest& request);
[[nodiscard]] bool RunGenerationDialog(CQvDatabase& db, GenerationLists& lists);

}  // namespace qvind
