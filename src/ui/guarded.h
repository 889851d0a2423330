#pragma once
// The one boundary between the person's actions and the domain: an operation started
// from the interface (OK of a dialog, a menu command, a list command, a tab) that fails
// with an exception is ended with a message, and the program goes on. No exception
// reaches Qt's event loop.

#include <exception>
#include <functional>
#include <string>

namespace qvui {

/// The message an exception ends an operation with: the database layer's text after
/// "数据库错误，操作未完成：" (a wait for another program the person stopped with 取消:
/// the layer's text alone, that nothing was written), a system error's Chinese cause
/// (qvfiles::ExceptionText: a file operation's names the file) after "系统错误，操作未完成：",
/// any other error's after "程序错误，操作未完成：".
[[nodiscard]] std::string ExceptionMessage(std::exception_ptr error);

/// Shows the message of the exception (error icon; the information icon for a wait the
/// person stopped). An exception while the message is shown goes to standard error
/// instead, so a failing window never piles up boxes.
void ReportException(std::exception_ptr error);

/// Runs an operation the person started. Returns true when it ran to its end; false
/// when an exception ended it (its message has been shown).
bool Guarded(const std::function<void()>& operation);

}  // namespace qvui
