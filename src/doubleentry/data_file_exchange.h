#pragma once
// The flow of the sub-account data file dialog, without the dialog: the eight header
// rows of an exchange file, the remembered choices, the export of a unit's reviewed
// postings into a file and the load of such a file as a unit's rows. The exchange file
// is a database file without a password holding SYSCSTAB (the header, code 9152), PRG
// (empty) and PM. The module's operations (CCkType 13 to 21) do the checks and moves.

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/db/sys_param.h"

class CQvDatabase;

namespace qvde {

/// SysCsTab code of the exchange file's header rows and of the remembered choices.
inline constexpr int kExchangeHeaderCode = 9152;

enum class ExchangeMode { Export = 0, Load = 1 };

/// Who sends: filled from the signed-in session by default.
struct ExchangeSender {
  std::string identificationCode;
  std::string unitName;
  std::string operatorName;
  std::string operatorNo;
};

class DataFileExchange {
 public:
  /// Binds the year file and the parameter file (may be null: nothing remembered).
  DataFileExchange(ExchangeMode mode, CQvDatabase& yearDb, CQvDatabase* paramDb);

  /// Eight empty header rows; the remembered folder; the content flags (export: both
  /// on, then the remembered ones; load: both off); in export the header of the sender
  /// (rows 0 to 5, the month empty) with the date of `now`.
  void InitHeaderRows(const ExchangeSender& sender, std::time_t now);
  /// Before the export dialog opens: true when the sender's identification code is set
  /// (digits only, not empty). Otherwise the person is told where the code is entered and
  /// asked "继续吗？" (Yes/No/Cancel): true only for Yes (the receiver types the unit's
  /// code when loading, so a file without one still loads).
  [[nodiscard]] static bool ConfirmUnitIdentCode(const ExchangeSender& sender);
  /// The sender as the signed-in session knows it (empty texts without one).
  [[nodiscard]] static ExchangeSender SessionSender();

  [[nodiscard]] ExchangeMode Mode() const { return mode_; }
  [[nodiscard]] const std::vector<CSysParam>& Header() const { return header_; }
  [[nodiscard]] std::string HeaderValue(int row) const;
  /// The reporting month (1..12) into header row 3.
  void SetMonth(int month);
  /// The month of header row 3 (0 when none).
  [[nodiscard]] int Month() const;
  [[nodiscard]] const std::array<bool, 2>& Contents() const { return contents_; }
  /// The two content boxes; when both are cleared the first is set again.
  void SetContents(bool ownRows, bool loadedRows);
  [[nodiscard]] const std::string& Folder() const { return folder_; }
  [[nodiscard]] const std::string& UnitCode() const { return unitCode_; }
  void SetUnitCode(const std::string& code) { unitCode_ = code; }
  /// The name of the unit item "9" + code in the year file, or "".
  [[nodiscard]] std::string UnitName() const;

  /// "%s_%s.%s" of the unit name, the month and the extension.
  [[nodiscard]] static std::string MakeFileName(const std::string& unitName, const std::string& month,
                                                const std::string& extension);
  /// Reads a file's header into the rows (exactly eight), the month, the content flags
  /// and the unit code (the sender's). True when the file opened and has SysCsTab.
  bool ReadHeader(const std::string& path);

  /// OK in the dialog: remembers the folder of the path and the choices, then exports or
  /// loads. Returns whether the dialog stays open (load: yes; export: no), whatever the
  /// outcome. `done` tells whether the work completed.
  bool OnFileNameOK(const std::string& path, bool* done = nullptr);
  /// The export into the path (checks, a temporary file beside it renamed into place).
  bool Export(const std::string& path);
  /// The load of the file as the rows of unit "9" + UnitCode().
  bool Load(const std::string& path);

 private:
  void SaveChoices();
  bool OpenLoadFile(CQvDatabase& file);

  ExchangeMode mode_;
  CQvDatabase& yearDb_;
  CQvDatabase* paramDb_;
  std::vector<CSysParam> header_;
  std::array<bool, 2> contents_{};
  std::string folder_;
  std::string unitCode_;
};

}  // namespace qvde
