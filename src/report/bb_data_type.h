#pragma once
// The module descriptor of the report spreadsheet (module 3, tab "报表"); it has no
// module menu. This is the window-free half: the report tables of every year file,
// the module's rights and carry-over item, the default variables of report formulas
// and the report copy buffer. CBbDataTypeGui adds the windows.

#include <string>
#include <vector>

#include "report/report_document_api.h"
#include "shell/qv_data_type.h"

class CBbDataType : public CQvDataType {
 public:
  static constexpr int kModuleId = 3;
  static constexpr int kIconId = 304;

  void RegisterTemplates() override;

  /// Creates the report tables of a year file, or upgrades the single-level reports of
  /// an older one (qvbb::OpenReportTables). Raises CQvDbException; nothing then changes.
  void OpenTables(CQvDatabase& db) override;
  /// Appends "03" 导出报表 and "04" 载入报表.
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  /// Appends the one carry-over item: 0 "报表表样" with the tables "bbInfo bbInfo1".
  void ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                     std::vector<std::string>& tables) override;
  /// Item (0, 0) only: copies bbInfo … bbInfo5 and bbInfo7 into the target, skipping
  /// rows whose keys it holds, as one transaction on the target. Sub-table values and
  /// report variables stay behind. A refused row raises CQvDbException and the target
  /// keeps nothing of the item.
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                      const ProgressCallback* progress) override;
  /// Appends the 25 default report variables, 27 when the year database has BmYs.
  void AddDefaultVariables(CQvVarTable& variables) override;

  /// The report formula functions (bbxh, dir, bbna, dirn, dirt, vert, horz, row, col,
  /// char, sum, count, get, page, totalpage): 1 answered, -1 failed with the
  /// evaluator's error set, 0 for any other name or an evaluator that is not a
  /// CCaculateChild (bb_formula_functions.cpp).
  int EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                          std::string& result, int& resultType) override;

  /// Opens a report or sub-table document through the first registered document template
  /// that implements qvbb::IReportDocumentTemplate (registration order). With none it
  /// shows "没有安装报表处理模块！" (error icon) and returns null; null too when the
  /// template could not open it (it has said why).
  [[nodiscard]] static qvbb::IReportDocument* OpenReport(const qvbb::ReportOpenRequest& request);
  /// The first registered report document template; null when none is.
  [[nodiscard]] static qvbb::IReportDocumentTemplate* FindReportTemplate();

  /// The last cell range copied in any report window (cells separated by TAB, rows
  /// ended by a line break); empty after construction.
  std::string& CopyBuffer() { return copyBuffer_; }

 private:
  std::string copyBuffer_;
};

namespace qvbb {

/// Appends the default report variables; "#dw" and "#dwa" only when withUnitCodes.
void AddReportDefaultVariables(CQvVarTable& variables, bool withUnitCodes);

}  // namespace qvbb
