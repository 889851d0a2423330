#include "foundation/lists/paste_source.h"

namespace qvlist {

namespace {
RefusingPasteSourceOpener g_refusing;
PasteSourceOpener* g_opener = nullptr;
}  // namespace

void SetPasteSourceOpener(PasteSourceOpener* opener) { g_opener = opener; }
PasteSourceOpener& GetPasteSourceOpener() { return g_opener ? *g_opener : g_refusing; }

}  // namespace qvlist
