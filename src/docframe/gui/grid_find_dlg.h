#pragma once
// The grid's find dialog (851): "查找" asks for a text to find, "替换" for a text to find
// and one to put in its place; both remember their texts in the year database
// (docframe/find_history.h) and the "全部匹配" box, and reappear where OK last left them.

#include "docframe/grid_prompts.h"
#include "ui/pos_dlg.h"

class QCheckBox;
class QComboBox;
class QLabel;

class CGridFindDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 851;

  /// request: the proposals in, the chosen texts out (after OK).
  explicit CGridFindDlg(docframe::FindRequest& request, QWidget* parent = nullptr);

  QComboBox* FindBox() const { return find_; }
  QComboBox* ReplaceBox() const { return replace_; }
  QCheckBox* WholeCellBox() const { return whole_; }

  bool DataExchange(bool toMembers) override;
  /// An empty find text keeps the dialog open; otherwise the histories and the box state
  /// are stored and the request takes the texts.
  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  docframe::FindRequest& request_;
  QComboBox* find_;
  QLabel* replaceLabel_;
  QComboBox* replace_;
  QCheckBox* whole_;
};

namespace docframe {
/// Installs the grid's find dialog, calculator and page setup as the editing prompts
/// (each only where none is installed yet).
void InstallGridEditDialogs();
}  // namespace docframe
