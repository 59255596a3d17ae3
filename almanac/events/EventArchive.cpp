#include "EventArchive.h"

#include "RetroGameReader.h"
#include "RetroRoster.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <filesystem>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace fs = std::filesystem;

struct EventArchive::Season {
  struct Entry {
    size_t file = 0;    // index into files
    size_t offset = 0;  // byte range of the game's records in the file
    size_t length = 0;
    int line = 0;
    std::string awayTeam;
    std::string homeTeam;
    int awayRuns = 0;
    int homeRuns = 0;
    int eventCount = 0;
  };

  int year = -1;
  std::vector<std::string> files;
  std::vector<size_t> maxBytes;  // of each file, as it may be read again
  RetroRoster roster;
  std::unordered_map<std::string, Entry> games;
  std::vector<RetroProblem> problems;
};

namespace {

bool hasEventExtension(const std::string& name) {
  // EVA/EVN/EVF regular season, EVE post-season, EDA/EDN games deduced from box scores.
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  std::string ext = name.substr(name.size() - 3);
  for (char& c : ext) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return ext == "EVA" || ext == "EVN" || ext == "EVF" || ext == "EVE" || ext == "EDA" || ext == "EDN";
}

bool hasRosterExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return ext == ".ROS";
}

// readWhole's reason for a path that is there but is no regular file (a folder, a pipe, a device).
constexpr int kNotAFile = -1;

// The system's reason a file could not be read (or kNotAFile); 0 when it was read whole, or its first
// maxBytes bytes when it holds more (the check then finds it too long).
int readWhole(const std::string& path, std::string& out, size_t maxBytes) {
  out.clear();
  // Non-blocking, so that a pipe in a file's place is refused instead of waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  int err = 0;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode)) {
    err = kNotAFile;
  } else {
    // Never more than may be read: a huge file in an event file's place is refused, not read whole.
    out.resize(std::min(static_cast<size_t>(st.st_size), maxBytes));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = ::read(fd, &out[got], out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = errno;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that shrank while read is read as it now is; one that grew is caught by the checksum.
    out.resize(got);
  }
  ::close(fd);
  return err;
}

// Cuts a game's records out of its file's text and tells whether they are still exactly that game: its id
// record at a line start, no other id record inside, and the next game's id record (or the end of the file)
// right after. A file written again since loading fails this unless the game kept its place and size.
bool cutGame(std::string_view text, const std::string& gameId, size_t offset, size_t length, std::string& out) {
  if (offset > text.size() || length > text.size() - offset) return false;
  if (offset > 0 && text[offset - 1] != '\n') return false;
  std::string_view game = text.substr(offset, length);
  const std::string idRecord = "id," + gameId;
  if (game.compare(0, idRecord.size(), idRecord) != 0) return false;
  const std::string_view endOfId = "\r\n,";
  if (game.size() > idRecord.size() && endOfId.find(game[idRecord.size()]) == std::string_view::npos) return false;
  if (game.find("\nid,") != std::string_view::npos) return false;
  std::string_view next = text.substr(offset + length, 3);
  if (!next.empty() && next != "id,") return false;
  out.assign(game);
  return true;
}

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// Two cores serve requests; loading a season may take them both for its few hundred milliseconds.
constexpr unsigned kLoadThreads = 4;

std::string readFailure(const std::string& path, int err) {
  if (err == kNotAFile) return path + " is not a regular file" + EventArchive::adviceFor(0);
  return "cannot read " + path + ": " + std::strerror(err) + EventArchive::adviceFor(err);
}

// What a failure to allocate, or anything else thrown while reading a file, means for its season.
std::string thrownFailure(const std::string& path) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory reading " + path + EventArchive::adviceFor(ENOMEM);
  } catch (const std::exception& e) {
    return "cannot read " + path + ": " + e.what();
  }
}

}  // namespace

