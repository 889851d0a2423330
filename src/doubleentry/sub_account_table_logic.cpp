/*
 * Walks the items of one group level by level: the current code plus the group digit selects the
 * parent, its children are read through CCkKm into rows_ and columns_, and ShowRows and
 * ShowControls tell the window to fetch them. List commands, group, length and month changes and
 * paste end by reading the level again or by moving the current code. The module hooks work from
 * the shared state object, so SyncState has to run before such a hook is called. Codes lose the
 * group digit for the list and regain it through Full for table work.
 */
#include "doubleentry/sub_account_table_logic.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <strings.h>

#include "docframe/command_list.h"
#include "doubleentry/ck_km.h"
#include "doubleentry/ck_type.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/sub_account_item_logic.h"
#include "doubleentry/sub_account_levels.h"
#include "doubleentry/unit_ledger.h"
#include "foundation/db/qv_database.h"
#include "foundation/interface_services.h"
#include "foundation/lists/list_commands.h"
#include "foundation/lists/list_logic.h"
#include "foundation/lists/paste_source.h"
#include "foundation/numbers.h"
#include "foundation/text_helpers.h"
#include "shell/qv_app.h"

namespace qvde {
namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kCentre = 2;
// Upper limit for a code with all five levels filled; FillLengthChoices derives from it how long
// one level may grow.
constexpr int kMostCodeLength = 15;

std::string Plain(double value, int minDec, int maxDec) {
  std::string text = FormatNumber(value, 0, minDec, maxDec, true);
  return text;
}

int GroupOfCode(const std::string& initialCode) {
  const int g = initialCode.empty() ? 0 : GroupOf(initialCode);
  return g;
}

}  // namespace

SubAccountTableLogic::SubAccountTableLogic(CQvDatabase& db, int pickMode, const std::string& initialCode,
                                           bool groupSelectable, bool unitData)
    : CodeEntryLogic(&db, pickMode) {
  // The first digit gives the group and the rest the current code: "261" starts in group 2 on code
  // 61, while "" becomes "0", the top of group 0.
  const std::string start = initialCode.empty() ? std::string("0") : initialCode;
  state.db = &db;
  state.pickMode = pickMode;
  state.groupSelectable = groupSelectable;
  state.unitData = unitData;
  state.group = GroupOfCode(start);
  SetCurrentCode(start.size() > 1 ? start.substr(1) : std::string());
}

SubAccountTableLogic::~SubAccountTableLogic() = default;

// With an empty code the result is the group digit alone, which stands for the top of the group;
// code 61 in group 2 gives "261".
std::string SubAccountTableLogic::Full(const std::string& code) const { return std::to_string(state.group) + code; }

// Copies the current code, the selected rows and the shown length into state. These are snapshots:
// after a move or a new selection the hooks would see old values until this runs again.
void SubAccountTableLogic::SyncState() {
  state.currentCode = CurrentCode();
  state.selection = CodeListLogic().SelectedTexts();
  state.levelLength = shownLength_;
}

// ---- start -----------------------------------------------------------------------------

void SubAccountTableLogic::UpdateControls() {
  if (state.unitData) {
    // Switched off so that CloseOk does not insist on a choice in unit-data mode.
    state.choiceList = false;
    const std::time_t now = Services().Now();
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0, so March gives index 2 and the text "03". The index serves the combo,
    // the text the unit-data calls.
    state.monthIndex = local.tm_mon;
    state.monthText = FormatString("%02d", local.tm_mon + 1);
  }
  state.editRight = HasModuleRight(CCkType::kModuleId, "11");
  FillLengthChoices();
}

void SubAccountTableLogic::RefreshSelection() {
  // The start has placed the initial code: an existing item opens its parent's level,
  // so the length shown is that of the level now listed, not of the one below the item
  // (a picker opened on 61 listed the one-digit categories under "2").
  FillLengthChoices();
  SyncState();
  // A negative group means the initial code named none; the dialog reports it and closes as
  // cancelled.
  if (state.group < 0) {
    ShowMessage("异常！", MessageIcon::Error);
    EndDialog(false);
  }
}

