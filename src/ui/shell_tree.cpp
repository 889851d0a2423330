#include "ui/shell_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>

CShellTree::CShellTree(QWidget* parent) : QTreeView(parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  setModel(model_);
  for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
  header()->hide();
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Folders are read in the background: show the wanted one when its branch arrives.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& dir) {
    // After the model has sorted the new rows (it does so on a short timer).
    if (!pending_.isEmpty() && pending_.startsWith(dir))
      QTimer::singleShot(50, this, [this] {
        if (!pending_.isEmpty()) ShowFolder(pending_);
      });
  });
  // Only a folder the person picks is announced: the view also moves its current row by
  // itself while folders are read in the background, and that must not replace a typed path.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (!hasFocus()) return;
    pending_.clear();  // the user chose another folder
    if (current.isValid()) emit FolderSelected(model_->filePath(current));
  });
}

void CShellTree::FillRoot() {
  QModelIndex root = model_->setRootPath(QDir::rootPath());
  (void)root;
  setRootIndex(QModelIndex());
}

void CShellTree::ShowFolder(const QString& path) {
  pending_ = path;
  QModelIndex i = model_->index(path);
  if (!i.isValid()) return;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
  QSignalBlocker block(selectionModel());
  setCurrentIndex(i);
  scrollTo(i, QAbstractItemView::PositionAtCenter);
}

QString CShellTree::SelectedPath() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? model_->filePath(i) : QString();
}

void CShellTree::SelectFolder(const QString& path) {
  pending_.clear();
  QModelIndex i = model_->index(path);
  if (!i.isValid()) return;
  {
    QSignalBlocker block(selectionModel());
    setCurrentIndex(i);
  }
  emit FolderSelected(model_->filePath(i));
}
