/*
 * Collects where rows and columns are to be inserted or deleted and how many. The constructor
 * gives each field a wide range for typing and narrower limits for the arrows, taken from the
 * report's size and the mode. SaveData reads the fields into request_, lets
 * qvbb::CheckRowColRequest judge them and, on a refusal, shows the message and moves the focus to
 * the field it names.
 */
#include "report/gui/row_col_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/interface_services.h"
#include "report/gui/column_letter_spin.h"
#include "ui/step_limited_spin.h"
#include "ui/ok_cancel_row.h"

CRowColDlg::CRowColDlg(bool insert, int rows, int columns, qvbb::Point current, QWidget* parent)
    : CQvDlg(kDialogId, parent),
      mode_(insert ? qvbb::RowColMode::Insert : qvbb::RowColMode::Delete),
      rows_(rows),
      columns_(columns) {
  setWindowTitle(QStringLiteral("行、栏操作"));
  // Typed values may pass what the arrows reach: OK names what is wrong.
  constexpr int kTyped = 99999;
  // Columns count from 0: A to ZZZ are 26 + 676 + 17576 = 18278 columns, so the last is 18277.
  constexpr int kTypedColumns = 18277;  // "ZZZ"
  startRow_ = new CStepLimitedSpin(this);
  startRow_->setObjectName("1025");
  startRow_->setRange(0, kTyped);
  // One past the last row (column) appends.
  startRow_->SetStepLimits(1, std::max(rows, 0) + 1);
  // The current row is 0-based, the field 1-based: with 10 rows, row 4 shows as 5, and row 12 is
  // held at 11, the appending position.
  startRow_->setValue(std::clamp(current.y + 1, 1, std::max(rows, 0) + 1));
  startColumn_ = new CColumnLetterSpin(this);
  startColumn_->setObjectName("1027");
  startColumn_->setRange(0, kTypedColumns);
  // Being 0-based, the appending position is the count itself: 5 columns give the arrows 0 to 5.
  startColumn_->SetStepLimits(0, std::max(columns, 0));
  startColumn_->setValue(std::clamp(current.x, 0, std::max(columns, 0)));
  rowCount_ = new CStepLimitedSpin(this);
  rowCount_->setObjectName("1029");
  columnCount_ = new CStepLimitedSpin(this);
  columnCount_->setObjectName("1031");
  rowCount_->setRange(0, kTyped);
  columnCount_->setRange(0, kTyped);
  // Inserting is bounded by the room left under the report's maximum, deleting by what exists; the
  // max with 0 keeps a limit from going negative.
  if (insert) {
    rowCount_->SetStepLimits(0, std::max(qvbb::kMaxReportRows - rows, 0));
    columnCount_->SetStepLimits(0, std::max(qvbb::kMaxReportColumns - columns, 0));
  } else {
    rowCount_->SetStepLimits(0, std::max(rows, 0));
    columnCount_->SetStepLimits(0, std::max(columns, 0));
  }
  rowCount_->setValue(0);
  columnCount_->setValue(0);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("从第"), this), 0, 0);
  grid->addWidget(startRow_, 0, 1);
  grid->addWidget(new QLabel(insert ? QStringLiteral("行处开始增加") : QStringLiteral("行处开始删除"), this), 0, 2);
  grid->addWidget(rowCount_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("行"), this), 0, 4);
  grid->addWidget(new QLabel(QStringLiteral("从第"), this), 1, 0);
  grid->addWidget(startColumn_, 1, 1);
  grid->addWidget(new QLabel(insert ? QStringLiteral("栏处开始增加") : QStringLiteral("栏处开始删除"), this), 1, 2);
  grid->addWidget(columnCount_, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("栏"), this), 1, 4);
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons.layout);
}

bool CRowColDlg::SaveData() {
  // A row shown as 5 is stored as 4, while the column goes over as it is. A typed row 0 becomes -1
  // and is left to the check.
  request_.row = startRow_->value() - 1;
  request_.column = startColumn_->value();
  request_.rows = rowCount_->value();
  request_.columns = columnCount_->value();
  const qvbb::RowColCheck check = qvbb::CheckRowColRequest(mode_, rows_, columns_, request_);
  if (check.ok) return true;
  ShowMessage(check.message, MessageIcon::Warning, "Quvane软件");
  switch (check.control) {
    case qvbb::RowColControl::StartRow: startRow_->setFocus(); break;
    case qvbb::RowColControl::StartColumn: startColumn_->setFocus(); break;
    case qvbb::RowColControl::RowCount: rowCount_->setFocus(); break;
    case qvbb::RowColControl::ColumnCount: columnCount_->setFocus(); break;
    case qvbb::RowColControl::None: break;
  }
  return false;
}
