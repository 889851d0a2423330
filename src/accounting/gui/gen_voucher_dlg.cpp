/*
 * Lets the user confirm date, number and attachment count, then has a voucher generated and stored
 * from them. The constructor only builds the controls; OnInitDialog sets the input masks, proposes
 * a number and fills the edits through DataExchange. The proposed number and its month are
 * remembered as a pair, which the month edit, the number button and SaveData share to decide
 * whether the number may still change by itself. SaveData checks the head first, then passes
 * GenerateVoucher three hooks that lead back to the virtual methods of the deriving dialog.
 */
#include "accounting/gui/gen_voucher_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "accounting/voucher_class.h"
#include "accounting/voucher_generation.h"
#include "accounting/voucher_rules.h"
#include "accounting/voucher_store.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "ui/guarded.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

using qvui::Q;
using qvui::S;

namespace {

constexpr const char* kCaption = "Quvane软件";

// The characters a voucher number may hold: digits, capital letters and those of the
// file's class codes.
std::string NumberMask(CQvDatabase& db) {
  std::string allowed = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<CCodeNamePair> classes;
  qvacc::LoadVoucherClasses(classes, db);
  for (const CCodeNamePair& c : classes) {
    const QString code = Q(c.code);
    for (const QChar ch : code) {
      const std::string one = S(QString(ch));
      if (ch.isSpace() || allowed.find(one) != std::string::npos) continue;
      allowed += one;
    }
  }
  return "STRING " + allowed;
}

}  // namespace

