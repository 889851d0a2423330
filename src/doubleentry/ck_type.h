#pragma once
// The double-entry module descriptor (复式账, module 1): the accounting descriptor
// extended by up to five sub-account dimensions per posting (table PM, postings.h) whose
// codes are sub-account items (table PRG, ck_km.h) built on a per-group level table
// (sub_account_levels.h). It keeps the level table of the open year file, answers the
// module operations that concern postings and items, adds the formula functions dwzm and
// dwzma, and offers twenty-one operations of its own through which the sub-account
// dialogs, the posting functions and the unit-data exchange reach the module. A derived
// module (the treasury module) overrides them to add its own tables and rules; every
// comment below gives the behaviour of this class, which a derived module inherits
// where it does not override, and who calls the operation.
//
// Every part of the double-entry books reaches the module through
// GetDoubleEntryDataType(). The signatures below are a contract the dialogs, the
// exchange of unit data and the derived modules rely on; they change only deliberately.
//
// Conventions: texts are UTF-8; codes are full item codes (group digit first) unless an
// argument says "without the group digit"; months are "01" to "12"; database errors
// raise CQvDbException unless an entry says otherwise.

#include <array>
#include <string>
#include <vector>

#include "accounting/zw_data_type.h"
#include "doubleentry/item_table_state.h"
#include "doubleentry/sub_account_levels.h"

class CCkKm;
class CQvDatabase;
namespace docframe {
class CommandList;
}

/// The edits the sub-account table asks CCkType::CheckItemEdit about.
enum class ItemEdit {
  GroupInfo = 0,    ///< a group's name and accounting method; the code is the group digit
  Add = 1,          ///< a new item, or a paste into a level; the code is the parent (group digit + current code)
  Modify = 2,       ///< an item; the code is the item's
  Delete = 3,       ///< an item, or the source of a paste (asked on the source file); the item's code
  LevelLength = 4,  ///< a level's code length; the group digit and the level below the current code ("%d%02d")
};

class CCkType : public CZwDataType {
 public:
  static constexpr int kModuleId = 1;
  static constexpr int kResourceId = 309;
  /// Module menu commands (menu 316, "设置(&S)" > "多维子目核算").
  static constexpr int kMenuItems = 43802;

  CCkType();
  ~CCkType() override;

  // ======================================================================================
  // Inherited operations this module answers
  // ======================================================================================

