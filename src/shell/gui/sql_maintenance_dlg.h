#pragma once
// "SQL语言数据维护": the maintainer types (or reads from a ".sql" file) one Jet SQL
// statement and runs it on the open year data file; after it ran he commits or rolls it
// back (qvshell::RunMaintenanceStatement). While it runs, a modal wait box offers
// "取消", which stops it and rolls it back. The dialog stays open for the next
// statement and closes only with "&X.关闭". Enter in the statement runs it;
// Ctrl+Enter begins a new line.

#include <string>

#include "ui/qv_dlg.h"

class CQvDatabase;
class QPlainTextEdit;
class QPushButton;

class CSqlMaintenanceDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 795;

  /// db: the year database, kept by the caller.
  explicit CSqlMaintenanceDlg(CQvDatabase& db, QWidget* parent = nullptr);

  QPlainTextEdit* StatementEdit() const { return edit_; }
  QPushButton* ReadButton() const { return read_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* RunButton() const { return run_; }
  const std::string& Statement() const { return statement_; }

  /// "&E.执行SQL": runs the statement; always false, so the dialog stays open.
  bool SaveData() override;
  /// "&R.读取SQL": the statement becomes the chosen file's text.
  void OnReadSql();
  /// "&W.保存SQL": writes a statement that is not empty into the chosen file.
  void OnSaveSql();

 protected:
  bool DataExchange(bool toMembers) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  /// Asks for the statement file to read (save false) or write; true and the path when
  /// one was chosen. The proposed name is the unit name of the year data file.
  virtual bool AskFileName(bool save, std::string& path);

 private:
  std::string ProposedFileName();

  CQvDatabase& db_;
  std::string statement_;
  bool running_ = false;  // a statement runs (its wait box has the person's input)
  QPlainTextEdit* edit_;
  QPushButton* read_;
  QPushButton* save_;
  QPushButton* run_;
};
