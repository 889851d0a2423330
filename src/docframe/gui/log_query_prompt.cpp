/*
 * Sets a prompt that runs the log query dialog modally and hands back its choice on acceptance; a
 * cancelled dialog returns false.
 */
#include "docframe/gui/log_query_prompt.h"

#include <QApplication>

#include "docframe/log_doc.h"
#include "shell/gui/log_query_dlg.h"

namespace docframe {

void InstallLogQueryDialog() {
  SetLogQueryPrompt([](CQvDatabase& logDb, LogQueryChoice& choice, int currentTask) {
    CLogQueryDlg dlg(logDb, choice, currentTask, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    choice = dlg.Choice();
    return true;
  });
}

}  // namespace docframe
