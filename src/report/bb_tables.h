#pragma once
// The report tables of a year data file, keyed by the report number nNo:
//   bbInfo   header (name, signature, passwords, counts stored as minus their value)
//   bbInfo1  print settings           bbInfo2  page-break lines
//   bbInfo3  row heights and column widths
//   bbInfo4  attributes that differ from their defaults, and the attribute text
//   bbInfo5  cell parts 0 to 2        bbInfo6  sub-table values
//   bbInfo7  catalogue entries (the report itself and its sub-tables)
// CQvbbData's database operations read and write them (bb_data_db.cpp).

class CQvDatabase;

namespace qvbb {

/// Creates the report tables that are missing, each with its index, in the order bbInfo,
/// bbInfo1 … bbInfo7, in one transaction. Raises CQvDbException on an engine error
/// (nothing is then created).
void CreateReportTables(CQvDatabase& db);

/// Run for every year file that is opened or created, as one transaction (nested in the
/// caller's when there is one): creates the report tables when bbInfo1 is missing;
/// otherwise, when bbInfo7 is missing, tells the user and turns the single-level
/// reports into the multi-level form (text sub-table numbers, one catalogue row per
/// report and one "月" row per old sub-table). Then drops the tables of the older
/// report format (FMT1 … SheetTab) and marks every report as multi-level (no positive
/// nRowNum or nColNum). Raises CQvDbException; the file is then unchanged.
void OpenReportTables(CQvDatabase& db);

}  // namespace qvbb