void SubAccountTableLogic::FillLengthChoices() {
  lengthChoices_.clear();
  // Choices and length are emptied first, so the early return below leaves a level that cannot
  // have children with nothing to offer and the length 0.
  shownLength_ = 0;
  const int level = GetSubAccountCodeLevel(Full(CurrentCode()));
  if (level < -1 || level + 1 > 5) return;
  // The length handled here belongs to the level being listed, one below the current code, not to
  // the level of the current code itself.
  const int below = GetSubAccountLevelLength(state.group, level + 1);
  // The other levels keep their lengths and this one may use what is left of the limit. If the
  // five levels take 8 in total and this one 2, the others take 6 and the choices run from 0 to 15
  // - 8 + 2 = 9.
  const int most = kMostCodeLength - GetSubAccountCodeLength(state.group, 5) + below;
  for (int n = 0; n <= most; ++n) lengthChoices_.push_back(n);
  shownLength_ = below;
  state.levelLength = below;
}

// ---- the level shown -----------------------------------------------------------------

void SubAccountTableLogic::BuildColumns(bool extraColumn, const std::string& extraCaption) {
  // A balance position of 0 or more means balance mode; LoadLevel applies the same test, and the
  // two must agree or headings and cells no longer match.
  const bool balance = state.balancePosition >= 0;
  const bool units = state.quantities;
  // The name column gives up the room the added columns need. In an ordinary group the total stays
  // 400: 100 + 300 plain, 100 + 250 + 50 with units, 100 + 150 + 50 + 100 with balances.
  int nameWidth = state.unitData ? 150 : (state.group == 9 && !balance ? 210 : 300);
  if (balance) nameWidth -= 150;
  else if (units) nameWidth -= 50;
  // The order of the columns is the order in which LoadLevel pushes the cells of a row; a column
  // added here needs its cell at the same place there.
  columns_.clear();
  columns_.push_back({"代码", 100});
  columns_.push_back({"名称", nameWidth});
  if (units) columns_.push_back({"单位", 50});
  if (balance) {
    columns_.push_back({"方向", 50});
    if (units) {
      columns_.push_back({"数量", 60});
      columns_.push_back({"单价", 70});
    }
    columns_.push_back({"金额", 100});
  }
  if (state.unitData) columns_.push_back({"数据", 60});
  if (extraColumn) columns_.push_back({extraCaption, state.unitData ? 90 : 150});
  // Formats are set last because GetColumnFormat looks up the headings in columns_, which must be
  // complete by then.
  for (std::size_t i = 0; i < columns_.size(); ++i) columns_[i].format = GetColumnFormat(static_cast<int>(i));
}

// Works from position and heading, since the same position holds different columns in different
// modes. Column 2 is the unit (left) or, without quantities, the direction (centred); column 3 is
// then the amount (right), but the direction (centred) when quantities are shown. Code, name and
// positions outside the built columns are left-aligned, later columns right-aligned.
int SubAccountTableLogic::GetColumnFormat(int column) {
  if (column < 2 || column >= static_cast<int>(columns_.size())) return kLeft;
  const std::string& heading = columns_[static_cast<std::size_t>(column)].heading;
  if (column == 2) return heading == "单位" ? kLeft : kCentre;
  if (column == 3) return heading == "金额" && !state.quantities ? kRight : kCentre;
  return kRight;
}

