/*
 * Keeps one callable per dialog in a function-local static; installing replaces it, and running
 * forwards the arguments and returns its answer, or false while it is empty.
 */
#include "indicators/yszb_hooks.h"

namespace qvind {
namespace {

// Built on the first call, so installing works even during static initialization.
IndicatorOpenDialog& OpenDialog() {
  static IndicatorOpenDialog dialog;
  return dialog;
}
GenerationDialog& Generation() {
  static GenerationDialog dialog;
  return dialog;
}

}  // namespace

void InstallIndicatorOpenDialog(IndicatorOpenDialog dialog) { OpenDialog() = std::move(dialog); }
void InstallGenerationDialog(GenerationDialog dialog) { Generation() = std::move(dialog); }

bool RunIndicatorOpenDialog(CQvDatabase& db, IndicatorOpenRequest& request) {
  return OpenDialog() ? OpenDialog()(db, request) : false;
}

bool RunGenerationDialog(CQvDatabase& db, GenerationLists& lists) {
  return Generation() ? Generation()(db, lists) : false;
}

}  // namespace qvind
