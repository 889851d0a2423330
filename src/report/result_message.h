#pragma once
// A load's, a save's or a catalogue operation's result made from the database layer's
// exception, and the one way such a result is shown: a wait for another program that the
// person stopped with 取消 is his choice, told as such (that nothing was written, with the
// information picture), never as an error of the database.

#include <string>
#include <string_view>

#include "foundation/interface_services.h"
#include "report/bb_types.h"

class CQvDbException;

namespace qvbb {

/// The result an exception of the database layer ended an operation with: `lead` (a
/// sentence's beginning such as "数据库出错，操作没有完成：") and the layer's sentence;
/// a wait the person stopped: Stopped, with the layer's sentence alone
/// ("操作已取消，修改没有写入。", or "操作已取消，数据没有读取。" for a wait that only read).
[[nodiscard]] Result DatabaseFailure(std::string_view lead, const CQvDbException& e);

/// A failed step's result told within the operation's own sentence: `lead` and its
/// message. A stopped one stays as it is (its sentence says all).
[[nodiscard]] Result Within(std::string_view lead, const Result& step);

/// Shows a failed result's message (nothing for an empty one): with `icon`, a wait the
/// person stopped with the information picture.
void ShowResult(const Result& r, MessageIcon icon = MessageIcon::Error, const std::string& caption = {});

}  // namespace qvbb
