/*
 * Confirms and runs the closing of one accounting month. OnInitDialog looks up the month and year
 * once, then either fills the label or ends the dialog at once. Both the OK button and accept()
 * lead to CloseMonth, which hands the stored month to RunMonthClose and turns its outcome into the
 * dialog result.
 */
#include "accounting/gui/month_close_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounting/month_close.h"
#include "accounting/voucher_rules.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "ui/guarded.h"

using qvui::Q;

CMonthCloseDlg::CMonthCloseDlg(CQvDatabase& yearDb, QWidget* parent) : CQvDlg(kDialogId, parent), db_(yearDb) {
  setWindowTitle(QStringLiteral("Quvane软件"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  auto* warning = new QLabel(
      QStringLiteral("警告：\n    结账后，将永远不能操纵本月的\n    数据，请慎重地作出你的选择。"), this);
  warning->setStyleSheet(QStringLiteral("color: #c00000;"));
  auto* prompt = new QLabel(QStringLiteral("当前可以结账的月份是："), this);
  monthText_ = new QLabel(this);
  QFont big = monthText_->font();
  big.setBold(true);
  monthText_->setFont(big);
  monthText_->setAlignment(Qt::AlignCenter);
  cancel_ = new QPushButton(QStringLiteral("&X.取消"), this);
  ok_ = new QPushButton(QStringLiteral("&S.确认"), this);
  cancel_->setDefault(true);
  ok_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &CMonthCloseDlg::accept);
  connect(cancel_, &QPushButton::clicked, this, &CMonthCloseDlg::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warning);
  layout->addSpacing(8);
  layout->addWidget(prompt);
  layout->addWidget(monthText_);
  layout->addSpacing(8);
  layout->addLayout(buttons);
}

void CMonthCloseDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  qvui::Guarded([this] {
    month_ = qvacc::MonthToClose(db_);
    year_ = qvacc::FileYear(db_);
  });
  // A lookup that fails leaves the month empty, so the dialog ends here without a second message.
  // The comparison is by text and relies on two-digit months: "12" goes on, "13" means that
  // December is closed.
  if (month_.empty() || month_ > "12") {
    if (!month_.empty()) ShowMessage("本年度12月份已月结！", MessageIcon::None);
    done(QDialog::Rejected);
    return;
  }
  monthText_->setText(Q(FormatString("%4d 年 %s 月", year_, month_.c_str())));
  // Closing is chosen deliberately: Enter answers Cancel.
  cancel_->setFocus();
}

// The base accept() is not called, because CloseMonth ends the dialog itself through done().
void CMonthCloseDlg::accept() { CloseMonth(); }

void CMonthCloseDlg::CloseMonth() {
  // Stays off while the closing runs, so that a second click cannot start another one.
  ok_->setEnabled(false);
  // Starts as Refused so that an error caught by Guarded ends the dialog as rejected.
  qvacc::CloseOutcome outcome = qvacc::CloseOutcome::Refused;
  qvui::Guarded([&] { outcome = qvacc::RunMonthClose(month_, db_); });
  done(outcome == qvacc::CloseOutcome::Closed ? QDialog::Accepted : QDialog::Rejected);
}
