/*
 * Builds a dialog's button pair and ties each button to one way of closing it.
 */
#include "ui/ok_cancel_row.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/qv_dlg.h"

namespace qvui {

OkCancelRow MakeOkCancelRow(CQvDlg* dlg, int stretch) {
  OkCancelRow row;
  row.ok = new QPushButton(QStringLiteral("&S.确认"), dlg);
  row.cancel = new QPushButton(QStringLiteral("&X.取消"), dlg);
  dlg->SetOkButton(row.ok);
  QObject::connect(row.cancel, &QPushButton::clicked, dlg, &CQvDlg::reject);
  row.layout = new QHBoxLayout;
  // Even a factor of 0 takes up the spare width, which keeps the buttons at the right.
  row.layout->addStretch(stretch);
  row.layout->addWidget(row.ok);
  row.layout->addWidget(row.cancel);
  return row;
}

}  // namespace qvui
