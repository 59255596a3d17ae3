/*
 * Holds the record of unpacked files and works out what each file feeds. current reloads the
 * record through load_ whenever watchedState, a text of stat fields for the watched paths, differs
 * from the text seen at the last read. Each read yields a new immutable snapshot whose generation
 * is one higher. A snapshot's check holds a file's bytes to the recorded size and checksum.
 * feedsOf turns a path, or a game log's bytes, into a feeds text: "*", "-" or year ranges built by
 * yearsText. yearsOf reads such a text back into a set of years.
 */
#include "InputRecord.h"

#include "EventArchive.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The tables every document may draw on.
const char* const kTables[] = {"lahman/People.csv", "lahman/Teams.csv", "lahman/SeriesPost.csv", "misc/ballparks.csv",
                               "misc/teams.csv"};

bool isGameLog(const std::string& rel) {
  // Needs at least one character between the "gamelog/GL" prefix and ".TXT": "gamelog/GL1927.TXT"
  // qualifies, "gamelog/GL.TXT" (14 bytes) does not.
  return rel.compare(0, 10, "gamelog/GL") == 0 && rel.size() > 14 && rel.compare(rel.size() - 4, 4, ".TXT") == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Folds runs of consecutive years: {1903, 1905, 1906, 1907} gives "1903,1905-1907". An empty set
// gives "-", the same text as a file feeding nothing.
std::string yearsText(const std::set<int>& years) {
  std::string text;
  for (auto it = years.begin(); it != years.end();) {
    int first = *it, last = first;
    for (++it; it != years.end() && *it == last + 1; ++it) last = *it;
    if (!text.empty()) text += ',';
    text += std::to_string(first);
    if (last != first) text += '-' + std::to_string(last);
  }
  return text.empty() ? "-" : text;
}

}  // namespace

InputRecord::InputRecord() : snapshot_(std::make_shared<Snapshot>()) {}

InputRecord::InputRecord(Files files) {
  auto s = std::make_shared<Snapshot>();
  s->files = std::move(files);
  snapshot_ = std::move(s);
}

InputRecord::InputRecord(Load load, std::vector<std::string> watched)
    : load_(std::move(load)), watched_(std::move(watched)) {}

std::string InputRecord::watchedState() const {
  std::string state;
  for (const std::string& path : watched_) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      // A path that cannot be stat'ed is written with its errno, so its vanishing or return also
      // changes the state.
      state += "- " + std::to_string(errno) + "\n";
      continue;
    }
    // The change time too: a file rewritten in place within the same second, or given back its old time.
    char line[160];
    std::snprintf(line, sizeof line, "%llu %llu %lld %lld.%09ld %lld.%09ld\n",
                  static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec,
                  static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec);
    state += line;
  }
  return state;
}

std::shared_ptr<const InputRecord::Snapshot> InputRecord::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Without a loader the snapshot made by the constructor is handed out unchanged.
  if (!load_) return snapshot_;
  // Looked at before the record is read, so a change made while it is read is seen next time.
  std::string state = watchedState();
  // snapshot_ is null before the first call, which forces the first read here.
  if (snapshot_ && state == seen_) return snapshot_;
  auto s = std::make_shared<Snapshot>();
  s->files = load_(&s->why);
  s->generation = snapshot_ ? snapshot_->generation + 1 : 1;
  // An empty record may be one that could not be read just now (too few descriptors): read again next time.
  seen_ = s->files.empty() ? std::string() : std::move(state);
  snapshot_ = std::move(s);
  return snapshot_;
}

const DataCache::FileRecord* InputRecord::Snapshot::find(const std::string& rel) const {
  auto it = files.find(rel);
  return it == files.end() ? nullptr : &it->second;
}

std::string InputRecord::Snapshot::check(const std::string& rel, std::string_view bytes) const {
  if (files.empty())
    return rel + " cannot be checked: " + (why.empty() ? std::string("there is no record of the unpacked files") : why);
  const DataCache::FileRecord* r = find(rel);
  if (!r) return rel + " was not unpacked from the archives";
  // The size is compared before the checksum, so a truncated file is reported by its byte counts.
  if (bytes.size() != r->size)
    return rel + " holds " + std::to_string(bytes.size()) + " bytes, " + std::to_string(r->size) + " were unpacked";
  if (DataCache::checksumOf(bytes) != r->checksum)
    return rel + " is not the file that was unpacked (its checksum differs)";
  return {};
}

bool InputRecord::feedsNeedBytes(const std::string& rel) { return isGameLog(rel); }

std::string InputRecord::feedsOf(const std::string& rel, std::string_view bytes) {
  for (const char* table : kTables)
    if (rel == table) return "*";
  if (isGameLog(rel)) {
    // Each line's first field is its date, yyyymmdd, mostly in quotes.
    std::set<int> years;
    for (size_t line = 0; line < bytes.size();) {
      // Skips one opening quote, then needs eight digits. A line starting `"19270415",` adds 1927;
      // lines without such a date add nothing.
      size_t p = line + (bytes[line] == '"' ? 1 : 0);
      if (p + 8 <= bytes.size()) {
        bool date = true;
        for (size_t i = 0; i < 8 && date; ++i) date = isDigit(bytes[p + i]);
        if (date) years.insert(std::atoi(std::string(bytes.substr(p, 4)).c_str()));
      }
      size_t nl = bytes.find('\n', line);
      line = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
    return yearsText(years);
  }
  // events/<year>/<file>: the event files and rosters a season is read from.
  if (rel.compare(0, 7, "events/") == 0) {
    // "events/1927/NYA1927.EVE" gives "1927". The file must sit directly in a four-digit year
    // folder and be a season file by name; any other path under events/ feeds "-".
    const size_t slash = rel.find('/', 7);
    const std::string year = rel.substr(7, slash == std::string::npos ? 0 : slash - 7);
    if (year.size() == 4 && isDigit(year[0]) && isDigit(year[1]) && isDigit(year[2]) && isDigit(year[3]) &&
        rel.find('/', slash + 1) == std::string::npos && EventArchive::isSeasonFile(rel.substr(slash + 1)))
      return year;
  }
  return "-";
}

std::set<int> InputRecord::yearsOf(const std::string& feeds, bool* everything) {
  if (everything) *everything = feeds == "*";
  std::set<int> years;
  size_t pos = 0;
  while (pos < feeds.size()) {
    size_t comma = feeds.find(',', pos);
    if (comma == std::string::npos) comma = feeds.size();
    const std::string part = feeds.substr(pos, comma - pos);
    pos = comma + 1;
    const size_t dash = part.find('-');
    // "-" and empty items are skipped, so "-" yields no years; "*" also yields none and sets
    // everything.
    if (part.empty() || dash == 0) continue;
    int first = std::atoi(part.c_str()), last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
    // "1905-1993" inserts each year from 1905 to 1993. The 1000-year cap bounds the loop however
    // far apart the two ends are.
    for (int y = first; y <= last && y - first < 1000; ++y) years.insert(y);
  }
  return years;
}