// Calls none of the deriving dialog's virtual methods, because that part of the object does not
// exist yet; PrepareDialog waits for OnInitDialog. The database is kept by reference and must
// outlive the dialog.
CGenVoucherDlg::CGenVoucherDlg(CQvDatabase& database, const std::string& month, const std::string& caption,
                               QWidget* parent)
    : CPosDlg(kDialogId, parent), db(database), givenMonth_(month), caption_(caption) {
  head.TT = month;
  setWindowTitle(QStringLiteral("生成会计记账凭证"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 11));
  descriptionText_ = new QPlainTextEdit(this);
  descriptionText_->setReadOnly(true);
  descriptionText_->setFocusPolicy(Qt::NoFocus);
  yearEdit_ = new CValidEdit(this);
  monthEdit_ = new CValidEdit(this);
  dayEdit_ = new CValidEdit(this);
  numberEdit_ = new CValidEdit(this);
  attachmentsEdit_ = new CValidEdit(this);
  maxNumber_ = new QPushButton(QStringLiteral("&B.最大号"), this);
  // Push buttons in a dialog are auto-default in Qt, so without this Enter would press this button
  // when it has the focus, instead of OK.
  maxNumber_->setAutoDefault(false);
  auto* ok = new QPushButton(QStringLiteral("确认(&S)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  SetOkButton(ok);  // OK runs accept once, through the base
  connect(cancel, &QPushButton::clicked, this, &CGenVoucherDlg::reject);
  connect(maxNumber_, &QPushButton::clicked, this, [this] { qvui::Guarded([this] { OnMaxNumber(); }); });
  // A month typed (or chosen again) takes its own number while the proposed one stands.
  connect(monthEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires for typing but not for setText, so DataExchange(false) never starts this.
    // Half-typed months count too: on the way to "12" the text "1" first asks for a January
    // number, then "12" asks again. That works because each change also updates the remembered
    // proposal.
    qvui::Guarded([this, text] {
      std::string month = S(text.trimmed());
      if (month.empty() || !ReformatIntText(month, 2, true) || qvacc::MonthNumber(month) == 0) return;
      (void)FollowMonthWithNumber(month);
    });
  });

  for (CValidEdit* e : {yearEdit_, monthEdit_, dayEdit_}) e->setAlignment(Qt::AlignCenter);
  yearEdit_->setFixedWidth(56);
  monthEdit_->setFixedWidth(34);
  dayEdit_->setFixedWidth(34);
  auto* date = new QHBoxLayout;
  date->addWidget(yearEdit_);
  date->addWidget(new QLabel(QStringLiteral("年"), this));
  date->addWidget(monthEdit_);
  date->addWidget(new QLabel(QStringLiteral("月"), this));
  date->addWidget(dayEdit_);
  date->addWidget(new QLabel(QStringLiteral("日"), this));
  date->addStretch(1);
  auto* number = new QHBoxLayout;
  numberEdit_->setFixedWidth(64);
  number->addWidget(numberEdit_);
  number->addWidget(maxNumber_);
  number->addStretch(1);
  auto* attachments = new QHBoxLayout;
  attachmentsEdit_->setFixedWidth(64);
  attachments->addWidget(attachmentsEdit_);
  attachments->addStretch(1);

  auto* grid = new QGridLayout;
  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(QStringLiteral("&1.制作时间："), yearEdit_), 0, 0);
  grid->addLayout(date, 0, 1);
  grid->addWidget(label(QStringLiteral("&2.凭 证 号："), numberEdit_), 1, 0);
  grid->addLayout(number, 1, 1);
  grid->addWidget(label(QStringLiteral("&3.附 件 数："), attachmentsEdit_), 2, 0);
  grid->addLayout(attachments, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(descriptionText_, 1);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  resize(340, 300);
}

void CGenVoucherDlg::OnInitDialog() {
  // Measures the description as it stands now, so a deriving dialog must set it before opening.
  // Text set in PrepareDialog is still shown by DataExchange below, but comes too late to widen
  // the window.
  FitDescription();
  CPosDlg::OnInitDialog();
  // Comes before the number is proposed and the edits are filled, so an override can still change
  // head.TT or the description and have it take effect.
  PrepareDialog();
  if (!caption_.empty()) setWindowTitle(Q(caption_));
  yearEdit_->SetMask("STRING DIGIT", 4);
  monthEdit_->SetMask("STRING DIGIT", 2);
  dayEdit_->SetMask("STRING DIGIT", 2);
  numberEdit_->SetMask(NumberMask(db), 4);
  attachmentsEdit_->SetMask("STRING DIGIT", 4);
  // The empty class code asks for a number without naming a class. If the result is empty,
  // proposedNumber_ is empty too, and FollowMonthWithNumber then leaves the number alone.
  head.CER = qvacc::NextVoucherNumber(std::string(), head.TT, db);
  proposedNumber_ = head.CER;
  proposedMonth_ = head.TT;
  year_ = std::to_string(qvacc::FileYear(db));
  month_ = head.TT;
  // Day and attachments start blank while year, month and number are filled in, which is why the
  // focus goes to the day.
  day_.clear();
  attachments_.clear();
  DataExchange(false);
  dayEdit_->setFocus();
}

void CGenVoucherDlg::FitDescription() {
  // An explanation of lines (a booking rule, line by line) shows each line whole; one of
  // paragraphs (lines longer than some forty characters) wraps in the dialog's width.
  const QFontMetrics metrics(descriptionText_->font());
  int widest = 0;
  for (QString line : Q(description).split(QLatin1Char('\n')))
    widest = std::max(widest, metrics.horizontalAdvance(line.remove(QLatin1Char('\r'))));
  // An empty description also ends here with a width of 0. If "中" is 15 pixels wide, the limit is
  // 600: a widest line of 450 goes on to widen the dialog, one of 700 is left to wrap.
  if (widest == 0 || widest > 40 * metrics.horizontalAdvance(QStringLiteral("中"))) return;
  const int margin = static_cast<int>(std::ceil(descriptionText_->document()->documentMargin()));
  // Adds to the text the frame and document margin on both sides, the scroll bar and one character
  // of slack. With a line of 450, frame 1, margin 4, scroll bar 17 and character 8 this gives 450
  // + 10 + 17 + 8 = 485.
  int needed = widest + 2 * (descriptionText_->frameWidth() + margin) +
               descriptionText_->verticalScrollBar()->sizeHint().width() + metrics.averageCharWidth();
  // The screen pointer can be null, and then no cap applies. On a screen with 1366 usable pixels
  // the cap is 1024.
  if (const QScreen* shown = screen()) needed = std::min(needed, shown->availableGeometry().width() * 3 / 4);
  // Before the dialog takes its size and place: it is sized and centred with it.
  descriptionText_->setMinimumWidth(needed);
}

bool CGenVoucherDlg::DataExchange(bool toMembers) {
  // Pairs each edit with its string so that both directions share one loop; a new field needs just
  // one more row. The values pass as plain text, and checking them is left to the callers.
  const std::pair<CValidEdit*, std::string*> fields[] = {{yearEdit_, &year_},
                                                         {monthEdit_, &month_},
                                                         {dayEdit_, &day_},
                                                         {numberEdit_, &head.CER},
                                                         {attachmentsEdit_, &attachments_}};
  for (const auto& [edit, text] : fields) {
    if (toMembers)
      *text = S(edit->text());
    else
      edit->setText(Q(*text));
  }
  if (!toMembers) descriptionText_->setPlainText(Q(description));
  return true;
}

void CGenVoucherDlg::FocusField(int field) {
  // GenField::None leaves the focus where it is.
  switch (static_cast<qvacc::GenField>(field)) {
    case qvacc::GenField::Year: yearEdit_->setFocus(); break;
    case qvacc::GenField::Month: monthEdit_->setFocus(); break;
    case qvacc::GenField::Day: dayEdit_->setFocus(); break;
    case qvacc::GenField::Number: numberEdit_->setFocus(); break;
    case qvacc::GenField::Attachments: attachmentsEdit_->setFocus(); break;
    case qvacc::GenField::None: break;
  }
}

void CGenVoucherDlg::OnMaxNumber() {
  // Must come first: the class is taken from head.CER and the month from month_, and both would
  // otherwise hold older text than the edits show.
  UpdateData(true);
  const std::string code = qvacc::FindVoucherClassOfNumber(head.CER, db);
  // The result is ignored because the MonthNumber test that follows rejects whatever is not a
  // month, such as "13". The exchange in that branch puts the member values back in the edits
  // before the message appears.
  ReformatIntText(month_, 2, true);
  if (qvacc::MonthNumber(month_) == 0) {
    DataExchange(false);
    ShowMessage("月份不合适！", MessageIcon::Error, kCaption);
    monthEdit_->setFocus();
    return;
  }
  const std::string number = qvacc::NextVoucherNumber(code, month_, db);
  // When the month has no number left, both the typed number and the earlier proposal stay as they
  // were.
  if (number.empty()) {
    ShowMessage(qvacc::kNoNumberLeft, MessageIcon::Error, kCaption);
  } else {
    head.CER = number;
    // Recording the pair makes this number count as proposed, so it follows later month changes
    // even if the user had typed another one before.
    proposedNumber_ = number;
    proposedMonth_ = month_;
  }
  DataExchange(false);
  numberEdit_->setFocus();
}

bool CGenVoucherDlg::FollowMonthWithNumber(const std::string& month) {
  const std::string shown = S(numberEdit_->text().trimmed());
  // Compares with the text in the edit, not with head.CER, which may lag behind typing. If "0007"
  // was proposed for "03", month "04" replaces it while the edit still shows "0007"; a typed
  // "0009" stays, and so does the number when the month is unchanged.
  if (proposedNumber_.empty() || shown != proposedNumber_ || month == proposedMonth_) return false;
  const std::string number =
      qvacc::NextVoucherNumber(qvacc::FindVoucherClassOfNumber(proposedNumber_, db), month, db);
  // Nothing has been changed at this point, so a month without free numbers keeps the old number
  // and its remembered month together.
  if (number.empty()) return false;
  head.CER = number;
  proposedNumber_ = number;
  proposedMonth_ = month;
  numberEdit_->setText(Q(number));
  return true;
}

bool CGenVoucherDlg::BuildLines() { return qvacc::BuildVoucherLines(lines, db).ok; }

bool CGenVoucherDlg::SaveData() {
  // No step here reads the edits, so the members must already hold the typed text when SaveData
  // runs.
  qvacc::GenInput input{year_, month_, day_, attachments_};
  qvacc::GenStep step = qvacc::PrepareGeneratedHead(input, head, db);
  year_ = input.year;
  month_ = input.month;
  day_ = input.day;
  // Shows the values even when the check failed, so the user corrects what was actually checked.
  // It also has to precede FollowMonthWithNumber, which reads the number from the edit.
  DataExchange(false);
  // The voucher's month is the business month of its date: the proposed number follows it.
  if (step.ok) (void)FollowMonthWithNumber(head.TT);
  if (step.ok) {
    // Lives until the end of this block, so the wait box is gone before the focus is set below.
    CWaitBox wait;
    qvacc::GenHooks hooks;
    // The hooks ignore their arguments and work on the members, which are the same objects handed
    // to GenerateVoucher below. They capture this and are local to the block, so they must not be
    // kept after that call.
    hooks.generate = [this](std::vector<CVoucherLine>&) { return GenerateLines(); };
    hooks.build = [this](std::vector<CVoucherLine>&) {
      const bool built = BuildLines();
      // No line left: the person starts again from the date.
      return qvacc::GenStep{built, !built && lines.empty() ? qvacc::GenField::Year : qvacc::GenField::None};
    };
    hooks.afterSave = [this](const CVoucherHead&, const std::vector<CVoucherLine>&, CQvDatabase&) {
      return AfterSave();
    };
    step = qvacc::GenerateVoucher(head, lines, hooks, db);
  }
  // Failures of the head check and of the generation both end here, since a failed check skips the
  // whole block above.
  if (!step.ok) FocusField(static_cast<int>(step.focus));
  return step.ok;
}
