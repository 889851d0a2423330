#pragma once
// The ledger lines of one table under one record filter, summed per account and class of
// dates in one pass over the table and kept while the file is unchanged
// (qvdb::ChangeStamp), so that the balances of many periods (a year of months, a table of
// balances opened again) cost one reading of the lines. The dates are cut at the
// business months and at the periods asked for: a period the reading was not cut for
// reads the lines again, as does a later period beyond the lines read. Answers what
//   Select Sum(MY*iif(F>0 And T>=start And Cer<>'',1,0)), ... Sum(F*MY),Sum(F*NU),KNO
//   From <table> Where T<=end And <filter> Group By KNO
// answers.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "books/mapped_list.h"

class CQvDatabase;

namespace qvbooks {

/// A period of balances: its first and last dates ("yyyymmdd"), both included.
struct BalancePeriod {
  std::string start;
  std::string end;
};

class PeriodSums {
 public:
  /// The six sums of one account: 0 debit amount, 1 debit quantity, 2 credit amount,
  /// 3 credit quantity (voucher lines from the start date on), 4 net amount, 5 net
  /// quantity (every line up to the end date).
  using Sums = std::array<double, 6>;

  /// The sums of the lines of `table` that meet `filter` (a Jet condition, "" for none),
  /// answering each of `periods` (Answers), read now or taken from the last reading when
  /// the file has not changed since and it answers them. A reading takes at least the
  /// lines dated up to the last of the periods' ends (all of them when that is the
  /// year's end, by the file's calendar, or later) and cuts the dates at the file's
  /// business months as well, so that the months of the year are answered too. Engine
  /// errors raise.
  static std::shared_ptr<const PeriodSums> For(CQvDatabase& db, const std::string& table, const std::string& filter,
                                               const std::vector<BalancePeriod>& periods);

  /// Whether the sums answer the period from `start` to `end`: the lines were summed by
  /// date, or cut at both (LineSums::CutDates). Dates, SumsOf and Collect may be asked
  /// only of such a period.
  [[nodiscard]] bool Answers(const std::string& start, const std::string& end) const;

  /// Lets the kept reading go (the next For reads the lines again).
  static void Forget();

  /// The parts a reading of a large table is split into now (one thread each): as many as
  /// there are free processors, at most four, and at most `LimitParts`.
  [[nodiscard]] static int PartsNow();
  /// At most `most` parts from now on (1: one thread; the benches compare on one thread).
  static void LimitParts(int most);
  /// Tables of fewer lines are read in one piece.
  static constexpr long long kLinesForParts = 200'000;

  /// Every account with lines dated up to `end`, in code order, with its sums over the
  /// period (`end` no later than the date the sums were read through).
  void Collect(const std::string& start, const std::string& end,
               std::vector<std::pair<std::string, Sums>>& out) const;

  /// The accounts that have lines, in code order (byte by byte): their number and codes.
  [[nodiscard]] std::size_t AccountCount() const { return accounts_.size(); }
  [[nodiscard]] std::string_view Code(std::size_t account) const {
    const std::size_t begin = account == 0 ? 0 : accounts_[account - 1].codeEnd;
    return std::string_view(codes_).substr(begin, accounts_[account].codeEnd - begin);
  }
  /// The first account whose code is not before `code` (AccountCount() for none).
  [[nodiscard]] std::size_t Find(std::string_view code) const;
  /// A period as the sums number its dates: those from `from` up to before `to`.
  struct Span {
    std::int32_t from = 0;
    std::int32_t to = 0;
  };
  [[nodiscard]] Span Dates(const std::string& start, const std::string& end) const;
  /// The sums of one account over the period; false (nothing written) when it has no line
  /// dated up to the period's end, as Collect leaves it out.
  bool SumsOf(std::size_t account, Span period, Sums& sums) const;
  /// SumsOf for each of `periods`: found[p] its answer, sums[p] its sums where found (the
  /// same figures, added in the same order). Periods that each start no earlier than the
  /// one before (the months of a year) cost one pass over the account's days.
  void SumsOfEach(std::size_t account, const std::vector<Span>& periods, std::vector<Sums>& sums,
                  std::vector<char>& found) const;

  // The records of the sums, for the reading that makes them (period_lines.h).
  // One day of one account: its own debit and credit (of voucher lines) and the net sum of
  // it and every earlier day of the account (while the lines are read, the day's own net
  // sum). Of amounts; of quantities too for the accounts whose lines have any (most keep
  // none, so the quantities take room only where there are some).
  struct Day {
    std::int32_t date;     // index into dates_
    std::int32_t account;  // index into accounts_
    std::array<double, 2> own;
    double running;
  };
  // A day's quantities, beside its amounts.
  struct Quantities {
    std::array<double, 2> own;
    double running;
  };
  // Account-days: a million lines make a list of tens of megabytes, read at random.
  using DayList = MappedList<Day>;

 private:
  friend class LineSums;
  // The sums of the days [begin, after) of an account (after > begin), as SumsOf gives them.
  void Sum(std::size_t account, const Day* begin, const Day* after, Sums& sums) const;
  // An account's code is codes_ up to codeEnd, after the code of the account before it.
  struct Account {
    std::uint32_t codeEnd;
    std::uint32_t first;  // its days are days_[first, first + count), in date order
    std::uint32_t count;
    // Their quantities are quantities_[quantities, + count), or none when no line of the
    // account has a quantity (kNone).
    std::uint32_t quantities;
  };
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // The distinct line dates, in text order; summed by classes of dates, one date of each
  // class.
  std::vector<std::string> dates_;
  std::vector<std::string> starts_;  // where the dates were cut (none: by date)
  std::vector<std::string> ends_;
  std::vector<Account> accounts_;   // in code order
  std::string codes_;               // their codes, one after another
  DayList days_;
  std::vector<Quantities> quantities_;
};

}  // namespace qvbooks
