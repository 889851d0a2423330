#include "ui/shell_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>

CShellTree::CShellTree(QWidget* parent) : QTreeView(parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  setModel(model_);
  for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
  header()->hide();
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) emit FolderSelected(model_->filePath(current));
  });
}

void CShellTree::FillRoot() {
  QModelIndex root = model_->setRootPath(QDir::rootPath());
  (void)root;
  setRootIndex(QModelIndex());
}

void CShellTree::ShowFolder(const QString& path) {
  QModelIndex i = model_->index(path);
  if (!i.isValid()) return;
  QSignalBlocker block(selectionModel());
  setCurrentIndex(i);
  scrollTo(i);
  expand(i);
}

QString CShellTree::SelectedPath() const {
  QModelIndex i = currentIndex();
  return i.isValid() ? model_->filePath(i) : QString();
}

void CShellTree::SelectFolder(const QString& path) {
  QModelIndex i = model_->index(path);
  if (i.isValid()) setCurrentIndex(i);
}