void SubAccountTableLogic::LoadLevel() {
  CQvDatabase& db = *Database();
  const std::string parentCode = Full(CurrentCode());
  CCkKm parent;
  parent.KNO = parentCode;
  parentText_.clear();
  // The text stays empty at the top of the group and when the current code has no item in the
  // table.
  if (!CurrentCode().empty() && parent.Select(db, 0) > 0) parentText_ = "(" + CurrentCode() + ")" + parent.NA;

  int method = 0;
  std::string groupName;
  CCkKm::LoadGroupInfo(state.group, method, groupName, db);
  // Must be known before BuildColumns and the row loop, as both decide by it whether unit,
  // quantity and price appear.
  state.quantities = method == 1;

  std::vector<CCkKm> items;
  // Both run parallel to items by index; the row loop takes 0 where an entry is missing.
  std::vector<double> amounts, quantities;
  const bool balance = state.balancePosition >= 0;
  if (balance) {
    CCkKm reader;
    reader.KNO = parentCode;
    bool found = false;
    const std::vector<std::string> codes(state.dimensionCodes.begin(), state.dimensionCodes.end());
    (void)reader.SumOpeningBalances(state.balanceAccount, codes, state.balancePosition, db, items, amounts,
                                    quantities, found);
  } else {
    CCkKm reader;
    reader.KNO = parentCode;
    (void)reader.SelectList(db, items, 2);
  }
  // One mark per item for the month shown. The general marking runs first, then the module gets
  // the same vector to add its own.
  std::vector<bool> marks;
  if (state.unitData) {
    MarkLoadedUnits(db, state.monthText, items, marks);
    if (CCkType* module = GetDoubleEntryDataType()) module->MarkLoadedUnitExtras(db, state.monthText, items, marks);
  }

  // The module may give the unit group's column a caption of its own, so it is asked for
  // every group; the units always have the column.
  std::string extraCaption = "账套路径";
  bool extra = false;
  if (CCkType* module = GetDoubleEntryDataType())
    extra = module->GetItemExtraColumns(state.group, CurrentCode(), &extraCaption, nullptr);
  extra = extra || state.group == 9;
  BuildColumns(extra, extraCaption);

  rows_.clear();
  double total = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CCkKm& item = items[i];
    std::vector<std::string> row;
    row.push_back(item.KNO.size() > 1 ? item.KNO.substr(1) : std::string());
    row.push_back(item.NA);
    if (state.quantities) row.push_back(item.UN);
    if (balance) {
      const double amount = i < amounts.size() ? amounts[i] : 0;
      const double quantity = i < quantities.size() ? quantities[i] : 0;
      // Summed with its sign, debit positive, so that credits reduce the total; the absolute value
      // is taken only after the loop.
      total += amount;
      // The amount decides the side; the quantity decides only when the amount is practically
      // zero. With amount 0 and quantity -3 the row reads "贷" with the quantity 3.
      int sign = 0;
      if (amount > 0.0001) sign = 1;
      else if (amount < -0.0001) sign = -1;
      else if (state.quantities && quantity > 0.0001) sign = 1;
      else if (state.quantities && quantity < -0.0001) sign = -1;
      row.push_back(sign > 0 ? "借" : sign < 0 ? "贷" : "");
      // Turns credit values positive, since the direction column already tells the side. A row
      // without a side keeps the factor 1.
      const int s = sign < 0 ? -1 : 1;
      if (state.quantities) {
        row.push_back(FormatNumber(s * quantity, 0, 0, 4));
        // The price comes from the signed values, so a credit of -200 for -4 units still gives 50.
        // A quantity near zero leaves the cell empty instead of dividing by it.
        row.push_back(std::fabs(quantity) > 0.000001 ? FormatNumber(amount / quantity, 0, 2, 4) : std::string());
      }
      row.push_back(FormatNumber(s * amount, 0, 2, 2, true));
    }
    if (state.unitData) row.push_back(i < marks.size() && marks[i] ? "√" : "");
    if (extra) row.push_back(item.Path);
    rows_.push_back(std::move(row));
  }
  if (balance) {
    // Amounts of 500 and -200 give "借" and 300.00; a total within 0.00001 of zero counts as
    // balanced.
    state.totalDirection = total > 0.00001 ? "借" : total < -0.00001 ? "贷" : "平";
    state.totalAmount = Plain(std::fabs(total), 2, 2);
  }
  // Called once rows_, columns_ and the totals are all replaced, because the window reads them
  // from here.
  ShowRows();
  ShowControls();
}

