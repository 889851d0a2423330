/*
 * Joins a file chooser and the header fields of an exchange file in one window and runs a
 * DataFileExchange from them. The mode given at construction decides which signals are connected:
 * in Load, a file highlighted in the chooser has its header read into the fields; in Export, the
 * month and the two content boxes feed the flow and the month renews the proposed file name. Both
 * modes end in SubmitFile, which the embedded chooser calls with the confirmed path. The flow
 * holds the header values, and ShowHeader copies them back into the controls.
 */
#include "doubleentry/gui/ck_data_file_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "doubleentry/ck_type.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "ui/guarded.h"

using qvui::Q;
using qvui::S;

namespace {

// The chooser inside the dialog: its OK hands the chosen file to the dialog instead of
// closing.
class EmbeddedChooser : public QFileDialog {
 public:
  EmbeddedChooser(CCkDataFileDlg* host, QWidget* parent) : QFileDialog(parent), host_(host) {
    // A platform dialog could not sit inside a layout, and WidthMissingForFolder looks for a child
    // widget that exists only in Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // QFileDialog is a top-level window by default; as a plain widget it takes its place in the
    // host's layout.
    setWindowFlags(Qt::Widget);
    setSizeGripEnabled(false);
  }
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    const QString path = files.first();
    // A confirmed folder is opened, not submitted. The signal also runs the handler in the host's
    // constructor that widens the dialog for a long path.
    if (QFileInfo(path).isDir()) {
      setDirectory(path);
      emit directoryEntered(path);  // gone into as by a double click
      return;
    }
    // This override never reaches the base accept(), so the question about replacing a file has to
    // be asked here. A "no" submits nothing and leaves the dialog open.
    if (acceptMode() == QFileDialog::AcceptSave && QFileInfo::exists(path) &&
        !AskYesNo(S(QFileInfo(path).fileName()) + " 已存在。\n要替换它吗？", std::string(), false))
      return;
    host_->SubmitFile(S(path));
  }
  // Cancel has to close the whole dialog; the base version would only hide the embedded chooser.
  void reject() override { host_->reject(); }

 private:
  CCkDataFileDlg* host_;
};

}  // namespace

int CCkDataFileDlg::WidthMissingForFolder() const {
  // Object name of the folder box in Qt's own file dialog. If it isn't found, or has no current
  // entry, 0 is returned and the width stays as it is.
  auto* folder = chooser_->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  if (folder == nullptr || folder->currentIndex() < 0) return 0;
  // The room the box's style leaves for the text beside its icon.
  QStyleOptionComboBox option;
  option.initFrom(folder);
  option.editable = folder->isEditable();
  option.currentText = folder->currentText();
  option.currentIcon = folder->itemIcon(folder->currentIndex());
  option.iconSize = folder->iconSize();
  const QRect field = folder->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, folder);
  // The icon takes its width plus 4 pixels from the text. With a text of 300, an icon of 16 and a
  // field of 250, 300 + 20 - 250 = 70 pixels are missing.
  const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
  const int missing = folder->fontMetrics().horizontalAdvance(option.currentText) + icon - field.width();
  if (missing <= 0) return 0;
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  // Limits the growth to what the screen can still take: 1366 available less a frame of 1300
  // leaves 66, so 70 missing become 66. A frame wider than the screen gives a negative room, which
  // is raised to 0 because std::clamp needs an upper bound not below its lower one.
  const int room = screen != nullptr ? screen->availableGeometry().width() - frameGeometry().width() : missing;
  return std::clamp(missing, 0, std::max(room, 0));
}

void CCkDataFileDlg::OnInitDialog() {
  // Wide enough for the folder the chooser starts in (a path of the account sets is long):
  // measured at the size it comes up with, before it is placed.
  adjustSize();
  layout()->activate();
  // Set as a minimum, the width is also a floor for later resizing by hand; the directoryEntered
  // handler only resizes and sets no floor.
  if (const int missing = WidthMissingForFolder(); missing > 0) setMinimumWidth(width() + missing);
  CPosDlg::OnInitDialog();
  // The files as a list, each name whole however narrow the dialog (a column of details
  // would cut them). Set once the chooser's widgets exist: the file dialog's own
  // remembered view comes back when they are made.
  chooser_->setViewMode(QFileDialog::List);
}

