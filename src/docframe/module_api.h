#pragma once
// What a table module derives from and calls: the base document CQvDoc with its numbered
// operations, the document-bound grid view CForthView with the hooks of all four view
// levels, and the card document and card views. A module includes this one header.
// Each class has a header of its own (docframe/qv_doc.h, docframe/forth_view.h,
// docframe/card_doc.h, docframe/card_view.h, docframe/card_frm_view.h); this one brings them
// together with what they use.
//
// Conventions of every entry of those headers:
// - Texts are UTF-8. Lengths, widths of input fields and caret offsets count GBK bytes.
// - Regions are docframe::RegionName; hit kinds of the views stay texts ("TEXTL",
//   "OUTCLIENT", ...). Alignment and format words are texts: "LEFT", "MID", "RIGHT" and,
//   for a position in thousandths of the usable width, "PERCENT".
// - Rows and columns count from 0; a body column is a display position (the n-th displayed
//   column), not a definition index. HEAD and FOOT columns are the cells of that row.
// - Drawing hooks take a docframe::DrawContext (the painter of one paint or one printed
//   page); coordinates are device units of that target. Menu hooks take a
//   docframe::CommandList.
// - "Caller" names who calls the entry and when; "Level" names the view level that
//   introduces a view hook (CQvFormView, CSecondView, CThirdView, CForthView), so module
//   code written against any level maps onto the one class CForthView.
// - Base behaviours marked "grid engine" are those of the grid layout, painting and
//   editing; until those are in place they do the least (nothing, 0, or false) and are
//   never relied on by the document side.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "docframe/card_doc.h"
#include "docframe/card_frm_view.h"
#include "docframe/card_page.h"
#include "docframe/card_view.h"
#include "docframe/cell_info.h"
#include "docframe/column_caculate.h"
#include "docframe/command_list.h"
#include "docframe/doc_template.h"
#include "docframe/draw_context.h"
#include "docframe/foot_totals.h"
#include "docframe/form_data_type.h"
#include "docframe/form_definition.h"
#include "docframe/forth_view.h"
#include "docframe/grid_editor.h"
#include "docframe/grid_layout.h"
#include "docframe/grid_undo_record.h"
#include "docframe/qv_doc.h"
#include "docframe/region_name.h"
#include "docframe/view_host.h"
#include "foundation/printing/print_job.h"
#include "foundation/qv_color.h"
#include "foundation/qv_log_font.h"
#include "shell/form_print_settings.h"