void SubAccountTableLogic::Reload() {
  // The selection is remembered by code, not by row number, as rows may shift or vanish when the
  // level is read again. It has to be taken before LoadLevel replaces the rows.
  const std::vector<std::string> selected = CodeListLogic().SelectedTexts();
  LoadLevel();
  CodeListLogic().SelectItemsByTexts(selected);
  SyncState();
}

// ---- the code table ----------------------------------------------------------------

bool SubAccountTableLogic::CodeExists(const std::string& code) {
  CCkKm item;
  item.KNO = Full(code);
  return item.Select(*Database(), 0) > 0;
}

bool SubAccountTableLogic::IsCodeReferenced(const std::string& code) {
  CCkKm item;
  item.KNO = Full(code);
  return item.IsReferenced(*Database());
}

bool SubAccountTableLogic::IsLeafCode(const std::string& code) {
  CCkKm item;
  item.KNO = Full(code);
  // Only a result of exactly 1 counts as the lowest level; with other results the code is treated
  // as one that is not.
  return item.Select(*Database(), 1) == 1;
}

std::string SubAccountTableLogic::GetParentCode(const std::string& code) {
  const std::string parent = CCkKm::GetParentCode(Full(code));
  // A parent consisting of the group digit alone becomes "", which is how the list names the top
  // of the group.
  return parent.size() > 1 ? parent.substr(1) : std::string();
}

bool SubAccountTableLogic::CanAddChildCode(const std::string& code) {
  const int level = GetSubAccountCodeLevel(Full(code));
  // Level 5 is the deepest, so a code on it has no level below to add to.
  if (level < 0 || level > 4 || code.size() >= 16) return false;
  return GetSubAccountLevelLength(state.group, level + 1) > 0 || (state.editRight && GetMode() == 0);
}

bool SubAccountTableLogic::PrepareChildLevel(const std::string& code) {
  if (!CanAddChildCode(code)) return false;
  const int level = GetSubAccountCodeLevel(Full(code));
  // A level that already has a length needs no change. Past this line CanAddChildCode has
  // established edit right and mode 0, so the length 1 may be stored; without a module nothing can
  // store it and the level stays closed.
  if (GetSubAccountLevelLength(state.group, level + 1) > 0) return true;
  CCkType* module = GetDoubleEntryDataType();
  return module != nullptr && module->ChangeLevelLengthStored(*Database(), state.group, level + 1, 1);
}

bool SubAccountTableLogic::EditCode(std::string& code, bool isNew) {
  if (!state.editRight) return false;
  CCkType* module = GetDoubleEntryDataType();
  // The hook is asked about the parent when an item is added, and about the item itself when one
  // is modified.
  const std::string key = isNew ? Full(CurrentCode()) : Full(code);
  if (module != nullptr && !module->CheckItemEdit(isNew ? ItemEdit::Add : ItemEdit::Modify, key, *Database()))
    return false;
  SubAccountItemLogic item(*Database(), state.group, CurrentCode(), code, isNew);
  // The balance context is handed over before Start, so that the item logic has it when it sets
  // itself up.
  item.balanceAccount = state.balanceAccount;
  item.dimensionCodes = state.dimensionCodes;
  item.balancePosition = state.balancePosition;
  item.Start();
  if (!RunItemDialog(item)) return false;
  // The code may have been changed in the dialog, so the caller gets the saved one; after a
  // refusal or a cancel its variable is left as it was.
  code = item.SavedCode();
  return true;
}

