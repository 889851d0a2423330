#pragma once
// A report document to calculate, audit and summarise, with the report formula
// functions (get, sum, ...) answered through an installed formula environment.

#include <string>
#include <vector>

#include "formula/formula_environment.h"
#include "report/bb_data_type.h"
#include "report/cell_parts.h"
#include "report/formula_report_source.h"
#include "report/qvbb_doc.h"

namespace calctest {

class ReportEnvironment : public formula::FormulaEnvironment {
 public:
  ReportEnvironment() { formula::InstallEnvironment(this); }
  ~ReportEnvironment() override { formula::InstallEnvironment(nullptr); }
  CQvDatabase* YearDatabase() override { return year; }
  std::string OperatorName() override { return "张三"; }
  std::string DataFileExtension() override { return "bmd"; }
  int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& value,
                         int& type) override {
    return module.EvalFormulaFunction(evaluator, name, args, value, type);
  }
  formula::ReportSource* Reports() override { return &reports; }

  CQvDatabase* year = nullptr;
  CBbDataType module;
  CReportFormulaSource reports;
};

/// A report document of `rows` × `columns` empty cells with a sub-table open (file
/// storage), edit state 3.
inline CQvbbDoc MakeDoc(int rows, int columns) {
  CQvbbDoc doc;
  doc.report.sNa = "收支表";
  doc.report.sShowName = "一月";
  doc.report.nRowNum = rows;
  doc.report.nColNum = columns;
  doc.report.FitArrays();
  doc.subTable = true;
  doc.editState = qvbb::kPartSubTable;
  return doc;
}

/// Sets one part of a cell ("B2" style name).
void SetPart(CQvbbDoc& doc, const std::string& cell, int part, const std::string& text);
/// The plain text of a part of a cell.
std::string Part(const CQvbbDoc& doc, const std::string& cell, int part);

}  // namespace calctest
