#pragma once
// The page set-up of a list's printout "列表视图打印页面设置": title, head and foot texts,
// paper, line heights and fonts of title, head, body and foot, orientation and margins,
// in tenths of a millimetre. OK checks the paper against the margins and stores the
// settings under the list's print key in the list's database.

#include <array>
#include <string>

#include "foundation/lists/list_print.h"
#include "foundation/lists/list_print_settings.h"
#include "ui/qv_dlg.h"

class CQvDatabase;
class CValidEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class CListPageSetupDlg : public CQvDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 947;

  /// db: the open database of the list, where the settings are read and stored.
  CListPageSetupDlg(CQvDatabase& db, const qvlist::ListPrintKey& key, QWidget* parent = nullptr);

  /// The settings as edited (paper upright).
  const CListPrintSettings& Settings() const { return settings_; }

  CValidEdit* TitleEdit() const { return title_; }
  QPlainTextEdit* HeadEdit() const { return head_; }
  QPlainTextEdit* FootEdit() const { return foot_; }
  QComboBox* PaperBox() const { return paper_; }
  CValidEdit* LineEdit(int line) const { return lines_[static_cast<std::size_t>(line)]; }
  CValidEdit* MarginEdit(int side) const { return margins_[static_cast<std::size_t>(side)]; }
  QPushButton* FontButton(int part) const { return fontButtons_[static_cast<std::size_t>(part)]; }
  QRadioButton* LandscapeButton() const { return landscape_; }

  bool DataExchange(bool toMembers) override;
  /// Checks the paper against the margins and stores the settings.
  bool SaveData() override;
  /// A font button: the font dialog for that part's font and colour.
  void OnFont(int part);

 protected:
  void OnInitDialog() override;

 private:
  CQvDatabase& db_;
  CListPrintSettings settings_;
  std::string paperText_;
  CValidEdit* title_;
  QPlainTextEdit* head_;
  QPlainTextEdit* foot_;
  QComboBox* paper_;
  std::array<CValidEdit*, CListPrintSettings::LineCount> lines_{};
  std::array<CValidEdit*, CListPrintSettings::SideCount> margins_{};
  std::array<QPushButton*, CListPrintSettings::PartCount> fontButtons_{};
  QRadioButton* portrait_;
  QRadioButton* landscape_;
};