  /// Module 1, resource 309, label "复式账"; registers the document kinds of the
  /// double-entry books whose document classes are installed (DocumentKinds), then the
  /// module itself and the table module's registration.
  void RegisterTemplates() override;
  /// Loads the level table when the file has the table Subt, creates or upgrades the
  /// accounting tables (PRG and PM among them), and loads the level table again. For a
  /// file other than the year file in use, the loaded levels are left as they were.
  void OpenTables(CQvDatabase& db) override;
  /// The accounting rights, then "40" 数据转换 and "41" 数据报出载入.
  void ListRights(std::vector<std::string>& codes, std::vector<std::string>& names) override;
  /// The accounting references, then "OPR": PM.OPNO; "SUBT": SysCsTab.CsNa with
  /// "Cs=9138 And CsN=0"; "CERDIR_DELETE": PM "TT,Cer"; "CERDIR_UPDATE_MK": PM "TT,Cer,Mk".
  /// The kind "PRG" adds nothing here (CCkKm lists the uses in PM itself).
  void ListReferences(const std::string& kind, std::vector<std::string>& tables, std::vector<std::string>& fields,
                      std::vector<std::string>& conditions) override;
  /// Form 260 (the sub-account ledger) takes the settings of form 102.
  void GetDefaultPageSetup(int form, const std::string& formKey, CFormPrintSettings& settings) override;
  /// The accounting copy of the item. Item 0 (会计科目) also copies the sub-account items
  /// (qvde::CopyItemsToYearFile, unless the accounting copy refused the target) and item
  /// 3 (会计账余额) carries the reviewed posting balances (qvde::CarryOverPostingBalances);
  /// each pair is one immediate transaction on the target. Engine errors raise.
  void CopyToYearFile(int kind, int item, CQvDatabase& source, CQvDatabase& target,
                      const ProgressCallback* progress) override;
  /// "dwzm" (an item code from a group and level numbers: 2 to 7 arguments, each a
  /// positive whole number, the first a group 1 to 9, an empty one ends the list; each
  /// level number written with leading zeros to its level's length) and "dwzma" (the
  /// name of the item, or of the first item under the code; empty when there is none),
  /// both text results (type 5); any other name goes to the accounting module.
  /// 1 answered, -1 failed (the evaluator's error set), 0 not known.
  int EvalFormulaFunction(CCaculate& evaluator, const std::string& name, const std::string& args, std::string& result,
                          int& resultType) override;
  /// Menu 316: the commands of "多维子目核算" (43802, 43804, 43808, 43811 to 43815), in
  /// order. The window side puts them under "设置(&S)" > SubmenuCaption().
  void BuildModuleMenu(docframe::CommandList& menu) const override;
  [[nodiscard]] static std::string SubmenuCaption() { return "多维子目核算"; }
  /// The sub-account commands (43802 to 43815) need the open year file: 43802 and 43804
  /// always, 43808 module 1's right "12", 43811/43812 "40", 43813 to 43815 "41" and no
  /// active document window; 43714 (the depreciation voucher) the year file and right
  /// "31". Any other command goes to the accounting module.
  [[nodiscard]] int GetCommandState(int id, bool documentWindowActive) const override;
  /// Kind 1 (unit sub-reports of a report): the text is the report number, one blank and
  /// the sub-number; the blank must follow at least one character. Writes one sub-report
  /// row per unit item (CCkKm::InsertUnitSubReports with "9") on the open year file.
  /// Anything else is ignored.
  void OnNotify(int kind, const std::string& text) override;
  /// After a voucher was pasted as a new one: its postings are written again in the
  /// target with the new date, month and number, the signed-in operator and not
  /// reviewed, lines numbered from 1, in one transaction.
  void CopyVoucherExtras(const std::string& sourceMonth, const std::string& sourceNumber, const std::string& newDate,
                         const std::string& newMonth, const std::string& newNumber, CQvDatabase& source,
                         CQvDatabase& yearDb) override;

  // ======================================================================================
  // The operations introduced by this module, in this order
  // ======================================================================================

