/*
 * Dumps a report or sub-table file as readable text, or exports a report to a text file or
 * workbook. Both commands check their arguments, load the file into a CQvbbData with ReadFile and
 * work from that object. Bad arguments give exit code 2 and a failed read or export gives 1, with
 * the message on standard error, so standard output carries results only.
 */
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "foundation/code_text.h"
#include "foundation/path_names.h"
#include "report/bb_data.h"
#include "report/report_export.h"

namespace {

// Control characters shown as escapes, so that every cell stays on one line.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char ch : text) {
    // Where char is signed, a byte of 0x80 or more would be negative, pass the c < 0x20 test and
    // index kHex out of range.
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      // Doubled so that a backslash and an n typed in a cell stay distinct from an escaped line
      // end.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case 0x01: out += "\\1"; break;
      case 0x1B: out += "\\e"; break;
      case 0x1C: out += "\\f"; break;
      default:
        // The remaining control characters become two hex digits, 0x1F giving \x1F; bytes from
        // 0x20 up pass unchanged, so multi-byte text stays whole.
        if (c < 0x20) {
          static const char* const kHex = "0123456789ABCDEF";
          out += "\\x";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(ch);
        }
    }
  }
  return out;
}

// The values 10 and 20 give "10 20"; an empty list gives "-", so the label before it is never left
// without a value.
template <class T>
std::string Joined(const std::vector<T>& values) {
  std::string s;
  for (const T& v : values) s += (s.empty() ? "" : " ") + std::to_string(v);
  return s.empty() ? "-" : s;
}

}  // namespace

int RunReportDump(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  if (args.size() != 1) {
    std::cerr << "usage: qvtool report-dump FILE.QVN|FILE.BSJ\n";
    return 2;
  }
  CQvbbData d;
  qvbb::Result r = d.ReadFile(args[0], false);
  if (!r.ok) {
    std::cerr << (r.message.empty() ? "not a report file: " + args[0] : r.message) << "\n";
    return 1;
  }
  // The extension alone decides whether the settings are printed; other files show just their size
  // and cells.
  bool report = GetFileExtension(args[0]) == "QVN";
  out << "rows " << d.nRowNum << ", columns " << d.nColNum << "\n";
  if (report) {
    // Whether a password is set, never the password.
    out << "modify password: " << (d.sWritePsd.empty() ? "none" : "set") << ", read password: "
        << (d.sReadPsd.empty() ? "none" : "set") << "\n";
    out << "column widths: " << Joined(d.aColWidth) << "\n";
    out << "row heights: " << Joined(d.aRowHeight) << "\n";
    out << "paper: " << d.sizePaper.cx << " x " << d.sizePaper.cy << (d.PaperTurned() ? " turned" : "")
        << ", margins " << d.rectBound.left << " " << d.rectBound.top << " " << d.rectBound.right << " "
        << d.rectBound.bottom << ", zoom " << d.nScrFact << "% screen, " << d.nLpFact << "% print\n";
    out << "page breaks: columns " << Joined(d.aColBreak) << ", rows " << Joined(d.aRowBreak) << "\n";
    out << "variables: " << d.varTable.Count() << "\n";
    for (const CQvVariable& v : d.varTable.Variables())
      out << "  " << v.name << " = " << Escaped(v.expression) << " (" << v.type << ") " << Escaped(v.note) << "\n";
  }
  out << "cells:\n";
  for (int row = 0; row < d.nRowNum; ++row)
    for (int column = 0; column < d.nColNum; ++column) {
      const std::string& text = d.CellText(column, row);
      // Rows count from 0 in the data and from 1 in the output, so row index 4 prints as 5.
      // CellText takes the column first.
      if (!text.empty()) out << ColumnIndexToLetters(column) << row + 1 << "\t" << Escaped(text) << "\n";
    }
  return 0;
}

int RunReportExport(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  std::vector<std::string> files;
  int editState = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Taken as the switch only with a single digit 0 to 3 after it. Otherwise both words land in
    // files: "--state 7" beside two file names makes four entries, and the count test below ends
    // in the usage text.
    if (args[i] == "--state" && i + 1 < args.size() && args[i + 1].size() == 1 && args[i + 1][0] >= '0' &&
        args[i + 1][0] <= '3') {
      editState = args[++i][0] - '0';
    } else {
      files.push_back(args[i]);
    }
  }
  // A wrong number of files leaves kind empty, so the one test below catches both a wrong count
  // and a wrong extension.
  const std::string kind = files.size() == 2 ? GetFileExtension(files[1]) : std::string();
  if (kind != "TXT" && kind != "XLSX") {
    std::cerr << "usage: qvtool report-export FILE.QVN OUT.txt|OUT.xlsx [--state 0..3]\n";
    return 2;
  }
  CQvbbData d;
  qvbb::Result r = d.ReadFile(files[0], false);
  if (!r.ok) {
    std::cerr << (r.message.empty() ? "not a report file: " + files[0] : r.message) << "\n";
    return 1;
  }
  // Only TXT and XLSX get this far, so the second branch is the workbook.
  r = kind == "TXT" ? qvbb::ExportReportText(d, files[1], editState) : qvbb::ExportReportExcel(d, files[1], editState);
  if (!r.ok) {
    std::cerr << r.message << "\n";
    return 1;
  }
  out << files[1] << "\n";
  return 0;
}
