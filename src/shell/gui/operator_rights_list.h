#pragma once
// The rights list of the operators-and-rights dialog: the rights of one group (the
// shared ones or one module's) for the chosen operator, a ticked box per granted right.
// Ticking or clearing a box grants or withdraws the right at once; the administrator's
// single row "系统管理" is always ticked and never changes.

#include <string>
#include <vector>

#include "ui/qv_list_ctrl.h"

class CQvDatabase;
class QTreeWidgetItem;

class COperatorRightsList : public CQvListCtrl {
  Q_OBJECT

 public:
  static constexpr int kCmdToggleRights = 43116;

  COperatorRightsList(CQvDatabase& db, QWidget* parent);

  void SetOperator(const std::string& number) { operatorNo_ = number; }
  const std::string& Operator() const { return operatorNo_; }
  void SetRights(std::vector<std::string> codes, std::vector<std::string> names);
  void SetGroups(std::vector<std::string> groupCodes) { groups_ = std::move(groupCodes); }
  void SetTab(int index) { tab_ = index; }
  /// The codes of the rows shown, in row order.
  const std::vector<std::string>& RowCodes() const { return rowCodes_; }

  /// Shows the rights of the chosen tab for the operator, ticked where granted.
  void LoadRights();
  /// Inverts the tick of every selected row (each one granted or withdrawn).
  void OnToggleRights();

  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  bool OnCommand(int commandId) override;

 private:
  // A box was ticked or cleared by the person: the right follows, or the box goes back.
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void SetCheckQuietly(int row, bool checked);

  CQvDatabase& db_;
  bool loading_ = false;
  std::string operatorNo_ = "101";
  std::vector<std::string> groups_;
  std::vector<std::string> codes_;
  std::vector<std::string> names_;
  std::vector<std::string> rowCodes_;
  std::vector<std::string> rowNames_;
  std::vector<bool> ticks_;  // the tick of each row as the database has it
  int tab_ = 0;
};
