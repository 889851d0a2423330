#pragma once
// CQvCardDoc, the base card document: one record drawn as a ruled paper card.
//
// The conventions stated at the head of docframe/module_api.h hold for every entry below.

#include <string>

#include "docframe/card_page.h"
#include "docframe/command_list.h"
#include "docframe/qv_doc.h"

// ============================================================================================
// Cards: one record drawn as a ruled paper card
// ============================================================================================

/// The base card document: a CQvDoc with one card page and no form definition. Its
/// LoadFormDefinition, InitNewDocument, ComputeFormulaColumns, NormaliseNumbers and
/// AppendBlankRow do nothing; the properties sheet is never offered; command 43409 is
/// always disabled. A module document fills CardPage().cells (CCardCell::SetFromDefinition)
/// and supplies the values.
class CQvCardDoc : public CQvDoc {
 public:
  CQvCardDoc();
  ~CQvCardDoc() override;

  void LoadFormDefinition() override;
  void InitNewDocument() override;
  void ComputeFormulaColumns() override;
  void NormaliseNumbers() override;
  void AppendBlankRow() override;
  [[nodiscard]] bool CanEditProperties() override;
  [[nodiscard]] int GetCommandState(int id) override;

  /// The card's context menu at (x, y), screen pixels: the document fills menu with what
  /// it offers and the view shows it (an empty menu shows nothing) and sends the chosen
  /// command to OnCommand. Base: nothing. Caller: the card views' context-menu message.
  virtual void ShowListContextMenu(docframe::CommandList& menu, int x, int y);
  /// The card's title for the view's layout variant. Base: the entry's name.
  /// Caller: the card views' first update (and the entry form's every update).
  [[nodiscard]] virtual std::string GetCardTitle(int variant);
  /// The height of the title cell in card units. Base: 30. Caller: as GetCardTitle.
  [[nodiscard]] virtual int GetTitleHeight(int variant);

  [[nodiscard]] CCardPage& CardPage() { return m_cardPage; }

 protected:
  CCardPage m_cardPage;
};
