/*
 * Builds the search form, registers its controls by id in controls_, and turns them into a
 * LedgerSearchInput. Each text change runs UpdateControls, which takes a fresh Read() to decide
 * what is enabled. SaveData takes the same Read(), has it checked, and writes the caller's input
 * only when it is accepted. Read() uses the edits and radio buttons without null checks, so
 * nothing may call it before the constructor has made them.
 */
#include "books/gui/ledger_search_dlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "accounting/account_chart_logic.h"
#include "accounting/gui/account_chart_dlg.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"

using qvui::Q;

CLedgerSearchDlg::CLedgerSearchDlg(CQvDatabase& db, const std::string& year, int chartFlag,
                                   qvbooks::LedgerSearchInput& input, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), chartFlag_(chartFlag), input_(input) {
  setWindowTitle(QStringLiteral("模糊账页条件"));
  // Makes one edit and registers it. The change signal is connected last, after the text and
  // length limit are set, because UpdateControls reads controls that do not exist yet at that
  // point.
  auto edit = [this](int id, int maxLength, const std::string& text, const QString& refused, const QString& allowed) {
    auto* e = new QLineEdit(Q(text), this);
    e->setMaxLength(maxLength);
    // The pattern matches only text free of the listed characters, so typing one of them is
    // rejected at the key.
    if (!refused.isEmpty())
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^") + refused + "]*"), e));
    if (!allowed.isEmpty())
      e->setValidator(new QRegularExpressionValidator(QRegularExpression("[" + allowed + "]*"), e));
    controls_[id] = e;
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    return e;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("摘要包含："), this), 0, 0);
  grid->addWidget(edit(1018, 40, input.summary, QStringLiteral("|\\[\\]'\" "), QString()), 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("账户代码："), this), 1, 0);
  grid->addWidget(edit(1019, 25, input.account, QStringLiteral("'\" "), QString()), 1, 1, 1, 2);
  auto* browse = new QPushButton(QStringLiteral("浏览科目..."), this);
  controls_[1192] = browse;
  grid->addWidget(browse, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("金额从："), this), 2, 0);
  // Only the characters are limited here: "-12.50" can be typed, but so can "1-2.", so the form of
  // the number is still open at this point.
  grid->addWidget(edit(1187, 20, input.lower, QString(), QStringLiteral("0-9.\\-")), 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("到："), this), 2, 2);
  grid->addWidget(edit(1105, 20, input.upper, QString(), QStringLiteral("0-9.\\-")), 2, 3);
  auto* yearLabel = new QLabel(Q(year + " 年"), this);
  controls_[1005] = yearLabel;
  grid->addWidget(yearLabel, 3, 0);
  grid->addWidget(edit(1112, 2, input.startMonth, QString(), QString()), 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("月 至"), this), 3, 2);
  grid->addWidget(edit(1113, 2, input.endMonth, QString(), QString()), 3, 3);
  auto radio = [this](int id, const QString& text) {
    auto* r = new QRadioButton(text, this);
    controls_[id] = r;
    return r;
  };
  auto* directions = new QHBoxLayout;
  // The radio buttons share the dialog as parent, so without separate groups all five would
  // exclude one another and choosing an order would clear the direction.
  auto* directionGroup = new QButtonGroup(this);
  for (auto [id, text] : {std::pair{1183, QStringLiteral("借方")}, std::pair{1184, QStringLiteral("贷方")},
                          std::pair{1185, QStringLiteral("自动")}}) {
    QRadioButton* r = radio(id, text);
    directionGroup->addButton(r);
    directions->addWidget(r);
  }
  qobject_cast<QRadioButton*>(controls_[input.direction == 1 ? 1183 : (input.direction == 2 ? 1184 : 1185)])
      ->setChecked(true);
  auto* order = new QHBoxLayout;
  auto* orderGroup = new QButtonGroup(this);
  for (auto [id, text] : {std::pair{1190, QStringLiteral("按日期")}, std::pair{1191, QStringLiteral("按科目")}}) {
    QRadioButton* r = radio(id, text);
    orderGroup->addButton(r);
    order->addWidget(r);
  }
  qobject_cast<QRadioButton*>(controls_[input.byAccount ? 1191 : 1190])->setChecked(true);
  auto* open = new QPushButton(QStringLiteral("打开"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  controls_[1188] = open;
  SetOkButton(open);
  connect(close, &QPushButton::clicked, this, &CLedgerSearchDlg::reject);
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // A change of the account chooses the order: by account when one is given.
  connect(Edit(1019), &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires for typing but not for setText, so a code set by OnBrowse does not pass
    // through here.
    qobject_cast<QRadioButton*>(controls_[text.trimmed().isEmpty() ? 1190 : 1191])->setChecked(true);
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(open);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(directions);
  layout->addLayout(order);
  layout->addLayout(buttons);
  UpdateControls();
}

QWidget* CLedgerSearchDlg::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

// Gives null for an unknown id or a control of another kind. Callers use the result unchecked, so
// they must pass the id of an edit.
QLineEdit* CLedgerSearchDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

qvbooks::LedgerSearchInput CLedgerSearchDlg::Read() const {
  qvbooks::LedgerSearchInput in;
  in.summary = Edit(1018)->text().toStdString();
  in.account = Edit(1019)->text().trimmed().toStdString();
  in.lower = Edit(1187)->text().trimmed().toStdString();
  in.upper = Edit(1105)->text().trimmed().toStdString();
  in.startMonth = Edit(1112)->text().trimmed().toStdString();
  in.endMonth = Edit(1113)->text().trimmed().toStdString();
  auto checked = [this](int id) { return qobject_cast<QRadioButton*>(Control(id))->isChecked(); };
  in.direction = checked(1183) ? 1 : (checked(1184) ? 2 : 3);
  // 1191 can be checked while the account is empty, for instance when the starting input asks for
  // account order without an account, so the order then falls back to by date.
  in.byAccount = !in.account.empty() && checked(1191);
  return in;
}

void CLedgerSearchDlg::UpdateControls() {
  const qvbooks::LedgerSearchInput in = Read();
  // A summary of blanks counts as empty, and months or a direction alone do not enable the search.
  const bool any = !RemoveChars(in.summary, " ").empty() || !in.account.empty() || !in.lower.empty() ||
                   !in.upper.empty();
  Control(1188)->setEnabled(any);
  Control(1190)->setEnabled(!in.account.empty());
  Control(1191)->setEnabled(!in.account.empty());
}

void CLedgerSearchDlg::OnBrowse() {
  qvacc::AccountChartSettings settings;
  settings.chartFlag = chartFlag_ != 0 ? 1 : 0;
  settings.kind = 3;
  settings.startCode = Edit(1019)->text().trimmed().toStdString();
  AccountChartResult result;
  if (CAccountChartDlg::Pick(db_, settings, true, "", result, this)) {
    // Uses currentCode when pickedCode is empty. setText raises textChanged, which enables the
    // order buttons, but not textEdited, so the order by account is set explicitly below.
    Edit(1019)->setText(Q(!result.pickedCode.empty() ? result.pickedCode : result.currentCode));
    qobject_cast<QRadioButton*>(Control(1191))->setChecked(true);
  }
  Edit(1019)->setFocus();
}

bool CLedgerSearchDlg::SaveData() {
  const qvbooks::LedgerSearchInput in = Read();
  const qvbooks::SearchVerdict verdict =
      qvbooks::ValidateLedgerSearch(in, chartFlag_ != 0 ? "P0" : "PX", chartFlag_ != 0 ? "Subt" : "XM", db_);
  if (!verdict.Accepted()) {
    ShowMessage(verdict.message, MessageIcon::Warning);
    // A focus id without a control is passed over. input_ keeps its old values on this path.
    if (QWidget* focus = Control(verdict.focus)) focus->setFocus();
    return false;
  }
  input_ = in;
  return true;
}
