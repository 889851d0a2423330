#pragma once
// The one place where an engine error is classified and becomes the text a user reads.

#include <string>
#include <string_view>

#include "foundation/db/db_exception.h"

namespace qvdb {

/// What an engine error says, by SQLite's result code (extended or primary). Callers
/// that act on the kind of error (set a damaged file aside, wait for a lock, tell a file
/// that is no year file) ask here rather than look at the codes themselves.
enum class EngineFault {
  None,        // code 0: no engine error (the layer's own errors carry it)
  Damaged,     // the file is corrupt, or no database at all
  Busy,        // another connection holds a lock beyond the busy timeout
  DiskFull,    // the disk or the file system is full
  ReadOnly,    // the file or its folder cannot be written, or the file was moved
  CannotOpen,  // the file is missing or may not be opened
  IoError,     // reading or writing failed (disk, network)
  Statement,   // the statement or its data: syntax, a missing table or field, a refused
               // statement or row, Jet's run-time errors
  Other,       // anything else (no memory, an interrupt, ...)
};
[[nodiscard]] EngineFault FaultOfCode(int code);

/// The Chinese message for an engine error, ending in "！": full disk, read-only file or
/// folder, file locked by another program, damaged file or not a database, a text too
/// long for its field (naming the field and its length in GBK bytes), an empty or repeated
/// value where the table refuses one, a refused statement, a missing or existing table or
/// field, a syntax error or an unknown function the engine found, Jet's run-time errors.
/// Any other error reads "数据库操作出错（错误码 <code>）！": the engine's English text is
/// never shown (it stays in the exception's detail).
/// code: SQLite's result code, extended or primary; engineText: the engine's own message.
[[nodiscard]] std::string EngineErrorMessage(int code, std::string_view engineText);

/// The cause of an engine error as a phrase without closing mark, to stand in a sentence
/// that already names the file ("无法使用操作日志文件“…”（磁盘已满）！"): the file
/// conditions read "磁盘已满", "文件是只读的", "文件所在的文件夹不能写入", "文件正被别的
/// 程序锁定", "文件内部结构有错", "文件不是数据库格式", ...; the others are their message
/// without its closing mark, and an error the layer does not know reads
/// "数据库操作出错（错误码 <code>）".
[[nodiscard]] std::string EngineErrorCause(int code, std::string_view engineText);

/// The layer's exception for an engine error: the message is EngineErrorMessage, after
/// "<context>：" when a context is given; Code() is code, Detail() the engine's text.
[[nodiscard]] CQvDbException EngineException(int code, std::string engineText, std::string_view context = {});

/// The cause an exception of the layer stands for, as EngineErrorCause gives it: from
/// its engine code and text when it carries them, else its own message without closing
/// marks (the layer's own errors). Never empty.
[[nodiscard]] std::string CauseText(const CQvDbException& e);

/// What a person reads when `e` ended an operation: `lead` (a sentence's beginning such as
/// "数据库出错，操作没有完成：") and the layer's sentence. A wait for another program that
/// he stopped with 取消 (IsCancelled) is his choice and no error: the layer's sentence
/// alone, which says what did not happen: nothing was written ("操作已取消，修改没有写入。")
/// when the wait was part of a change, the data were not read ("操作已取消，数据没有读取。")
/// when it only read (a file opened, rows read outside a change).
[[nodiscard]] std::string FailureText(std::string_view lead, const CQvDbException& e);

/// FailureText shown to the person (interface services): with the error picture, a wait
/// he stopped with the information picture.
void ShowFailure(std::string_view lead, const CQvDbException& e);

/// For the callers whose message names a file or a cause (CauseText) in a sentence of
/// their own: a wait the person stopped is told here as ShowFailure tells it, and the
/// answer is true; any other error is left to the caller (false, nothing shown).
[[nodiscard]] bool TellIfStopped(const CQvDbException& e);

}  // namespace qvdb
