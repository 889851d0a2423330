/*
 * Edits a single topic of the relation check and writes it to the year file on OK. Whether
 * `previous_` holds a number decides between a new topic and a changed one, both when the fields
 * are filled and when the topic is saved. `topic_` carries the starting values into the fields
 * and, after a successful save, the stored topic back to the caller.
 */
#include "formula/gui/relation_topic_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;

CRelationTopicDlg::CRelationTopicDlg(CQvDatabase& yearDb, std::optional<int> number, QWidget* parent)
    : CPosDlg(kDialogId, parent), db_(yearDb), previous_(number) {
  number_ = new CValidEdit(this);
  // The mask takes digits only and limits their count, so the text cannot hold a sign.
  number_->SetMask("STRING 0123456789", formula::kTopicNumberDigits, -1);
  name_ = new CValidEdit(this);
  name_->SetMask("MDBSTRING", formula::kTopicNameBytes, -1);
  formula_ = new CValidEdit(this);
  formula_->SetMask("MDBSTRING", formula::kTopicFormulaBytes, -1);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("序  号:"), this), 0, 0);
  grid->addWidget(number_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("主  题:"), this), 1, 0);
  grid->addWidget(name_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("公  式:"), this), 2, 0);
  grid->addWidget(formula_, 2, 1);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
  resize(480, 160);
}

void CRelationTopicDlg::OnInitDialog() {
  CPosDlg::OnInitDialog();
  if (!previous_) {
    setWindowTitle(QStringLiteral("新增数据关系检测主题"));
    // Only the number is proposed; name and formula start empty.
    topic_.number = formula::NextRelationTopicNumber(db_);
  } else {
    setWindowTitle(QStringLiteral("修改数据关系检测主题"));
    // The topic is read afresh by its number, as it may no longer be in the year file when the
    // dialog opens.
    std::optional<formula::RelationTopic> found = formula::FindRelationTopic(db_, *previous_);
    if (!found) {
      ShowMessage("无此主题！", MessageIcon::Error);
      // Queued, so the dialog is rejected from the event loop after this method has returned, not
      // in the middle of its own initialization.
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
      return;
    }
    topic_ = *found;
  }
  number_->setText(QString::number(topic_.number));
  name_->setText(Q(topic_.name));
  formula_->setText(Q(topic_.formula));
}

bool CRelationTopicDlg::SaveData() {
  // An empty number field is passed on as 0; the verdict on it is left to SaveRelationTopic.
  formula::RelationTopic topic{TextToInt(S(number_->text()), 0), S(name_->text()), S(formula_->text())};
  const formula::TopicSaveResult saved = formula::SaveRelationTopic(db_, previous_, topic);
  if (!saved) {
    ShowMessage(saved.message, MessageIcon::Error);
    // A taken number sends the user to the number field, every other refusal to the formula.
    CValidEdit* field = saved.verdict == formula::TopicSaveVerdict::NumberTaken ? number_ : formula_;
    field->setFocus();
    field->selectAll();
    return false;
  }
  // Set only after success, so a refused save leaves the earlier topic in place.
  topic_ = topic;
  return true;
}
