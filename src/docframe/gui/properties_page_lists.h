#pragma once
// The lists of the properties pages 2 to 4: the working definition's columns
// (CColumnListCtrl, with a check box per displayed column), column-head blocks
// (CTopWordListCtrl) and note fields (CHeadNoteListCtrl). New, modify and delete open the
// edit dialogs on the working definition; "取默认值" takes the document's defaults; blocks
// and notes travel through their private clipboard formats. The rules and texts are
// docframe::props.

#include <algorithm>
#include <vector>

#include "ui/qv_list_ctrl.h"

class CFormDefinition;
class CQvDoc;

// What the three lists share: the document, the working definition and the refill.
class CPropertiesList : public CQvListCtrl {
  Q_OBJECT
 public:
  CPropertiesList(CQvDoc& document, CFormDefinition& definition, QWidget* parent);
  virtual void Fill() = 0;
  /// Makes the row selected and visible (the only selected row).
  void SelectOnly(int row);
  bool OnCommand(int commandId) override;
  void OnOpen() override { OnModify(); }

 protected:
  virtual void OnDefaults() = 0;
  [[nodiscard]] int Selected() const { return GetFirstSelected(); }
  [[nodiscard]] std::vector<int> SelectedRows() const;
  /// Refills the list and selects `row` only.
  void Refill(int row);
  /// Removes the entry of `row` from `entries` (the list's rows), refills and selects the
  /// row now at its place (or the last).
  template <class T>
  void EraseRow(std::vector<T>& entries, int row) {
    entries.erase(entries.begin() + row);
    Refill(std::min(row, static_cast<int>(entries.size()) - 1));
  }
  /// The entries of the selected rows.
  template <class T>
  [[nodiscard]] std::vector<T> SelectedEntries(const std::vector<T>& entries) const {
    std::vector<T> chosen;
    for (int row : SelectedRows())
      if (row < static_cast<int>(entries.size())) chosen.push_back(entries[static_cast<std::size_t>(row)]);
    return chosen;
  }
  /// Appends pasted entries, refills and selects them.
  template <class T>
  void AppendPasted(std::vector<T>& entries, const std::vector<T>& pasted) {
    const int first = static_cast<int>(entries.size());
    entries.insert(entries.end(), pasted.begin(), pasted.end());
    SelectFrom(first);
  }

  CQvDoc& document_;
  CFormDefinition& definition_;

 private:
  /// Refills the list and selects every row from `first` on.
  void SelectFrom(int first);
};

class CColumnListCtrl : public CPropertiesList {
  Q_OBJECT
 public:
  CColumnListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent);
  void Fill() override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  void OnNew() override;
  void OnModify() override;
  void OnDelete() override;

 protected:
  void OnDefaults() override;

 private:
  void Edit(bool isNew);
  bool filling_ = false;
};

class CTopWordListCtrl : public CPropertiesList {
  Q_OBJECT
 public:
  CTopWordListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent);
  void Fill() override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override;
  void OnNew() override;
  void OnModify() override;
  void OnDelete() override;
  void CopyToClipboard(bool cut) override;
  void Paste() override;

 protected:
  void OnDefaults() override;
};

class CHeadNoteListCtrl : public CPropertiesList {
  Q_OBJECT
 public:
  CHeadNoteListCtrl(CQvDoc& document, CFormDefinition& definition, QWidget* parent);
  void Fill() override;
  void CustomizeContextMenu(QMenu* menu) override;
  bool IsCommandAllowed(int commandId) override;
  int GetClipboardFormat() override;
  void OnNew() override;
  void OnModify() override;
  void OnDelete() override;
  void CopyToClipboard(bool cut) override;
  void Paste() override;

 protected:
  void OnDefaults() override;
};
