#pragma once
// The two forms of one bank account: dialog 928 "设置银行账户" enters a new account or
// modifies one (title "新增资金账户" / "修改资金账户"), dialog 929 "打开银行账户表" asks the
// filter of the bank account table. They share the unit, fund nature, bank, dates, kind
// and payment-method controls (CBankAccountFormDlg); the rules are qvtreasury's
// (bank_account_form.h).

#include <string>
#include <vector>

#include "treasury/bank_account_form.h"
#include "ui/qv_dlg.h"

class CPhraseCombo;
class CQvDatabase;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CBankAccountFormDlg : public CQvDlg {
  Q_OBJECT
 public:
  CBankAccountFormDlg(int dialogId, CQvDatabase& db, QWidget* parent);

  [[nodiscard]] QComboBox* KindCombo() const { return kind_; }
  [[nodiscard]] CValidEdit* UnitEdit() const { return unit_; }
  [[nodiscard]] QLineEdit* UnitName() const { return unitName_; }
  [[nodiscard]] QPushButton* UnitButton() const { return unitButton_; }
  [[nodiscard]] QComboBox* MethodCombo() const { return method_; }
  [[nodiscard]] CPhraseCombo* NatureCombo() const { return nature_; }
  [[nodiscard]] CPhraseCombo* BankCombo() const { return bank_; }
  [[nodiscard]] CValidEdit* OpenDateEdit() const { return open_; }
  [[nodiscard]] CValidEdit* CloseDateEdit() const { return close_; }

  /// The unit's name ("9" + unit code) beside its code.
  virtual void RefreshUnitName();
  /// The sub-account item table in pick mode at "9" + the unit code.
  void OnPickUnit();

 protected:
  void OnInitDialog() override;
  /// The kind of the kind combo's entry (the filter's combo has an empty first entry).
  [[nodiscard]] virtual int KindOfEntry() const = 0;
  /// Enables the unit, account and payment controls for the kind.
  virtual void ApplyEnabling();
  QWidget* Focus(int control) const;
  /// Lays out the shared rows from `row` on: kind, unit (code, picker, name), fund nature
  /// and bank; returns the next row.
  int AddKindToBankRows(int row);
  /// The opening and closing date (each with its example) and the payment method.
  int AddDateAndMethodRows(int row);
  /// A caption of the form's left column.
  QLabel* Caption(const char* text);

  CQvDatabase& db_;
  QGridLayout* grid_;
  QComboBox* kind_;
  CValidEdit* unit_;
  QPushButton* unitButton_;
  QLineEdit* unitName_;
  CPhraseCombo* nature_;
  CPhraseCombo* bank_;
  CValidEdit* open_;
  CValidEdit* close_;
  QComboBox* method_;
};

namespace qvtreasury::gui {
/// The fields of a form that still hold values proposed by the program (the previous
/// account's): entered by any way, a click too, such a field shows its value chosen
/// whole, so what is typed replaces it; once typed into, it is the person's own.
class ProposedFields : public QObject {
 public:
  explicit ProposedFields(QObject* parent) : QObject(parent) {}
  /// `edit` is the text; `focus` the widget that takes the focus (an editable combo box
  /// for its line edit).
  void Watch(QLineEdit* edit, QWidget* focus);
  /// Every watched field with a text is a proposal from now on.
  void ProposeShownValues();
  [[nodiscard]] bool IsProposed(const QLineEdit* edit) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Field {
    QLineEdit* edit;
    QWidget* focus;
    bool proposed = false;
  };
  std::vector<Field> fields_;
};
}  // namespace qvtreasury::gui

class CBankAccountEditDlg : public CBankAccountFormDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 928;

  /// isNew: a new account (code proposed); otherwise the stored account `code`.
  CBankAccountEditDlg(bool isNew, const std::string& code, CQvDatabase& db, QWidget* parent = nullptr);

  /// The code saved by the last OK.
  [[nodiscard]] const std::string& SavedCode() const { return entry_.account.KNO; }
  [[nodiscard]] CValidEdit* CodeEdit() const { return code_; }
  [[nodiscard]] CValidEdit* AccountEdit() const { return account_; }
  [[nodiscard]] QLineEdit* AccountName() const { return accountName_; }
  [[nodiscard]] QPushButton* AccountButton() const { return accountButton_; }

  bool DataExchange(bool toMembers) override;
  bool SaveData() override;
  /// The accounting account's name path beside its code.
  void OnAccountCodeChange();
  void OnPickAccount();
  /// After the kind list closed: the unit emptied for kinds 2 and over, the enabling.
  void OnKindCloseUp();

 protected:
  void OnInitDialog() override;
  void showEvent(QShowEvent* e) override;
  [[nodiscard]] int KindOfEntry() const override;
  void ApplyEnabling() override;

 private:
  // Every display starts from the stored or proposed code; the other values stay.
  void Start();

  bool isNew_;
  std::string storedCode_;
  qvtreasury::gui::ProposedFields* proposed_;
  qvtreasury::BankAccountEntry entry_;
  CValidEdit* code_;
  CValidEdit* bankNo_;
  CValidEdit* holder_;
  CPhraseCombo* address_;
  CValidEdit* account_;
  QPushButton* accountButton_;
  QLineEdit* accountName_;
};

class CBankAccountFilterDlg : public CBankAccountFormDlg {
  Q_OBJECT
 public:
  static constexpr int kDialogId = 929;

  CBankAccountFilterDlg(const qvtreasury::BankFilterEntry& entry, CQvDatabase& db, QWidget* parent = nullptr);

  [[nodiscard]] const qvtreasury::BankFilterEntry& Entry() const { return entry_; }
  [[nodiscard]] QCheckBox* InUseBox() const { return inUse_; }
  [[nodiscard]] QCheckBox* ClosedBox() const { return closed_; }

  bool DataExchange(bool toMembers) override;
  /// A click of either check box or the kind list closing.
  void OnFilterChange();

 protected:
  void OnInitDialog() override;
  [[nodiscard]] int KindOfEntry() const override;
  void ApplyEnabling() override;

 private:
  qvtreasury::BankFilterEntry entry_;
  QCheckBox* inUse_;
  QCheckBox* closed_;
};
