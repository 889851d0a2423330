#pragma once
// The application object's core: the module list, the product identity, the signed-in
// operator's rights and the services that gather an answer from every module. It needs
// no window, so domain code and tests reach it through GetApp; the program's
// application class derives from it and adds start-up, the main window and sign-in.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/printing/printer_page.h"
#include "foundation/printing/printer_setup.h"
#include "shell/database.h"
#include "shell/doc_template_base.h"
#include "shell/module_list.h"
#include "shell/progress.h"

class CQvApp {
 public:
  // The new object becomes the application that GetApp returns until it is destroyed.
  CQvApp();
  // Deletes the modules in list order.
  virtual ~CQvApp();
  CQvApp(const CQvApp&) = delete;
  CQvApp& operator=(const CQvApp&) = delete;

  // ---- modules ----
  // Creates the program's modules (CreateModule for each, in tab order). The base has none.
  virtual void CreateModules() {}
  // Starts a newly constructed module: runs its Initialize, in which the module
  // registers itself (RegisterTemplate); the list then owns it. A module that does not
  // register is deleted again. Returns the module when it was registered.
  CQvDataType* CreateModule(std::unique_ptr<CQvDataType> module);
  // Appends the module being started to the module list and records its template.
  void AddModule(CQvDataType* module, CQvDocTemplate* docTemplate);
  const CQvModuleList& Modules() const { return modules_; }
  // The templates in the order the modules registered them (for the document side).
  const std::vector<std::pair<CQvDataType*, CQvDocTemplate*>>& Templates() const { return templates_; }
  // The first module with the id; null when none.
  CQvDataType* FindDataType(int moduleId) const { return modules_.Find(moduleId); }
  /// The state of a module's command (CQvDataType::GetCommandState, the first module in
  /// list order that knows it): 1 may run, 0 not now, -1 no module's.
  [[nodiscard]] int ModuleCommandState(int id, bool documentWindowActive) const;

  // ---- document templates ----
  // Takes a template into the application's list, in registration order. A template of
  // the same module and kind already listed is replaced in its place (a derived module's
  // template replaces its base's). Returns the template kept.
  CDocTemplateBase* AddDocTemplate(std::unique_ptr<CDocTemplateBase> docTemplate);
  const std::vector<std::unique_ptr<CDocTemplateBase>>& DocTemplates() const { return docTemplates_; }
  // Open documents over all templates.
  int CountOpenDocuments() const;
  // Closes the documents of every template, each after its save question; false when
  // one stayed open.
  bool CloseAllDocuments();

  // ---- identity ----
  virtual void SetIdentity();
  // SetIdentity, then the long version ("A4.6.48") and the version name ("A4.6") built
  // from the prefix, the version text, the minor version and the name SetIdentity gave.
  void TakeIdentity();
  virtual int GetMajorVersion() const { return 7; }
  virtual std::string GetVersionText() const { return "4.6"; }
  virtual int GetMinorVersion() const { return 18; }
  std::string GetVersionPrefix() const { return "A"; }
  int GetProductNumber() const { return productNumber_; }
  const std::string& GetVersionName() const { return versionName_; }
  const std::string& GetLongVersion() const { return longVersion_; }
  const std::string& GetDataFileExtension() const { return extension_; }
  const std::string& GetDataFileKind() const { return fileKind_; }
  const std::string& GetInternalName() const { return internalName_; }
  const std::string& GetTitle() const { return title_; }
  // The version stamp text of year files: the major version left-aligned in four
  // characters, then the minor version.
  std::string GetVersionStamp() const;

  // ---- tab labels ----
  // The per-user settings key of the tab labels, and the value name of one module's.
  std::string TabLabelKey() const;
  static std::string TabLabelValueName(int moduleId);
  // Reads and writes a module's tab label in the current user's settings.
  virtual bool ReadTabLabel(int moduleId, std::string& label) const;
  virtual void WriteTabLabel(int moduleId, const std::string& label);

  // ---- databases and rights ----
  // The open year data file and the parameter database; null until they are opened.
  // Whoever opens them (sign-in, start-up) keeps them and tells the application.
  CQvDatabase* GetYearDatabase() const { return yearDb_; }
  CQvDatabase* GetParameterDatabase() const { return paramDb_; }
  void SetYearDatabase(CQvDatabase* db) { yearDb_ = db; }
  void SetParameterDatabase(CQvDatabase* db) { paramDb_ = db; }
  // The signed-in operator's rights: every code followed by one blank (set at sign-in).
  virtual std::string GetRightsText() const { return rightsText_; }
  void SetRightsText(const std::string& rights) { rightsText_ = rights; }
  bool HasRight(const std::string& code) const;
  bool HasModuleRight(int moduleId, const std::string& code) const;

  // ---- printing ----
  // Sets the printer the program prints on (the machine's default printer until the
  // user chooses another; the PDF writer when none is installed) up for the request of
  // `page`: the paper upright in 0.1 mm, the margins to test (-1: none) and the
  // orientation. On success page.page holds what the grids lay out with: the sheet, the
  // printable area and the unprintable borders in 0.1 mm and the resolution; the
  // borders' left and top are kept (PrinterMargins). False after a message that says
  // why this paper cannot be printed.
  [[nodiscard]] bool PreparePrinter(qvprint::PrinterPageData& page);
  // The unprintable left and top borders of the last prepared page (0.1 mm).
  qvprint::PrinterMargins PrinterMargins() const;

