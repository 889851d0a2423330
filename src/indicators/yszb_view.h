#pragma once
// The grid view of every indicator document kind. Code columns show the names of their
// items (after the code in parentheses while "名称前显示代码" is on); a code that is
// unknown or not at the lowest level is drawn blue and beeps; Enter, F2 and a double
// click open the item chooser; Enter on an empty amount of an allocation shows the
// source account's balance. Copying a block writes account cells as "digit-code" so that
// pasting keeps their group. The context menu carries the abbreviated format, the code
// before the name, the previous and next document of the open list and, for expenditure
// documents, the generation of rows from the department budget table.

#include <functional>
#include <string>
#include <vector>

#include "docframe/module_api.h"
#include "indicators/indicator_record.h"
#include "indicators/yszb_hooks.h"

class CYsZbDoc;
class CQvDatabase;

class CYsZbView : public CForthView {
 public:
  static constexpr int kCmdPick = 43201;
  static constexpr int kCmdAbbreviated = 44402;
  static constexpr int kCmdShowCode = 44408;
  static constexpr int kCmdPrevious = 43012;
  static constexpr int kCmdNext = 43013;
  static constexpr int kCmdGenerate = 44419;
  static constexpr int kCmdCut = 57635;
  static constexpr int kCmdReload = 43112;

  [[nodiscard]] CYsZbDoc* GetYsZbDocument() const;

  void InitLayout() override;
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override;
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  bool CopySelection() override;
  /// "制单", "复核", "时间", "单号", "文号".
  void GetHeadNoteValue(CFormHeadNote& note) override;
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  bool HandleEnterKey() override;
  void PickCellValue() override;
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  /// The head form fills itself once the document is loaded.
  void OnViewReady() override;

  /// A typed code stored: the group digit rule for accounts ("4-201" is 4201), the item
  /// looked up, its name kept, a code that is no lowest-level item flagged blue with a beep.
  void CommitCodeCell(const std::string& text, int row, int col);
  /// The text a code cell shows (the name, or "(code)name"); empty to draw the cell as is.
  [[nodiscard]] std::string ShownCodeText(int row, int col) const;
  /// The balance message of the current amount cell of an allocation; empty when none applies.
  [[nodiscard]] std::string BalanceMessage(int row);
  /// Previous (false) or next (true) document of the open list, wrapping; asks to save first.
  void StepDocument(bool next);
  /// 重新读取 (43112, F5), after the window asked about unsaved changes: the document read
  /// again (a new one starts again as it was made), the layout, the head form refreshed.
  void ReadAgain();
  /// After the operation kind changed: the form of the new entry with one blank row.
  void RelayoutForEntry();
  /// After a source document was chosen: the grid holds what remains of it.
  void ReloadFromSource();
  /// 44419: dialog 937, then the rows computed from the department budget table.
  void OnGenerateFromDeptBudget();
  /// Whether the copy flag is on (a block of cells is being copied).
  [[nodiscard]] bool IsCopying() const { return m_bCopying; }

  /// Called after the view loaded another document (the head form refreshes itself).
  std::function<void()> onDocumentChanged;

 private:
  [[nodiscard]] int CodeAt(int col) const;
  void Relayout(bool modified);
  bool m_bCopying = false;
};

namespace qvind {
/// The rows generated from the department budget table for the lists of dialog 937: for
/// each unit and each category (empty lists: every unit, every category), the category's
/// lowest-level items each computed by its fetch formula (PRG.Path). `failed` lists each
/// category item whose formula failed once: "code ---- name\n".
void GenerateIndicatorRows(CQvDatabase& db, const GenerationLists& lists, std::vector<CIndicatorRecord>& records,
                           std::string& failed);
}  // namespace qvind
