#pragma once
// The file dialog of the department-budget import (command 44420 of the department
// budget view): the chooser handed to qvind::ImportBudgetFile.

#include <string>

class CQvDatabase;
class QWidget;

namespace qvind::gui {

/// Shows the open dialog ("部门预算数据文件(*.bmd)", the remembered file proposed, no
/// read-only box); false when cancelled.
[[nodiscard]] bool ChooseBudgetFile(QWidget* parent, const std::string& initial, std::string& chosen);
/// The whole import with that dialog; true when rows were imported.
[[nodiscard]] bool ImportBudgetFileWithDialog(QWidget* parent, CQvDatabase& yearDb);

}  // namespace qvind::gui
