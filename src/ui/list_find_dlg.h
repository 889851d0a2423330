#pragma once
// The find dialog of the lists: asks for the text to find, says which column is searched,
// and offers the texts searched before (kept per owner window caption).

#include <string>

#include "ui/qv_dlg.h"

class QComboBox;
class QLabel;
class QPushButton;

class CListFindDlg : public CQvDlg {
  Q_OBJECT
 public:
  // column: zero-based index of the column the list will search. The owner caption is
  // that of the window active now (the dialog holding the list, or the main window).
  explicit CListFindDlg(int column, QWidget* parent = nullptr);

  // After OK: the text to find.
  const std::string& SearchText() const { return searchText_; }
  int Column() const { return column_; }
  const std::string& OwnerCaption() const { return ownerCaption_; }
  void SetOwnerCaption(const std::string& caption) { ownerCaption_ = caption; }

  QComboBox* TargetBox() const { return target_; }
  QLabel* NoteLabel() const { return note_; }

  bool SaveData() override;

 protected:
  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int column_;
  std::string searchText_;
  std::string ownerCaption_;
  QComboBox* target_;
  QLabel* note_;
  QPushButton* ok_;
};
