/*
 * Lets the user choose a period, an account and listing options, and writes them to the caller's
 * request once they pass validation. The constructor builds the controls from the request and
 * files them by id in controls_, where the other methods find them. OnInitDialog then hides the
 * boxes that do not suit the chart and applies the layout rule. Changes of layout or end date keep
 * the start date fields in step, and SaveData reads the fields back.
 */
#include "books/gui/account_range_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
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
#include "books/account_range.h"
#include "foundation/db/sql_value.h"
#include "foundation/interface_services.h"
#include "shell/period_calendar.h"
#include "ui/guarded.h"
#include "ui/ok_cancel_row.h"

using qvui::Q;

namespace {

std::string Text(const QLineEdit* edit) { return edit == nullptr ? std::string() : edit->text().toStdString(); }

}  // namespace

CAccountRangeDlg::CAccountRangeDlg(CQvDatabase& db, qvbooks::AccountRangeRequest& request, int templateId,
                                   QWidget* parent)
    : CQvDlg(templateId, parent), db_(db), request_(request) {
  setWindowTitle(QStringLiteral("账簿余额发生额查询"));
  auto* grid = new QGridLayout;
  // Stores the field under its id; a control left out of controls_ could not be found by Control
  // or Edit.
  auto edit = [this](int id, int maxLength, const QString& text) {
    auto* e = new QLineEdit(text, this);
    e->setMaxLength(maxLength);
    controls_[id] = e;
    return e;
  };
  // Cuts one piece out of a date text: "20240315" from 4 with count 2 gives "03". A text too short
  // for the piece gives an empty field instead of an exception from substr.
  auto part = [](const std::string& date, std::size_t from, std::size_t count) {
    return Q(date.size() >= from + count ? date.substr(from, count) : std::string());
  };
  auto* year = new QLabel(Q(request.year + " 年度"), this);
  controls_[1106] = year;
  grid->addWidget(year, 0, 0, 1, 7);
  grid->addWidget(new QLabel(QStringLiteral("起始日期："), this), 1, 0);
  grid->addWidget(edit(1072, 4, part(request.startDate, 0, 4)), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("年"), this), 1, 2);
  grid->addWidget(edit(1073, 2, part(request.startDate, 4, 2)), 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("月"), this), 1, 4);
  grid->addWidget(edit(1074, 2, part(request.startDate, 6, 2)), 1, 5);
  grid->addWidget(new QLabel(QStringLiteral("日"), this), 1, 6);
  grid->addWidget(new QLabel(QStringLiteral("终止日期："), this), 2, 0);
  grid->addWidget(edit(1075, 4, part(request.endDate, 0, 4)), 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("年"), this), 2, 2);
  grid->addWidget(edit(1076, 2, part(request.endDate, 4, 2)), 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("月"), this), 2, 4);
  grid->addWidget(edit(1077, 2, part(request.endDate, 6, 2)), 2, 5);
  grid->addWidget(new QLabel(QStringLiteral("日"), this), 2, 6);
  grid->addWidget(new QLabel(QStringLiteral("账户代码："), this), 3, 0);
  QLineEdit* account = edit(1080, 25, Q(request.account));
  grid->addWidget(account, 3, 1, 1, 5);
  auto* browse = new QPushButton(QStringLiteral("浏览..."), this);
  controls_[1029] = browse;
  grid->addWidget(browse, 3, 6);
  auto radio = [this](int id, const QString& text) {
    auto* r = new QRadioButton(text, this);
    controls_[id] = r;
    return r;
  };
  auto check = [this](int id, const QString& text, bool on) {
    auto* c = new QCheckBox(text, this);
    c->setChecked(on);
    controls_[id] = c;
    return c;
  };
  auto* levels = new QHBoxLayout;
  QRadioButton* one = radio(1047, QStringLiteral("下一级"));
  QRadioButton* all = radio(1048, QStringLiteral("所有下级"));
  levels->addWidget(one);
  levels->addWidget(all);
  // The four radio buttons share the dialog as parent, and Qt makes sibling radio buttons
  // exclusive by default. Separate groups let the level and the layout be chosen independently.
  auto* levelGroup = new QButtonGroup(this);
  levelGroup->addButton(one);
  levelGroup->addButton(all);
  auto* layoutRow = new QHBoxLayout;
  QRadioButton* closing = radio(1002, QStringLiteral("余额表"));
  QRadioButton* movements = radio(1003, QStringLiteral("余额及发生额表"));
  layoutRow->addWidget(closing);
  layoutRow->addWidget(movements);
  auto* layoutGroup = new QButtonGroup(this);
  layoutGroup->addButton(closing);
  layoutGroup->addButton(movements);
  auto* checks = new QVBoxLayout;
  checks->addWidget(check(1052, QStringLiteral("包含未复核凭证"), request.includeUnreviewed != 0));
  checks->addWidget(check(1054, QStringLiteral("本账"), request.ownAccount != 0));
  // 1057 starts from includeUnreviewed, as 1052 does: the two boxes stand for one flag on
  // different charts. One of them is hidden in OnInitDialog, and SaveData reads the other.
  checks->addWidget(check(1057, QStringLiteral("对方账户"), request.includeUnreviewed != 0));
  checks->addWidget(check(1060, QStringLiteral("去掉余额平的账户"), request.dropFlat != 0));
  checks->addWidget(check(1061, QStringLiteral("去掉零发生额的账户"), request.dropIdle != 0));
  const qvui::OkCancelRow buttons = qvui::MakeOkCancelRow(this, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(levels);
  layout->addLayout(layoutRow);
  layout->addLayout(checks);
  layout->addLayout(buttons.layout);
  // The starting choices are set before the signals are connected, so they do not run the
  // handlers; in particular the start date from the request is not moved by OnMovementsChosen.
  // OnInitDialog applies the layout rule later.
  one->setChecked(request.levels != "0");
  all->setChecked(request.levels == "0");
  closing->setChecked(request.closingOnly);
  movements->setChecked(!request.closingOnly);
  // toggled fires when the button goes on and when it goes off, so this one connection handles
  // both directions of the layout change.
  connect(closing, &QRadioButton::toggled, this, [this] { OnLayoutChanged(); });
  connect(movements, &QRadioButton::toggled, this, [this](bool on) {
    if (on) qvui::Guarded([this] { OnMovementsChosen(); });
  });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // The closing layout's period is its end date: the greyed start follows it.
  for (int id : {1075, 1076, 1077})
    connect(Edit(id), &QLineEdit::textChanged, this, [this] {
      if (qobject_cast<QRadioButton*>(Control(1002))->isChecked()) ShowStartAsEnd();
    });
}

