#pragma once
// The report window's "另存为(&A)...": the export of the working report with its edit
// state through the export dialog, under the wait box while the file is written.

#include "report/report_export.h"

class QWidget;

namespace qvbb {

/// Runs ExportReport with the save dialog of every export and the wait box.
ExportOutcome OnExportReport(const CQvbbData& report, int editState, QWidget* parent = nullptr);

}  // namespace qvbb