// The games of one event file, each replayed once, in file order.
struct EventArchive::FileResult {
  std::vector<std::pair<std::string, Season::Entry>> games;
  std::vector<RetroProblem> problems;
  std::string fault;          // why the file cannot be used (unreadable, or failed the check); the season fails then
  std::exception_ptr thrown;  // what reading it threw (out of memory, say); the season fails then too
};

void EventArchive::readEventFile(const SeasonFile& file, const RetroRoster& roster, const FileCheck& check,
                                 FileResult& out) {
  const std::string& path = file.path;
  const std::string name = baseName(path);
  std::string text;
  if (int err = readWhole(path, text, file.maxBytes)) {
    out.fault = readFailure(path, err);
    return;
  }
  if (check) {
    out.fault = check(path, text);
    if (!out.fault.empty()) return;
  }
  // A game runs from its id record to the next one.
  size_t gameStart = std::string::npos;
  int gameLine = 0;
  int lineNo = 0;
  auto finish = [&](size_t end) {
    if (gameStart == std::string::npos) return;
    std::string_view slice(text.data() + gameStart, end - gameStart);
    RetroGame game = RetroGameReader::read(slice, roster, name, gameLine, false);
    for (RetroProblem& p : game.problems) out.problems.push_back(std::move(p));
    if (game.id.empty()) return;
    Season::Entry entry;
    entry.offset = gameStart;
    entry.length = end - gameStart;
    entry.line = gameLine;
    entry.awayTeam = game.awayTeam;
    entry.homeTeam = game.homeTeam;
    entry.awayRuns = game.awayRuns;
    entry.homeRuns = game.homeRuns;
    entry.eventCount = static_cast<int>(game.events.size());
    out.games.emplace_back(game.id, entry);
  };
  size_t pos = 0;
  bool strayRecords = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    ++lineNo;
    if (text.compare(pos, 3, "id,") == 0) {
      finish(pos);
      gameStart = pos;
      gameLine = lineNo;
    } else if (gameStart == std::string::npos && end > pos + 1 && !strayRecords) {
      strayRecords = true;
      out.problems.push_back({"", name, lineNo, "records before the first id record are ignored"});
    }
    pos = end + 1;
  }
  finish(text.size());
}

EventArchive::EventArchive() = default;
EventArchive::~EventArchive() = default;

int EventArchive::yearOfGame(const std::string& gameId) {
  if (gameId.size() < 7) return -1;
  int year = 0;
  for (size_t i = 3; i < 7; ++i) {
    char c = gameId[i];
    if (c < '0' || c > '9') return -1;
    year = year * 10 + (c - '0');
  }
  return year;
}

bool EventArchive::isSeasonFile(const std::string& name) { return hasEventExtension(name) || hasRosterExtension(name); }

bool EventArchive::loadSeason(const std::string& dir, std::string* error) {
  std::error_code ec;
  std::vector<SeasonFile> files;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    // Taken by name alone: an event file that is not a readable file fails the season, not drops out of it.
    files.push_back({it->path().string()});
  if (ec) {
    if (error)
      *error = "cannot read the season folder " + dir + ": " + ec.message() +
               (ec.value() == ENOENT ? std::string(" (unpack retrosheet-events-YYYY.tar.xz there first)")
                                     : adviceFor(ec.value()));
    return false;
  }
  return loadSeason(dir, files, error);
}

bool EventArchive::loadSeason(const std::string& dir, const std::vector<SeasonFile>& files, std::string* error) {
  try {
    return readSeason(dir, files, error);
  } catch (...) {
    // Short of memory outside any one file's reading: the season fails as a whole all the same.
    if (error) *error = thrownFailure("the season in " + dir);
    return false;
  }
}

