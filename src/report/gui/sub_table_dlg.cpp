/*
 * Lets the user enter or change the numbers and names of a report and one of its sub-tables in six
 * masked fields, three for each. The constructor builds the fields and runs Fill, which picks
 * starting values by mode, shows them through DataExchange and disables the half the mode does not
 * edit. SaveData builds both entries from form_, has the form checked and, in the two modify
 * modes, writes the change to the database. It reads form_ and not the widgets, so
 * DataExchange(true) must have run before it.
 */
#include "report/gui/sub_table_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>

#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "report/result_message.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

using qvbb::SubTableDlgMode;
using qvbb::SubTableField;
using qvui::Q;
using qvui::S;

namespace {

struct FieldSpec {
  int id;
  const char* label;
  const char* mask;
  int length;
};

// The order is shared: Field() indexes the widgets by SubTableField, DataExchange pairs them with
// the form's texts by position, and rows 0 to 2 belong to the report, 3 to 5 to the sub-table. A
// row moved here must move in those places too.
const FieldSpec kFields[6] = {
    {1045, "母表号：", "STRING DIGIT", 4},
    {1046, "母表名：", "MDBSTRING", 60},
    {1047, "上报表号：", "MDBSTRING", 20},
    {1048, "子表号：", "STRING 0123456789\\", 15},
    {1049, "子表名：", "MDBSTRING", 60},
    {1050, "上报表号：", "STRING 0123456789\\", 15},
};

}  // namespace

// Turns "/" into "\" once, so "1/2" is looked up as "1\2" everywhere below. The database is held
// by reference and must outlive the dialog.
CSubTableDlg::CSubTableDlg(SubTableDlgMode mode, int number, const std::string& subNo, CQvDatabase& db,
                           QWidget* parent)
    : CQvDlg(kDialogId, parent), mode_(mode), number_(number), subNo_(ReplaceText(subNo, "/", "\\")), db_(db) {
  setWindowTitle(Caption(mode));
  auto* parentBox = new QGroupBox(QStringLiteral("母表"), this);
  auto* subBox = new QGroupBox(QStringLiteral("子表"), this);
  auto* parentGrid = new QGridLayout(parentBox);
  auto* subGrid = new QGridLayout(subBox);
  for (int i = 0; i < 6; ++i) {
    QWidget* box = i < 3 ? parentBox : subBox;
    QGridLayout* grid = i < 3 ? parentGrid : subGrid;
    fields_[i] = new CValidEdit(box);
    fields_[i]->setObjectName(QString::number(kFields[i].id));
    fields_[i]->SetMask(kFields[i].mask, kFields[i].length);
    grid->addWidget(new QLabel(QString::fromUtf8(kFields[i].label), box), i % 3, 0);
    grid->addWidget(fields_[i], i % 3, 1);
  }
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  buttons.ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(parentBox);
  layout->addWidget(subBox);
  layout->addLayout(buttons.layout);
  // The fields are filled now, so that a caller may read them before showing the dialog.
  Fill();
}

QString CSubTableDlg::Caption(SubTableDlgMode mode) {
  switch (mode) {
    case SubTableDlgMode::SaveReport: return QStringLiteral("保存母表");
    case SubTableDlgMode::NewReportAndSubTable: return QStringLiteral("新增母、子表");
    case SubTableDlgMode::NewSubTable: return QStringLiteral("新增子表");
    case SubTableDlgMode::ModifyReport: return QStringLiteral("修改母表");
    case SubTableDlgMode::ModifySubTable: return QStringLiteral("修改子表");
  }
  return QString();
}

void CSubTableDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // Starts on the first field the mode lets the user edit: for a new sub-table fields 0 to 2 are
  // disabled, so field 3 gets the focus.
  for (CValidEdit* field : fields_)
    if (field->isEnabled()) {
      field->setFocus();
      field->selectAll();
      break;
    }
}

void CSubTableDlg::Fill() {
  const bool newReport = mode_ == SubTableDlgMode::SaveReport || mode_ == SubTableDlgMode::NewReportAndSubTable;
  const bool newSubTable = mode_ == SubTableDlgMode::NewReportAndSubTable || mode_ == SubTableDlgMode::NewSubTable;
  form_.parentNumber = newReport ? std::to_string(qvbb::NextReportNumber(db_)) : std::to_string(number_);
  if (newSubTable) {
    const qvbb::SubTableProposal proposal =
        qvbb::ProposeSubTable(db_, number_, subNo_, mode_ == SubTableDlgMode::NewSubTable);
    form_.subNo = proposal.subNo;
    form_.subName = proposal.name;
  }
  // Done in every mode, so a new report also opens with the name and upward number of report
  // number_; if the load fails, both keep their initial values.
  if (oldParent_.Load(number_, "", db_)) {
    form_.parentName = oldParent_.sNa;
    form_.parentUpward = oldParent_.srptNo;
  }
  // Only this mode loads oldSub_, which SaveData later passes as the state before the change.
  if (mode_ == SubTableDlgMode::ModifySubTable && oldSub_.Load(number_, subNo_, db_)) {
    form_.subNo = oldSub_.sSubNo;
    form_.subName = oldSub_.sNa;
    form_.subUpward = oldSub_.srptNo;
  }
  DataExchange(false);
  const bool parentFixed = mode_ == SubTableDlgMode::NewSubTable || mode_ == SubTableDlgMode::ModifySubTable;
  const bool subFixed = mode_ == SubTableDlgMode::SaveReport || mode_ == SubTableDlgMode::ModifyReport;
  for (int i = 0; i < 3; ++i) fields_[i]->setEnabled(!parentFixed);
  for (int i = 3; i < 6; ++i) fields_[i]->setEnabled(!subFixed);
}

bool CSubTableDlg::DataExchange(bool toMembers) {
  std::string* texts[6] = {&form_.parentNumber, &form_.parentName, &form_.parentUpward,
                           &form_.subNo,        &form_.subName,    &form_.subUpward};
  for (int i = 0; i < 6; ++i) {
    if (toMembers) *texts[i] = S(fields_[i]->text());
    else fields_[i]->setText(Q(*texts[i]));
  }
  return true;
}

bool CSubTableDlg::SaveData() {
  const int parentNumber = std::atoi(form_.parentNumber.c_str());
  // Both entries are rebuilt before the check, so after a refusal they hold the refused values
  // until the next OK.
  parent_ = CReportCatalogEntry(parentNumber, "", form_.parentName, form_.parentUpward);
  sub_ = CReportCatalogEntry(parentNumber, form_.subNo, form_.subName, form_.subUpward);
  if (const auto refusal = qvbb::CheckSubTableForm(mode_, form_, db_)) {
    ShowMessage(refusal->message, MessageIcon::Error);
    CValidEdit* field = Field(refusal->field);
    field->setFocus();
    field->selectAll();
    return false;
  }
  qvbb::Result applied;
  // The old entry carries number_, the number the dialog opened with, because the number in the
  // form can be edited in this mode.
  if (mode_ == SubTableDlgMode::ModifyReport)
    applied = parent_.ApplyChange(CReportCatalogEntry(number_, "", oldParent_.sNa, oldParent_.srptNo), db_);
  else if (mode_ == SubTableDlgMode::ModifySubTable)
    applied = sub_.ApplyChange(oldSub_, db_);
  qvbb::ShowResult(applied);
  return applied.ok;
}
