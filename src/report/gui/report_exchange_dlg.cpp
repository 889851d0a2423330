/*
 * Moves reports between a year file and an exchange file, in one of two directions fixed when the
 * dialog is made. The tree offers reports, the list holds the chosen lines, and the two reach each
 * other through callbacks set in the constructor. In load mode a file must first be restored into
 * the scratch database, which fills the list and the unit name; only then can its lines be written
 * to the year file. The last paths and the unit name are kept in the parameter database, and
 * failing to read or store them there never stops the work.
 */
#include "report/gui/report_exchange_dlg.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/sql_value.h"
#include "foundation/db/sys_param.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/interface_services.h"
#include "report/gui/bb_exchange_tree.h"
#include "report/gui/report_exchange_list.h"
#include "report/result_message.h"
#include "shell/qv_app.h"
#include "ui/ok_cancel_row.h"
#include "ui/valid_edit.h"
#include "ui/wait_box.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Null when there is no application object; both users test for that and for a closed database
// before they go on.
CQvDatabase* Params() { return HasApp() ? GetApp().GetParameterDatabase() : nullptr; }

// An empty result covers a setting that is not stored, a database that is not available and a read
// that failed. Callers then use their own default.
std::string Setting(int number) {
  CQvDatabase* params = Params();
  if (params == nullptr || !params->IsOpen()) return {};
  try {
    CSysParam row;
    if (CSysParam().Load(qvbb::kExchangeCode, number, &row, params) > 0) return row.m_strCsVal;
  } catch (const CQvDbException&) {
  }
  return {};
}

}  // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the chooser
// for every dialog in the process until it is assigned again.
std::function<std::optional<std::string>(bool, const std::string&, QWidget*)>& CReportExchangeDlg::FileChooser() {
  static std::function<std::optional<std::string>(bool, const std::string&, QWidget*)> chooser =
      [](bool save, const std::string& start, QWidget* parent) -> std::optional<std::string> {
    QFileDialog dlg(parent, save ? QStringLiteral("导出报表") : QStringLiteral("载入报表"), Q(start),
                    QStringLiteral("报表数据文件(*.bbdata)"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("bbdata"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
  };
  return chooser;
}

// Any mode other than 1 counts as export, so the rest of the class only has to tell 0 from 1.
CReportExchangeDlg::CReportExchangeDlg(int mode, CQvDatabase& year, QWidget* parent)
    : CQvDlg(kDialogId, parent), mode_(mode == 1 ? 1 : 0), year_(year) {
  setWindowTitle(mode_ == 1 ? QStringLiteral("载入报表") : QStringLiteral("导出报表"));
  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("1045"));
  auto* browse = new QPushButton(QStringLiteral("&B"), this);
  browse->setObjectName(QStringLiteral("1096"));
  unit_ = new CValidEdit(this);
  unit_->setObjectName(QStringLiteral("1046"));
  unit_->SetMask("MDBSTRING", qvbb::kUnitNameBytes);
  tree_ = new CBbExChangeTree(mode_, year_, this);
  list_ = new CReportExchangeList(mode_, year_, this);

  auto* fields = new QGridLayout;
  auto* pathLabel = new QLabel(QStringLiteral("&K.备份件："), this);
  pathLabel->setBuddy(path_);
  auto* unitLabel = new QLabel(QStringLiteral("&R.上报单位："), this);
  unitLabel->setBuddy(unit_);
  fields->addWidget(pathLabel, 0, 0);
  fields->addWidget(path_, 0, 1);
  fields->addWidget(browse, 0, 2);
  fields->addWidget(unitLabel, 1, 0);
  fields->addWidget(unit_, 1, 1, 1, 2);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(tree_);
  split->addWidget(list_);
  split->setStretchFactor(1, 1);
  const qvui::OkCancelRow row = qvui::MakeOkCancelRow(this, 1);
  row.ok->setText(mode_ == 1 ? QStringLiteral("&S.载入") : QStringLiteral("&S.导出"));
  row.cancel->setText(QStringLiteral("&X.关闭"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(split, 1);
  layout->addLayout(row.layout);
  resize(620, 400);

  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // The callbacks are in place before the tree is created and filled at the end of the
  // constructor.
  tree_->addToList = [this](int number, const std::string& subNo) { list_->AddReport(number, subNo); };
  tree_->loadEntries = [this] { return LoadEntries(); };
  // In load mode the tree shows what the lines would write, so a changed line means filling it
  // again. In export mode the tree does not depend on the list.
  list_->linesChanged = [this] {
    if (mode_ == 1) tree_->FillTree();
  };
  list_->lineSelected = [this](const std::string& key) {
    int number = 0;
    std::string subNo;
    // A key that cannot be split into report number and sub-number leaves the tree's selection
    // alone.
    if (!qvbb::SplitExchangeKey(key, number, subNo)) return;
    tree_->SetRememberedPath(number, subNo);
    tree_->SelectRememberedPath(true);
  };
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] {
    int number = 0;
    std::string subNo;
    // SelectKey blocks the list's signals while it selects, so the choice does not come back to
    // the tree through lineSelected.
    if (tree_->SelectedReport(number, subNo)) list_->SelectKey(qvbb::ExchangeKey(number, subNo));
  });
  connect(unit_, &QLineEdit::textChanged, this, [this] {
    if (mode_ == 1) tree_->FillTree();  // new sub-tables are named after the unit
  });

  // Only export mode proposes a unit name here; in load mode it comes from the opened file. The
  // stored name goes first, then the one in the year file.
  if (mode_ == 0) {
    std::string unit = Setting(qvbb::kUnitNameNumber);
    if (unit.empty()) {
      try {
        // The count guards against an empty table, for which max alone would give Null; the query
        // then gives an empty text.
        unit = SqlString(&year_, "Select iif(Count(*)>0,max(NA),'') From SysTab");
      } catch (const CQvDbException& e) {
        // The unit's name is typed when it cannot be read; a wait the person stopped
        // ends the command before the catalogue is read (which would wait again).
        stoppedWhileMade_ = qvdb::TellIfStopped(e);
        if (stoppedWhileMade_) return;
      }
    }
    unit_->setText(Q(unit));
  }
  tree_->Create();
  tree_->FillTree();
  // A stop during the fill sets the same flag as one during the unit query above, so the caller
  // has one thing to test.
  stoppedWhileMade_ = tree_->FillStopped();
}

CReportExchangeDlg::~CReportExchangeDlg() = default;

std::string CReportExchangeDlg::Path() const { return path_->text().trimmed().toStdString(); }
std::string CReportExchangeDlg::Unit() const { return unit_->text().trimmed().toStdString(); }

std::string CReportExchangeDlg::LastPath() const {
  const std::string last = Setting(mode_ == 1 ? qvbb::kLoadPathNumber : qvbb::kExportPathNumber);
  // Without a stored path, the default is derived from the unit name as it stands in the edit now.
  return last.empty() ? qvbb::DefaultExchangePath(Unit()) : last;
}

void CReportExchangeDlg::Remember(int number, const std::string& name, const std::string& value) const {
  CQvDatabase* params = Params();
  if (params == nullptr || !params->IsOpen()) return;
  try {
    // Deleting first makes this a replacement whether or not the setting existed. Both steps share
    // a transaction that is committed only after the insert, so a failure between them does not
    // commit the deletion alone.
    ScopedTransaction tx(*params);
    CSysParam store;
    store.Delete(qvbb::kExchangeCode, number, params);
    CSysParam row;
    row.Set(qvbb::kExchangeCode, number, name, value);
    store.Insert(row, params);
    tx.Commit();
  } catch (const CQvDbException&) {
    // A setting that cannot be kept is asked for again next time.
  }
}

void CReportExchangeDlg::OnBrowse() {
  std::string start = Path();
  // A path already in the edit wins over the remembered one as the starting point.
  if (start.empty()) start = LastPath();
  const std::optional<std::string> chosen = FileChooser()(mode_ == 0, start, this);
  if (!chosen || chosen->empty()) return;
  path_->setText(Q(*chosen));
  if (mode_ == 1) OpenExchangeFile(*chosen);
  Remember(mode_ == 1 ? qvbb::kLoadPathNumber : qvbb::kExportPathNumber, "报表数据文件", *chosen);
}

bool CReportExchangeDlg::OpenExchangeFile(const std::string& path) {
  CWaitBox wait;
  // List and opened path are emptied before the restore, so a file that fails to open does not
  // leave the lines of the previous one on show.
  list_->clear();
  opened_.clear();
  if (!qvbb::RestoreExchangeFile(scratch_, path)) {
    tree_->FillTree();
    return false;
  }
  opened_ = path;
  std::string unit;
  try {
    list_->FillLoadList(scratch_.Db(), unit);
  } catch (const CQvDbException& e) {
    qvdb::ShowFailure("数据库出错，操作没有完成：", e);
    scratch_.Remove();
    return false;
  }
  // The person stopped a wait for another program while the lines were checked, or while
  // the tree read what they would write (told there): the opening ends, told once.
  const auto ended = [this] {
    list_->clear();
    scratch_.Remove();
    return false;
  };
  // FillLoadList checks each line for its icon, and a wait stopped during such a check is recorded
  // in the list instead of thrown. That is why it is asked for here, after the try block.
  if (!list_->StoppedText().empty()) {
    ShowMessage(list_->StoppedText(), MessageIcon::Information);
    return ended();
  }
  {
    // Setting the unit would otherwise fill the tree through textChanged. With the signal blocked
    // it is filled once, just below, when both list and unit are ready.
    const QSignalBlocker block(unit_);
    unit_->setText(Q(unit));
  }
  tree_->FillTree();
  if (!list_->StoppedText().empty()) return ended();
  ShowMessage("已成功打开报表数据文件：\n\t" + path + "，\n请选择要载入的报表！", MessageIcon::Information);
  return true;
}

std::vector<CReportCatalogEntry> CReportExchangeDlg::LoadEntries() const {
  std::vector<CReportCatalogEntry> rows;
  if (!scratch_.IsOpen()) return rows;
  for (const qvbb::LoadPair& pair : list_->BuildLoadLists(Unit())) {
    // A sub-table needs its report as parent, so the report's entry goes in front: a pair for
    // report 12, sub-table 3 gives 12 and then 12/3. A report that cannot be loaded is left out,
    // and the sub-table's own entry still follows.
    if (!pair.local.sSubNo.empty()) {
      CReportCatalogEntry report;
      if (report.Load(pair.local.nNo, "", year_)) rows.push_back(report);
    }
    rows.push_back(pair.local);
  }
  return rows;
}

bool CReportExchangeDlg::Export() {
  CWaitBox wait;
  if (!qvbb::ExportReportsToFile(year_, list_->Lines(), Unit(), Path())) return false;
  // The unit name is stored only after a successful export, so a failed attempt does not replace
  // the remembered one.
  Remember(qvbb::kUnitNameNumber, "上报表单位名称", Unit());
  return true;
}

bool CReportExchangeDlg::LoadRows() {
  // The pairs are built anew from the list and the unit edit, so changes made since the file was
  // opened count.
  const std::vector<qvbb::LoadPair> pairs = list_->BuildLoadLists(Unit());
  if (pairs.empty()) {
    // A wait the person stopped has been told.
    if (list_->StoppedText().empty()) ShowMessage("没有可载入的报表！", MessageIcon::Error);
    return false;
  }
  CWaitBox wait;
  if (qvbb::Result r = qvbb::LoadRows(year_, scratch_.Db(), pairs); !r) {
    qvbb::ShowResult(r);
    return false;
  }
  ShowMessage("数据载入完毕！", MessageIcon::Information);
  return true;
}

bool CReportExchangeDlg::SaveData() {
  if (mode_ == 0) {
    if (Path().empty()) ShowMessage("未指定备份件！", MessageIcon::Error);
    else Export();
    return false;
  }
  const std::string typed = Path();
  // With a.bbdata opened and b.bbdata typed, this OK opens b and returns; at the next OK the two
  // paths are equal and the load runs. An emptied path names no new file, so a file that is
  // already open is loaded.
  if (!typed.empty() && (!scratch_.IsOpen() || typed != opened_)) {
    if (OpenExchangeFile(typed)) Remember(qvbb::kLoadPathNumber, "报表数据文件", typed);
    return false;
  }
  if (!scratch_.IsOpen()) ShowMessage("未未打开指定备份件！", MessageIcon::Error);
  else LoadRows();
  return false;
}

void CReportExchangeDlg::OnEnterKey() {
  const std::string typed = Path();
  // The condition on the path matches the one in SaveData. A path that is already open falls
  // through, and Enter is handled by the base class.
  if (mode_ == 1 && focusWidget() == path_ && !typed.empty() && (!scratch_.IsOpen() || typed != opened_)) {
    if (OpenExchangeFile(typed)) Remember(qvbb::kLoadPathNumber, "报表数据文件", typed);
    return;
  }
  CQvDlg::OnEnterKey();
}

void CReportExchangeDlg::reject() {
  scratch_.Remove();
  CQvDlg::reject();
}
