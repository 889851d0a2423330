#pragma once
// The base of the dialogs that keep a hierarchical code table whose levels are joined by
// "-", and its code list. The navigation and command behaviour is qvlist::CodeEntryLogic;
// a derived dialog overrides its table operations (LoadLevel, EditCode, DeleteCode,
// PasteCode, ...) and fills the code list with CodeList()->AppendRow.

#include <string>

#include "foundation/lists/code_entry_logic.h"
#include "ui/code_logic_list_ctrl.h"
#include "ui/qv_dlg.h"

class CCodeEntryDlg;
class CProgressDlg;

// The list of one dialog: forwards every data operation to its dialog (CCodeLogicListCtrl).
class CCodeListCtrl : public CCodeLogicListCtrl {
  Q_OBJECT
 public:
  CCodeListCtrl(CCodeEntryDlg& owner, QWidget* parent);

  // Adds the dialog's own entries (CustomizeListMenu).
  void CustomizeContextMenu(QMenu* menu) override;
  // Commands from menus and keys are first offered to the dialog's OnListCommand.
  bool OnCommand(int commandId) override;

 private:
  CCodeEntryDlg& owner_;
};

class CCodeEntryDlg : public CQvDlg, public qvlist::CodeEntryLogic {
  Q_OBJECT
 public:
  // dialogId: the dialog's number; database: the code table's open database (not owned);
  // mode: 0 maintain, 1 choose a leaf code, 2 or more choose any code.
  CCodeEntryDlg(int dialogId, CQvDatabase* database, int mode, QWidget* parent = nullptr);
  // The same with the database's file name given.
  CCodeEntryDlg(int dialogId, CQvDatabase* database, const std::string& databaseName, int mode,
                QWidget* parent = nullptr);

  CCodeListCtrl* CodeList() const { return codeList_; }
  // The progress box of the paste under way (null otherwise).
  CProgressDlg* PasteProgressBox() const { return progress_; }

  // Adapts the code list's right-click menu (the dialog's own menu is CustomizeContextMenu).
  virtual void CustomizeListMenu(QMenu* menu) { (void)menu; }
  void CloseOk() override;

 public slots:
  // OK and Enter open the selected code; they never close the dialog by themselves.
  void accept() override;

 protected:
  void InitCodeList() override;
  void BeginPasteProgress(int total) override;
  void StepPasteProgress() override;
  void EndPasteProgress() override;
  void OnInitDialog() override;

 private:
  CCodeListCtrl* codeList_;
  CProgressDlg* progress_ = nullptr;
};
