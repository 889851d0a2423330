/*
 * Takes the ruled-line width from the horizontal resolution and printing flag.
 */
#include "docframe/draw_context.h"

#include "foundation/printing/printer_margins.h"

namespace docframe {

int DrawContext::LineWidth() const { return qvprint::DotsPerQuarterMm(dpiX, printing); }

}  // namespace docframe
