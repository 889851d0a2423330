#pragma once
// A tree of the file system's folders for the folder-browse dialog: starts at the root,
// shows folders only, and reports the path of the folder selected.

#include <QTreeView>

class QFileSystemModel;

class CShellTree : public QTreeView {
  Q_OBJECT
 public:
  explicit CShellTree(QWidget* parent = nullptr);

  // Fills the tree from the root of the file system.
  void FillRoot();
  // Selects and shows the folder, when it exists, without reporting it.
  void ShowFolder(const QString& path);
  // The path of the selected folder (empty when none).
  QString SelectedPath() const;
  // Selects the folder and reports it.
  void SelectFolder(const QString& path);

 signals:
  void FolderSelected(const QString& path);

 private:
  QFileSystemModel* model_;
  QString pending_;  // the folder to show once its branch has been read
};
