#pragma once
// "新增数据关系检测主题" / "修改数据关系检测主题": one topic of the data relation check —
// its number (at most four digits), name and formula. OK writes it to the year file at
// once; a number taken by another topic is refused.

#include <optional>

#include "formula/relation_topics.h"
#include "ui/pos_dlg.h"

class CQvDatabase;
class CValidEdit;

class CRelationTopicDlg : public CPosDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 798;

  /// `number`: the topic to modify; nothing for a new topic.
  CRelationTopicDlg(CQvDatabase& yearDb, std::optional<int> number, QWidget* parent = nullptr);

  /// The topic as saved by OK.
  const formula::RelationTopic& Topic() const { return topic_; }
  CValidEdit* NumberEdit() const { return number_; }
  CValidEdit* NameEdit() const { return name_; }
  CValidEdit* FormulaEdit() const { return formula_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  std::optional<int> previous_;
  formula::RelationTopic topic_;
  CValidEdit* number_;
  CValidEdit* name_;
  CValidEdit* formula_;
};
