/*
 * Builds and shows operation results so that a wait the person stopped stays distinct from a
 * failure.
 */
#include "report/result_message.h"

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"

namespace qvbb {

Result DatabaseFailure(std::string_view lead, const CQvDbException& e) {
  if (e.IsCancelled()) return Result::Stopped(e.Message());
  return Result::Fail(qvdb::FailureText(lead, e));
}

Result Within(std::string_view lead, const Result& step) {
  // A stopped result must pass unchanged, because rebuilding it with Fail would lose its stopped
  // mark.
  if (step.ok || step.stopped) return step;
  return Result::Fail(std::string(lead) + step.message);
}

void ShowResult(const Result& r, MessageIcon icon, const std::string& caption) {
  if (r.ok || r.message.empty()) return;
  ShowMessage(r.message, r.stopped ? MessageIcon::Information : icon, caption);
}

}  // namespace qvbb