bool EventArchive::readSeason(const std::string& dir, const std::vector<SeasonFile>& files, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  std::vector<SeasonFile> eventFiles, rosterFiles;
  for (const SeasonFile& f : files) {
    const std::string name = baseName(f.path);
    if (hasEventExtension(name))
      eventFiles.push_back(f);
    else if (hasRosterExtension(name))
      rosterFiles.push_back(f);
  }
  if (eventFiles.empty())
    return fail("no event file (*.EVA, *.EVN, *.EVE, ...) in " + dir +
                ": unpack retrosheet-events-YYYY.tar.xz into the folder first");
  auto byPath = [](const SeasonFile& a, const SeasonFile& b) { return a.path < b.path; };
  std::sort(eventFiles.begin(), eventFiles.end(), byPath);
  std::sort(rosterFiles.begin(), rosterFiles.end(), byPath);

  auto season = std::make_unique<Season>();
  // A season is read whole or not at all: without a roster its games would name no one.
  for (const SeasonFile& roster : rosterFiles) {
    std::string text;
    if (int err = readWhole(roster.path, text, roster.maxBytes)) return fail(readFailure(roster.path, err));
    if (check_) {
      std::string fault = check_(roster.path, text);
      if (!fault.empty()) return fail(fault);
    }
    season->roster.addText(text, baseName(roster.path), season->problems);
  }

  // Files are independent once the rosters are read: replay them on a few threads, merge in file order.
  std::vector<FileResult> results(eventFiles.size());
  std::atomic<size_t> nextFile{0};
  // Nothing a file's reading throws leaves its thread: the season fails, the threads are all joined.
  auto worker = [&] {
    for (size_t i = nextFile++; i < eventFiles.size(); i = nextFile++) try {
        readEventFile(eventFiles[i], season->roster, check_, results[i]);
      } catch (...) {
        // Kept as it is: saying what failed may need memory this thread cannot have.
        results[i].thrown = std::current_exception();
      }
  };
  unsigned threads = std::min<unsigned>(kLoadThreads, std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min<unsigned>(threads, static_cast<unsigned>(eventFiles.size()));
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 1; t < threads; ++t) try {
      pool.emplace_back(worker);
    } catch (const std::exception&) {
      break;  // the system gives no more threads now: fewer read the files
    }
  worker();
  for (std::thread& t : pool) t.join();

  for (size_t i = 0; i < results.size(); ++i) {
    if (results[i].thrown) try {
        std::rethrow_exception(results[i].thrown);
      } catch (...) {
        return fail(thrownFailure(eventFiles[i].path));
      }
    if (!results[i].fault.empty()) return fail(results[i].fault);
  }
  for (size_t i = 0; i < results.size(); ++i) {
    FileResult& r = results[i];
    for (RetroProblem& p : r.problems) season->problems.push_back(std::move(p));
    size_t fileIndex = season->files.size();
    season->files.push_back(eventFiles[i].path);
    season->maxBytes.push_back(eventFiles[i].maxBytes);
    for (auto& [id, entry] : r.games) {
      if (season->year < 0) season->year = yearOfGame(id);
      entry.file = fileIndex;
      if (!season->games.emplace(id, entry).second)
        season->problems.push_back(
            {id, baseName(eventFiles[i].path), entry.line, "the game appears twice; the first is kept"});
    }
  }
  if (season->year < 0) {
    fs::path p(dir);
    std::string leaf = p.filename().empty() ? p.parent_path().filename().string() : p.filename().string();
    season->year = yearOfGame("XXX" + leaf);
  }
  if (season->games.empty()) return fail("no game could be read from the event files in " + dir);

  std::unique_lock<std::shared_mutex> lock(mutex_);
  seasons_[season->year] = std::move(season);
  return true;
}

bool EventArchive::hasSeason(int year) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return seasons_.count(year) != 0;
}

bool EventArchive::hasGame(const std::string& gameId) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  auto s = seasons_.find(yearOfGame(gameId));
  return s != seasons_.end() && s->second->games.count(gameId) != 0;
}

