/*
 * Edits the print settings of one list: texts, line heights, fonts, margins, paper and direction.
 * OnInitDialog loads settings_ from the database, DataExchange moves values between widgets and
 * members, and SaveData checks the paper and stores the record. While the dialog is open the paper
 * is held upright whatever the direction; a landscape record is swapped after loading and swapped
 * back on a copy before saving. Fonts and colours have no widget that shows them, so OnFont writes
 * them straight into settings_.
 */
#include "ui/list_page_setup_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_page_setup.h"
#include "foundation/numbers.h"
#include "foundation/printing/paper_text.h"
#include "ui/font_pick_dlg.h"
#include "ui/valid_edit.h"

using qvui::Q;
using qvui::S;
using Settings = CListPrintSettings;

namespace {

constexpr int kTextBytes = 200;

// Stored texts separate their lines with CR LF.
std::string StoredLines(const QString& text) {
  // Each LF gains a CR, so a line break counts as two bytes against kTextBytes: "a", a break and
  // "b" take 4.
  std::string s = S(text);
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

QString ShownLines(const std::string& stored) {
  QString t = Q(stored);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

// A multi-line edit that keeps at most kTextBytes GBK bytes (longer input is undone).
QPlainTextEdit* LimitedText(QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setTabChangesFocus(true);
  edit->setFixedHeight(56);
  // Holds the last text that fitted. The lambda shares ownership, so it lives as long as the
  // connection.
  auto last = std::make_shared<QString>();
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, last] {
    const QString now = edit->toPlainText();
    // Measured in stored form: 99 Chinese characters of two GBK bytes and one line break make
    // exactly 200 and pass; one more letter is undone. A paste that is too long is dropped whole,
    // not cut.
    if (gbk::Length(StoredLines(now)) <= kTextBytes) {
      *last = now;
      return;
    }
    // Without the blocker setPlainText would send textChanged and enter this handler again. It
    // also puts the cursor at the start, hence the move to the end.
    QSignalBlocker block(edit);
    edit->setPlainText(*last);
    edit->moveCursor(QTextCursor::End);
  });
  return edit;
}

CValidEdit* NumberEdit(QWidget* parent) {
  auto* edit = new CValidEdit(parent);
  edit->SetMask("STRING DIGIT", 3, -1);
  edit->setMaximumWidth(60);
  return edit;
}

}  // namespace

CListPageSetupDlg::CListPageSetupDlg(CQvDatabase& db, const qvlist::ListPrintKey& key, QWidget* parent)
    : CQvDlg(kDialogId, parent), db_(db) {
  settings_.key = key.key;
  settings_.title = key.title;
  setWindowTitle(QStringLiteral("列表视图打印页面设置"));
  setFont(qvui::DialogFont(QStringLiteral("宋体"), 10));

  title_ = new CValidEdit(this);
  head_ = LimitedText(this);
  foot_ = LimitedText(this);
  paper_ = new QComboBox(this);
  paper_->setEditable(true);
  paper_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string& entry : qvprint::PaperList()) paper_->addItem(Q(entry));

  auto* texts = new QGridLayout;
  texts->addWidget(new QLabel(QStringLiteral("标题"), this), 0, 0);
  texts->addWidget(title_, 0, 1);
  texts->addWidget(new QLabel(QStringLiteral("页头"), this), 1, 0, Qt::AlignTop);
  texts->addWidget(head_, 1, 1);
  texts->addWidget(new QLabel(QStringLiteral("页脚"), this), 2, 0, Qt::AlignTop);
  texts->addWidget(foot_, 2, 1);
  texts->addWidget(new QLabel(QStringLiteral("纸张"), this), 3, 0);
  texts->addWidget(paper_, 3, 1);

  auto* lineBox = new QGroupBox(QStringLiteral("行高"), this);
  auto* lineGrid = new QGridLayout(lineBox);
  const char* lineLabels[] = {"标题", "页头", "页脚", "正文"};
  // Shown in the order title, head, body, foot.
  const int shownOrder[] = {Settings::TitleLine, Settings::HeadLine, Settings::BodyRow, Settings::FootLine};
  // fontOf and lineLabels are indexed by the line constant, shownOrder by the grid row. On row 2
  // the line is BodyRow, and the label, the edit and the font button are all looked up by it, not
  // by 2.
  const int fontOf[] = {Settings::TitlePart, Settings::HeadPart, Settings::FootPart, Settings::BodyPart};
  for (int row = 0; row < Settings::LineCount; ++row) {
    const int line = shownOrder[row];
    lines_[static_cast<std::size_t>(line)] = NumberEdit(lineBox);
    const int part = fontOf[line];
    auto* button = new QPushButton(QStringLiteral("字体..."), lineBox);
    fontButtons_[static_cast<std::size_t>(part)] = button;
    connect(button, &QPushButton::clicked, this, [this, part] { OnFont(part); });
    lineGrid->addWidget(new QLabel(QString::fromUtf8(lineLabels[line]), lineBox), row, 0);
    lineGrid->addWidget(lines_[static_cast<std::size_t>(line)], row, 1);
    lineGrid->addWidget(button, row, 2);
  }

  auto* turnBox = new QGroupBox(QStringLiteral("打印方向"), this);
  auto* turnLayout = new QVBoxLayout(turnBox);
  portrait_ = new QRadioButton(QStringLiteral("纵向(正常)"), turnBox);
  landscape_ = new QRadioButton(QStringLiteral("横向"), turnBox);
  turnLayout->addWidget(portrait_);
  turnLayout->addWidget(landscape_);

  auto* marginBox = new QGroupBox(QStringLiteral("纸边距"), this);
  auto* marginGrid = new QGridLayout(marginBox);
  const char* sideLabels[] = {"左", "上", "右", "下"};
  for (int side = 0; side < Settings::SideCount; ++side) {
    margins_[static_cast<std::size_t>(side)] = NumberEdit(marginBox);
    marginGrid->addWidget(new QLabel(QString::fromUtf8(sideLabels[side]), marginBox), side / 2, (side % 2) * 2);
    marginGrid->addWidget(margins_[static_cast<std::size_t>(side)], side / 2, (side % 2) * 2 + 1);
  }

  auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
  auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CQvDlg::reject);

  auto* right = new QVBoxLayout;
  right->addWidget(turnBox);
  right->addWidget(marginBox);
  right->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(lineBox);
  middle->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(texts);
  layout->addLayout(middle);
  layout->addWidget(new QLabel(QStringLiteral("    注：行高、纸张和纸边距的度量单位均为0.1毫米。"), this));
  layout->addLayout(buttons);
}

