#pragma once
// Rows put into one table in the order they come, the engine's work on them shared out.
//
// Making each row's record, checking the table's constraints and writing it is the
// engine's work on the calling thread when rows go in one by one. Here helper threads put
// pieces of the rows, as they come, into tables of the same definition in memory databases
// of their own, and the calling thread moves each piece into the table whole, in the order
// the rows came: the engine then copies the pieces' records as they are. The table ends as
// the same rows inserted one by one in that order leave it: the same rows, values and row
// ids; a row the table refuses is left out once the caller agreed, as it is asked about it.
//
//   auto loader = qvdb::RowLoader::Start(db, table, columns, helpers, askAboutRow);
//   if (!loader) { ... insert the rows one by one ... }
//   while (more) {
//     if (!Read(loader->Next())) return false;  // the next row's values
//     if (!loader->Added()) return false;       // the caller said stop at a refused row
//   }
//   if (!loader->Finish()) return false;

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/db/sql_value.h"

class CQvDatabase;

namespace qvdb {

/// Whether the engine's code of a failed insert says the row was refused for what it holds
/// (a constraint, a value of the wrong kind or too long): the caller may ask about the row
/// and go on without it. Any other code is the engine's trouble.
[[nodiscard]] bool RowRefused(int rc);

class RowLoader {
 public:
  /// Asked on the calling thread about each row the table refused (a constraint, a value
  /// too long), in the rows' order, with the row's values and the engine's code: true
  /// leaves the row out and goes on, false stops the load. The code is the extended one
  /// (SQLITE_CONSTRAINT_CHECK, ...), as an insert on the target gives it.
  using Refused = std::function<bool(const SqlParams& row, int code)>;

  /// Rows put into a piece before it goes to a helper.
  static constexpr std::size_t kRowsPerPiece = 8192;

  /// A loader of rows for `table` of db (spelled as the schema spells it), each row's
  /// values for `columns` in that order, on up to `helpers` threads besides the calling
  /// one. Null where the rows are put in one by one instead: no helper asked for, db in a
  /// transaction, a table with an index (its own or a constraint's), an integer primary
  /// key or no row ids, or an engine without shared memory databases. While the loader
  /// lives db stays out of a transaction: each piece moved in is a transaction of its own
  /// (a failure leaves the pieces before it in the table). Raises CQvDbException on an
  /// engine error.
  [[nodiscard]] static std::unique_ptr<RowLoader> Start(CQvDatabase& db, const std::string& table,
                                                        const std::vector<std::string>& columns, int helpers,
                                                        Refused refused);
  /// Stops the helpers; the rows not yet moved in stay out of the table.
  ~RowLoader();
  RowLoader(const RowLoader&) = delete;
  RowLoader& operator=(const RowLoader&) = delete;

  /// The next row's values, for the caller to fill (what it held before is the caller's
  /// to replace); taken by Added.
  [[nodiscard]] SqlParams& Next();
  /// Takes the row filled through Next, and moves in the pieces that are done. False when
  /// the caller answered stop about a refused row (nothing more is moved in). Raises
  /// CQvDbException on an engine error, a helper's too.
  [[nodiscard]] bool Added();
  /// Moves in every row taken, waiting for the helpers. False and raises as Added.
  [[nodiscard]] bool Finish();

  struct Work;

 private:
  explicit RowLoader(std::unique_ptr<Work> work);
  std::unique_ptr<Work> work_;
};

}  // namespace qvdb
