#pragma once
// Text files read and written line by line in one of two encodings: GBK, the code page
// of the exchanged text files, or UTF-16 little-endian beginning with the byte-order
// mark FF FE. Reading takes the encoding from the file itself; writing uses the one
// chosen at opening. Lines come back without their line end (CR LF, LF, or a CR before
// the end of the file), as UTF-8. Written texts get CR LF line ends when asked to
// convert them. A character GBK cannot represent becomes "#" when written to a GBK
// file and when read from a UTF-16 file, so every text read can be stored and written
// again.

#include <cstdio>
#include <string>
#include <string_view>

// Open flags, with the values the program's file flags have always had.
namespace qvfile {
inline constexpr unsigned kModeRead = 0x0000;
inline constexpr unsigned kModeWrite = 0x0001;
inline constexpr unsigned kModeReadWrite = 0x0002;
inline constexpr unsigned kModeCreate = 0x1000;       // create, emptying an existing file
inline constexpr unsigned kModeNoTruncate = 0x2000;   // with kModeCreate: keep the content
inline constexpr unsigned kTypeText = 0x4000;         // GBK writing turns "\n" into CR LF
inline constexpr unsigned kTypeBinary = 0x8000;
}  // namespace qvfile

// Why a file did not open.
struct QvFileError {
  int errorNumber = 0;  // errno
  std::string fileName;
};

class CQvTextFile {
 public:
  CQvTextFile() = default;
  virtual ~CQvTextFile();
  CQvTextFile(const CQvTextFile&) = delete;
  CQvTextFile& operator=(const CQvTextFile&) = delete;

  // Opens the file. Opened for reading only, a file that begins with FF FE is read as
  // UTF-16 (and the flags become binary). Opened for writing with writeUnicode, an
  // empty file receives the byte-order mark at once.
  virtual bool OpenText(const std::string& name, unsigned flags, bool writeUnicode,
                        QvFileError* error = nullptr);
  // The next line without its line end; false at the end of the file.
  virtual bool ReadString(std::string& line);
  // All remaining lines, each followed by "\n".
  virtual std::string ReadAll();
  // Writes the text in the file's encoding. With convertLineEnds, CR LF and lone CR
  // become "\n" first, and every "\n" is written as CR LF. A UTF-16 file written at
  // position 0 gets the byte-order mark first. False when the text could not be written.
  virtual bool WriteText(const std::string& text, bool convertLineEnds);

  // Closes the file; false when buffered text could not be written.
  bool Close();
  // Moves to the end, so writing appends.
  bool SeekToEnd();
  bool IsOpen() const { return file_ != nullptr; }
  bool WriteUnicode() const { return writeUnicode_; }
  bool ReadUnicode() const { return readUnicode_; }
  unsigned OpenFlags() const { return flags_; }

 private:
  std::FILE* file_ = nullptr;
  bool writeUnicode_ = false;
  bool readUnicode_ = false;
  unsigned flags_ = 0;
};

// True when the file opens and its first two bytes are FF FE.
bool IsUnicodeTextFile(const std::string& name);

// UTF-8 text to UTF-16; false for text that is not valid UTF-8.
bool AnsiToWide(std::string_view text, std::u16string& wide);
// UTF-16 to UTF-8 text; characters GBK cannot represent (and unpaired surrogates)
// become "#".
std::string WideToAnsi(std::u16string_view wide);
// The GBK bytes of a UTF-8 text as the text files hold it ("#" for what GBK lacks).
std::string GbkFileBytes(std::string_view text);
