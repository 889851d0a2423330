#pragma once
// "固定资产卡片" (kind 111): the cards of one fixed-asset account in a list beside the
// entry form of the selected card, drawn on the printed layout of the card (42 cells).
// The document holds the account, the current card and its saved copy; the windows
// (doubleentry/gui) show them and ask the document to load, save and delete.

#include <functional>
#include <string>
#include <vector>

#include "accounting/zw_subt.h"
#include "docframe/module_api.h"
#include "doubleentry/ast_record.h"

class CAstCardDoc : public CQvCardDoc {
 public:
  static constexpr int kKind = 111;
  static constexpr int kCellCount = 42;

  CAstCardDoc();

  /// The stored parameters (account, last card); a list of other than two texts
  /// restarts on "171" and "".
  void ReadParameters() override;
  /// True without right 30.
  [[nodiscard]] bool IsReadOnly() override;
  /// The installed account chooser (any row) on the stored account: Cancel does not open
  /// the document; OK makes the chosen code the account. Without a chooser the stored
  /// account is taken.
  [[nodiscard]] bool AskConditions(bool open) override;
  /// The card of the stored code with extras (a code without a row stays in the cleared
  /// card), the saved copy, the list of cards and the screen layout.
  void LoadRows() override;
  /// The form's save (SetSaveHandler) when installed, else SaveCurrentCard.
  [[nodiscard]] bool SaveToDatabase(int flag) override;
  /// With right 30, whether the card (as the form holds it) differs from its saved copy.
  [[nodiscard]] bool HasChangesToSave(std::string& question) override;
  /// Stores the account and the current card code as the parameters, then closes.
  void OnCloseDocument() override;
  /// The list's menu (SetMenuHandler), when installed.
  void ShowListContextMenu(docframe::CommandList& menu, int x, int y) override;
  [[nodiscard]] std::string GetCardTitle(int variant) override;
  [[nodiscard]] int GetTitleHeight(int variant) override;
  /// 57603 with right 30 only; 57604 never.
  [[nodiscard]] int GetCommandState(int id) override;

  /// The 42 cells of the card: labels centred, values left-aligned, the outer border in
  /// double rules. withValues (printing): every value cell holds its value; on the
  /// screen only cells 3, 11, 24, 27 and 37 (no control edits them).
  void BuildCardLayout(bool withValues);
  /// The text of a value cell as printed (money with 2 decimals; quantity, life and
  /// period with 0 to 6); empty for a label cell or one outside the card.
  [[nodiscard]] std::string CellValue(int cell) const;

  /// Makes the code the fixed-asset account (its SUBT row loaded when not empty).
  void SetAccount(const std::string& code);
  /// Fills the list of cards under the account.
  void RefreshList();
  /// Loads the card of the code with extras (a code without a row: the cleared card
  /// keeps the code, with its account name and balance), lays it out for the screen and takes it as the saved copy.
  void SelectCard(const std::string& code);

  /// The result of saving the current card.
  struct SaveResult {
    bool ok = false;
    qvde::AssetField field = qvde::AssetField::None;  ///< the field a check refused
    bool codeChanged = false;  ///< the list was refilled for a new code (or a card it lacked)
  };
  /// Checks the card (a refusal shows its message with the error icon), writes it unless
  /// it equals the saved copy, refills the list when its code differs from the saved
  /// copy's or the list lacks it, and takes it as the saved copy. Engine errors raise CQvDbException (the
  /// stored card kept).
  [[nodiscard]] SaveResult SaveCurrentCard();
  /// Deletes the cards of the codes after "真的要删除被选择固定资产卡片吗？" (Yes), then
  /// refills the list; the card shown, when deleted, has no saved copy any more (a save
  /// writes it again). False without right 30, without codes or on No.
  bool DeleteCards(const std::vector<std::string>& codes);
  /// The names of the card code, MO and ZO looked up again (a code not found keeps the
  /// name shown), the book cost and the depreciation to date read again for the codes
  /// typed, and the card laid out for the screen.
  void LookupNames();

  [[nodiscard]] const std::string& AccountCode() const { return accountCode_; }
  [[nodiscard]] const CZwSubt& Account() const { return account_; }
  [[nodiscard]] CAstRecord& Card() { return card_; }
  [[nodiscard]] const CAstRecord& SavedCard() const { return saved_; }
  [[nodiscard]] const std::vector<std::string>& Codes() const { return codes_; }
  [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }

  void SetSaveHandler(std::function<bool()> handler) { saveHandler_ = std::move(handler); }
  void SetMenuHandler(std::function<void(docframe::CommandList&, int, int)> handler) {
    menuHandler_ = std::move(handler);
  }
  /// Reads the form's controls into the card (before the close question).
  void SetFormReader(std::function<void()> reader) { formReader_ = std::move(reader); }
  /// Run when the document's view has had its first update (the windows fill their
  /// panes then: the rows are loaded by that time).
  void SetViewsReadyHandler(std::function<void()> handler) { viewsReady_ = std::move(handler); }
  void ViewsReady() {
    if (viewsReady_) viewsReady_();
  }

 private:
  CZwSubt account_{CZwSubt::kAccounts};
  std::string accountCode_ = "171";
  std::string cardCode_;
  CAstRecord card_;
  CAstRecord saved_;
  std::vector<std::string> codes_;
  std::vector<std::string> names_;
  std::function<bool()> saveHandler_;
  std::function<void(docframe::CommandList&, int, int)> menuHandler_;
  std::function<void()> viewsReady_;
  std::function<void()> formReader_;
};

/// The card view the frame of kind 111 holds beside its own panes: a CQvCardView that
/// tells the document when its first update has run.
class CAstCardView : public CQvCardView {
 public:
  void OnInitialUpdate() override;
};

namespace qvde {

/// Chooses an account of the chart, starting on start: any row (leaf false, the
/// fixed-asset account) or a lowest-level one (leaf true, the pickers); true with the
/// chosen code on OK. The window library installs it; empty removes it.
using AssetAccountChooser = std::function<bool(const std::string& start, bool leaf, std::string& code)>;
void InstallAssetAccountChooser(AssetAccountChooser chooser);
[[nodiscard]] const AssetAccountChooser& GetAssetAccountChooser();

/// Installs the classes of kind 111 under their names ("CAstCardDoc"; the view
/// "CAstCardListView" is the card view the frame holds beside its own panes).
void InstallAssetCardClasses();

}  // namespace qvde
