#pragma once
// The card page setup (970 "列表视图打印页面设置") on the settings of one card: the title,
// the paper (an editable list of the usual sizes), the orientation, the four print
// margins (0.1 mm), the screen size the card fills (pixels), the title and body fonts
// with their colours. On opening it reloads the key's stored settings over the values
// it was given; OK runs docframe::ApplyCardPageSetup (a refusal shows its message and
// focuses the control concerned) and saves the settings on the parameter database.

#include "docframe/card_page_settings.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QLabel;

class CCardPageSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 970;

  /// settings: the page's screen size, title and key (changed only on OK); db: the
  /// parameter database the settings are loaded from and saved on (may be null: then
  /// nothing is loaded or saved).
  CCardPageSetupDlg(CCardPageSettings& settings, CQvDatabase* db, QWidget* parent = nullptr);

  [[nodiscard]] QLineEdit* TitleEdit() const;
  [[nodiscard]] QComboBox* PaperBox() const { return paper_; }
  [[nodiscard]] QLineEdit* MarginEdit(CCardPageSettings::Side side) const;
  [[nodiscard]] QLineEdit* ScreenWidthEdit() const;
  [[nodiscard]] QLineEdit* ScreenHeightEdit() const;
  [[nodiscard]] QRadioButton* PortraitButton() const { return portrait_; }
  [[nodiscard]] QRadioButton* LandscapeButton() const { return landscape_; }
  /// What the dialog edits (after OK: what was saved).
  [[nodiscard]] const CCardPageSettings& Settings() const { return settings_; }

  bool SaveData() override;
  /// "&B.标题字体" (true) and "&W.正文字体": the font dialog on the font and its colour.
  void OnFont(bool title);

 protected:
  void OnInitDialog() override;

 private:
  void ShowFonts();

  CCardPageSettings& target_;
  CCardPageSettings settings_;
  CQvDatabase* db_;
  CValidEdit* title_;
  QComboBox* paper_;
  CValidEdit* margins_[CCardPageSettings::SideCount] = {};
  CValidEdit* screenWidth_;
  CValidEdit* screenHeight_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QLabel* titleSample_;
  QLabel* bodySample_;
};

namespace docframe {
/// Installs the card page setup as the card pages' dialog (only where none is installed).
void InstallCardPageSetupDialog();
}  // namespace docframe
