#pragma once
// The right pane of the slip card window (form 939): one direct-payment slip entered on
// the bank voucher of its payee account's payment method. The controls of the values the
// voucher prints (date, number, accounts, amount, purpose, budget account) sit on their
// cells at fixed offsets (device-independent pixels); item, department, unit and category
// follow below the card, the list filters beside them. Saving checks and stores through
// qvtreasury::SaveCardSlip; F2 (and Enter on an unknown code) opens the choosers.

#include <string>

#include "docframe/gui/card_form_widget.h"
#include "treasury/slip_card_save.h"

class CYsBkDoc;
class CYsBkListView;
class CPhraseCombo;
class CValidEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CYsBkFrmView : public CQvCardFrmWidget {
  Q_OBJECT
 public:
  explicit CYsBkFrmView(CYsBkDoc& document, QWidget* parent = nullptr);

  /// The list the form's filters and saves reload (set once by the frame).
  void SetList(CYsBkListView* list) { list_ = list; }

  /// The first display: the lists filled, the card laid out, both slips emptied; the list
  /// then selects its last row, which loads that slip.
  void InitialUpdate();
  /// The card shows the document's slip: payee accounts of its unit, the values to the
  /// controls and back (so both copies agree), the loaded copy taken, the enabling.
  void ShowSlip();
  /// Controls to slip (save) or slip to controls.
  void ExchangeSlip(bool save);
  /// The payee list filled for the slip's unit; the index of its basic account, or 0.
  int FillPayeeAccounts();
  /// The entry controls follow the document's editability; the filters never change.
  void EnableControls();
  /// Checks and stores the slip (the document's save). A refusal leaves the slip as typed
  /// and sends the focus to the field to correct.
  bool SaveSlip();

  /// The card printed with every value in its cell (overlay: the data cells only), then
  /// laid out for the screen again.
  qvprint::PrintOutcome PrintCard(const qvprint::PrintRequest& request, bool overlay) override;

  /// Places the controls on their cells after the card's layout.
  void OnUpdate() override;
  /// The form also covers the controls below the card.
  void RepaintForm() override;

  /// The control of a form id (1001 to 1049, 1 and 1044); nullptr for another id.
  [[nodiscard]] QWidget* Control(int id) const;
  /// d of the card: 1 for payee payment methods 1 and 2.
  [[nodiscard]] int Wide() const;
  /// Where overlay printing after a save goes (the current printer in the program).
  qvprint::PrintRequest printRequest{qvprint::PrintTarget::Direct, {}};

  // The handlers, also run by tests.
  void OnAmountChange();
  void OnAccountCodeChange();
  void OnPayeeUnitChange();
  void OnCategoryChange();
  void OnPayerAccountCloseUp();
  void OnPayeeAccountCloseUp();
  void OnPickAccount();
  void OnPickPayeeUnit();
  void OnPickCategory();
  void OnTemporaryAccount();
  void OnEnterKey(QWidget* focus);
  /// F2: the chooser of the budget account, unit or category field; false for another.
  bool PickFor(QWidget* focus);
  void OnMonthCloseUp();
  void OnKindFilterCloseUp();
  void OnUnprintedToggle();
  void OnPickFilterUnit();
  void OnClearFilterUnit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillLists();
  void FocusField(qvtreasury::CardField field);
  void RefreshCard();
  void ReloadList();
  [[nodiscard]] std::string ItemName(const std::string& code) const;
  [[nodiscard]] bool IsLowestItem(const std::string& code) const;

  CYsBkDoc& doc_;
  CYsBkListView* list_ = nullptr;
  bool exchanging_ = false;
  int placedWide_ = -1;

  CValidEdit* year_;        // 1006
  QLabel* yearLabel_;       // 1007
  CValidEdit* month_;       // 1008
  QLabel* monthLabel_;      // 1009
  CValidEdit* day_;         // 1010
  QLabel* dayLabel_;        // 1011
  CValidEdit* number_;      // 1012
  QComboBox* payer_;        // 1013
  QComboBox* payee_;        // 1040
  CValidEdit* amount_;      // 1041
  CPhraseCombo* purpose_;   // 1018
  CValidEdit* budget_;      // 1019
  QPushButton* pickBudget_; // 1020
  QLabel* itemLabel_;       // 1014
  QComboBox* item_;         // 1015
  QLabel* departmentLabel_; // 1016
  QComboBox* department_;   // 1017
  QLabel* unitLabel_;       // 1024
  CValidEdit* unit_;        // 1037
  QPushButton* pickUnit_;   // 1038
  QPushButton* temporary_;  // 1047
  QLineEdit* unitName_;     // 1039
  QLabel* categoryLabel_;   // 1042
  CValidEdit* category_;    // 1043
  QPushButton* pickCategory_;  // 1028
  QLineEdit* categoryName_;    // 1049
  QGroupBox* filters_;         // 1032
  QLabel* listMonthLabel_;     // 1001
  QComboBox* listMonth_;       // 1002
  QCheckBox* unprinted_;       // 1045
  QLabel* kindLabel_;          // 1031
  QComboBox* kind_;            // 1046
  QLabel* filterUnitLabel_;    // 1033
  QLineEdit* filterUnit_;      // 1034
  QPushButton* pickFilterUnit_;   // 1035
  QPushButton* clearFilterUnit_;  // 1036
  QPushButton* confirm_;          // 1
  QPushButton* print_;            // 1044
};
