#pragma once
// The document-properties sheet ("文档属性") on a table document: four pages, "综合设置"
// (name, number, head rows, mark), "栏 属 性  " (columns), "栏头属性" (column-head blocks)
// and "表头表尾属性" (note fields), over the working definition of a
// docframe::CQvPublicSheet, whose OK checks and writes it.

#include <memory>

#include "docframe/qv_public_sheet.h"
#include "ui/qv_dlg.h"

class QCheckBox;
class QLineEdit;
class QTabWidget;
class CStepLimitedSpin;
class CValidEdit;
class CColumnListCtrl;
class CTopWordListCtrl;
class CHeadNoteListCtrl;

class CQvPublicSheetDlg : public CQvDlg {
  Q_OBJECT
 public:
  /// firstPage: the page shown first (0 to 3).
  CQvPublicSheetDlg(CQvDoc& document, const std::string& caption, QWidget* parent, int firstPage = 0);
  ~CQvPublicSheetDlg() override;

  bool SaveData() override;
  [[nodiscard]] docframe::CQvPublicSheet& Sheet() { return *sheet_; }
  [[nodiscard]] QTabWidget* Pages() const { return pages_; }

 private:
  QWidget* MakePageOne();
  void OnPageChanged(int page);

  std::unique_ptr<docframe::CQvPublicSheet> sheet_;
  QTabWidget* pages_ = nullptr;
  CValidEdit* name_ = nullptr;
  QLineEdit* number_ = nullptr;
  CStepLimitedSpin* headRows_ = nullptr;
  QCheckBox* mark_ = nullptr;
  CColumnListCtrl* columns_ = nullptr;
  CTopWordListCtrl* topWords_ = nullptr;
  CHeadNoteListCtrl* notes_ = nullptr;
};