bool SubAccountTableLogic::CanDeleteCode(const std::string& code) {
  if (!state.editRight) return false;
  CCkKm item;
  item.KNO = Full(code);
  std::string message;
  // Only an outright refusal stops the deletion and shows its message; other results of the check
  // let it go on.
  if (item.CheckDelete(*Database(), message) != ItemDeleteCheck::Refused) return true;
  ShowMessage(message, MessageIcon::Error);
  return false;
}

void SubAccountTableLogic::DeleteCode(const std::string& code) {
  CCkType* module = GetDoubleEntryDataType();
  if (module != nullptr && !module->CheckItemEdit(ItemEdit::Delete, Full(code), *Database())) return;
  CCkKm item;
  item.KNO = Full(code);
  (void)item.DeleteChecked(*Database(), true);
}

void SubAccountTableLogic::CopyCodes(bool cut) {
  std::vector<std::string> codes;
  // The group digit travels along because PasteItems compares groups by it and looks the items up
  // in the source database with it.
  for (const std::string& code : CodeListLogic().SelectedTexts()) codes.push_back(Full(code));
  CodeListLogic().CopyItemsToClipboard(cut, codes);
}

int SubAccountTableLogic::ReadCodes(std::vector<std::string>& codes, bool& cut) {
  codes.clear();
  std::vector<std::string> read;
  if (CodeListLogic().ReadClipboard(read, cut) <= 0) return 0;
  // The codes must fit the level lengths in force here, whichever database they were copied from.
  // The caller's list is filled only after every code has passed; until then it stays empty.
  const SubAccountLevels& levels = CurrentLevels();
  for (const std::string& code : read)
    if (!IsItemCode(code) || levels.CodeLevel(code) < 0) return 0;
  codes = std::move(read);
  return static_cast<int>(codes.size());
}

// ---- commands ------------------------------------------------------------------------

bool SubAccountTableLogic::IsCommandAllowed(int commandId) {
  const int selected = CodeListLogic().SelectedCount();
  switch (commandId) {
    case kCmdDeleteMonthData:
    case kCmdDeleteYearData:
    case kCmdLoadUnits:
    case kCmdBackupUnits:
    case kCmdRestoreUnits:
      // Apart from the right and a selection these need a month; UpdateControls sets one only in
      // unit-data mode.
      return !state.monthText.empty() && HasModuleRight(CCkType::kModuleId, "41") && selected > 0;
    case qvlist::kCmdNew: return state.editRight;
    // When opening means picking, several rows may be taken at once; otherwise opening enters one
    // item.
    case qvlist::kCmdOpen: return state.pickOnOpen ? selected > 0 : selected == 1;
    case qvlist::kCmdModify: return state.editRight && selected == 1;
    case qvlist::kCmdDelete: return state.editRight && selected > 0;
    case qvlist::kCmdPaste: return state.editRight;
    case qvlist::kCmdCopy:
    case qvlist::kCmdCut:
    case qvlist::kCmdBack:
    case qvlist::kCmdForward:
      return true;
    default: {
      // The module judges by the selection in state, so it is refreshed first. Without a module
      // other commands are allowed.
      SyncState();
      CCkType* module = GetDoubleEntryDataType();
      return module == nullptr || module->IsItemCommandAllowed(state, commandId);
    }
  }
}

