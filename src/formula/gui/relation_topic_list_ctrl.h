#pragma once
// The topic list of the data relation check: number, name and formula of every topic,
// the row's icon its last result. New, modify, delete, copy and paste (private format
// 537) need right "0004"; "检测" (the open command, Enter and double click) needs "0003".

#include <vector>

#include "formula/relation_topics.h"
#include "ui/qv_list_ctrl.h"

class CDataRelationDlg;
class CQvDatabase;

class CRelationTopicListCtrl : public CQvListCtrl {
  Q_OBJECT
 public:
  CRelationTopicListCtrl(CDataRelationDlg& owner, CQvDatabase& yearDb, QWidget* parent = nullptr);

  /// Columns and styles; once, when the dialog opens.
  void Setup();
  /// Reads the topics again; with keepSelection the selected topics stay selected by
  /// their numbers.
  void Refill(bool keepSelection);
  /// The topics in list order.
  const std::vector<formula::RelationTopic>& Topics() const { return topics_; }
  /// Selects the rows of the topic numbers (others deselected).
  void SelectNumbers(const std::vector<int>& numbers);

  void OnNew() override;
  void OnOpen() override;
  void OnModify() override;
  void OnDelete() override;
  void Copy() override;
  void Paste() override;
  bool IsCommandAllowed(int commandId) override;
  /// 检测 needs no selected row (then every topic is checked).
  bool IsCommandEnabled(int commandId) override;
  void CustomizeContextMenu(QMenu* menu) override;
  int GetClipboardFormat() override { return formula::kTopicClipboardFormat; }
  std::string GetDatabaseName() override;
  /// Image index = status: not checked, failed, holds, does not hold.
  void GetIconIds(std::vector<int>& ids) override { ids = {703, 702, 700, 701}; }

 private:
  CDataRelationDlg& owner_;
  CQvDatabase& db_;
  std::vector<formula::RelationTopic> topics_;
};