void CAccountRangeDlg::ShowStartAsEnd() {
  // The ids pair up by offset: 1072 with 1075 for the year, 1073 with 1076 for the month, 1074
  // with 1077 for the day. The ids must stay consecutive for this loop.
  for (int k = 0; k < 3; ++k) Edit(1072 + k)->setText(Edit(1075 + k)->text());
}

QWidget* CAccountRangeDlg::Control(int id) const {
  const auto found = controls_.find(id);
  // An id that was never registered gives null instead of adding an empty entry to the map.
  return found == controls_.end() ? nullptr : found->second;
}

// The result is null both for an unknown id and for a control that is not a line edit, such as a
// check box.
QLineEdit* CAccountRangeDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

void CAccountRangeDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  const bool accounts = request_.chartFlag != 0;
  // With a nonzero chart flag the own-account box 1054 and the counter-account box 1057 go;
  // otherwise 1052 goes. The hidden boxes stay in controls_, so their state can still be read.
  const std::vector<int> hidden = accounts ? std::vector<int>{1054, 1057} : std::vector<int>{1052};
  for (int id : hidden) {
    Control(id)->setEnabled(false);
    Control(id)->setVisible(false);
  }
  OnLayoutChanged();
}

void CAccountRangeDlg::OnLayoutChanged() {
  const bool closingOnly = qobject_cast<QRadioButton*>(Control(1002))->isChecked();
  // Going back to the movements layout enables these four again, but the check on 1061 cleared
  // below is not restored.
  for (int id : {1072, 1073, 1074, 1061}) Control(id)->setEnabled(!closingOnly);
  if (closingOnly) {
    qobject_cast<QCheckBox*>(Control(1061))->setChecked(false);
    ShowStartAsEnd();
  }
}