bool SubAccountTableLogic::OnListCommand(int commandId) {
  // The result is false for a command finished here and true for one left to the caller, such as
  // new, modify, delete, copy and cut.
  SyncState();
  switch (commandId) {
    case qvlist::kCmdBack:
    case qvlist::kCmdForward:
      // Forward needs exactly one selected row and a level below it that exists or can be given a
      // length; otherwise the list stays where it is. The controls are refreshed either way.
      if (commandId == qvlist::kCmdBack) Back();
      else if (CodeListLogic().SelectedCount() == 1 && PrepareChildLevel(CodeListLogic().SelectedTexts().front()))
        Forward();
      FillLengthChoices();
      SyncState();
      ShowControls();
      return false;
    case qvlist::kCmdPaste:
      PasteItems();
      return false;
    case qvlist::kCmdOpen:
      OpenSelected();
      return false;
    case qvlist::kCmdNew:
    case qvlist::kCmdModify:
    case qvlist::kCmdDelete:
    case qvlist::kCmdCopy:
    case qvlist::kCmdCut:
      return true;
    default:
      break;
  }
  // Outside unit-data mode these command numbers are not handled here and go on to the module like
  // other unknown ones.
  if (state.unitData) {
    switch (commandId) {
      case kCmdDeleteMonthData: DeleteLoadedData(false); return false;
      case kCmdDeleteYearData: DeleteLoadedData(true); return false;
      case kCmdLoadUnits: LoadUnits(); return false;
      case kCmdBackupUnits: RunBatch(UnitBatchKind::Backup); return false;
      case kCmdRestoreUnits: RunBatch(UnitBatchKind::Restore); return false;
      default: break;
    }
  }
  CCkType* module = GetDoubleEntryDataType();
  const bool goOn = module == nullptr || module->OnItemCommand(state, commandId);
  if (state.reloadRequested) {
    // The module asks for a fresh list through this flag; it is cleared here so that the next
    // command does not reload again.
    state.reloadRequested = false;
    Reload();
  }
  return goOn;
}

void SubAccountTableLogic::OpenSelected() {
  qvlist::ListLogic& list = CodeListLogic();
  const int selected = list.SelectedCount();
  if (selected > 0 && state.pickOnOpen) {
    if (IsCommandAllowed(qvlist::kCmdOpen)) {
      // The first selected row becomes the current code; CloseOk puts the whole selection into
      // state.selectedCodes.
      SetCurrentCode(list.SelectedTexts().front());
      CloseOk();
    }
    return;
  }
  if (selected != 1) return;
  const std::string code = list.SelectedTexts().front();
  // In balance mode opening walks down until a lowest-level item is reached, and that one is
  // opened for entry.
  if (state.balancePosition >= 0) {
    if (!IsLeafCode(code)) {
      Forward();
      FillLengthChoices();
      ShowControls();
    } else {
      Modify();
    }
    SyncState();
    return;
  }
  // A code that the mode lets the user pick needs no level below it; for others the level is
  // prepared first, which may store a length.
  const bool picks = GetMode() >= kChooseAny || (GetMode() == kChooseLeaf && IsLeafCode(code));
  if (!picks && !PrepareChildLevel(code)) return;
  Open();
  FillLengthChoices();
  SyncState();
  ShowControls();
}

void SubAccountTableLogic::CloseOk() {
  SyncState();
  // Filled before the hook, which can then judge the full selection and keep the dialog open by
  // returning false.
  state.selectedCodes = CodeListLogic().SelectedTexts();
  CCkType* module = GetDoubleEntryDataType();
  if (module != nullptr && !module->ConfirmItemChoice(state)) return;
  if (state.choiceList) {
    if (state.chosenChoice.empty()) {
      ShowMessage("请在“选择科目”列表中选择科目！", MessageIcon::Warning);
      return;
    }
    // Keeps the part before the first space, so "1001 现金" becomes "1001"; a text without a space
    // is kept whole.
    state.chosenChoice = state.chosenChoice.substr(0, state.chosenChoice.find(' '));
  }
  state.currentCode = CurrentCode();
  EndDialog(true);
}

void SubAccountTableLogic::BackOrClose() {
  if (CurrentCode().empty()) {
    EndDialog(false);
    return;
  }
  Back();
  FillLengthChoices();
  SyncState();
  ShowControls();
}

