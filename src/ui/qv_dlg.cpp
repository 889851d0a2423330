#include "ui/qv_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

#include "ui/calc_dlg.h"
#include "ui/guarded.h"
#include "ui/logic/program_files.h"
#include "ui/mnemonic_labels.h"
#include "ui/placed_widget.h"
#include "ui/program_icons.h"
#include "ui/title_width.h"

namespace {
// The frame's place on the screen when the dialog last ended.
constexpr const char* kEndedAt = "qvEndedAt";
}  // namespace

CQvDlg::CQvDlg(int dialogId, QWidget* parent, int iconId) : QDialog(parent), dialogId_(dialogId), iconId_(iconId) {
  qvui::InitDialogKit();
  setWindowIcon(qvui::ProgramIcon(iconId_));
}

void CQvDlg::OnInitDialog() { LoadBackground(); }

void CQvDlg::LoadBackground() {
  picture_.Clear();
  if (auto path = qvui::ProgramFiles::Current().DialogPicture(dialogId_))
    picture_.Load(QString::fromStdString(path->string()));
  update();
}

void CQvDlg::showEvent(QShowEvent* e) {
  if (!initialised_) {
    initialised_ = true;
    initialising_ = true;
    OnInitDialog();
    initialising_ = false;
    // Wide enough for its whole caption ("修改账户代码、名称和期初数..."); the top-left
    // corner stays where the dialog was placed.
    if (const int wanted = qvui::WidthForTitle(windowTitle()); width() < wanted) {
      if (layout() != nullptr && layout()->sizeConstraint() == QLayout::SetFixedSize) {
        const QMargins m = layout()->contentsMargins();
        layout()->addItem(new QSpacerItem(wanted - m.left() - m.right(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout()->activate();
      } else if (maximumWidth() >= wanted) {
        resize(wanted, height());
      }
    }
  } else if (const QVariant ended = property(kEndedAt); ended.isValid() && isWindow()) {
    // A dialog shown again (a series of entries in one dialog) comes back where its
    // window stood when it ended: mapped anew, the window manager took the client area's
    // old place for the frame's, and the series crept down by the title bar each time.
    const QRect r = ended.toRect();
    QtPlacedWindow(this).MoveTo({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  }
  qvui::LinkMnemonicLabels(this);
  QDialog::showEvent(e);
}

void CQvDlg::done(int result) {
  if (isVisible() && isWindow()) {
    const QvRect r = QtPlacedWindow(this).ScreenRect();
    setProperty(kEndedAt, QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top)));
  }
  // QDialog::exec shows the dialog (which sets it up) before it starts its loop: a dialog
  // that ended itself then would leave the loop waiting for ever.
  if (initialising_) {
    setResult(result);
    QMetaObject::invokeMethod(this, [this, result] { QDialog::done(result); }, Qt::QueuedConnection);
    return;
  }
  QDialog::done(result);
}

void CQvDlg::SetOkButton(QAbstractButton* button) {
  okButton_ = button;
  connect(button, &QAbstractButton::clicked, this, &CQvDlg::accept);
}

void CQvDlg::accept() {
  // A failure of the domain ends OK with its message; the dialog stays open.
  bool saved = false;
  qvui::Guarded([&] {
    DataExchange(true);  // its result is not looked at here
    saved = SaveData();
  });
  if (!saved) return;
  EndWithOk();
}

void CQvDlg::EndWithOk() {
  if (DataExchange(true)) QDialog::accept();
}

void CQvDlg::OnEnterKey() {
  QWidget* focus = focusWidget();
  if (enterMovesFocus_ && (!okButton_ || focus != okButton_.data()))
    focusNextChild();
  else
    accept();
}

void CQvDlg::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
    switch (e->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        OnEnterKey();
        return;
      case Qt::Key_F12:
        OnCommand(qvui::kCmdCalculator);
        return;
      case Qt::Key_F1:
        return;  // no context help topics here
      default:
        break;
    }
  }
  QDialog::keyPressEvent(e);
}

bool CQvDlg::OnCommand(int id) {
  switch (id) {
    case qvui::kCmdCalculator: OnCalculator(); return true;
    case qvui::kCmdChangeBackground: OnChangeBackground(); return true;
    case qvui::kCmdHelp: qvui::OpenProgramHelp(); return true;
    default: return false;
  }
}

void CQvDlg::OnCalculator() {
  CCalcDlg calc(false, std::string(), this);
  calc.exec();
}

void CQvDlg::OnChangeBackground() {
  const qvui::ProgramFiles& files = qvui::ProgramFiles::Current();
  std::filesystem::path target = files.WritablePath(files.DialogPictureName(dialogId_));
  QFileDialog dlg(nullptr, QStringLiteral("选择对话框背景图案"), QString::fromStdString(target.string()),
                  QStringLiteral("位图文件(*.bmp)"));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(QStringLiteral("bmp"));
  dlg.setLabelText(QFileDialog::Accept, QStringLiteral("&S.选定"));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
  std::filesystem::path chosen = dlg.selectedFiles().first().toStdString();
  if (qvui::ChangeDialogPicture(files, dialogId_, chosen, &target) == qvui::PictureChange::Copied) {
    picture_.Load(QString::fromStdString(target.string()));
    update();
  }
}

QMenu* CQvDlg::CreateContextMenu() {
  auto* menu = new QMenu(this);
  struct Item {
    const char* text;
    int id;
  } items[] = {{"帮助(&H)\tF1", qvui::kCmdHelp}, {"计算器\tF12", qvui::kCmdCalculator},
               {"改变背景图案...", qvui::kCmdChangeBackground}};
  for (const Item& it : items) menu->addAction(QString::fromUtf8(it.text))->setData(it.id);
  CustomizeContextMenu(menu);
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) a->setEnabled(IsCommandEnabled(a->data().toInt()));
  return menu;
}

void CQvDlg::contextMenuEvent(QContextMenuEvent* e) {
  if (!rect().contains(e->pos())) {
    QDialog::contextMenuEvent(e);
    return;
  }
  QMenu* menu = CreateContextMenu();
  QAction* chosen = menu->exec(e->globalPos());
  int id = chosen ? chosen->data().toInt() : 0;
  menu->deleteLater();
  if (id) OnCommand(id);
}

void CQvDlg::paintEvent(QPaintEvent* e) {
  if (picture_.IsPresent()) {
    QPainter p(this);
    picture_.Stretch(p, rect());
    return;
  }
  QDialog::paintEvent(e);
}
