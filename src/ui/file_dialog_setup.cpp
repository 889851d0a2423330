#include "ui/file_dialog_setup.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QPointer>
#include <QSplitter>
#include <QTreeView>
#include <algorithm>

#include "ui/logic/file_type_names.h"

namespace qvui {

namespace {

// The desktop's icons with the program's type names.
class ChineseTypeNames : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    return QString::fromStdString(FileTypeName(info.isDir(), info.suffix().toStdString()));
  }
};

QAbstractFileIconProvider* TypeNames() {
  // Lives as long as any dialog may: the dialogs keep a pointer to it.
  static auto* provider = new ChineseTypeNames;
  return provider;
}

// The file list's sizes in Chinese units and its dates as "2026/12/16 09:30" (the model
// writes both in the language of the system, which may not be the program's), under
// column heads of the program's own words.
class ChineseSizesAndDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const heads[] = {"名称", "大小", "类型", "修改日期"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(heads[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == 1 || index.column() == 3))
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QModelIndex source = mapToSource(index);
        if (index.column() == 3)
          return files->lastModified(source).toString(QStringLiteral("yyyy/MM/dd hh:mm"));
        if (!files->isDir(source)) return QString::fromStdString(FileSizeText(files->size(source)));
      }
    return QIdentityProxyModel::data(index, role);
  }
};

constexpr const char* kSetUp = "qvFileDialogSetUp";

class SetUpOnShow : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) SetUpFileDialog(*dialog);
    return false;
  }
};

}  // namespace

void SetUpFileDialog(QFileDialog& dialog) {
  if (dialog.property(kSetUp).toBool()) return;
  dialog.setProperty(kSetUp, true);
  dialog.setIconProvider(TypeNames());
  if (dialog.proxyModel() == nullptr) dialog.setProxyModel(new ChineseSizesAndDates(&dialog));
  dialog.setViewMode(QFileDialog::Detail);
  if (dialog.isWindow() && dialog.width() < 760) dialog.resize(760, std::max(dialog.height(), 460));
  // The places on the left as wide as their names.
  auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  auto* split = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  if (side != nullptr && split != nullptr && split->count() == 2 && side->model() != nullptr) {
    int widest = 0;
    for (int row = 0; row < side->model()->rowCount(); ++row)
      widest = std::max(widest, side->fontMetrics().horizontalAdvance(side->model()->index(row, 0).data().toString()));
    const int wanted = widest + side->iconSize().width() + 40;
    const QList<int> sizes = split->sizes();
    if (sizes.size() == 2 && sizes[0] < wanted) split->setSizes({wanted, std::max(sizes[1] - (wanted - sizes[0]), 200)});
  }
  // The detail view: the name takes what the size, type and date leave.
  if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* head = view->header();
    head->setStretchLastSection(false);
    head->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < head->count(); ++column)
      head->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    head->setMinimumSectionSize(60);
  }
}

void InstallFileDialogSetUp() {
  static QPointer<QObject> installed;
  if (installed || QCoreApplication::instance() == nullptr) return;
  auto* filter = new SetUpOnShow(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(filter);
  installed = filter;
}

}  // namespace qvui