void SubAccountTableLogic::ChangeGroup(int group) {
  if (group == state.group || group < 0 || group > 9) return;
  state.group = group;
  // The old code belongs to the group just left and would name a different item or none under the
  // new digit.
  SetCurrentCode(std::string());
  // Runs before LoadLevel, which ends with ShowControls and so shows the lengths computed here.
  FillLengthChoices();
  LoadLevel();
  CodeListLogic().SelectRow(0);
  SyncState();
}

bool SubAccountTableLogic::ChangeLevelLength(int newLength) {
  // The length already shown counts as success, without question or write.
  if (newLength == shownLength_) return true;
  const int level = GetSubAccountCodeLevel(Full(CurrentCode()));
  if (level < -1 || level + 1 > 5) return false;
  CCkType* module = GetDoubleEntryDataType();
  if (module == nullptr) return false;
  // The hook's key is the group and the two-digit level: level 3 of group 2 gives "203".
  if (!module->CheckItemEdit(ItemEdit::LevelLength, FormatString("%d%02d", state.group, level + 1), *Database()))
    return false;
  if (!AskYesNo("真的要修改多维子目科目代码的长度吗？")) return false;
  if (!module->ChangeLevelLengthStored(*Database(), state.group, level + 1, newLength)) return false;
  // With a positive length the level remains and is read again. Length 0 removes the level being
  // shown, so the list steps back to the one above.
  if (newLength > 0) {
    FillLengthChoices();
    Reload();
  } else {
    Back();
    FillLengthChoices();
    SyncState();
    ShowControls();
  }
  return true;
}

void SubAccountTableLogic::ChangeMonth(int monthIndex) {
  if (monthIndex < 0 || monthIndex > 11) return;
  state.monthIndex = monthIndex;
  state.monthText = FormatString("%02d", monthIndex + 1);
  // The loaded-data marks depend on the month, so the level has to be read again.
  Reload();
}

void SubAccountTableLogic::EditGroup() {
  if (!state.editRight) return;
  CCkType* module = GetDoubleEntryDataType();
  if (module != nullptr && !module->CheckItemEdit(ItemEdit::GroupInfo, std::to_string(state.group), *Database()))
    return;
  SubAccountGroupLogic group(*Database(), state.group);
  if (!RunGroupDialog(group)) return;
  // The group's settings decide whether quantities are shown, so columns and rows are both
  // rebuilt.
  Reload();
}

void SubAccountTableLogic::CustomizeMenu(docframe::CommandList& menu, std::size_t cutPosition) {
  if (state.unitData) {
    const docframe::CommandItem items[] = {
        {kCmdDeleteMonthData, "删除当月数据 ..."}, {kCmdDeleteYearData, "删除全年数据 ..."},
        {kCmdLoadUnits, "从对应账套汇入多维子目数据"}, {0, "", true},
        {kCmdBackupUnits, "备份单位账套数据"}, {kCmdRestoreUnits, "从备件中恢复单位账套数据"}, {0, "", true}};
    // A position past the end is brought back to the end; advancing it with each insert keeps the
    // commands in the order of the array.
    std::size_t at = std::min(cutPosition, menu.Count());
    for (const docframe::CommandItem& item : items) menu.Insert(at++, item);
  }
  SyncState();
  if (CCkType* module = GetDoubleEntryDataType()) module->AddItemMenuCommands(state, menu);
}

// ---- paste ---------------------------------------------------------------------------

