#pragma once
// Dialog 932 "指标文书页面设置": paper, margins, the number and title lines, spacing, the
// six fonts with their colours and the layout switches of printed indicator documents,
// saved into the year file at OK. The decisions live in indicators/indicator_page_setup.h.

#include <array>

#include "indicators/indicator_page_setup.h"
#include "indicators/indicator_print_settings.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QPushButton;

class CIndicatorPageSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  CIndicatorPageSetupDlg(CQvDatabase& db, QWidget* parent = nullptr);

  /// Reads the controls and checks them; on success saves the settings into the year
  /// file (one transaction) and the dialog closes. Otherwise the message is shown and the
  /// focus goes to the control of the refused value.
  bool SaveData() override;
  /// A font button (index 0..5): the font dialog with the font and its colour.
  void OnFontButton(int index);
  /// The year-in-number-word box: the bracket list follows it.
  void OnYearInWord();

  [[nodiscard]] const CIndicatorPrintSettings& Settings() const { return settings_; }
  /// The control with the id (its object name), null when there is none.
  [[nodiscard]] QWidget* Control(int id) const;
  [[nodiscard]] QComboBox* PaperBox() const { return paper_; }

 protected:
  void OnInitDialog() override;

 private:
  [[nodiscard]] qvind::PageSetupInput Input() const;
  void Show(const qvind::PageSetupInput& input);

  CQvDatabase& db_;
  CIndicatorPrintSettings settings_;
  QComboBox* paper_;
  CValidEdit* spacing_;
  CValidEdit* numberLine_;
  CValidEdit* titleLine_;
  CValidEdit* blankLines_;
  std::array<CValidEdit*, 4> margins_{};
  CValidEdit* ruleLines_;
  QCheckBox* signer_;
  QComboBox* alignment_;
  QCheckBox* unitAtEnd_;
  QCheckBox* yearInWord_;
  QComboBox* bracket_;
  QComboBox* thickness_;
  std::array<QPushButton*, 6> fontButtons_{};
  QPushButton* ok_ = nullptr;
};