  // ---- year data files ----
  // Creates the framework's tables of a year data file with the version stamp, then
  // lets every module create its tables. All or nothing: on an error (raised to the
  // caller) the file is left as it was.
  virtual void CreateYearTables(CQvDatabase& db);
  // Writes the default rows of a new year file (unit, operators 101 and 102, rights,
  // the calendar), then every module's. All or nothing, like CreateYearTables.
  virtual void InsertDefaultRows(CQvDatabase& db, int year);
  // Both of the above in one transaction: a failure leaves the file empty.
  void CreateNewYearFile(CQvDatabase& db, int year);

  // ---- services gathered from the modules ----
  // True when no table of any module refers to the code: a number when given, else the
  // text (as a quoted literal).
  virtual bool CountReferences(CQvDatabase& db, const std::string& kind, const std::string& value,
                               std::optional<long> number = std::nullopt);
  // Changes every reference from the old code to the new one, in one transaction: on an
  // error (raised to the caller) no reference has changed.
  virtual void RenameReferences(CQvDatabase& db, const std::string& kind, const std::string& oldValue,
                                const std::string& newValue, std::optional<long> oldNumber = std::nullopt,
                                std::optional<long> newNumber = std::nullopt);
  // Copies the framework's base tables, then each module's, from an earlier year file
  // into a new one. False when a table could not be copied (the copy stops there).
  virtual bool CopyBaseTables(CQvDatabase& source, CQvDatabase& target);
  // Every right: the framework's, the modules' global ones (first occurrence of a code
  // kept), then the modules' own two-character rights made module-specific.
  virtual void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names);
  virtual void GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings);
  // Data items of every module, numbered module id x 1000 + local number; a shared item
  // (local number 100 or more) is kept only for the first module that lists its
  // number modulo 100.
  virtual void ListDataItems(std::vector<int>& numbers, std::vector<std::string>& captions,
                             std::vector<std::string>& tables);
  // Appends the framework's operations and the modules'; a later entry with a code
  // already listed is dropped.
  virtual void ListSystemOperations(std::vector<int>& codes, std::vector<std::string>& names);
  virtual bool CanChangeCode(const std::string& table, const std::string& code);
  virtual bool CheckPeriodChange(int row, const std::string& newDate, const std::string& oldDate);
  virtual void ApplyPeriodChange(int row, const std::string& newDate, const std::string& oldDate);
  virtual int CallModuleFunction(CCaculate& evaluator, const std::string& name, const std::string& args,
                                 std::string& result, int& resultType);
  virtual void GetOverlayPrintFields(bool allDefaults, int formCode, std::vector<int>& codes,
                                     std::vector<std::string>& names, CQvDatabase& db);
  virtual void NotifyModules(int kind, const std::string& text);
  // The modules' standard-interface format texts, joined.
  virtual std::string GetInterfaceFormatText();
  // The name of the standard-interface index file: "GSSM.TXT".
  virtual std::string GetInterfaceFileName() const { return "GSSM.TXT"; }
  // Copies one chosen data item (as numbered by ListDataItems) into a new year file:
  // the module of id code / 1000 gets kind (code / 100) mod 10 and item code mod 100.
  // False when no module has that id.
  bool CopyDataItem(int code, CQvDatabase& source, CQvDatabase& target, const ProgressCallback* progress);
  virtual bool CanExportDocuments() const { return HasRight("0012"); }
  // Writes the operation-log row of an export (code 29, "导出文档") with the note.
  // Callers write it only once the exported file is complete in its place.
  void LogExport(const std::string& note);

 protected:
  // Long synchronous work begins and ends (the window side shows its wait box).
  virtual void BeginLongWork() {}
  virtual void EndLongWork() {}

  int productNumber_ = 0;
  std::string versionName_;
  std::string longVersion_;
  std::string extension_;
  std::string fileKind_;
  std::string internalName_;
  std::string title_;

 private:
  CQvModuleList modules_;
  std::unique_ptr<CQvDataType> starting_;  // the module inside CreateModule
  std::vector<std::pair<CQvDataType*, CQvDocTemplate*>> templates_;
  std::vector<std::unique_ptr<CDocTemplateBase>> docTemplates_;
  CQvDatabase* yearDb_ = nullptr;
  CQvDatabase* paramDb_ = nullptr;
  std::string rightsText_;
  CQvApp* previous_ = nullptr;
};

// Writes the defaults of every form (form key "0") into the database, replacing its
// stored settings.
void ResetFormPrintSettings(CQvDatabase& db, const std::vector<int>& forms);

// The application object. Throws std::logic_error when there is none.
CQvApp& GetApp();
// True while an application object exists.
bool HasApp();
CQvDatabase* GetYearDatabase();
CQvDatabase* GetParameterDatabase();
// Right tests of the signed-in operator (false without an application).
bool HasRight(const std::string& code);
bool HasModuleRight(int moduleId, const std::string& code);
