#pragma once
// The column-head blocks of a form over the columns a document shows now.
//
// A stored block names its columns by their places among the columns the stored form
// shows (from 1). A document may show other columns than the stored form does: a rule of
// its data hides a column (a dimension with one item) or shows one the form keeps hidden.
// Each column therefore carries its head place (CFormColumn::nHeadPlace), numbered when the
// blocks were read or built, and the blocks are drawn over the places' columns where they
// stand now. The stored blocks themselves are never changed: the column hidden today may
// show again tomorrow.

#include <vector>

#include "docframe/form_definition.h"

namespace docframe {

/// Numbers the columns the definition shows, from 1 in column order, as the places its
/// column-head blocks count; a hidden column gets 0. Called when the blocks were read from
/// the stored form (before any rule of the document's data changes what shows) and when
/// they were built for the columns shown.
void NumberHeadPlaces(CFormDefinition& definition);

/// The column-head blocks of the definition over the columns it shows now:
/// - a block stands over the shown columns of its places, from the first to the last of
///   them (a column shown between them is spanned too); a block whose columns all hide is
///   left out; rows stay as they are;
/// - a shown column without a head place (hidden in the stored form, or added to it since)
///   gets a block of its caption over the head rows that no block covers in it (the first
///   such run of rows), as a form built now would give it;
/// - when every column stands at its place, the blocks are returned as stored.
[[nodiscard]] std::vector<CFormTopWord> HeadBlocksOverShownColumns(const CFormDefinition& definition);

}  // namespace docframe
