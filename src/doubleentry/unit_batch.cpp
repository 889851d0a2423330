/*
 * Runs a backup or restore over many units and words the outcome for the user. RunUnitBatch
 * expands the selected codes with SelectedLeafUnits, handles each unit in turn and puts its name
 * into one of two lists, which UnitBatchReport turns into text. The folder is kept separately,
 * through LoadBatchFolder and SaveBatchFolder.
 */
#include "doubleentry/unit_batch.h"

#include <algorithm>

#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/db/sys_param.h"
#include "foundation/text_helpers.h"

namespace qvde {
namespace {

constexpr int kBatchFolderCode = 9006;
constexpr int kBatchFolderRow = 10;
constexpr std::size_t kMostNames = 50;
constexpr std::size_t kProcessedWhenBoth = 35;

// shown must not exceed names.size(). Names end alternately in a tab and a line break, so with an
// odd count the last one is followed by a tab.
void AppendNames(std::string& text, const std::vector<std::string>& names, std::size_t shown) {
  for (std::size_t i = 0; i < shown; ++i) text += "    " + names[i] + (i % 2 == 0 ? '\t' : '\n');
  if (shown < names.size()) text += "    ……… ………\n";
}

}  // namespace

std::string UnitBatchReport(const UnitBatchOutcome& outcome) {
  std::size_t processed = std::min(outcome.processed.size(), kMostNames);
  std::size_t failed = std::min(outcome.failed.size(), kMostNames);
  // The processed list gives way only when it passes 35 itself: 45 and 20 names become 35 and 15,
  // while 30 and 40 are both shown in full.
  if (processed + failed > kMostNames && processed > kProcessedWhenBoth) {
    processed = kProcessedWhenBoth;
    failed = std::min(failed, kMostNames - kProcessedWhenBoth);
  }
  std::string text;
  if (!outcome.processed.empty()) {
    text += FormatString("下列%d个单位数据已被成功处理：\n", static_cast<int>(outcome.processed.size()));
    AppendNames(text, outcome.processed, processed);
  }
  if (!outcome.failed.empty()) {
    text += FormatString("\n下列%d个单位数据无法处理：\n", static_cast<int>(outcome.failed.size()));
    AppendNames(text, outcome.failed, failed);
  }
  return text;
}

std::string LoadBatchFolder(CQvDatabase& yearDb) {
  CSysParam reader(&yearDb);
  CSysParam row;
  return reader.Load(kBatchFolderCode, kBatchFolderRow, &row) > 0 ? row.m_strCsVal : std::string();
}

void SaveBatchFolder(const std::string& folder, CQvDatabase& yearDb) {
  std::string value = folder;
  // The size test keeps a folder that is just "/".
  if (value.size() > 1 && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  // Delete and insert share one transaction, so the old folder is not lost if the insert fails.
  ScopedTransaction trans(yearDb);
  CSysParam writer(&yearDb);
  writer.Delete(kBatchFolderCode, kBatchFolderRow);
  CSysParam row;
  row.Set(kBatchFolderCode, kBatchFolderRow, "成批备份文件位置", value);
  writer.Insert(row);
  trans.Commit();
}

std::vector<std::pair<std::string, std::string>> SelectedLeafUnits(const std::vector<std::string>& codes,
                                                                   CQvDatabase& yearDb) {
  std::vector<std::pair<std::string, std::string>> units;
  for (const std::string& code : codes) {
    std::vector<CCkKm> leaves;
    CCkKm reader;
    (void)reader.SelectLeafItems("9" + code, leaves, yearDb);
    for (const CCkKm& unit : leaves) units.emplace_back(unit.KNO, unit.NA);
  }
  return units;
}

UnitBatchOutcome RunUnitBatch(UnitBatchKind kind, const std::string& folder, const std::vector<std::string>& codes,
                              CQvDatabase& yearDb) {
  UnitBatchOutcome outcome;
  const std::string yearFile = yearDb.GetName();
  for (const auto& [code, name] : SelectedLeafUnits(codes, yearDb)) {
    // SelectedLeafUnits passes on only code and name, so the unit is read again for its Path, from
    // which the ledger file is found.
    CCkKm unit;
    unit.KNO = code;
    (void)unit.Select(yearDb, 0);
    bool done = false;
    CQvDatabase unitDb;
    // The false suppresses message boxes during the batch; a unit that does not open leaves done
    // false and lands in the failed list.
    if (OpenUnitLedgerSet(false, unit, yearFile, unitDb)) {
      done = kind == UnitBatchKind::Backup ? BackupUnitLedgerSet(folder, unitDb, yearFile)
                                           : RestoreUnitLedgerSet(folder, unitDb, yearFile);
      unitDb.Close();
    }
    (done ? outcome.processed : outcome.failed).push_back(name);
  }
  if (CCkType* module = GetDoubleEntryDataType()) module->LoadSubAccountLevels(yearDb);
  return outcome;
}

}  // namespace qvde
