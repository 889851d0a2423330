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
  QvArchiveReader r;
  if (!r.OpenFile(args[0])) {
    std::cerr << args[0] << ": " << r.Error() << "\n";
    return 1;
  }
  qvbackup::ArchiveHeader h;
  const bool header = qvbackup::ReadHeader(r, h);
  if (h.signature != qvbackup::kSignature) {
    std::cerr << "not a backup archive: " << args[0] << "\n";
    return 1;
  }
  if (!header) {
    std::cerr << args[0] << ": " << r.Error() << "\n";
    return 1;
  }
  out << "product " << h.productNumber << ", year " << h.year << ", identity code \"" << h.identityCode << "\"\n";
  out << "database: " << h.databaseName << "\n";
  out << "unit: " << h.unitName << "\n";
  out << "operator: " << h.operatorText << "\n";
  out << "time: " << h.backupTime << "\n";
  std::int32_t count = 0;
  if (!qvbackup::ReadTableCount(r, count)) {
    std::cerr << args[0] << ": " << r.Error() << "\n";
    return 1;
  }
  out << "tables: " << count << "\n";
  // Table names, columns and row counts only: values (passwords among them) are skipped.
  for (std::int32_t i = 0; i < count; ++i) {
    qvbackup::TableEntry e;
    if (!qvbackup::ReadTableEntry(r, e)) break;
    out << e.layout.name << "\trows " << e.rows << "\tinteger " << Joined(e.layout.integers) << "\tdouble "
        << Joined(e.layout.doubles) << "\ttext " << Joined(e.layout.texts) << "\n";
    qvdb::SqlParams row;
    for (std::int32_t k = 0; k < e.rows && qvbackup::ReadRow(r, e.layout, row); ++k) {
    }
  }
  if (!r.Ok()) {
    std::cerr << args[0] << ": " << r.Error() << "\n";
    return 1;
  }
  return 0;
}
