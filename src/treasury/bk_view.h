#pragma once
// The grid of the slip sheet: the head fields and rows of the one slip CBkDoc holds.
// Typed codes are looked up as they are committed (names into the hidden cells, a code
// that is no lowest-level item flagged and drawn blue), code cells show their names
// (after "(code)" with 名称前显示代码), and the list pane changes the slip shown only
// through ReloadSlip.

#include <functional>
#include <string>

#include "docframe/module_api.h"

class CBkDoc;

class CBkView : public CForthView {
 public:
  static constexpr int kCmdPick = 43201;
  static constexpr int kCmdCodeBeforeName = 44408;
  static constexpr int kCmdShortFormat = 44402;
  static constexpr int kCmdPrevious = 43012;
  static constexpr int kCmdNext = 43013;
  static constexpr int kCmdCut = 57635;
  static constexpr int kCmdReload = 43112;

  [[nodiscard]] CBkDoc* GetSheet() const;

  /// The one way the slip shown changes: the first body cell current, the document's
  /// LoadSlip, a new layout, the modified mark cleared, the scroll sizes repainted.
  void ReloadSlip(bool newSlip);

  /// One totals row; a new slip starts on 付款 (单位 for 支付额度单 outside "YWD"; kinds
  /// 9 and 18 outside "YWD" keep the caret).
  void InitLayout() override;
  /// Head fields refuse | [ ] ' and the double quote; date, number, unit and account
  /// fields take digits only.
  void GetCellInfo(int row, int col, docframe::RegionName region, docframe::CellInfo& info) override;
  /// A text longer than the cell takes (a paste) is cut to its width in GBK bytes, never
  /// inside a character.
  void SetCellText(int row, int col, docframe::RegionName region, const std::string& text) override;
  /// Enter on a value that is not acceptable opens the cell's chooser instead of moving
  /// on: an empty or zero amount shows the row's quota statement; a unit, budget account,
  /// department or category that is no existing lowest-level item, an accounting account
  /// no group keeps, a head unit or account not found open their choosers.
  bool HandleEnterKey() override;
  /// Whether the current cell's value lets Enter move on.
  [[nodiscard]] bool IsCurrentValueAcceptable();
  /// The row's quota statement (the amount's chooser).
  void ShowRowStatement(int row);
  /// Nothing in a read-only sheet; the payment method (19) never.
  bool CanEditCell(int row, int col, docframe::RegionName region) override;
  /// Code cells are looked up, 凭证号 becomes five digits, head codes take their names.
  void OnCellCommitted(const std::string& text, int row, int col, docframe::RegionName region) override;
  /// 凭证号 in five digits.
  void CommitSlipNumber();
  /// The head unit (department: true) typed: its name looked up; a code that is no
  /// existing lowest-level item beeps and is flagged (blue). True when valid.
  bool CommitHeadCode(const std::string& text, bool department);
  /// The payer (0) or payee (1) account typed: named, or beeped and flagged when no
  /// account has the code. True when valid.
  bool CommitHeadAccount(int which, const std::string& text);
  /// A body code (11, 12, 16, 17) or accounting account (18) typed: CBkDoc::EnterCode,
  /// and the beep for a flagged code. True when valid.
  bool CommitBodyCode(int code, const std::string& text, int row);
  bool CommitBodyAccount(const std::string& text, int row);
  /// A copy of more than the current cell gives budget accounts as "d-code" (the group
  /// digit kept through a paste).
  bool CopySelection() override;
  /// Blue for a flagged body or head cell.
  QvColor GetCellTextColor(int col, int row, docframe::RegionName region) override;
  /// 制证员 and 复核员 show the maker and reviewer, 会计凭证 the voucher made from the slip.
  void GetHeadNoteValue(CFormHeadNote& note) override;
  /// The labels; printed, the number goes with its prefix: "第" + number + "(page/pages)"
  /// when the slip takes two pages or more + "号".
  void DrawHeadBlock(docframe::DrawContext& dc) override;
  /// The printed number text of a page (from 1) of a slip of `pages` pages.
  [[nodiscard]] static std::string PrintedNumber(const std::string& number, int page, int pages);
  /// Code cells and the 付款, 收款 and 单位 fields show their names; printed, the number
  /// field is left to the head block.
  bool CustomDrawCell(docframe::DrawContext& dc, int row, int col, docframe::RegionName region) override;
  void AddContextMenuCommands(docframe::CommandList& menu) override;
  bool UpdateContextMenuCommands(int command) override;
  /// The context menu's commands; 重新读取 (43112, after the window's question): the
  /// slip as stored, or a new slip again.
  bool RunModuleCommand(int id) override;
  [[nodiscard]] bool TakesModuleCommand(int id) const override;
  /// F2 on 凭证号: a new number after the date check ("…\n无法产生凭证号！"); on the
  /// summary the text of the row above; on an amount the row's quota statement; the
  /// payment method has none; every other cell's chooser is a window (onOtherPick).
  void PickCellValue() override;

  /// Print (57607) of a 拨款通知单: one notice per unit of the slip, the first with the
  /// print dialog and the others straight to the printer, each unit shown in turn; a
  /// cancelled print ends the series. Other kinds print the sheet as it is.
  void PrintAllNotices();
  /// The note name of a head or foot cell ("" for a body cell or none).
  [[nodiscard]] std::string NoteAt(int row, int col, docframe::RegionName region) const {
    return NoteName(row, col, region);
  }
  /// The column code of a shown position (-1 none).
  [[nodiscard]] int CodeAt(int col) const { return ColumnCode(col); }
  /// A chooser's choice for the current cell: a head code, account or body text is
  /// stored and committed as if typed, the caret stays, the view is marked modified.
  void TakeChoice(const std::string& text);
  /// Previous and next unit of a notice (kind 1).
  void OnPrevSlip();
  void OnNextSlip();

  /// The base's first update, then onFirstShow (the list pane selects its last entry).
  void OnInitialUpdate() override;

  /// The frame's hooks: the first display, and F2 on cells whose choosers are windows.
  std::function<void()> onFirstShow;
  std::function<void()> onOtherPick;

 private:
  [[nodiscard]] int ColumnCode(int col) const;
  // The check marks of 44408 and 44402 follow the document's flags.
  void SyncMenuChecks();
  // 1 while a copy of more than the current cell is made.
  bool m_bCopyingBlock = false;
  [[nodiscard]] std::string NoteName(int row, int col, docframe::RegionName region) const;
};
