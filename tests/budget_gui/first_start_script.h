#pragma once
// What every end-to-end test of the program does first: a scratch home (HOME, the XDG
// folders and TMPDIR pointed into a temporary folder, the test password list and quick
// password hashes, all given back when the object goes), and the first start's dialogs
// scripted: the sign-in dialog makes a new account set with one year file in a folder,
// and operator 101 signs in without a password.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <sodium.h>
#include <string>
#include <utility>
#include <vector>

#include "dialog_guard.h"
#include "foundation/db/db_password.h"
#include "scoped_globals.h"
#include "shell/gui/new_year_file_dlg.h"
#include "shell/gui/open_year_file_dlg.h"
#include "shell/operator_password.h"
#include "temp_dir.h"
#include "ui/valid_edit.h"
#include "when_shown.h"

class ScratchHome {
 public:
  explicit ScratchHome(TempDir& dir) : dir_(dir) {
    for (const char* folder : {"bin", "home", "tmp"}) std::filesystem::create_directories(dir_.File(folder));
    for (auto [var, folder] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "home/.config"},
                               {"XDG_DATA_HOME", "home/.local/share"}, {"TMPDIR", "tmp"}})
      env_.push_back(std::make_unique<ScopedEnv>(var, dir_.File(folder)));
    passwords_ = std::make_unique<ScopedDbPasswords>(DbPasswordList{"test-current", "test-older", "test-legacy"});
    SetPasswordHashCost(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
  }
  ~ScratchHome() { ResetPasswordHashCost(); }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  /// The program path the runner is given (a folder of its own beside the home).
  std::string Program() const { return dir_.File("bin/qvbm"); }

 private:
  TempDir& dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  std::unique_ptr<ScopedDbPasswords> passwords_;
};

/// Closes a dialog left open for 30 s (dialog_guard.h).
using qvtest::StartDialogGuard;

/// Schedules the first start: in the sign-in dialog "N.新建" makes the year in folder
/// (the caller queues the Yes of the question), then the sign-in dialog, refilled,
/// opens with the operator it proposes.
inline void ScriptNewYearFileAndSignIn(const std::string& folder, const QString& year) {
  using qvtest::WhenShown;
  WhenShown<COpenYearFileDlg>([folder, year](COpenYearFileDlg* dlg) {
    WhenShown<CNewYearFileDlg>([folder, year](CNewYearFileDlg* ny) {
      ny->FolderEdit()->setText(QString::fromStdString(folder));
      ny->YearEdit()->setText(year);
      ny->accept();
      ny->reject();
    });
    WhenShown<COpenYearFileDlg>([](COpenYearFileDlg* again) { again->accept(); },
                                [](COpenYearFileDlg* again) { return again->Operators()->count() > 0; });
    dlg->NewButton()->click();
  });
}
