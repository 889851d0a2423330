/*
 * Sums a list of source reports for a target report and hands the resulting values to the caller.
 * One text edit shows either of two buffers, the generating program or the source list, and
 * KeepEdit must move its text into the buffer before that buffer is read or the mode changes.
 * Generating parses the program buffer into the list buffer; OK runs the summary over the list and
 * then stores the program. Cancel also goes through SaveProgram, which writes only when the
 * program differs from the one last opened or saved.
 */
#include "report/gui/report_summary_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "formula/formula_environment.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "report/qvbb_doc.h"
#include "shell/app_session.h"

namespace {
constexpr int kProgramChangedCounter = 9;

// An empty string counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The busy cursor for the life of a scope, put back however the scope ends.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
}  // namespace

CReportSummaryDlg::CReportSummaryDlg(CQvbbDoc& doc, QWidget* parent)
    : CQvDlg(kDialogId, parent), doc_(doc), extension_(formula::Environment().DataFileExtension()) {
  setWindowTitle(QStringLiteral("报表汇总"));
  qvbb::SummaryProgram program = qvbb::ReadSummaryProgram(doc.SummaryProgram());
  if (IsBlank(program.text)) program.text = qvbb::DefaultSummaryProgram(extension_);
  program.text = qvbb::WithCrLf(program.text);
  // The baseline is taken after the default text and the CRLF line ends are filled in; otherwise
  // merely opening the dialog would look like a change on closing.
  opened_ = qvbb::ComposeSummaryProgram(program);
  buffers_[0] = program.text;

  target_ = new QLabel(QString::fromStdString(qvbb::SummaryDisplayName(doc)), this);
  target_->setObjectName("1137");
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName("1135");
  edit_->setMinimumSize(460, 220);
  edit_->setPlainText(QString::fromStdString(buffers_[0]));
  scale_ = new QComboBox(this);
  scale_->setObjectName("1045");
  for (const std::string& name : qvbb::SummaryScaleNames()) scale_->addItem(QString::fromStdString(name));
  scale_->setCurrentIndex(program.settings.scale);
  decimals_ = new QSpinBox(this);
  decimals_->setObjectName("1070");
  decimals_->setRange(0, 6);
  decimals_->setValue(program.settings.decimals);
  clear_ = new QCheckBox(QStringLiteral("&Q.清空目标表"), this);
  clear_->setObjectName("1067");
  clear_->setChecked(program.settings.clear);
  programButton_ = new QPushButton(QStringLiteral("&E.编辑“源报表生成程序”"), this);
  programButton_->setObjectName("1094");
  sourcesButton_ = new QPushButton(QStringLiteral("&F.编辑参与汇总的源报表"), this);
  sourcesButton_->setObjectName("1096");
  generate_ = new QPushButton(QStringLiteral("&R.用源报表程序生成源报表"), this);
  generate_->setObjectName("1093");
  auto* ok = new QPushButton(QStringLiteral("汇总(&S)"), this);
  ok->setObjectName("1");
  auto* cancel = new QPushButton(QStringLiteral("取消(&X)"), this);
  cancel->setObjectName("2");
  SetOkButton(ok);
  connect(cancel, &QPushButton::clicked, this, &CReportSummaryDlg::reject);
  connect(programButton_, &QPushButton::clicked, this, [this] { ShowMode(0); });
  connect(sourcesButton_, &QPushButton::clicked, this, [this] { ShowMode(1); });
  connect(generate_, &QPushButton::clicked, this, [this] { OnGenerate(); });

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("目标报表："), this));
  top->addWidget(target_, 1);
  auto* settings = new QGridLayout;
  settings->addWidget(new QLabel(QStringLiteral("&A.缩小倍数："), this), 0, 0);
  settings->addWidget(scale_, 0, 1);
  settings->addWidget(new QLabel(QStringLiteral("&B.小数位数："), this), 1, 0);
  settings->addWidget(decimals_, 1, 1);
  settings->addWidget(clear_, 2, 0, 1, 2);
  auto* side = new QVBoxLayout;
  side->addWidget(programButton_);
  side->addWidget(sourcesButton_);
  side->addWidget(generate_);
  side->addSpacing(12);
  side->addLayout(settings);
  side->addStretch(1);
  side->addWidget(ok);
  side->addWidget(cancel);
  auto* body = new QHBoxLayout;
  body->addWidget(edit_, 1);
  body->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  // The edit already holds the program and mode_ is 0, so the KeepEdit inside puts the same text
  // back; the call is needed to set the two mode buttons.
  ShowMode(0);
}

// The edit returns its lines ending in a bare \n, while opened_ was composed from CRLF text;
// converting here lets SaveProgram compare like with like.
void CReportSummaryDlg::KeepEdit() { buffers_[mode_] = qvbb::WithCrLf(edit_->toPlainText().toStdString()); }

