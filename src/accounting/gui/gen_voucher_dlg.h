#pragma once
// "生成会计记账凭证" (dialog 796): a module turns its own data into one accounting
// voucher. The person confirms the date, the number and the attachments; the deriving
// dialog generates the lines (GenerateLines) and may write its own rows once the voucher
// is stored (AfterSave); the base checks everything and stores the voucher through the
// voucher store, all in one transaction (accounting/voucher_generation.h). The base
// alone writes nothing: its GenerateLines refuses.

#include <string>
#include <vector>

#include "accounting/voucher_records.h"
#include "ui/pos_dlg.h"

class CQvDatabase;
class CValidEdit;
class QPlainTextEdit;
class QPushButton;

class CGenVoucherDlg : public CPosDlg {
  Q_OBJECT

 public:
  static constexpr int kDialogId = 796;
  static constexpr int kMaxNumberButton = 1006;

  /// The year database, the business month the voucher is meant for, the window title
  /// ("" keeps "生成会计记账凭证").
  CGenVoucherDlg(CQvDatabase& db, const std::string& month, const std::string& caption, QWidget* parent = nullptr);

  CValidEdit* YearEdit() const { return yearEdit_; }
  CValidEdit* MonthEdit() const { return monthEdit_; }
  CValidEdit* DayEdit() const { return dayEdit_; }
  CValidEdit* NumberEdit() const { return numberEdit_; }
  CValidEdit* AttachmentsEdit() const { return attachmentsEdit_; }
  QPushButton* MaxNumberButton() const { return maxNumber_; }
  QPlainTextEdit* DescriptionText() const { return descriptionText_; }
  const CVoucherHead& Head() const { return head; }

  /// OK: checks the typed values, generates, builds and stores the voucher.
  bool SaveData() override;
  /// Button 1006: the next number of the class the typed number begins with, in the
  /// typed month.
  void OnMaxNumber();
  /// The number the dialog proposed follows the month: while the number shown is still
  /// the proposed one (the person has not typed his own), another month ("01".."12")
  /// gets the next number of the same class in that month, and the edit shows it. True
  /// when the number changed.
  bool FollowMonthWithNumber(const std::string& month);

 protected:
  /// Runs first when the dialog opens; nothing here.
  virtual void PrepareDialog() {}
  /// Merges, orders and checks `lines` (qvacc::BuildVoucherLines).
  virtual bool BuildLines();
  /// Fills `lines` for the head (date, month, attachments and maker set); false stops
  /// without a message. The base refuses.
  virtual bool GenerateLines() { return false; }
  /// Writes the module's own rows once head and lines are stored, inside the voucher's
  /// transaction; false (or an exception) undoes the voucher.
  virtual bool AfterSave() { return true; }

  void OnInitDialog() override;
  bool DataExchange(bool toMembers) override;

  CVoucherHead head;
  std::vector<CVoucherLine> lines;
  std::string description;
  CQvDatabase& db;

 private:
  void FocusField(int field);
  /// Before the dialog is sized and placed: an explanation of short lines (up to some forty
  /// characters each) widens it, within its screen, so that each line shows whole; one of
  /// paragraphs wraps in its width as before.
  void FitDescription();

  CValidEdit* yearEdit_;
  CValidEdit* monthEdit_;
  CValidEdit* dayEdit_;
  CValidEdit* numberEdit_;
  CValidEdit* attachmentsEdit_;
  QPushButton* maxNumber_;
  QPlainTextEdit* descriptionText_;
  std::string year_;
  std::string month_;
  std::string day_;
  std::string attachments_;
  std::string givenMonth_;
  std::string caption_;
  // The number the dialog proposed and the month it was proposed for.
  std::string proposedNumber_;
  std::string proposedMonth_;
};
