/*
 * Holds the two dialogs of the interest calculation: one asks for the conditions, the other for
 * the date and summary of the posting. Both file their controls by id, and in both SaveData passes
 * the field texts to a check function and stores values only if the verdict accepts them. The
 * condition dialog writes into the caller's InterestConditions, while the posting dialog keeps its
 * values until GetValues fetches them. The rate is held per day and converted for display to the
 * unit chosen in the combo box.
 */
#include "books/gui/interest_dlgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounting/account_chart_logic.h"
#include "accounting/gui/account_chart_dlg.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// "20240331" at 4 with length 2 gives "03"; a date too short for the piece gives an empty text, so
// an unset date shows empty fields.
std::string Part(const std::string& date, std::size_t at, std::size_t n) {
  return date.size() >= at + n ? date.substr(at, n) : std::string();
}

// The mask of the rate field lists digits and a point, so the commas and outer spaces of the
// formatted number are taken out.
std::string RateText(double rate) { return TrimChars(RemoveChars(FormatNumber(rate, 0, 0, 4), ","), " "); }

constexpr const char* kCaption = "Quvane软件";

}  // namespace

// ==== 866 ==================================================================================

CInterestConditionDlg::CInterestConditionDlg(CQvDatabase& db, bool accounts, qvbooks::InterestConditions& c,
                                             QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db), accounts_(accounts), c_(c), unit_(c.rateUnit) {
  // unit_ records the unit in which the rate text is currently expressed. It is kept apart from
  // c_.rateUnit, which must not change if the user cancels.
  setWindowTitle(QStringLiteral("Quvane软件(利息计算)"));
  auto* grid = new QGridLayout;
  auto edit = [this](int id, const std::string& mask, int limit, const std::string& text) {
    auto* e = new CValidEdit(this);
    e->SetMask(mask, limit);
    e->setText(Q(text));
    controls_[id] = e;
    return e;
  };
  // Builds one date row from three field ids; the date text is cut at 0, 4 and 6 into year, month
  // and day.
  auto dateRow = [&](int row, const char* label, int y, int m, int d, const std::string& date) {
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    grid->addWidget(edit(y, "STRING DIGIT", 4, Part(date, 0, 4)), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("年"), this), row, 2);
    grid->addWidget(edit(m, "STRING DIGIT", 2, Part(date, 4, 2)), row, 3);
    grid->addWidget(new QLabel(QStringLiteral("月"), this), row, 4);
    grid->addWidget(edit(d, "STRING DIGIT", 2, Part(date, 6, 2)), row, 5);
    grid->addWidget(new QLabel(QStringLiteral("日"), this), row, 6);
  };
  dateRow(0, "起息时间：", 1105, 1201, 1202, c.startDate);
  dateRow(1, "止息时间：", 1203, 1204, 1205, c.endDate);
  grid->addWidget(new QLabel(QStringLiteral("账户代码："), this), 2, 0);
  grid->addWidget(edit(1211, "CLASSNOSTRING", 25, c.account), 2, 1, 1, 5);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  controls_[1212] = browse;
  grid->addWidget(browse, 2, 6);
  grid->addWidget(new QLabel(QStringLiteral("利率："), this), 3, 0);
  // The conditions hold a daily rate, which is converted to the stored unit before it is shown.
  grid->addWidget(edit(1206, "NUMBER 0123456789.", -1, RateText(qvbooks::RateFromDaily(c.dailyRate, c.rateUnit))), 3, 1,
                  1, 2);
  grid->addWidget(new QLabel(QStringLiteral("‰"), this), 3, 3);
  auto* units = new QComboBox(this);
  // The item's position is the unit number itself, 0 for daily, 1 for monthly and 2 for yearly, so
  // the order of the items must not change.
  units->addItems({QStringLiteral("0 日利率"), QStringLiteral("1 月利率"), QStringLiteral("2 年利率")});
  units->setCurrentIndex(std::clamp(c.rateUnit, 0, 2));
  controls_[1000] = units;
  grid->addWidget(units, 3, 4, 1, 3);

  // Each pair gets its own group box as parent, which keeps Qt's automatic exclusivity within the
  // pair. `first` tells which of the two starts checked.
  auto pair = [this](const char* title, int a, const char* textA, int b, const char* textB, bool first) {
    auto* box = new QGroupBox(QString::fromUtf8(title), this);
    auto* row = new QHBoxLayout(box);
    auto* ra = new QRadioButton(QString::fromUtf8(textA), box);
    auto* rb = new QRadioButton(QString::fromUtf8(textB), box);
    (first ? ra : rb)->setChecked(true);
    row->addWidget(ra);
    row->addWidget(rb);
    controls_[a] = ra;
    controls_[b] = rb;
    return box;
  };
  auto* choices = new QHBoxLayout;
  choices->addWidget(pair("计息方法", 1207, "等月法", 1208, "实月法", c.equalMonth));
  choices->addWidget(pair("余额方向", 1209, "借", 1210, "贷", c.debit));
  // The flag is negated because the first button means the next level down; SaveData reads the
  // second one, 1046, to get allLevels back.
  choices->addWidget(pair("账户", 1045, "下一级", 1046, "所有下级", !c.allLevels));
  auto* state = new QGroupBox(QStringLiteral("账簿记录状态"), this);
  auto* stateRow = new QHBoxLayout(state);
  auto check = [this, state, stateRow](int id, const char* text, bool on) {
    auto* box = new QCheckBox(QString::fromUtf8(text), state);
    box->setChecked(on);
    controls_[id] = box;
    stateRow->addWidget(box);
    return box;
  };
  // 1052 and 1057 both start from includeUnreviewed, and `accounts` decides which of them is
  // shown. All three boxes are registered, so SaveData can look them up either way.
  check(1052, "&P.包含未复核凭证", c.includeUnreviewed)->setVisible(accounts);
  check(1054, "本账", c.ownAccount)->setVisible(!accounts);
  check(1057, "对方账户", c.includeUnreviewed)->setVisible(!accounts);
  auto* dropZero = new QCheckBox(QStringLiteral("去掉利息为零的账户"), this);
  dropZero->setChecked(c.dropZero);
  controls_[1008] = dropZero;

  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setObjectName(QStringLiteral("1200"));
  controls_[1200] = row.ok;
  QHBoxLayout* buttons = row.layout;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(choices);
  layout->addWidget(state);
  layout->addWidget(dropZero);
  layout->addLayout(buttons);
  // activated is sent for a choice made by the user and not for setCurrentIndex, so setting the
  // index in code does not convert the rate.
  connect(units, QOverload<int>::of(&QComboBox::activated), this, [this](int unit) { OnUnitChanged(unit); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

QWidget* CInterestConditionDlg::Control(int id) const {
  const auto it = controls_.find(id);
  // An unknown id gives null, which SaveData relies on when it sets the focus.
  return it == controls_.end() ? nullptr : it->second;
}

CValidEdit* CInterestConditionDlg::Edit(int id) const { return qobject_cast<CValidEdit*>(Control(id)); }

void CInterestConditionDlg::OnUnitChanged(int unit) {
  // The order matters: the text is turned into a daily rate under the old unit_ before unit_ takes
  // the new one. Changing unit_ first would read a yearly figure as, say, a monthly one. Choosing
  // the same unit again converts there and back.
  const double daily = qvbooks::RateToDaily(TextToDouble(S(Edit(1206)->text())), unit_);
  unit_ = std::clamp(unit, 0, 2);
  Edit(1206)->setText(Q(RateText(qvbooks::RateFromDaily(daily, unit_))));
}

void CInterestConditionDlg::OnBrowse() {
  qvacc::AccountChartSettings settings;
  // The chart that opens matches the kind of account the dialog was made for, so the code picked
  // belongs to the table being calculated.
  settings.chartFlag = accounts_ ? CZwSubt::kAccounts : CZwSubt::kItems;
  settings.kind = 3;
  settings.startCode = S(Edit(1211)->text());
  AccountChartResult result;
  if (CAccountChartDlg::Pick(db_, settings, true, "", result, this)) {
    // The picked code goes before the current one; after a cancel the typed code stays.
    const std::string code = !result.pickedCode.empty() ? result.pickedCode : result.currentCode;
    Edit(1211)->setText(Q(code));
  }
  Edit(1211)->setFocus();
}

bool CInterestConditionDlg::SaveData() {
  qvbooks::InterestDialogInput in;
  in.startYear = S(Edit(1105)->text());
  in.startMonth = S(Edit(1201)->text());
  in.startDay = S(Edit(1202)->text());
  in.endYear = S(Edit(1203)->text());
  in.endMonth = S(Edit(1204)->text());
  in.endDay = S(Edit(1205)->text());
  in.account = S(Edit(1211)->text());
  in.rate = S(Edit(1206)->text());
  // The rate text and unit_ go to the check together, since the text has no meaning without its
  // unit.
  in.unit = unit_;
  const qvbooks::InterestVerdict v = qvbooks::CheckInterestConditions(in, accounts_, db_);
  if (!v.Accepted()) {
    ShowMessage(v.message, MessageIcon::Error, kCaption);
    // The verdict gives the id of the field to correct. The conditions have not been touched at
    // this point, so the user can correct the input or cancel.
    if (QWidget* w = Control(v.focus)) w->setFocus();
    return false;
  }
  auto checked = [this](int id) {
    // QAbstractButton is the common base of radio buttons and check boxes, so one helper serves
    // both; an id without a button reads as false.
    auto* b = qobject_cast<QAbstractButton*>(Control(id));
    return b != nullptr && b->isChecked();
  };
  c_.startDate = v.startDate;
  c_.endDate = v.endDate;
  // The account is stored without outer spaces, though the check above received it as typed.
  c_.account = TrimChars(in.account, " ");
  // The daily rate comes from the verdict, so it is stored per day whatever unit was shown;
  // rateUnit only remembers the display choice.
  c_.dailyRate = v.dailyRate;
  c_.rateUnit = unit_;
  c_.equalMonth = checked(1207);
  c_.debit = checked(1209);
  c_.allLevels = checked(1046);
  // The flag is taken from the box that is visible for this kind of account, as the hidden one
  // cannot be changed by the user.
  c_.includeUnreviewed = accounts_ ? checked(1052) : checked(1057);
  c_.ownAccount = checked(1054);
  c_.dropZero = checked(1008);
  return true;
}

// ==== 867 ==================================================================================

CInterestPostingDlg::CInterestPostingDlg(CQvDatabase& db, const std::string& proposedDate, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db) {
  setWindowTitle(QStringLiteral("Quvane软件(利息记账)"));
  auto* grid = new QGridLayout;
  auto edit = [this](int id, const std::string& mask, int limit, const std::string& text) {
    auto* e = new CValidEdit(this);
    e->SetMask(mask, limit);
    e->setText(Q(text));
    controls_[id] = e;
    // The text is set before the connection is made, so filling the fields does not call UpdateOk.
    // Later edits do.
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    return e;
  };
  const auto number = [](const std::string& part) {
    // The number drops leading zeros, so "03" shows as "3". An empty part stays empty rather than
    // becoming a number, which keeps the OK button disabled until it is filled.
    return part.empty() ? std::string() : std::to_string(TextToInt(part, 0));
  };
  grid->addWidget(new QLabel(QStringLiteral("记账日期："), this), 0, 0);
  grid->addWidget(edit(1105, "STRING DIGIT", 4, number(Part(proposedDate, 0, 4))), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("年"), this), 0, 2);
  grid->addWidget(edit(1230, "STRING DIGIT", 2, number(Part(proposedDate, 4, 2))), 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("月"), this), 0, 4);
  grid->addWidget(edit(1231, "STRING DIGIT", 2, number(Part(proposedDate, 6, 2))), 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("日"), this), 0, 6);
  grid->addWidget(new QLabel(QStringLiteral("摘    要："), this), 1, 0);
  grid->addWidget(edit(1232, "STRING NOT |[]'\"", 40, "利息"), 1, 1, 1, 6);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setObjectName(QStringLiteral("1229"));
  controls_[1229] = row.ok;
  QHBoxLayout* buttons = row.layout;
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The starting texts sent no signal, so the button's first state has to be set here, after it
  // has been registered as 1229.
  UpdateOk();
}

