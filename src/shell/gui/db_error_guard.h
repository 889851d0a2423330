#pragma once
// Dialog steps that write to a database run through RunShowingDbErrors: an engine error
// ends the step with the engine's message in front of the person instead of leaving the
// event loop, and the dialog stays as it was.

#include <functional>

/// Runs the step; false after an engine error was shown.
bool RunShowingDbErrors(const std::function<void()>& step);