void CListPageSetupDlg::OnInitDialog() {
  CQvDlg::OnInitDialog();
  // A failed load is reported, and the dialog still goes on with what settings_ holds.
  try {
    settings_.Load(db_);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
  }
  // The paper is edited upright.
  if (settings_.landscape) settings_.SwapPaper();
  paperText_ = qvprint::PaperTextOf(settings_.paperWidth, settings_.paperLength);
  title_->SetMask("MDBSTRING", kTextBytes, -1);
  DataExchange(false);
}

bool CListPageSetupDlg::DataExchange(bool toMembers) {
  if (toMembers) {
    settings_.title = S(title_->text());
    settings_.head = StoredLines(head_->toPlainText());
    settings_.foot = StoredLines(foot_->toPlainText());
    // Kept as plain text here; it is interpreted only in SaveData, so OnFont can run while the
    // paper is half typed.
    paperText_ = S(paper_->currentText());
    for (int i = 0; i < Settings::LineCount; ++i)
      settings_.lineHeights[static_cast<std::size_t>(i)] = TextToInt(S(lines_[static_cast<std::size_t>(i)]->text()), 0);
    for (int i = 0; i < Settings::SideCount; ++i)
      settings_.margins[static_cast<std::size_t>(i)] = TextToInt(S(margins_[static_cast<std::size_t>(i)]->text()), 0);
    settings_.landscape = landscape_->isChecked();
    return true;
  }
  title_->setText(Q(settings_.title));
  head_->setPlainText(ShownLines(settings_.head));
  foot_->setPlainText(ShownLines(settings_.foot));
  // An entry is selected only if its text equals paperText_ exactly; otherwise the text itself is
  // shown, so a near match cannot replace what was there.
  const int entry = qvprint::FindPaperEntry(paperText_);
  if (entry >= 0 && qvprint::PaperList()[static_cast<std::size_t>(entry)] == paperText_)
    paper_->setCurrentIndex(entry);
  else
    paper_->setEditText(Q(paperText_));
  for (int i = 0; i < Settings::LineCount; ++i)
    lines_[static_cast<std::size_t>(i)]->setText(QString::number(settings_.lineHeights[static_cast<std::size_t>(i)]));
  for (int i = 0; i < Settings::SideCount; ++i)
    margins_[static_cast<std::size_t>(i)]->setText(QString::number(settings_.margins[static_cast<std::size_t>(i)]));
  portrait_->setChecked(!settings_.landscape);
  landscape_->setChecked(settings_.landscape);
  return true;
}

bool CListPageSetupDlg::SaveData() {
  // Works on the members, so DataExchange(true) must have run before. A refusal is shown, the
  // focus moves to the field it names and the record is not stored.
  if (std::optional<qvlist::PageSetupRefusal> refusal = qvlist::TakePaperText(paperText_, settings_)) {
    ShowMessage(refusal->message, MessageIcon::Error);
    switch (refusal->field) {
      case qvlist::PageSetupField::Paper: paper_->setFocus(); break;
      case qvlist::PageSetupField::LeftMargin: margins_[Settings::Left]->setFocus(); break;
      case qvlist::PageSetupField::TopMargin: margins_[Settings::Top]->setFocus(); break;
    }
    return false;
  }
  // Stored as a loaded record holds it: the printed page.
  CListPrintSettings stored = settings_;
  // The swap is made on the copy so that settings_ stays upright. If saving fails, the next OK
  // starts from the same values; swapping settings_ itself would turn the paper back on the second
  // try.
  if (stored.landscape) stored.SwapPaper();
  try {
    stored.Save(db_);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("", e);
    return false;
  }
  return true;
}

void CListPageSetupDlg::OnFont(int part) {
  DataExchange(true);
  const auto index = static_cast<std::size_t>(part);
  CFontPickDlg dlg(settings_.fonts[index], settings_.colors[index], std::string(), this);
  if (dlg.exec() != QDialog::Accepted) return;
  // Reached only after OK in the font dialog. The result stays in settings_ until SaveData stores
  // it, so cancelling the page setup drops it.
  CFontPickDlg::GetFontCodes(dlg, settings_.fonts[index], settings_.colors[index]);
}