  /// 1. Makes the level table exactly 60 rows of the defaults (levels 0 to 2 length 2,
  /// levels 3 to 5 length 0). A derived module may give some groups other defaults.
  /// Callers: LoadSubAccountLevels, ChangeLevelLengthStored (to learn a level's default).
  virtual void SetDefaultSubAccountLevels();
  /// 2. Whether the sub-account table may perform the edit on the item with that code in
  /// that file. Base: true. A module that refuses shows its own message and returns
  /// false; the dialog then does nothing.
  /// Caller: the sub-account table dialog, before every change it makes.
  [[nodiscard]] virtual bool CheckItemEdit(ItemEdit action, const std::string& code, CQvDatabase& db);
  /// 3. An extra condition on PM rows, beginning with "And", that the unit summaries
  /// append to their queries (db may be null). Base: the empty text.
  /// Callers: SelectSummaryPostings, DeleteLoadedUnitRows, the unit-ledger import and
  /// marking, ImportRows.
  [[nodiscard]] virtual std::string GetPostingFilter(CQvDatabase* db, const std::string& month);
  /// 4. Deletes the rows the listed units contributed (JC "1"), of the month or, for an
  /// empty month, of all months: DeleteLoadedUnitRows. Unit codes without the group
  /// digit. A derived module may delete loaded rows of its own tables as well.
  /// Callers: the load of an exchange file, the unit-data commands of the table dialog.
  virtual void DeleteLoadedUnitData(CQvDatabase& db, const std::string& month, const std::vector<std::string>& units);
  /// 5. After a unit's postings were taken over from the unit's own year file (full unit
  /// item code). Base: nothing. Caller: the unit-ledger import.
  virtual void ImportUnitExtras(const std::string& unitCode, CQvDatabase& unitDb, CQvDatabase& summaryDb);
  /// 6. After the table dialog marked which units have loaded rows for the month; a
  /// module may set more marks (one per unit, same order). Base: nothing.
  /// Caller: the table dialog in unit-data mode.
  virtual void MarkLoadedUnitExtras(CQvDatabase& db, const std::string& month, const std::vector<CCkKm>& units,
                                    std::vector<bool>& marks);
  /// 7. Before a unit's dimensions are mapped; the caller presets checkStructures true and
  /// order empty. Base: leaves both. Caller: the unit-ledger import.
  virtual void GetDimensionOrder(bool& checkStructures, std::string& order);
  /// 8. When the table dialog closes with OK; false keeps it open. Base: true.
  [[nodiscard]] virtual bool ConfirmItemChoice(qvde::ItemTableState& dialog);
  /// 9. Adds module commands to the popup menu of the table dialog. Base: nothing.
  virtual void AddItemMenuCommands(qvde::ItemTableState& dialog, docframe::CommandList& menu);
  /// 10. For a command the table dialog does not know itself. Base: true.
  [[nodiscard]] virtual bool IsItemCommandAllowed(qvde::ItemTableState& dialog, int command);
  /// 11. Runs a command the table dialog does not know itself; true lets the list run its
  /// own handling (not handled here). Base: true, nothing done.
  virtual bool OnItemCommand(qvde::ItemTableState& dialog, int command);
  /// 12. Whether the items of a group show the extra field Path in the table dialog and
  /// the item dialog; the unit group 9 always shows it, and is asked too so that the
  /// module may caption it. The caller passes the caption "账套路径" (or null), which the
  /// module may replace, and the field's editor (or null), whose input rule the module
  /// may set. Base: false.
  /// Callers: the table dialog's columns, the item dialog.
  [[nodiscard]] virtual bool GetItemExtraColumns(int group, const std::string& parentCode, std::string* caption,
                                                 qvde::ItemFieldEditor* editor);
  /// 13. The exchange file's description and extension: "多维子目汇总数据", "ckbb".
  /// Callers: the application's export and load commands.
  virtual void GetExportFileKind(std::string& description, std::string& extension);
  /// 14. "载入多维子目数据" when load, else "报出多维子目数据". Caller: the exchange dialog.
  [[nodiscard]] virtual std::string GetExchangeCaption(bool load);
  /// 15. Creates PRG and PM in a new exchange file. Caller: the exchange dialog's export.
  virtual void AddExportTables(CQvDatabase& db);
  // 16 to 21: the export and load of sub-account data files (ck_type_exchange.cpp; the
  // dialog's flow is qvde::DataFileExchange). Values read from an exchange file are
  // bound, and every row is checked before the first write.
  /// 16. False (after "本月以前还有未复核的会计凭证，不能报出数据！") while the file's own
  /// postings up to the month are not all reviewed. Caller: the export, first.
  [[nodiscard]] virtual bool CheckBeforeExport(const std::string& month, CQvDatabase& db);
  /// 17. False (after "无此月以前的多维子目账数据！") when no reviewed rows of the chosen
  /// kind exist up to the month; contents: {own book rows, rows loaded from units}.
  /// Callers: the export (second), the load (on the exchange file, month "12").
  [[nodiscard]] virtual bool CheckExportData(const std::array<bool, 2>& contents, const std::string& month,
                                             CQvDatabase& db);
  /// 18. Writes the summarised reviewed rows up to the month into the exchange file (JC
  /// kind 0 own rows, 1 loaded rows, -1 both). Caller: the export.
  virtual void ExportRows(int jcKind, const std::string& month, CQvDatabase& source, CQvDatabase& exchange);
  /// 19. False (after naming them) when the file's accounts or item codes are not
  /// lowest-level codes of the year file. Caller: the load, after opening the file.
  [[nodiscard]] virtual bool CheckImportCodes(CQvDatabase& exchange, CQvDatabase& yearDb);
  /// 20. Whether the unit (code without the group digit) already has loaded rows of the
  /// month. Caller: the load, before asking to replace them.
  [[nodiscard]] virtual bool CountUnitRows(const std::string& unitCode, const std::string& month, CQvDatabase& db);
  /// 21. Loads the exchange file's rows as the unit's (JC "1", KNO4 the unit's code, Mk
  /// 4, summary "<unit name><month>月报表数据", the month's last day, or first day for an
  /// opening row, of the year file's calendar). Raises CQvDbException ("不是有效的数据文件！")
  /// before writing when a row is unsound. Caller: the load, last, inside its transaction.
  virtual void ImportRows(const std::string& month, const CCkKm& unit, CQvDatabase& exchange, CQvDatabase& yearDb);

