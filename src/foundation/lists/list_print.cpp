/*
 * Holds a program-wide pointer to the installed printer, which it does not own, and chooses a
 * list's print key, where an empty database name outranks both candidate keys.
 */
#include "foundation/lists/list_print.h"

namespace qvlist {

namespace {
ListPrinter* g_printer = nullptr;
}  // namespace

void SetListPrinter(ListPrinter* printer) { g_printer = printer; }
ListPrinter* GetListPrinter() { return g_printer; }

std::optional<ListPrintKey> ResolvePrintKey(const std::string& databaseName,
                                            const std::optional<ListPrintKey>& ownKey,
                                            const std::optional<ListPrintKey>& dialogKey) {
  if (databaseName.empty()) return std::nullopt;
  if (ownKey) return ownKey;
  return dialogKey;
}

}  // namespace qvlist