CCkDataFileDlg::CCkDataFileDlg(qvde::ExchangeMode mode, CQvDatabase& yearDb, CQvDatabase* paramDb,
                               const std::string& fileName, QWidget* parent)
    : CPosDlg(kDialogId, parent), flow_(std::make_unique<qvde::DataFileExchange>(mode, yearDb, paramDb)) {
  const bool load = mode == qvde::ExchangeMode::Load;
  std::string description;
  if (CCkType* module = GetDoubleEntryDataType()) {
    module->GetExportFileKind(description, extension_);
    setWindowTitle(Q(module->GetExchangeCaption(load)));
  }
  // The header rows must be filled before the labels below read their values from the flow.
  flow_->InitHeaderRows(qvde::DataFileExchange::SessionSender(), Services().Now());

  auto* chooser = new EmbeddedChooser(this, this);
  chooser_ = chooser;
  chooser_->setAcceptMode(load ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  chooser_->setFileMode(load ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  chooser_->setNameFilter(Q(description + "(*." + extension_ + ")"));
  chooser_->setDefaultSuffix(Q(extension_));
  chooser_->setLabelText(QFileDialog::Accept, load ? QStringLiteral("&O.载入") : QStringLiteral("&O.导出"));
  if (!flow_->Folder().empty()) chooser_->setDirectory(Q(flow_->Folder()));
  // A folder gone into later shows whole too: the dialog widens where it stands.
  connect(chooser_, &QFileDialog::directoryEntered, this, [this] {
    // Until the dialog is shown, OnInitDialog does the measuring.
    if (!isVisible()) return;
    if (const int missing = WidthMissingForFolder(); missing > 0) resize(width() + missing, height());
  });
  if (!fileName.empty()) chooser_->selectFile(Q(fileName));

  period_ = new QComboBox(this);
  // Index 0 is month 1, hence the +1 and -1 wherever index and month are exchanged.
  for (int m = 1; m <= 12; ++m) period_->addItem(Q(FormatString("%02d 月", m)));
  time_ = new QLabel(Q(flow_->HeaderValue(4)), this);
  operator_ = new QLabel(Q(flow_->HeaderValue(5)), this);
  own_ = new QCheckBox(QStringLiteral("&B.含账簿记录"), this);
  loaded_ = new QCheckBox(QStringLiteral("&R.含报入报表"), this);
  identCode_ = new QLineEdit(this);
  identName_ = new QLineEdit(this);
  identCode_->setReadOnly(true);
  identName_->setReadOnly(true);
  unitLabel_ = new QLabel(QStringLiteral("单  位："), this);
  unitCode_ = new QLineEdit(this);
  unitCode_->setMaxLength(15);
  unitName_ = new QLineEdit(this);
  unitName_->setReadOnly(true);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("报告期："), this), 0, 0);
  grid->addWidget(period_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("报出时间："), this), 0, 2);
  grid->addWidget(time_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 4);
  grid->addWidget(operator_, 0, 5);
  grid->addWidget(own_, 1, 0, 1, 2);
  grid->addWidget(loaded_, 1, 2, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("标识码："), this), 2, 0);
  grid->addWidget(identCode_, 2, 1);
  grid->addWidget(identName_, 2, 2, 1, 4);
  grid->addWidget(unitLabel_, 3, 0);
  grid->addWidget(unitCode_, 3, 1);
  grid->addWidget(unitName_, 3, 2, 1, 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(chooser_);
  layout->addLayout(grid);

  unitLabel_->setVisible(load);
  unitCode_->setVisible(load);
  unitName_->setVisible(load);
  own_->setEnabled(!load);
  loaded_->setEnabled(!load);
  if (load) {
    // When loading, the month comes from the file: nothing is selected until ShowHeader sets it,
    // and the person can't change it.
    period_->setCurrentIndex(-1);
    period_->setEnabled(false);
    connect(chooser_, &QFileDialog::currentChanged, this, [this](const QString& path) { OnFileNameChange(S(path)); });
    connect(unitCode_, &QLineEdit::textChanged, this, [this] { OnUnitCodeChange(); });
  } else {
    std::time_t now = Services().Now();
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 as the list does: March is 2 in both.
    period_->setCurrentIndex(local.tm_mon);
    // Called by hand because activated is emitted only for a choice made by the person, not for
    // setCurrentIndex. It needs chooser_ and extension_ to be set already.
    OnPeriodCloseUp();
    connect(period_, &QComboBox::activated, this, [this] { OnPeriodCloseUp(); });
    // clicked, unlike toggled, isn't emitted by setChecked, so OnContentCheck can write the boxes
    // back without being called again.
    connect(own_, &QCheckBox::clicked, this, [this] { OnContentCheck(); });
    connect(loaded_, &QCheckBox::clicked, this, [this] { OnContentCheck(); });
  }
  ShowHeader();
}

