#pragma once
// What the report calculation and audit dialogs share: the row of run buttons (the
// stop-at-error switch, the default button that starts, continues and confirms,
// "&N.下一个" and "&X.取消"), the refresh at most ten times a second while a run goes on,
// and the wait cursor over a run. Each dialog keeps its runner and its own fields.

#include <QElapsedTimer>
#include <functional>
#include <string>

#include "ui/qv_dlg.h"

class QHBoxLayout;
class QPushButton;
class QRadioButton;

class CReportRunDlg : public CQvDlg {
  Q_OBJECT
 public:
  ~CReportRunDlg() override;

  [[nodiscard]] QPushButton* MainButton() const { return main_; }
  [[nodiscard]] QPushButton* StepButton() const { return step_; }
  [[nodiscard]] QRadioButton* StopAtErrorButton() const { return stop_; }

  /// The default button: true (close with OK) once done; otherwise runs on (RunOn) and
  /// stays open. A run the person stopped at a wait (StoppedText) is told once.
  bool SaveData() override;
  /// "&N.下一个".
  void OnStep();

 protected:
  /// The object names of the switch, the default button and "&N.下一个".
  struct ButtonNames {
    const char* stop;
    const char* main;
    const char* step;
  };

  CReportRunDlg(int dialogId, QWidget* parent);

  /// Makes the run's buttons (called after the dialog's own fields, which come first in
  /// the tab order), ties the switch to stopAtError, paces the runner's per-cell call
  /// through onCellDone and returns the row of buttons for the dialog's layout.
  QHBoxLayout* MakeRunButtons(const QString& stopText, const ButtonNames& names, bool& stopAtError,
                              std::function<void()>& onCellDone);
  /// The default button's text and "&N.下一个" enabled while the run is not done.
  void ShowRunButtons(const std::string& mainText, bool done);

  [[nodiscard]] virtual bool RunDone() const = 0;
  /// Runs on from where the run stands (the wait cursor is shown meanwhile).
  virtual void RunOn() = 0;
  /// One step of the run.
  virtual void RunStep() = 0;
  /// Shows the runner's state.
  virtual void Refresh() = 0;
  /// The sentence of a wait for another program that the person stopped (取消) and that
  /// ended the run at the current cell; empty when none. Told once, as information.
  [[nodiscard]] virtual std::string StoppedText() const = 0;
  /// What the person is told once when the run has come to its end (the audit that
  /// found no formula to audit); empty: nothing.
  [[nodiscard]] virtual std::string EndText() const { return {}; }

 private:
  void TellStop();

  QElapsedTimer shown_;
  QRadioButton* stop_ = nullptr;
  QPushButton* main_ = nullptr;
  QPushButton* step_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool endTold_ = false;
};
