#pragma once
// Dialog 794, "导出报表" (mode 0) or "载入报表" (mode 1): a lower unit exports reports and
// sub-tables of its year file under upward-report numbers into a ".bbdata" file; the
// receiving unit opens such a file and writes each line into its own report or sub-table.
// The work is Qt-free (report/report_exchange.h, report/report_exchange_file.h); the
// dialog holds the path, the reporting unit's name, the tree and the list. OK runs the
// export or load and keeps the dialog open; "&X.关闭" closes it and removes the scratch
// database of an opened file.

#include <functional>
#include <optional>
#include <string>

#include "report/report_exchange_file.h"
#include "ui/qv_dlg.h"

class CBbExChangeTree;
class CReportExchangeList;
class CValidEdit;
class QLineEdit;
class QPushButton;

class CReportExchangeDlg : public CQvDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 794;

  CReportExchangeDlg(int mode, CQvDatabase& year, QWidget* parent = nullptr);
  ~CReportExchangeDlg() override;

  /// Export or load (every outcome shown); always false: the dialog stays open. In load
  /// mode a path typed over the opened file's (or with none opened) is opened first, its
  /// reports listed to be chosen; the next OK loads them.
  bool SaveData() override;
  /// "&B": the file dialog (save in export mode, open in load mode); in load mode the
  /// chosen file is opened at once.
  void OnBrowse();
  /// Closes, removing an opened exchange file's scratch database.
  void reject() override;
  /// Export of the listed lines to the path; true when the file was written.
  bool Export();
  /// Load mode: restores the file and fills the list and the unit name.
  bool OpenExchangeFile(const std::string& path);
  /// Load mode: writes the lines that pass into the year file.
  bool LoadRows();

  [[nodiscard]] QLineEdit* PathEdit() const { return path_; }
  [[nodiscard]] CValidEdit* UnitEdit() const { return unit_; }
  [[nodiscard]] CBbExChangeTree* Tree() const { return tree_; }
  [[nodiscard]] CReportExchangeList* List() const { return list_; }
  [[nodiscard]] int Mode() const { return mode_; }
  /// The person stopped a wait for another program while the dialog read the year file
  /// (told once): the command ends, the dialog is not shown.
  [[nodiscard]] bool StoppedWhileMade() const { return stoppedWhileMade_; }
  [[nodiscard]] bool HasExchangeFile() const { return scratch_.IsOpen(); }
  [[nodiscard]] const std::string& ScratchPath() const { return scratch_.Path(); }

  /// The file dialog (save: export mode), starting at the path; none when cancelled.
  /// Tests replace it.
  static std::function<std::optional<std::string>(bool save, const std::string& start, QWidget* parent)>&
  FileChooser();

 protected:
  /// Enter in the path edit of load mode opens the file typed there (as OK does for a
  /// path not opened yet); elsewhere Enter moves on as in every dialog.
  void OnEnterKey() override;

 private:
  [[nodiscard]] std::string Path() const;
  [[nodiscard]] std::string Unit() const;
  [[nodiscard]] std::string LastPath() const;
  void Remember(int number, const std::string& name, const std::string& value) const;
  std::vector<CReportCatalogEntry> LoadEntries() const;

  int mode_;
  CQvDatabase& year_;
  qvbb::ExchangeScratch scratch_;
  std::string opened_;  // the file the scratch database holds (load mode)
  QLineEdit* path_ = nullptr;
  CValidEdit* unit_ = nullptr;
  CBbExChangeTree* tree_ = nullptr;
  CReportExchangeList* list_ = nullptr;
  bool stoppedWhileMade_ = false;
};