QWidget* CInterestPostingDlg::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

CValidEdit* CInterestPostingDlg::Edit(int id) const { return qobject_cast<CValidEdit*>(Control(id)); }

void CInterestPostingDlg::UpdateOk() {
  // Without a registered OK button there is nothing to enable, so the call returns.
  if (Control(1229) == nullptr) return;
  bool filled = true;
  // The three date parts and the summary must all have text. This tests for presence; whether they
  // form a valid posting date is left to SaveData.
  for (int id : {1105, 1230, 1231, 1232})
    if (Edit(id) == nullptr || Edit(id)->text().isEmpty()) filled = false;
  Control(1229)->setEnabled(filled);
}

bool CInterestPostingDlg::SaveData() {
  // The parts are passed as typed, possibly without leading zeros; the date kept below is the one
  // the verdict returns.
  const qvbooks::PostingVerdict v = qvbooks::CheckPostingInput(S(Edit(1105)->text()), S(Edit(1230)->text()),
                                                               S(Edit(1231)->text()), S(Edit(1232)->text()), db_);
  if (!v.Accepted()) {
    ShowMessage(v.message, MessageIcon::Error, kCaption);
    if (QWidget* w = Control(v.focus)) w->setFocus();
    return false;
  }
  // Both members are set after acceptance, so a refused attempt does not alter what GetValues
  // returns.
  date_ = v.date;
  summary_ = S(Edit(1232)->text());
  return true;
}

void CInterestPostingDlg::GetValues(std::string& date, std::string& summary) const {
  // These are the values SaveData last accepted, not the current field texts, so the call belongs
  // after an accepted dialog.
  date = date_;
  summary = summary_;
}