CCkDataFileDlg::~CCkDataFileDlg() = default;

void CCkDataFileDlg::ShowHeader() {
  const auto& contents = flow_->Contents();
  own_->setChecked(contents[0]);
  loaded_->setChecked(contents[1]);
  time_->setText(Q(flow_->HeaderValue(4)));
  operator_->setText(Q(flow_->HeaderValue(5)));
  identCode_->setText(Q(flow_->HeaderValue(1)));
  identName_->setText(Q(flow_->HeaderValue(2)));
  // Only Load takes the month from the flow; in Export the list is the source. A month of 0 would
  // give index -1, an empty box.
  if (flow_->Mode() == qvde::ExchangeMode::Load) period_->setCurrentIndex(flow_->Month() - 1);
}

void CCkDataFileDlg::OnFileNameChange(const std::string& path) {
  // Folders and names that don't exist are passed over. A repeat of the last path is ignored too,
  // since reading its header again would overwrite a unit code typed in the meantime.
  if (path == lastHeaderFile_ || !QFileInfo(Q(path)).isFile()) return;
  lastHeaderFile_ = path;
  (void)flow_->ReadHeader(path);
  unitCode_->setText(Q(flow_->UnitCode()));
  ShowHeader();
  // Needed besides the textChanged connection, which stays silent when the code just set equals
  // the one already shown.
  OnUnitCodeChange();
}

void CCkDataFileDlg::OnUnitCodeChange() {
  flow_->SetUnitCode(S(unitCode_->text()));
  unitName_->setText(Q(flow_->UnitName()));
}

void CCkDataFileDlg::OnPeriodCloseUp() {
  // The month goes in first, because the file name is built from header values read after it.
  flow_->SetMonth(period_->currentIndex() + 1);
  chooser_->selectFile(
      Q(qvde::DataFileExchange::MakeFileName(flow_->HeaderValue(2), flow_->HeaderValue(3), extension_)));
}

void CCkDataFileDlg::OnContentCheck() {
  flow_->SetContents(own_->isChecked(), loaded_->isChecked());
  // The flow has the last word on the pair, so both boxes are set from what it kept.
  own_->setChecked(flow_->Contents()[0]);
  loaded_->setChecked(flow_->Contents()[1]);
}

// Hands the controls' current values to the flow once more before it runs, so that the file is
// handled with what the window shows at that moment. The result of OnFileNameOK then decides
// whether the dialog stays open.
void CCkDataFileDlg::SubmitFile(const std::string& path) {
  const bool load = flow_->Mode() == qvde::ExchangeMode::Load;
  if (load) {
    flow_->SetUnitCode(S(unitCode_->text()));
  } else {
    flow_->SetMonth(period_->currentIndex() + 1);
    flow_->SetContents(own_->isChecked(), loaded_->isChecked());
  }
  bool stayOpen = load;
  qvui::Guarded([&] { stayOpen = flow_->OnFileNameOK(path); });
  if (load) {
    // The file's header replaced the unit code while loading: the typed one stays.
    lastHeaderFile_ = path;
    ShowHeader();
    // ShowHeader leaves the unit code field alone, so its text is still the typed one; this puts
    // it back into the flow and looks up its name again.
    OnUnitCodeChange();
  }
  if (!stayOpen) accept();
}