// The text is kept under the old mode_ before mode_ changes; the other way round it would
// overwrite the wrong buffer. A mode other than 0 counts as 1, and the button of the shown mode is
// disabled.
void CReportSummaryDlg::ShowMode(int mode) {
  KeepEdit();
  mode_ = mode == 0 ? 0 : 1;
  programButton_->setEnabled(mode_ != 0);
  sourcesButton_->setEnabled(mode_ != 1);
  edit_->setPlainText(QString::fromStdString(buffers_[mode_]));
}

// Takes the program from its buffer, not from the edit, so a caller must run KeepEdit or ShowMode
// first to catch text just typed.
qvbb::SummaryProgram CReportSummaryDlg::Current() const {
  qvbb::SummaryProgram program;
  program.text = buffers_[0];
  program.settings.scale = scale_->currentIndex();
  program.settings.decimals = decimals_->value();
  program.settings.clear = clear_->isChecked();
  return program;
}

void CReportSummaryDlg::OnGenerate() {
  KeepEdit();
  // The old list goes before the parse, so a run that finds nothing leaves an empty list, not a
  // stale one.
  buffers_[1].clear();
  qvbb::SummaryTarget target;
  CQvDatabase* year = doc_.YearDatabase();
  target.yearFile = year ? year->GetName() : std::string();
  target.extension = extension_;
  target.number = doc_.number;
  target.subNumber = doc_.subNumber;
  if (CQvSession* session = GetSession()) target.dataFolders.push_back(session->Environment().GetDataRoot());
  std::vector<std::string> sources;
  // The wait box with its cancel button: the walk looks at it now and then.
  QProgressDialog wait(QStringLiteral("正在查找源报表，请稍候……"), QStringLiteral("取消"), 0, 0, this);
  wait.setObjectName(QStringLiteral("SummaryWait"));
  wait.setWindowTitle(QStringLiteral("报表汇总"));
  wait.setWindowModality(Qt::WindowModal);
  wait.setMinimumDuration(400);
  QElapsedTimer sinceLook;
  sinceLook.start();
  target.cancelled = [&wait, &sinceLook] {
    // Handling events lets the wait box paint and its cancel button take clicks while the parse
    // holds this thread. It happens at most once in 50 ms, to keep the walk fast; calls in between
    // return the answer known so far.
    if (sinceLook.elapsed() >= 50) {
      QApplication::processEvents();
      sinceLook.restart();
    }
    return wait.wasCanceled();
  };
  qvbb::ParseOutcome outcome;
  {
    // The inner scope puts the normal cursor back before a message can be shown below.
    const WaitCursor cursor;
    std::unique_ptr<qvbb::SummaryFiles> files = qvbb::MakeDiskSummaryFiles();
    outcome = qvbb::ParseSummaryProgram(buffers_[0], target, *files, sources);
  }
  wait.reset();
  if (!outcome.ok && !outcome.message.empty()) ShowMessage(outcome.message, MessageIcon::Error);
  // An error does not discard the sources found before it: after the message they are still
  // listed. Only an empty result ends here, and a shown list is then cleared, or the next KeepEdit
  // would bring the old text back.
  if (sources.empty()) {
    if (mode_ == 1) edit_->clear();
    return;
  }
  for (const std::string& s : sources) buffers_[1] += s + "\r\n";
  // When the list is already shown, ShowMode would first keep the edit's old text over the new
  // buffer, so the edit is set directly. From the program view, ShowMode(1) keeps the program and
  // then shows the list.
  if (mode_ == 1) edit_->setPlainText(QString::fromStdString(buffers_[1]));
  else ShowMode(1);
}

// Compares composed texts and writes nothing when they are equal. Moving opened_ on after a save
// makes a repeated call do nothing; a No to the question leaves both the report and opened_ as
// they were.
void CReportSummaryDlg::SaveProgram(bool ask) {
  const qvbb::SummaryProgram program = Current();
  if (qvbb::ComposeSummaryProgram(program) == opened_) return;
  if (ask && !AskYesNo("汇总程序被改变，认可吗？", std::string(), true)) return;
  doc_.counters[kProgramChangedCounter] = 1;
  doc_.SetSummaryProgram(qvbb::StoredSummaryProgram(program, extension_));
  opened_ = qvbb::ComposeSummaryProgram(program);
}

bool CReportSummaryDlg::SaveData() {
  // Keeps whichever text is being edited, so both buffers are current for the run and for
  // SaveProgram, and leaves the source list in view if the summary does not finish.
  ShowMode(1);
  std::vector<std::string> sources = qvbb::SplitSourceLines(buffers_[1]);
  qvbb::RemoveDuplicateSources(sources);
  qvbb::SummaryResult result = qvbb::RunSummary(doc_, qvbb::SummaryDisplayName(doc_), sources, Current().settings);
  // Without a Done verdict the dialog stays open, and neither values_ nor the stored program is
  // touched.
  if (result.verdict != qvbb::SummaryVerdict::Done) return false;
  values_ = std::move(result.values);
  SaveProgram(false);
  return true;
}

void CReportSummaryDlg::reject() {
  // SaveProgram reads the buffer and would otherwise miss text typed since the last change of
  // mode. The dialog closes whichever way its question is answered.
  KeepEdit();
  SaveProgram(true);
  CQvDlg::reject();
}
