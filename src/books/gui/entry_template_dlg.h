#pragma once
// Dialog 877 "利用凭证分录模板生成凭证": runs an entry template line by line for the
// voucher date and shows each line's values beside its formulas. The work is done by
// qvbooks::EntryTemplateRunner (a module passes its own derived runner).

#include <memory>
#include <vector>

#include "books/entry_template_runner.h"
#include "ui/qv_dlg.h"

class QCheckBox;
class QPushButton;
class QTableWidget;

class CEntryTemplateDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 877;
  static constexpr int kList = 1172;
  static constexpr int kPause = 1171;

  /// The runner must have been opened (EntryTemplateRunner::Open).
  explicit CEntryTemplateDlg(std::unique_ptr<qvbooks::EntryTemplateRunner> runner, QWidget* parent = nullptr);

  /// Opens the template and runs the dialog: true on OK with the produced lines.
  static bool Run(std::unique_ptr<qvbooks::EntryTemplateRunner> runner, std::vector<CVoucherLine>& lines,
                  QWidget* parent = nullptr);

  [[nodiscard]] qvbooks::EntryTemplateRunner& Runner() { return *runner_; }
  [[nodiscard]] QTableWidget* List() const { return list_; }
  [[nodiscard]] QPushButton* StartButton() const { return start_; }
  [[nodiscard]] QCheckBox* PauseBox() const { return pause_; }
  /// The OK step: start, continue or confirm.
  bool SaveData() override;

 private:
  void ShowLine();
  std::unique_ptr<qvbooks::EntryTemplateRunner> runner_;
  QTableWidget* list_ = nullptr;
  QPushButton* start_ = nullptr;
  QCheckBox* pause_ = nullptr;
};
