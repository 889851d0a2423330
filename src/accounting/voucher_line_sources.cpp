/*
 * Keeps one shared set of hooks for the whole process and stores lines under an entry template
 * that already exists. StoreLinesAsTemplate just converts voucher lines and hands them to
 * StoreTemplateLines, which commits them together or deletes the template and returns the reason
 * as text.
 */
#include "accounting/voucher_line_sources.h"

#include "foundation/db/db_error_text.h"
#include "foundation/db/db_exception.h"
#include "foundation/db/scoped_transaction.h"

namespace qvacc {

VoucherLineSources& InstalledLineSources() {
  static VoucherLineSources sources;
  return sources;
}

std::string StoreLinesAsTemplate(const CEntryTemplate& t, const std::vector<CVoucherLine>& lines, CQvDatabase& db) {
  std::vector<CEntryTemplateLine> templateLines;
  int rn = 1;
  for (const CVoucherLine& l : lines) {
    CEntryTemplateLine line;
    line.RN = rn++;
    line.MRY = l.MRY;
    line.KNO = l.KNO;
    // A direction of 0 is stored as debit, so the template line holds 1 or -1.
    line.F = l.F >= 0 ? 1 : -1;
    templateLines.push_back(std::move(line));
  }
  return StoreTemplateLines(t, templateLines, db);
}

std::string StoreTemplateLines(const CEntryTemplate& t, const std::vector<CEntryTemplateLine>& lines,
                               CQvDatabase& db) {
  std::string cause;
  try {
    ScopedTransaction transaction(db);
    for (const CEntryTemplateLine& line : lines) {
      if (!InsertEntryTemplateLine(t.N, line, db)) {
        cause = "第" + std::to_string(line.RN) + "行分录无法保存";
        break;
      }
    }
    // With a cause set the block ends without Commit, and the template is deleted after the
    // transaction's scope has closed.
    if (cause.empty()) {
      transaction.Commit();
      return {};
    }
  } catch (const CQvDbException& e) {
    cause = qvdb::CauseText(e);
  }
  std::string removed = "新建的分录模板已删除";
  try {
    DeleteEntryTemplate(t.N, db);
  } catch (const CQvDbException&) {
    removed = "新建的分录模板未能删除，请在分录模板中删除它";
  }
  return "保存为分录模板失败（" + cause + "），" + removed + "！";
}

}  // namespace qvacc
