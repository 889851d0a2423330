/*
 * Prints what a backup archive contains: its header, then one line per table with the row count
 * and column names. The archive is a single stream read from front to back, so header, table
 * count, entries and rows must be taken in exactly this order. Wrong usage returns 2, an
 * unreadable or damaged file 1, success 0.
 */
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "foundation/db/backup_archive.h"
#include "foundation/qv_archive.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ",") + n;
  return s.empty() ? "-" : s;
}

}  // namespace

int RunArchiveDump(const std::vector<std::string>& args, std::istream&, std::ostream& out) {
  if (args.size() != 1) {
    std::cerr << "usage: qvtool archive-dump FILE.bak\n";
    return 2;
  }
  const std::string& path = args[0];
  QvArchiveReader r;
  if (!r.OpenFile(path)) {
    std::cerr << "无法打开备份件“" << path << "”：" << r.Error() << "。\n";
    return 1;
  }
  const auto damaged = [&] {
    std::cerr << "备份件“" << path << "”已损坏或不完整（" << r.Error() << "）！\n";
    return 1;
  };
  qvbackup::ArchiveHeader h;
  const bool header = qvbackup::ReadHeader(r, h);
  // Tested before the header's own result, so that a file of another kind is called no backup
  // rather than a damaged one.
  if (h.signature != qvbackup::kSignature) {
    std::cerr << "“" << path << "”不是备份件！\n";
    return 1;
  }
  if (!header) return damaged();
  out << "产品号：" << h.productNumber << "，年度：" << h.year << "，标识码：“" << h.identityCode << "”\n";
  out << "原始数据文件名：" << h.databaseName << "\n";
  out << "数据文件的主体：" << h.unitName << "\n";
  out << "原备份人：" << h.operatorText << "\n";
  out << "备份时间：" << h.backupTime << "\n";
  std::int32_t count = 0;
  if (!qvbackup::ReadTableCount(r, count)) return damaged();
  out << "数据表：" << count << "个\n";
  // Table names, columns and row counts only: values (passwords among them) are skipped.
  for (std::int32_t i = 0; i < count; ++i) {
    qvbackup::TableEntry e;
    // Leaves the loop only; the check of the reader after it reports the damage.
    if (!qvbackup::ReadTableEntry(r, e)) break;
    out << e.layout.name << "\t行数 " << e.rows << "\t整数栏 " << Joined(e.layout.integers) << "\t实数栏 "
        << Joined(e.layout.doubles) << "\t文本栏 " << Joined(e.layout.texts) << "\n";
    qvdb::SqlParams row;
    // The empty body is intended: reading the rows moves the reader on to the next table's entry.
    for (std::int32_t k = 0; k < e.rows && qvbackup::ReadRow(r, e.layout, row); ++k) {
    }
  }
  if (!r.Ok()) return damaged();
  return 0;
}