  // ======================================================================================
  // The level table of the open year file
  // ======================================================================================

  [[nodiscard]] const qvde::SubAccountLevels& Levels() const { return levels_; }
  [[nodiscard]] qvde::SubAccountLevels& Levels() { return levels_; }
  /// SetDefaultSubAccountLevels, then the stored rows of code 9150 of db over them.
  void LoadSubAccountLevels(CQvDatabase& db);
  /// Whether the level tables of two files agree in all 60 rows. The table in memory is
  /// the open year file's again afterwards.
  [[nodiscard]] bool HaveSameSubAccountLevels(CQvDatabase& first, CQvDatabase& second);
  /// Before a document or dialog writes codes: compares the table it kept when it
  /// opened (the table in memory when null) with the one reloaded from the open year
  /// file (which also refreshes the table in memory). False after
  /// "多维子目的级长发生了变化，操作无效！" when they differ or no year file is open.
  [[nodiscard]] bool CheckLevelsUnchanged(const qvde::SubAccountLevels* kept);
  /// A level's new code length with everything it moves, in one transaction: the codes
  /// of that level of the group in PRG, PM and every table listed for "PRG"
  /// (CCkKm::ChangeLevelLength over the whole group), the SysCsTab 9150 row (deleted,
  /// and written again when the length is not the level's default), then the table in
  /// memory reloaded. A refusal or failure shows why, changes nothing in the file and
  /// reloads the table from it. Caller: the table dialog's level-length combo.
  [[nodiscard]] bool ChangeLevelLengthStored(CQvDatabase& db, int group, int level, int newLength);

  /// One document kind of the double-entry books.
  struct DocumentKind {
    int kind;
    const char* document;
    const char* frame;
    const char* view;
    bool copiesAllowed;
    const char* name;
    const char* title;
    bool openOnly;
    const char* right;
    int icon;
  };
  /// The ten kinds in registration order (100, 101, 102, 260, 107, 106, 261, 108, 109, 111).
  [[nodiscard]] static const std::vector<DocumentKind>& DocumentKinds();

 protected:
  /// Adds a template with its one entry for every kind whose document class is installed
  /// (docframe::IsDocumentClassInstalled), in order; kinds without an installed class
  /// are left out until the library that owns the class installs it. A derived module
  /// with its own table uses it too, before RegisterTemplate.
  void RegisterDocumentKinds(const std::vector<DocumentKind>& kinds);

 private:
  qvde::SubAccountLevels levels_;
};

/// The registered module descriptor of module 1 when it is a CCkType (or derived from
/// it); null otherwise.
[[nodiscard]] CCkType* GetDoubleEntryDataType();
