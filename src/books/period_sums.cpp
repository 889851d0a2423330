#include "books/period_sums.h"

#include <algorithm>
#include <filesystem>

#include "foundation/db/change_stamp.h"
#include "foundation/db/qv_database.h"
#include "foundation/db/qv_dbset.h"

namespace qvbooks {

namespace {

// What identifies the state of the file a reading was taken from: the connection, its
// change stamp, and the size and time of the file and its journal (a connection opened
// again gets fresh counters).
struct FileState {
  const void* connection = nullptr;
  std::int64_t stamp = -1;
  std::string name;
  std::vector<std::pair<std::uintmax_t, std::int64_t>> files;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(CQvDatabase& db) {
  FileState state{db.Handle(), qvdb::ChangeStamp(db), db.GetName(), {}};
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::error_code error;
    const std::filesystem::path path = db.GetName() + suffix;
    const auto size = std::filesystem::file_size(path, error);
    const auto time = std::filesystem::last_write_time(path, error);
    state.files.emplace_back(error ? 0 : size, error ? 0 : time.time_since_epoch().count());
  }
  return state;
}

// The last reading and what it was read from.
struct Cached {
  FileState state;
  std::string table;
  std::string filter;
  std::shared_ptr<const PeriodSums> sums;
};

Cached& Last() {
  static Cached last;
  return last;
}

}  // namespace

std::shared_ptr<const PeriodSums> PeriodSums::For(CQvDatabase& db, const std::string& table,
                                                  const std::string& filter) {
  Cached& last = Last();
  const FileState state = StateOf(db);
  if (last.sums && last.state == state && last.table == table && last.filter == filter) return last.sums;
  auto sums = std::make_shared<PeriodSums>();
  sums->Read(db, table, filter);
  last = {state, table, filter, sums};
  return sums;
}

void PeriodSums::Forget() { Last() = Cached{}; }

void PeriodSums::Read(CQvDatabase& db, const std::string& table, const std::string& filter) {
  // Per account and day: the six sums of that day alone.
  std::map<std::string, std::map<std::string, Sums>> days;
  QV_Dbset rs(1, 2, 3, &db);
  rs.m_lNames = {"F"};
  rs.m_dNames = {"MY", "NU"};
  rs.m_strNames = {"KNO", "T", "CER"};
  rs.Open("Select KNO,T,CER,F,MY,NU From " + table + " Where T Is Not Null" +
          (filter.empty() ? std::string() : " And " + filter));
  std::string lastAccount;
  std::map<std::string, Sums>* account = nullptr;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (account == nullptr || rs.m_strValues[0] != lastAccount) {
      lastAccount = rs.m_strValues[0];
      account = &days[lastAccount];
    }
    Sums& day = (*account)[rs.m_strValues[1]];
    const int f = rs.m_lValues[0] == QV_Dbset::kNullLong ? 0 : rs.m_lValues[0];
    const double my = rs.m_dValues[0] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[0];
    const double nu = rs.m_dValues[1] == QV_Dbset::kNullDouble ? 0.0 : rs.m_dValues[1];
    const bool voucher = !rs.m_strValues[2].empty();
    if (voucher && f > 0) {
      day[0] += my;
      day[1] += nu;
    } else if (voucher && f < 0) {
      day[2] += my;
      day[3] += nu;
    }
    day[4] += f * my;
    day[5] += f * nu;
  }
  for (auto& [code, perDay] : days) {
    std::vector<Day>& out = accounts_[code];
    out.reserve(perDay.size());
    Sums running{};
    for (const auto& [date, sums] : perDay) {
      for (std::size_t i = 0; i < running.size(); ++i) running[i] += sums[i];
      out.push_back({date, sums, running});
    }
  }
}

void PeriodSums::Collect(const std::string& start, const std::string& end,
                         std::vector<std::pair<std::string, Sums>>& out) const {
  out.clear();
  for (const auto& [code, days] : accounts_) {
    if (days.empty() || days.front().date > end) continue;
    const auto first = std::lower_bound(days.begin(), days.end(), start,
                                        [](const Day& day, const std::string& d) { return day.date < d; });
    const auto after = std::upper_bound(days.begin(), days.end(), end,
                                        [](const std::string& d, const Day& day) { return d < day.date; });
    Sums sums{};
    for (auto day = first; day < after; ++day)
      for (std::size_t i = 0; i < 4; ++i) sums[i] += day->own[i];
    sums[4] = std::prev(after)->running[4];
    sums[5] = std::prev(after)->running[5];
    out.emplace_back(code, sums);
  }
}

}  // namespace qvbooks