bool EventArchive::summary(const std::string& gameId, GameSummary& out) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  auto s = seasons_.find(yearOfGame(gameId));
  if (s == seasons_.end()) return false;
  auto g = s->second->games.find(gameId);
  if (g == s->second->games.end()) return false;
  const Season::Entry& e = g->second;
  out.id = gameId;
  out.file = s->second->files[e.file];
  out.line = e.line;
  out.awayTeam = e.awayTeam;
  out.homeTeam = e.homeTeam;
  out.awayRuns = e.awayRuns;
  out.homeRuns = e.homeRuns;
  out.eventCount = e.eventCount;
  return true;
}

std::vector<std::string> EventArchive::gameIds(int year) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  std::vector<std::string> ids;
  auto s = seasons_.find(year);
  if (s == seasons_.end()) return ids;
  ids.reserve(s->second->games.size());
  for (const auto& g : s->second->games) ids.push_back(g.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::string EventArchive::adviceFor(int err) {
  switch (err) {
    case EMFILE:
    case ENFILE:
      return " (the server is out of file descriptors: raise the open-file limit with ulimit -n, or let fewer "
             "clients connect)";
    case ENOMEM: return " (the machine is short of memory)";
    default: return " (run `almanac prepare` to repair the data cache)";
  }
}

std::shared_ptr<const RetroGame> EventArchive::game(const std::string& gameId, std::string* why) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  auto s = seasons_.find(yearOfGame(gameId));
  if (s == seasons_.end()) return nullptr;
  auto g = s->second->games.find(gameId);
  if (g == s->second->games.end()) return nullptr;
  const Season::Entry& e = g->second;
  const std::string& path = s->second->files[e.file];
  // The whole file, so that the check sees every byte; a file unpacked again since loading may have moved the
  // game: never replay another game's records.
  std::string file, text;
  if (int err = readWhole(path, file, s->second->maxBytes[e.file])) {
    if (why) *why = readFailure(path, err);
    return nullptr;
  }
  if (check_) {
    std::string fault = check_(path, file);
    if (!fault.empty()) {
      if (why) *why = fault;
      return nullptr;
    }
  }
  if (!cutGame(file, gameId, e.offset, e.length, text)) return nullptr;
  return std::make_shared<RetroGame>(RetroGameReader::read(text, s->second->roster, baseName(path), e.line));
}

bool EventArchive::renderGame(const std::string& gameId, std::string& playByPlayXml, std::string& finalStatsXml,
                              std::string* why) const {
  playByPlayXml.clear();
  finalStatsXml.clear();
  std::shared_ptr<const RetroGame> g = game(gameId, why);
  if (!g) return false;
  playByPlayXml = g->playByPlayXml();
  finalStatsXml = g->finalStatsXml();
  return true;
}

bool EventArchive::checkFinalScore(const std::string& gameId, int awayRuns, int homeRuns) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  auto s = seasons_.find(yearOfGame(gameId));
  const Season::Entry* e = nullptr;
  if (s != seasons_.end()) {
    auto g = s->second->games.find(gameId);
    if (g != s->second->games.end()) e = &g->second;
  }
  if (!e) {
    problems_.push_back({gameId, "", 0, "no play-by-play for this game in the loaded event files"});
    return false;
  }
  if (e->awayRuns == awayRuns && e->homeRuns == homeRuns) return true;
  std::ostringstream what;
  what << "final score of the play-by-play " << e->awayRuns << "-" << e->homeRuns << " differs from the expected "
       << awayRuns << "-" << homeRuns;
  s->second->problems.push_back({gameId, baseName(s->second->files[e->file]), e->line, what.str()});
  return false;
}

std::vector<RetroProblem> EventArchive::problems() const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  std::vector<RetroProblem> all;
  for (const auto& s : seasons_) all.insert(all.end(), s.second->problems.begin(), s.second->problems.end());
  all.insert(all.end(), problems_.begin(), problems_.end());
  return all;
}
