#pragma once
// The font and colour dialog. Each attribute can be left as it is ("保持原状"), so the
// dialog serves a selection of cells with mixed formats: the caller passes a code text
// naming the attributes to show as kept, and after OK collects exactly the attributes
// the user set, with their codes.

#include <string>

#include "ui/logic/font_codes.h"
#include "ui/qv_dlg.h"

class QComboBox;
class QTabBar;
class QRadioButton;
class QToolButton;
class QWidget;

class CFontPickDlg : public CQvDlg {
  Q_OBJECT
 public:
  CFontPickDlg(const QvLogFont& font, qvui::ColorRef color, const std::string& codes, QWidget* parent = nullptr);

  // After OK: writes the chosen attributes into font and color and returns their codes.
  static std::string GetFontCodes(const CFontPickDlg& dlg, QvLogFont& font, qvui::ColorRef& color);

  const qvui::FontPickModel& Model() const { return model_; }
  QComboBox* FaceBox() const { return face_; }
  QComboBox* SizeBox() const { return size_; }
  QTabBar* Tabs() const { return tabs_; }
  QRadioButton* StateButton(int state) const { return radios_[state]; }
  // The button that opens the colour popup below the swatch.
  QToolButton* ColorButton() const { return colorButton_; }
  // The font and colour the preview is drawn in.
  QFont PreviewFont() const;
  QColor PreviewColor() const;

  bool SaveData() override;

 public slots:
  void OnColorButton();

 protected:
  void OnInitDialog() override;

 private:
  void ShowTabState();
  qvui::FontPickModel model_;
  QComboBox* face_;
  QComboBox* size_;
  QTabBar* tabs_;
  QRadioButton* radios_[3];
  QWidget* swatch_;
  QToolButton* colorButton_;
  QWidget* preview_;
};
