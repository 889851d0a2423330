/*
 * Connects the log and the paste opener of one session to the program-wide hooks, and disconnects
 * them when the session goes. The constructor sets the log switch before installing the log. The
 * destructor ends the work first, then clears each hook only if it still points to this session,
 * so a successor's hooks survive. The paste check reads the environment at each call and so
 * follows the current sign-in.
 */
#include "shell/app_session.h"

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/interface_services.h"
#include "foundation/text_helpers.h"
#include "shell/paste_source_permit.h"
#include "shell/qv_app.h"

namespace {
CQvSession* g_session = nullptr;
}

CQvSession::CQvSession(CQvApp& app, bool logOn)
    : app_(app),
      log_(&env_, app.GetDataFileExtension()),
      pasteOpener_([this](const std::string& file) {
        // Only while signed in: the source must be open to the operator now at work.
        return env_.IsOpen() && qvshell::MayPasteFrom(file, env_.GetOperatorNo(), app_.GetDataFileExtension());
      }) {
  log_.SetOn(logOn);
  InstallOperationLog(&log_);
  qvlist::SetPasteSourceOpener(&pasteOpener_);
  g_session = this;
}

CQvSession::~CQvSession() {
  End();
  if (g_session == this) g_session = nullptr;
  if (GetOperationLog() == &log_) InstallOperationLog(nullptr);
  if (&qvlist::GetPasteSourceOpener() == &pasteOpener_) qvlist::SetPasteSourceOpener(nullptr);
}

std::string CQvSession::OperatorText() const { return env_.GetOperatorNo() + "," + env_.GetOperatorName(); }

void CQvSession::End() {
  try {
    log_.EndWork("");
  } catch (const CQvDbException& e) {
    // The log closes either way; the year file still closes below.
    if (!qvdb::TellIfStopped(e))
      ShowMessage(FormatString("无法写入操作日志文件“%s”（%s）！", log_.GetDatabasePath().c_str(),
                               qvdb::CauseText(e).c_str()),
                  MessageIcon::Error);
  }
  // The application must drop its pointer before the database closes. A different database set
  // there is left alone.
  if (app_.GetYearDatabase() == env_.GetDatabase()) app_.SetYearDatabase(nullptr);
  env_.Close();
}

CQvSession* GetSession() { return g_session; }
