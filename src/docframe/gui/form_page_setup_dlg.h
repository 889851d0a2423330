#pragma once
// The grid's page setup (850) on a copy of a view's print settings: paper width and
// length, row spacing and the four margins in millimetres, the orientation, the region
// fonts and colours and the two line colours. Width and length show the page as it
// prints; turning it (纵向 to 横向 or back) exchanges them. OK runs
// docframe::ApplyPageSetup; its refusals show their message and focus the edit concerned.

#include <array>

#include "docframe/page_setup_check.h"
#include "shell/form_print_settings.h"
#include "ui/qv_dlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CRegionFontList;

class CFormPageSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 850;

  /// settings: the copy edited (changed only on OK); formKind: the form whose defaults
  /// "取默认值" takes.
  CFormPageSetupDlg(CFormPrintSettings& settings, int formKind, QWidget* parent = nullptr);

  QLineEdit* Edit(docframe::PageField field) const { return edits_[static_cast<std::size_t>(field)]; }
  QRadioButton* PortraitButton() const { return portrait_; }
  QRadioButton* LandscapeButton() const { return landscape_; }
  CRegionFontList* FontList() const { return fonts_; }

  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  /// Edits the font of a region row (0 title, 1 head, 2 body, 3 foot).
  void OnRegionFont(int row);
  /// "表线..." (true) or "框线...".
  void OnLineColor(bool formLine);
  /// A spin button: the field's value one step (0.1 mm) up or down, or a beep.
  void OnSpin(docframe::PageField field, bool up);
  /// "取默认值(&G)".
  void OnDefaults();
  /// An orientation chosen: when it turns the page, width and length change places.
  void OnOrientation(bool landscape);

 protected:
  void OnInitDialog() override;

 private:
  void FillFontList();
  void ShowColors();

  CFormPrintSettings& target_;
  CFormPrintSettings settings_;
  int formKind_;
  docframe::PageSetupTexts texts_;
  std::array<QLineEdit*, 7> edits_{};
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  bool shownLandscape_ = false;  // the orientation the width and length edits show
  CRegionFontList* fonts_;
  QLabel* lineSample_;
  QLabel* boxSample_;
};
