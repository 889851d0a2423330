#pragma once
// The list of dialog 794: one line per report or sub-table to export (upward-report
// number, "%d" or "%d\%s", name) or, in load mode, per report or sub-table of the opened
// exchange file (local target, source key, name). The first column is edited in place
// and checked; Delete removes a line; a load line shows whether it can be written.

#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include "report/report_exchange.h"

class CQvDatabase;

class CReportExchangeList : public QTreeWidget {
  Q_OBJECT

 public:
  static constexpr int kControlId = 1095;
  static constexpr int kCmdEditUpward = 43006;

  CReportExchangeList(int mode, CQvDatabase& year, QWidget* parent = nullptr);

  /// Adds the report (sub-table) of the year file unless listed; the line is selected.
  /// False when it or its report has no catalogue entry.
  bool AddReport(int number, const std::string& subNo);
  /// The lines of an exchange database (load mode), each checked.
  void FillLoadList(CQvDatabase& exchange, std::string& unitName);
  /// The lines as shown.
  [[nodiscard]] std::vector<qvbb::ExchangeLine> Lines() const;
  void SetLines(const std::vector<qvbb::ExchangeLine>& lines);
  /// Whether the line can be loaded with the others (load mode; shown by its icon).
  [[nodiscard]] bool CheckLoadLine(int row) const;
  /// The sentence of a wait for another program that the person stopped (取消) while the
  /// lines were checked or the load lists built, that nothing was written; empty when
  /// none. After a check was stopped no line is checked again (each check would wait
  /// anew) until the lines are set again or one is edited.
  [[nodiscard]] const std::string& StoppedText() const { return stopped_; }
  /// The pairs a load would write; none after a database error, which is told (a wait the
  /// person stopped as StoppedText).
  [[nodiscard]] std::vector<qvbb::LoadPair> BuildLoadLists(const std::string& unitName) const;
  /// Selects the line whose key (load mode: target) is the text; false when none.
  bool SelectKey(const std::string& key);
  /// Starts editing the selected line's first column.
  void EditSelected();
  /// Removes the selected line and selects its neighbour.
  void DeleteSelected();

  /// After a first column changed (load mode: the tree is refilled).
  std::function<void()> linesChanged;
  /// The selected line's source key, for the tree.
  std::function<void(const std::string& key)> lineSelected;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void AddLine(const qvbb::ExchangeLine& line);
  void UpdateIcons();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  int mode_;
  CQvDatabase& year_;
  bool filling_ = false;
  mutable std::string stopped_;
};
