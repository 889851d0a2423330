#pragma once
// The voucher classes of the year (CERCLS) as the class set-up dialog keeps them: the
// list, deleting classes that number no voucher, copying and pasting classes between
// year files. The dialog's list shows Classes(); adding and changing one class is
// VoucherClassEditLogic.

#include <string>
#include <vector>

#include "accounting/voucher_class.h"

namespace qvacc {

/// The private clipboard format of the class list.
inline constexpr int kVoucherClassClipboardFormat = 522;
/// The caption of the class messages.
inline constexpr const char* kProgramCaption = "Quvane软件";

class VoucherClassLogic {
 public:
  explicit VoucherClassLogic(CQvDatabase& db) : db_(db) {}
  CQvDatabase& Database() const { return db_; }

  /// Loads the classes. False (after the warning) when the year has vouchers but no
  /// class: the dialog closes at once.
  [[nodiscard]] bool Open();
  void Reload();
  const std::vector<CCodeNamePair>& Classes() const { return classes_; }

  /// Deletes the classes in the given order, each counted and deleted in one immediate
  /// transaction; a class that numbers a voucher is kept (and named in a message). The
  /// row to select afterwards, -1 when the list is empty.
  int Delete(const std::vector<std::string>& codes, int selectedCount);
  /// Puts the codes on the clipboard under this year file's name.
  void Copy(const std::vector<std::string>& codes) const;
  /// Pastes the classes on the clipboard (format 522). The row of the last pasted
  /// class, -1 when none was pasted. A refused paste shows its message and changes
  /// nothing.
  int PasteFromClipboard();
  /// The same for items already read: the codes and the source year file.
  int Paste(const std::vector<std::string>& codes, const std::string& sourceName);

 private:
  CQvDatabase& db_;
  std::vector<CCodeNamePair> classes_;
};

/// Adding or changing one class.
class VoucherClassEditLogic {
 public:
  static constexpr int kEditCode = 1011;
  static constexpr int kEditName = 1012;

  /// start: the class to change, or for a new class the starting class (its name stays
  /// as a proposal).
  VoucherClassEditLogic(CQvDatabase& db, const CCodeNamePair& start, bool isNew);

  /// The longest code: that of the stored classes when the year has vouchers, more than
  /// one class, or (adding) one class; else 2.
  [[nodiscard]] int LongestCode() const;
  /// "&S.确认" is enabled only while both texts are filled.
  bool CanConfirm() const { return !code.empty() && !name.empty(); }
  /// Checks and stores; false keeps the dialog open (FocusControl names the edit).
  [[nodiscard]] bool Save();

  std::string code;
  std::string name;
  const std::string& Caption() const { return caption_; }
  int FocusControl() const { return focus_; }
  /// After Save: the stored class.
  const CCodeNamePair& Saved() const { return saved_; }

 private:
  bool Refuse(const std::string& text, int control);

  CQvDatabase& db_;
  bool isNew_;
  std::string previousCode_;
  std::string caption_;
  int focus_ = 0;
  CCodeNamePair saved_;
};

}  // namespace qvacc