void CAccountRangeDlg::OnMovementsChosen() {
  // The closing layout leaves a one-day period (its start is its end), which would show
  // no amounts incurred: the start goes back to the beginning of the end date's month.
  const std::string end = Text(Edit(1075)) + Text(Edit(1076)) + Text(Edit(1077));
  // A start that differs from the end was not left by the closing layout, so it is kept. With both
  // at 20240315 the start is looked up again.
  if (Text(Edit(1072)) + Text(Edit(1073)) + Text(Edit(1074)) != end) return;
  const std::string start = qvbooks::MovementsStart(end, db_);
  // The pieces below need eight characters, as in "20240301", which splits into 2024, 03 and 01.
  // With a result of another length the fields stay as they are.
  if (start.size() != 8) return;
  Edit(1072)->setText(Q(start.substr(0, 4)));
  Edit(1073)->setText(Q(start.substr(4, 2)));
  Edit(1074)->setText(Q(start.substr(6, 2)));
}

void CAccountRangeDlg::OnBrowse() {
  qvacc::AccountChartSettings settings;
  settings.chartFlag = request_.chartFlag != 0 ? 1 : 0;
  settings.kind = 3;
  settings.startCode = Text(Edit(1080));
  AccountChartResult result;
  // A picked code goes before the chart's current one. If the chart is cancelled the typed code
  // stays, and the focus returns to the field in both cases.
  if (CAccountChartDlg::Pick(db_, settings, true, "", result, this))
    Edit(1080)->setText(Q(!result.pickedCode.empty() ? result.pickedCode : result.currentCode));
  Edit(1080)->setFocus();
}

bool CAccountRangeDlg::SaveData() {
  qvbooks::AccountRangeInput input;
  input.startYear = Text(Edit(1072));
  input.startMonth = Text(Edit(1073));
  input.startDay = Text(Edit(1074));
  input.endYear = Text(Edit(1075));
  input.endMonth = Text(Edit(1076));
  input.endDay = Text(Edit(1077));
  input.account = Text(Edit(1080));
  input.closingOnly = qobject_cast<QRadioButton*>(Control(1002))->isChecked();
  // The limits for the check are the first boundary of month 1 and the last boundary of month 12
  // in the period calendar.
  const std::string yearStart = CPeriodCalendar::GetBoundaryText(db_, 1, false);
  const std::string yearEnd = CPeriodCalendar::GetBoundaryText(db_, 12, true);
  const qvbooks::AccountRangeVerdict verdict =
      qvbooks::ValidateAccountRange(input, yearStart, yearEnd, request_.chartFlag != 0 ? "Subt" : "XM", db_);
  if (!verdict.Accepted()) {
    ShowMessage(verdict.message, MessageIcon::Error);
    // The verdict names the control to correct by its id; an id without a control leaves the focus
    // alone.
    if (QWidget* focus = Control(verdict.focus)) focus->setFocus();
    return false;
  }
  auto checked = [this](int id) { return qobject_cast<QCheckBox*>(Control(id))->isChecked() ? 1 : 0; };
  // The request is written from here on, after the check, so a refused input leaves it unchanged.
  // The dates come from the verdict and not from the raw field texts.
  request_.startDate = verdict.startDate;
  request_.endDate = verdict.endDate;
  request_.account = input.account;
  request_.levels = qobject_cast<QRadioButton*>(Control(1047))->isChecked() ? "1" : "0";
  // The flag is read from the box that is visible for this chart; the hidden one still holds its
  // starting value.
  request_.includeUnreviewed = request_.chartFlag != 0 ? checked(1052) : checked(1057);
  request_.ownAccount = checked(1054);
  request_.dropFlat = checked(1060);
  request_.dropIdle = input.closingOnly ? 0 : checked(1061);
  request_.closingOnly = input.closingOnly;
  return true;
}