void SubAccountTableLogic::PasteItems() {
  if (!state.editRight) return;
  std::vector<std::string> codes;
  bool cut = false;
  if (ReadCodes(codes, cut) <= 0) return;
  const std::string sourceName = CodeListLogic().SourceDatabaseName();
  // File names are compared without regard to case.
  const bool sameFile = strcasecmp(sourceName.c_str(), DatabaseName().c_str()) == 0;
  if (cut && !sameFile) {
    ShowMessage("不同数据库文件间不能剪切！", MessageIcon::Error);
    return;
  }
  // Looking at the first code is enough, as CopyCodes gives every code of a list the same group
  // digit. Copying between groups is not stopped here.
  if (cut && GroupOf(codes.front()) != state.group) {
    ShowMessage("不能在不同的子目组间剪切！", MessageIcon::Error);
    return;
  }
  // Pasting here would give children to an item that is already in use as a lowest-level one. The
  // top of the group has no such item and skips the test.
  if (!CurrentCode().empty() && IsLeafCode(CurrentCode()) && IsCodeReferenced(CurrentCode())) {
    ShowMessage("该项为最低级且已被引用，不能在此粘贴！", MessageIcon::Error);
    return;
  }
  CQvDatabase* source = Database();
  if (!sameFile) {
    source = qvlist::GetPasteSourceOpener().OpenForPaste(sourceName);
    if (source == nullptr) {
      ShowMessage("打开源数据库：" + sourceName + " 失败！", MessageIcon::Error);
      return;
    }
  }
  CCkType* module = GetDoubleEntryDataType();
  std::vector<std::string> pasted;
  BeginPasteProgress(static_cast<int>(codes.size()));
  for (const std::string& code : codes) {
    StepPasteProgress();
    // A code the module refuses is skipped and the others are still pasted.
    if (module != nullptr && (!module->CheckItemEdit(ItemEdit::Delete, code, *source) ||
                              !module->CheckItemEdit(ItemEdit::Add, Full(CurrentCode()), *Database())))
      continue;
    // Starts as the source code and may be replaced by PasteItem; the result is what gets selected
    // afterwards.
    std::string moved = code;
    CCkKm item;
    if (item.PasteItem(cut, *Database(), *source, Full(CurrentCode()), moved)) pasted.push_back(moved);
  }
  EndPasteProgress();
  // Only a source opened above is closed; for the same file the pointer is the dialog's own
  // database.
  if (!sameFile) qvlist::GetPasteSourceOpener().Close(source);
  // LoadLevel instead of Reload, because the selection should move to the pasted items and not
  // return to the earlier rows.
  LoadLevel();
  CodeListLogic().SelectItemsByTexts(pasted);
  SyncState();
}

// ---- unit data -------------------------------------------------------------------------

void SubAccountTableLogic::DeleteLoadedData(bool wholeYear) {
  const std::string what = wholeYear ? std::string("全年") : state.monthText + "月";
  if (!AskYesNo(FormatString("真的要删除被选择单位%s的报入数据吗？", what.c_str()))) return;
  if (CCkType* module = GetDoubleEntryDataType())
    module->DeleteLoadedUnitData(*Database(), wholeYear ? std::string() : state.monthText,
                                 CodeListLogic().SelectedTexts());
  Reload();
  ShowMessage("数据删除完毕！", MessageIcon::Information);
}

void SubAccountTableLogic::LoadUnits() {
  ShowWait(true);
  for (const std::string& code : CodeListLogic().SelectedTexts()) (void)ImportUnitsUnder(code, *Database());
  // Renews the marks of the "数据" column after the import.
  Reload();
  ShowWait(false);
  ShowMessage("数据汇入完毕！", MessageIcon::Information);
}

void SubAccountTableLogic::RunBatch(UnitBatchKind kind) {
  std::string folder = LoadBatchFolder(*Database());
  // The stored folder is offered as the starting value. Cancelling ends here, so neither the
  // stored folder nor any unit is touched.
  if (!ChooseFolder(folder)) return;
  ShowWait(true);
  SaveBatchFolder(folder, *Database());
  const UnitBatchOutcome outcome = RunUnitBatch(kind, folder, CodeListLogic().SelectedTexts(), *Database());
  ShowWait(false);
  const std::string text = UnitBatchReport(outcome);
  // Every box carries a picture: the information one when every unit went through, the
  // warning one when some could not be handled.
  if (!text.empty()) ShowMessage(text, outcome.failed.empty() ? MessageIcon::Information : MessageIcon::Warning);
}

}  // namespace qvde
