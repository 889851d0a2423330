/*
 * Drives the editing of one sub-account item and of one group. The caller sets the balance fields,
 * then Start reads or proposes the item and fills the edit texts; the On... methods keep quantity,
 * price and amount in step, and Save validates the texts and writes item and opening balance.
 * Start must come before Save, since it sets the level length, the leaf and balance flags and the
 * level table that Save compares with.
 */
#include "doubleentry/sub_account_item_logic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "doubleentry/ck_type.h"
#include "doubleentry/level_lookup.h"
#include "doubleentry/posting_record.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/scoped_transaction.h"
#include "foundation/gbk.h"
#include "foundation/interface_services.h"
#include "foundation/numbers.h"
#include "foundation/path_names.h"
#include "foundation/text_helpers.h"

namespace fs = std::filesystem;

namespace qvde {
namespace {

constexpr const char* kLedgerSetCaption = "账套路径";
constexpr const char* kForbiddenPathCharacters = "|[]'\";*?<>";
constexpr std::size_t kPathBytes = 255;

// A number as the edits show it: no separators, zero written as "0".
std::string NumberText(double value, int minDec, int maxDec) {
  std::string text = FormatNumber(value, 0, minDec, maxDec, true);
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return text;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

SubAccountItemLogic::SubAccountItemLogic(CQvDatabase& db, int group, std::string parentCode, std::string itemCode,
                                         bool isNew)
    : db_(db), group_(group), parentCode_(std::move(parentCode)), isNew_(isNew) {
  // For a new item this is the parent's full code, from which Start asks for the next free child.
  item_.KNO = std::to_string(group_) + (isNew_ ? parentCode_ : itemCode);
}

void SubAccountItemLogic::Start() {
  CCkType* module = GetDoubleEntryDataType();
  kept_ = CurrentLevels();
  extraCaption_ = kLedgerSetCaption;
  // A unit's field is its ledger-set path unless the module gives it another caption and rule.
  if (group_ == 9) extraEditor_ = ItemFieldEditor{std::string("STRING NOT ") + kForbiddenPathCharacters, 260, -1};
  extra_ = module != nullptr && module->GetItemExtraColumns(group_, parentCode_, &extraCaption_, &extraEditor_);
  extra_ = extra_ || group_ == 9;
  int method = 0;
  std::string groupName;
  CCkKm::LoadGroupInfo(group_, method, groupName, db_);
  quantities_ = method == 1;

  // The level the code part belongs to: the one below the parent's.
  levelLength_ = GetSubAccountLevelLength(group_, 0);
  // The parent's length tells its level. If codes down to k = 1 are 5 digits long, a 5-digit
  // parent matches there and the new part takes the length of level 2. Without a match the length
  // stays 0, and Save refuses every code.
  if (!parentCode_.empty()) {
    levelLength_ = 0;
    for (int k = 0; k <= 4; ++k)
      if (GetSubAccountCodeLength(group_, k) == static_cast<int>(parentCode_.size())) {
        levelLength_ = GetSubAccountLevelLength(group_, k + 1);
        break;
      }
  }

  // The key names the account and the other dimensions. The balance dimension is filled in below,
  // with the parent's code for a new item or the item's own code for an existing leaf.
  CPostingRecord key;
  key.KNO = balanceAccount;
  for (int d = 0; d < 5; ++d)
    if (d != balancePosition) key.KNOn[static_cast<std::size_t>(d)] = dimensionCodes[static_cast<std::size_t>(d)];
  double amount = 0, quantity = 0;
  if (isNew_) {
    // The proposal must be taken before Clear, which would wipe the parent code it starts from.
    const std::string proposed = item_.NextChildCode(db_);
    item_.Clear();
    item_.KNO = proposed;
    leaf_ = true;
    if (balancePosition >= 0 && balancePosition < 5) {
      // A first child takes over its parent's balance, so it starts with it.
      key.KNOn[static_cast<std::size_t>(balancePosition)] = std::to_string(group_) + parentCode_;
      key.ReadOpeningBalance(amount, quantity, db_);
    }
  } else {
    const std::string code = item_.KNO;
    const int subtree = item_.Select(db_, 1);
    CCkKm exact;
    exact.KNO = code;
    leaf_ = subtree == 1 && exact.Select(db_, 0) > 0;
    if (exact.KNO == code) item_ = exact;
    item_.KNO = code;
    itemAsRead_ = item_;
    // An item that is not a leaf shows neither quantities nor a balance.
    if (!leaf_) quantities_ = false;
    if (leaf_ && balancePosition >= 0 && balancePosition < 5) {
      key.KNOn[static_cast<std::size_t>(balancePosition)] = code;
      key.ReadOpeningBalance(amount, quantity, db_);
    }
  }
  balance_ = balancePosition >= 0 && leaf_;
  if (balance_) {
    // The amount decides the side, and the quantity only when the amount is zero. Amount -500 with
    // quantity -10 shows as credit 500 and 10 at price 50; with quantity 10 the price would be
    // negative and is shown as 0.
    const bool credit = amount < -0.00001 || (std::fabs(amount) <= 0.00001 && quantity < -0.00001);
    const int sign = credit ? -1 : 1;
    double price = 0;
    if (std::fabs(quantity) > 0.00001) {
      price = amount / quantity;
      if (price < -0.00001) price = 0;
    }
    amountText = NumberText(sign * amount, 0, 2);
    quantityText = NumberText(sign * quantity, 0, 4);
    priceText = NumberText(price, 0, 4);
    direction = credit ? 1 : 0;
  }
  // The group digit and the parent code are cut off, leaving only the part that can be edited.
  const std::size_t skip = 1 + parentCode_.size();
  codePart = item_.KNO.size() > skip ? item_.KNO.substr(skip) : std::string();
  name = item_.NA;
  unit = extra_ ? std::string() : item_.UN;
  path = extra_ ? item_.Path : std::string();
}

std::string SubAccountItemLogic::UnitLabel() const {
  return extra_ ? "&3." + extraCaption_ + "：" : std::string("&3.单    位：");
}

SubAccountItemLogic::Visibility SubAccountItemLogic::Shown() const {
  Visibility v;
  v.unitLabel = leaf_;
  v.unitEdit = quantities_ && !extra_;
  v.extraEdit = leaf_ && extra_;
  v.folderButton = leaf_ && group_ == 9 && extraCaption_ == kLedgerSetCaption;
  v.balance = balance_;
  v.quantities = balance_ && quantities_;
  return v;
}

// With no price entered the amount is left as typed, so an amount can stand beside a quantity
// without a price. Quantity 3 at price 12.5 gives 37.5.
void SubAccountItemLogic::OnQuantityChanged() {
  if (!balance_ || !quantities_) return;
  const double price = TextToDouble(priceText);
  if (price >= 0.00001) amountText = NumberText(TextToDouble(quantityText) * price, 0, 2);
}

// Unlike a change of quantity, a price of zero does count here and sets the amount to 0.
void SubAccountItemLogic::OnPriceChanged() {
  if (!balance_ || !quantities_) return;
  const double price = TextToDouble(priceText);
  if (price >= -0.00001) amountText = NumberText(TextToDouble(quantityText) * price, 0, 2);
}

// The price follows the amount: 100 for quantity 3 gives 33.3333. A zero quantity or a negative
// result leaves the price text unchanged.
void SubAccountItemLogic::OnAmountChanged() {
  if (!balance_ || !quantities_) return;
  const double quantity = TextToDouble(quantityText);
  if (std::fabs(quantity) < 0.00001) return;
  const double price = TextToDouble(amountText) / quantity;
  if (price >= -0.00001) priceText = NumberText(price, 0, 4);
}

std::string SubAccountItemLogic::YearFolder() const { return GetParentFolder(db_.GetName()); }

void SubAccountItemLogic::SetChosenFolder(const std::string& folder) {
  // An empty folder leaves the present path as it is.
  if (folder.empty()) return;
  path = MakeRelativePath(folder, YearFolder());
}

ItemSaveResult SubAccountItemLogic::Refuse(const std::string& text, ItemField field) {
  ShowMessage(text, MessageIcon::Error);
  focus_ = field;
  return ItemSaveResult::Refused;
}

ItemSaveResult SubAccountItemLogic::Save() {
  focus_ = ItemField::None;
  CCkType* module = GetDoubleEntryDataType();
  // The code lengths worked out in Start hold only while the level table is unchanged, so this
  // comes before any other check.
  if (module != nullptr && !module->CheckLevelsUnchanged(&kept_)) return ItemSaveResult::LevelsChanged;

  // The code part: digits only, written with leading zeros to the level's length.
  std::string part = TrimRight(codePart);
  const bool digits =
      !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
  if (!digits || levelLength_ <= 0 || static_cast<int>(part.size()) > levelLength_)
    return Refuse("代码不合适!", ItemField::Code);
  // With a level length of 3, "7" becomes "007". The length check above keeps the subtraction from
  // going below zero.
  part.insert(0, static_cast<std::size_t>(levelLength_) - part.size(), '0');
  if (std::all_of(part.begin(), part.end(), [](char c) { return c == '0'; }))
    return Refuse("代码不合适!", ItemField::Code);
  // The padded code stays in the edit field even if a later check refuses.
  codePart = part;

  if (TrimRight(name).empty()) return Refuse("名称不能为空，请重输!", ItemField::Name);

  // The changes go into a copy, so a refusal leaves item_ as Start read it.
  CCkKm item = item_;
  item.NA = TrimRight(name);
  // Without quantities the unit is written empty, which clears one stored earlier. Path is
  // likewise kept only for a leaf with the extra field.
  item.UN = quantities_ && group_ != 9 && !extra_ ? TrimRight(unit) : std::string();
  item.Path = leaf_ && extra_ ? TrimRight(path) : std::string();
  if (group_ == 9 && !item.Path.empty() && extraCaption_ == kLedgerSetCaption) {
    // The limit counts GBK bytes, so a Chinese character takes two of the 255.
    if (item.Path.find_first_of(kForbiddenPathCharacters) != std::string::npos || gbk::Length(item.Path) > kPathBytes)
      return Refuse("账套路径：“" + item.Path + "”不合适！", ItemField::Path);
    fs::path folder(item.Path);
    std::string normal = item.Path;
    // Slashes are unified only for the folder test; the item keeps the path as typed. A relative
    // path is resolved against the year file's folder, and an empty one skips these checks
    // altogether.
    std::replace(normal.begin(), normal.end(), '\\', '/');
    folder = fs::path(normal);
    if (folder.is_relative()) folder = fs::path(YearFolder()) / folder;
    // With the error code, a folder that cannot be examined is refused like an absent one and
    // raises no exception.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return Refuse("账套位置不存在！", ItemField::Path);
  }
  item.KNO = std::to_string(group_) + parentCode_ + codePart;

  // The item and its opening balance go together or not at all.
  ScopedTransaction trans(db_);
  const bool written = isNew_ ? item.InsertChecked(db_, true) : item.Modify(db_, itemAsRead_, true);
  if (!written) {
    focus_ = ItemField::Code;
    return ItemSaveResult::Refused;
  }
  if (balance_) {
    CPostingRecord record;
    record.KNO = balanceAccount;
    // The caller's codes cover the other dimensions; the balance dimension then takes the code
    // just written, which for a new item was settled only in this method.
    for (int d = 0; d < 5; ++d) record.KNOn[static_cast<std::size_t>(d)] = dimensionCodes[static_cast<std::size_t>(d)];
    record.KNOn[static_cast<std::size_t>(balancePosition)] = item.KNO;
    // The side is carried by F, while MY and NU take the numbers as typed: credit 500 is stored as
    // F -1 and MY 500.
    record.F = direction == 1 ? -1 : 1;
    record.MY = TextToDouble(amountText);
    record.NU = quantities_ ? TextToDouble(quantityText) : 0;
    if (!record.SaveOpeningBalance(db_)) return ItemSaveResult::Refused;
  }
  trans.Commit();
  // The object's own state changes only after the commit, so SavedCode and Item never report an
  // item whose write was refused.
  item_ = item;
  savedCode_ = parentCode_ + codePart;
  return ItemSaveResult::Saved;
}

SubAccountGroupLogic::SubAccountGroupLogic(CQvDatabase& db, int group) : db_(db), group_(group) {
  int method = 0;
  CCkKm::LoadGroupInfo(group_, method, name, db_);
  // Group 9 shows no quantities whatever method is stored for it.
  quantities = group_ != 9 && method == 1;
}

void SubAccountGroupLogic::Save() {
  // For group 9 nothing is written, even if the public fields were changed.
  if (!Editable()) return;
  SaveSubAccountGroup(group_, quantities ? 1 : 0, name, db_);
}

}  // namespace qvde
