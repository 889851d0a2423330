#pragma once
// The behaviour of the dialogs that keep a hierarchical code table ("101-02-3" lies under
// "101-02", which lies under "101"), without their window. The dialog shows one level at
// a time in its code list: the codes directly under the current code (the empty code
// shows the top level). The user moves into a code's level and back, creates, modifies
// and deletes codes, copies, cuts and pastes them (also from the same table in another
// year data file) and, in the choose modes, picks a code.
//
// A derived dialog supplies the table: it overrides the virtual operations below, whose
// defaults do nothing or allow everything. Every change of the table happens inside
// EditCode, DeleteCode and PasteCode, each storing its change at once.

#include <string>
#include <vector>

#include "foundation/lists/list_logic.h"

class CQvDatabase;

namespace qvlist {

class CodeEntryLogic {
 public:
  enum Mode { kMaintain = 0, kChooseLeaf = 1, kChooseAny = 2 };

  // database: the open database of the code table (not owned), whose full file name the
  // clipboard text carries. mode: 0 maintain, 1 choose a leaf code, 2 or more choose any
  // code.
  CodeEntryLogic(CQvDatabase* database, int mode);
  // The same with the file name given (tables kept elsewhere than in a database file).
  CodeEntryLogic(CQvDatabase* database, std::string databaseName, int mode);
  virtual ~CodeEntryLogic() = default;

  // The logic of the dialog's code list; must be attached before the dialog starts.
  void AttachCodeList(ListLogic* codeList) { codeList_ = codeList; }
  ListLogic& CodeListLogic() const { return *codeList_; }

  CQvDatabase* Database() const { return database_; }
  const std::string& DatabaseName() const { return databaseName_; }
  int GetMode() const { return mode_; }
  // Before the dialog runs: the code to start at. While it runs: the parent of the level
  // shown. After a choice: the chosen code.
  const std::string& CurrentCode() const { return currentCode_; }
  void SetCurrentCode(const std::string& code) { currentCode_ = code; }
  const std::string& Separator() const { return separator_; }

  // --- Operations of the derived dialog ---------------------------------------------
  // Asked before a command from a menu or key runs, before cut, copy and paste, before a
  // double click opens a code, and by OK; false stops the command.
  virtual bool OnListCommand(int commandId);
  // Creates the code list's columns.
  virtual void SetupColumns() {}
  // Fills the code list with the codes directly under the current code, the code as the
  // first column text.
  virtual void LoadLevel() {}
  virtual bool IsCommandAllowed(int commandId);
  virtual void GetIconIds(std::vector<int>& ids) { ids.clear(); }
  virtual int GetColumnFormat(int column);
  virtual int GetClipboardFormat() { return kDefaultListClipboardFormat; }
  // Ends the dialog with OK (choose modes).
  virtual void CloseOk() {}
  virtual bool CodeExists(const std::string& code);
  // Whether data of the system refers to the code.
  virtual bool IsCodeReferenced(const std::string& code);
  virtual bool IsLeafCode(const std::string& code);
  // Whether the code may hold child codes, so that its level may be opened.
  virtual bool CanAddChildCode(const std::string& code);
  // The text before the last separator; empty for a top-level code.
  virtual std::string GetParentCode(const std::string& code);
  // The entry of one code: with isNew a new code (code in: the selected code as a
  // suggestion), without it the modification of the code. True when a code was stored,
  // with the stored code in the argument.
  virtual bool EditCode(std::string& code, bool isNew);
  // Whether the code may be deleted; a derived dialog tells the user why not.
  virtual bool CanDeleteCode(const std::string& code);
  virtual void DeleteCode(const std::string& code) { (void)code; }
  // Free for derived dialogs; the base never calls it.
  virtual bool HandleCodeList(const std::string& code, const std::vector<std::string>& codes);
  // Copies (or with cut moves) one code with its data from the source database into this
  // table under newCode, which it may change. True when done.
  virtual bool PasteCode(CQvDatabase* source, const std::string& code, std::string& newCode, bool cut);
  // Whether the move checks of the paste apply to cut codes.
  virtual bool CheckMoveTarget() { return true; }
  virtual void CopyCodes(bool cut);
  virtual int ReadCodes(std::vector<std::string>& codes, bool& cut);
  // Called first when the dialog starts, for the derived dialog's own controls.
  virtual void UpdateControls() {}
  // Called once after the first level is shown and its code selected.
  virtual void RefreshSelection() {}

  // --- The dialog's behaviour ------------------------------------------------------
  // The start of the dialog: its controls, the code list, the columns and the first level.
  void Initialise();
  // OK and Enter: open the selected code (never closes the dialog by itself).
  void OnOk();
  // The code list's rules on top of the list's own, then IsCommandAllowed.
  bool IsCodeListCommandAllowed(int commandId);
  // Whether the code list enables the command (the list's rules and the code list's).
  bool IsCodeListCommandEnabled(int commandId, bool hasPrintKey = false);
  // Runs a command that came from a menu or key: OnListCommand may stop it.
  bool RunCommand(int commandId);

  void Open();
  void Forward();
  void Back();
  void New();
  void Modify();
  void Delete();
  void Copy(bool cut);
  void Paste();

 protected:
  // The code list is ready for the first level (the dialog also sets its look).
  virtual void InitCodeList();
  // Progress of a paste: it begins with the number of codes, takes one step before each
  // code (so the last step shows the whole) and ends.
  virtual void BeginPasteProgress(int total) { (void)total; }
  virtual void StepPasteProgress() {}
  virtual void EndPasteProgress() {}

 private:
  void SelectFirstRow();
  void ShowLevelOf(const std::string& code, const std::string& selectCode);

  CQvDatabase* database_;
  std::string databaseName_;
  int mode_;
  std::string currentCode_;
  std::string separator_ = "-";
  ListLogic* codeList_ = nullptr;
};

}  // namespace qvlist
