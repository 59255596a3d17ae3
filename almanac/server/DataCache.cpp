/*
 * Unpacks the source archives (three fixed xz tarballs, plus any in a retrosheet-events folder)
 * into a cache folder and keeps a checksummed record of every file they unpacked, so that later
 * reads can be held to it. prepare locks the cache and reads the record and the stamp. When both
 * agree with the archives and every recorded file digests as recorded, it stops there; otherwise
 * it unpacks again only the archives whose listing holds a damaged file, or all of them. unpack
 * runs tar processes side by side into a staging folder and digests their files on several
 * threads; place moves each file into the cache, writeRecord writes the record, and the stamp is
 * written last. readRecord parses the record, checking its own checksum, its listings and its
 * agreement with the stamp.
 */
#include "DataCache.h"

#include "CsvReader.h"
#include "InputRecord.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unordered_map>
#include <unistd.h>

// The program's environment, handed to posix_spawnp so tar runs with the same PATH and locale.
extern char** environ;

namespace {

// The stamp holds one line per archive (base name, size, modification time), then a line "record"
// with the record's checksum in hex.
const char* kStampName = ".almanac-prepared";
const char* kManifestName = ".almanac-manifest";

// Follows links, unlike the lstat calls elsewhere, so a link to a folder or file counts as what it
// points to.
bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

bool isDirectory(const std::string& path) {
  struct stat st;
  return statPath(path, st) && S_ISDIR(st.st_mode);
}

// mkdir -p
bool makeDirs(const std::string& path) {
  // Builds the path prefix by prefix and creates each one that is missing, at every slash and at
  // the end: "a/b" creates "a", then "a/b". A leading slash gives an empty prefix, which is
  // skipped, and EEXIST from a folder made meanwhile is not a failure.
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty() && !isDirectory(cur) && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) cur += path[i];
  }
  return true;
}

// Reads at most 4095 bytes of the first line and strips its line ending; empty when the file
// cannot be opened.
std::string firstLine(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  char buf[4096];
  std::string line;
  if (std::fgets(buf, sizeof buf, f)) line = buf;
  std::fclose(f);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

// A plain file's bytes; nothing for a pipe (which would hold the reader), a link or a folder standing there.
bool readPlain(const std::string& path, std::string& text, std::string* error) {
  text.clear();
  struct stat st;
  // lstat, so a link is refused even when it points at a plain file; when lstat itself fails (a
  // missing file, say), readFile is left to report it.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (error) *error = path + " is not a plain file";
    // Callers that build their message from errno read EINVAL here rather than a stale value.
    errno = EINVAL;
    return false;
  }
  return CsvReader::readFile(path, text, error);
}

// Missing, unreadable and empty files all give an empty string, which the callers treat as "no
// stamp" or "tar said nothing".
std::string readSmall(const std::string& path) {
  std::string text;
  readPlain(path, text, nullptr);
  return text;
}

// Runs tar as a child process (argument vector, no shell), what it says going to errPath; returns the pid or -1.
pid_t startTar(const std::string& archive, const std::string& target, const std::string& errPath, std::string* error) {
  // -J reads xz; --no-same-owner makes the unpacked files belong to the user running prepare
  // rather than to the owners stored in the archive.
  std::vector<std::string> args = {"tar", "-xJf", archive, "-C", target, "--no-same-owner"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is discarded, and standard error goes to errPath, truncated so that tarSaid
  // reads only this run's words.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  int rc = ::posix_spawnp(&pid, "tar", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(rc);
  // ENOENT means no tar was found on the PATH.
  if (rc != 0) {
    if (error)
      *error =
          std::string("cannot run tar: ") + std::strerror(rc) +
          (rc == ENOENT ? " (install tar and xz-utils)" : " (free some memory or processes, then run prepare again)");
    return -1;
  }
  return pid;
}

// What tar said, trimmed to its first lines, or how it ended when it said nothing.
std::string tarSaid(const std::string& errPath, int status) {
  // Keeps at most four non-blank lines, each trimmed of trailing blanks and cut at 200 characters,
  // joined with "; ".
  std::string text = readSmall(errPath), said;
  int lines = 0;
  for (size_t pos = 0; pos < text.size() && lines < 4;) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (line.empty()) continue;
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    said += (said.empty() ? "" : "; ") + line;
    ++lines;
  }
  if (!said.empty()) return "tar said: " + said;
  // Nothing said: a tar killed by a signal (the memory limit, say) is told apart from one that
  // merely exited non-zero.
  if (WIFSIGNALED(status)) return std::string("tar was ended by signal ") + std::to_string(WTERMSIG(status));
  return "tar ended with status " + std::to_string(WEXITSTATUS(status)) + " and said nothing";
}

// rm -r that never follows a link.
bool removeTree(const std::string& path) {
  // A missing path counts as removed. lstat is used so that a link is unlinked itself and its
  // target is never entered.
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return false;
    // Names are gathered and the folder closed before recursing, so no more than one folder handle
    // stays open at any depth.
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
    for (const auto& n : names)
      if (!removeTree(path + "/" + n)) return false;
    return ::rmdir(path.c_str()) == 0;
  }
  return ::unlink(path.c_str()) == 0;
}

// Every regular file below dir, by path below it; links and other kinds are left out.
void regularFiles(const std::string& dir, const std::string& below, std::vector<std::string>& out) {
  // A folder that cannot be opened is passed over silently. Paths come out in readdir order;
  // unpack sorts them.
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  ::closedir(d);
  for (const auto& n : names) {
    struct stat st;
    std::string path = dir + "/" + n;
    if (::lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      regularFiles(path, below + n + "/", out);
    else if (S_ISREG(st.st_mode))
      out.push_back(below + n);
  }
}

// Names go into the record as one word: blanks, controls and backslashes as \ooo.
std::string encodeName(const std::string& name) {
  // Each byte at or below space, a backslash or DEL becomes a backslash and three octal digits (a
  // space becomes \040), so wordsOf, which splits on single spaces, never cuts a name. Bytes above
  // DEL pass unchanged.
  std::string out;
  for (unsigned char c : name) {
    if (c <= ' ' || c == '\\' || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Undoes encodeName. A backslash needs exactly three octal digits after it: with a backslash at i,
// index i+3 must lie inside the word. An empty name is refused, so a missing word can never name a
// file.
bool decodeName(std::string_view word, std::string& name) {
  if (word.find('\\') == std::string_view::npos) {
    name.assign(word);
    return !name.empty();
  }
  name.clear();
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '\\') {
      name += word[i];
      continue;
    }
    if (i + 3 >= word.size()) return false;
    int v = 0;
    for (size_t k = 1; k <= 3; ++k) {
      char c = word[i + k];
      if (c < '0' || c > '7') return false;
      v = v * 8 + (c - '0');
    }
    name += static_cast<char>(v);
    i += 3;
  }
  return !name.empty();
}

// Sixteen lowercase hex digits with leading zeros, the only form number() reads back in base 16.
std::string hex16(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Writes a file whole or not at all: a reader sees the old one or the new one, never a part.
bool writeWhole(const std::string& path, const std::string& text) {
  // Writes path.tmp, flushes and syncs it to disk, then renames it over path; rename replaces the
  // old file in one step.
  std::string tmp = path + ".tmp";
  struct stat st;
  // Whatever a run cut short left as the temporary goes (a pipe there would hold the writer), and a folder in
  // the file's place: a rename replaces anything else.
  if (!removeTree(tmp) || (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !removeTree(path))) return false;
  FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Each step still runs after a failure, so the file is always closed; ok keeps whether any step
  // failed.
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(::fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  // errno is saved around the removal of the temporary, so the caller's strerror names the write's
  // own failure.
  int saved = errno;
  std::remove(tmp.c_str());
  errno = saved;
  return false;
}

}  // namespace

// Trailing slashes are stripped, but a lone "/" is kept, so joins like cacheDir_ + "/" + name get
// one slash and unpack's comparison of a target with cacheDir_ holds.
DataCache::DataCache(std::string sourceDir, std::string cacheDir)
    : sourceDir_(std::move(sourceDir)), cacheDir_(std::move(cacheDir)) {
  while (cacheDir_.size() > 1 && cacheDir_.back() == '/') cacheDir_.pop_back();
  while (sourceDir_.size() > 1 && sourceDir_.back() == '/') sourceDir_.pop_back();
}

// The three fixed archives must each be a readable plain file (stat follows links). Any failure
// gives an empty list with error set, and callers read an empty list as failure. The events folder
// is optional: each *.tar.xz in it, in name order, unpacks into cacheDir/events.
std::vector<DataCache::Archive> DataCache::archives(std::string* error) const {
  std::vector<Archive> list;
  for (const char* name : {"lahman.tar.xz", "retrosheet-misc.tar.xz", "retrosheet-gamelogs.tar.xz"}) {
    std::string path = sourceDir_ + "/" + name;
    struct stat st;
    // The first stat tells a real read failure, such as a permission error on sourceDir_, apart
    // from plain absence.
    if (!statPath(path, st) && errno != ENOENT && errno != ENOTDIR) {
      if (error)
        *error = "cannot read " + path + ": " + std::strerror(errno) + " (check the permissions of " + sourceDir_ + ")";
      return {};
    }
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      if (error)
        *error = "missing archive " + path +
                 ": run from the project root with the public data in ../shared/data, or pass --source DIR";
      return {};
    }
    if (::access(path.c_str(), R_OK) != 0) {
      if (error) *error = "cannot read " + path + ": " + std::strerror(errno) + " (check its permissions)";
      return {};
    }
    list.push_back({path, cacheDir_});
  }
  std::string events = sourceDir_ + "/retrosheet-events";
  std::vector<std::string> names;
  if (DIR* d = ::opendir(events.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      // Longer than 7 so that a file named only ".tar.xz" is skipped.
      if (n.size() > 7 && n.compare(n.size() - 7, 7, ".tar.xz") == 0) names.push_back(n);
    }
    ::closedir(d);
  } else if (errno != ENOENT) {
    if (error) *error = "cannot read " + events + ": " + std::strerror(errno) + " (check its permissions)";
    return {};
  }
  // Name order keeps the archives, and so the stamp and the record's listings, in the same order
  // from run to run.
  std::sort(names.begin(), names.end());
  for (auto& n : names) list.push_back({events + "/" + n, cacheDir_ + "/events"});
  return list;
}

// Size and modification time stand in for the archives' contents: touching or replacing an archive
// changes its line, the stamp then differs, and prepare unpacks again. An archive that cannot be
// stat'ed gives no line.
std::string DataCache::stampText(const std::vector<Archive>& list) const {
  std::string text;
  for (const Archive& a : list) {
    struct stat st;
    if (!statPath(a.path, st)) continue;
    text += a.path.substr(a.path.rfind('/') + 1) + " " + std::to_string(st.st_size) + " " +
            std::to_string(static_cast<long long>(st.st_mtime)) + "\n";
  }
  return text;
}

bool DataCache::isPrepared() const {
  Record record;
  // A quick check: the record must parse, and each recorded file must be a plain file of its
  // recorded size; damaged is asked not to read checksums here.
  if (!readRecord(record, nullptr) || !damaged(record.files, false).empty()) return false;
  std::string stamp = readSmall(cacheDir_ + "/" + kStampName);
  auto list = archives(nullptr);
  if (list.empty()) {
    // No archives to compare with: a cache that was prepared and checks out still serves.
    return !stamp.empty() && check().empty();
  }
  // The stamp must name today's archives and this very record, in exactly the text prepareLocked
  // writes last.
  return stamp == stampText(list) + "record " + hex16(record.checksum) + "\n";
}

namespace {

// FNV-1a over 8-byte words: quick, and any change of a byte or of the length changes it. Fed in pieces whose
// sizes are multiples of 8 but for the last, it gives the same sum as over the whole.
uint64_t fnvWords(uint64_t h, const unsigned char* p, size_t n) {
  // memcpy reads each 8-byte word whatever its alignment, in host byte order. A tail shorter than
  // 8 bytes is folded in byte by byte: 20 bytes are two words, then four single bytes.
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The FNV-1a 64-bit offset basis; the multiplier above is the FNV 64-bit prime.
constexpr uint64_t kFnvStart = 1469598103934665603ull;

}  // namespace

uint64_t DataCache::checksumOf(std::string_view bytes) {
  // XORing in the length matches digestFile's h ^ size, so the same bytes give the same checksum
  // whether held whole or streamed.
  return fnvWords(kFnvStart, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ^ bytes.size();
}

bool DataCache::digestFile(const std::string& path, uint64_t& size, uint64_t& checksum, std::string* error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // A 1 MiB piece is a multiple of 8, as fnvWords needs for streamed pieces to sum like the whole.
  // thread_local gives each unpack worker its own buffer, reused across its files.
  static thread_local std::vector<unsigned char> buf(1 << 20);
  uint64_t h = kFnvStart;
  size = 0;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    h = fnvWords(h, buf.data(), n);
    size += n;
  }
  // fread returning 0 means end of file or an error; ferror tells them apart.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    if (error) *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  checksum = h ^ size;
  return true;
}

namespace {

// The format tag on the first line; a record with any other tag is refused and everything is
// unpacked again.
const char* kRecordHead = "almanac-manifest 2";

// Splits on every single space: two spaces give an empty word, which the callers' decodeName and
// number then refuse.
void wordsOf(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t pos = 0;
  while (pos < line.size()) {
    size_t sp = line.find(' ', pos);
    if (sp == std::string_view::npos) sp = line.size();
    words.push_back(line.substr(pos, sp - pos));
    pos = sp + 1;
  }
}

// Accepts only decimal digits, or lowercase hex digits in base 16, and at most 20 characters.
// Dividing the new value back by the base catches a value that no longer fits in unsigned long
// long.
bool number(std::string_view word, unsigned long long& v, int base) {
  if (word.empty() || word.size() > 20) return false;
  v = 0;
  for (char c : word) {
    int d = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    unsigned long long next = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (next / static_cast<unsigned>(base) != v) return false;
    v = next;
  }
  return true;
}

}  // namespace

// The recorded files by path below the cache; empty when the record cannot be read, with why
// saying so.
std::map<std::string, DataCache::FileRecord> DataCache::manifest(std::string* why) const {
  Record record;
  if (!readRecord(record, why)) return {};
  return std::move(record.files);
}

// Layout: the head line; "archive NAME SIZE MTIME COUNT" lines, each followed by COUNT "- PATH"
// lines; "file SIZE CHECKSUM ARCHIVE PATH FEEDS" lines; and "end COUNT CHECKSUM". Any failure
// empties record, so a caller never sees a half-filled one.
bool DataCache::readRecord(Record& record, std::string* why) const {
  record = Record();
  auto fail = [&](const std::string& what) {
    if (why) *why = "the record of the unpacked files " + what;
    record = Record();
    return false;
  };
  std::string path = cacheDir_ + "/" + kManifestName, text, error;
  struct stat st;
  // Only a missing record gives the words "is missing", which prepareLocked looks for so that a
  // first run prints no complaint.
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return fail("is missing (" + path + ")");
  if (!readPlain(path, text, &error)) return fail("cannot be read (" + error + ")");
  if (text.empty()) return fail("is empty");
  if (text.compare(0, std::strlen(kRecordHead), kRecordHead) != 0 || text[std::strlen(kRecordHead)] != '\n')
    return fail(text.compare(0, 17, "almanac-manifest ") == 0 ? "is in another format" : "is in an older format");
  // The last line ends the record and holds the checksum of all before it.
  if (text.back() != '\n') return fail("is cut short");
  // endAt is the start of the last line. The sum covers every byte before it, just what
  // writeRecord summed before appending its end line.
  size_t endAt = text.rfind('\n', text.size() - 2) + 1;
  std::vector<std::string_view> end, w;
  wordsOf(std::string_view(text).substr(endAt, text.size() - 1 - endAt), end);
  unsigned long long count = 0, sum = 0;
  if (end.size() != 3 || end[0] != "end" || !number(end[1], count, 10) || !number(end[2], sum, 16))
    return fail("is cut short");
  if (checksumOf(std::string_view(text).substr(0, endAt)) != sum)
    return fail("does not match its own checksum (edited or damaged)");
  record.checksum = sum;

  // Ties each listed file to its listing, so that a file line naming another archive and a file in
  // two listings are both caught.
  std::unordered_map<std::string, size_t> owner;  // file -> the listing that holds it
  owner.reserve(4096);
  std::vector<unsigned long long> declared;  // how many files each listing says it holds
  // The last listing opened holds as many "-" lines as its archive line declared.
  auto listingComplete = [&] {
    return record.listings.empty() || record.listings.back().files.size() == declared.back();
  };
  size_t lineNo = 1;
  for (size_t pos = std::strlen(kRecordHead) + 1; pos < endAt;) {
    size_t nl = text.find('\n', pos);
    wordsOf(std::string_view(text).substr(pos, nl - pos), w);
    pos = nl + 1;
    ++lineNo;
    auto bad = [&] { return "has a line it cannot read (line " + std::to_string(lineNo) + ")"; };
    unsigned long long a = 0, b = 0, c = 0;
    std::string name, rel;
    // A "-" line before any archive line falls through to the unreadable-line case.
    if (!w.empty() && w[0] == "-" && w.size() == 2 && !record.listings.empty()) {
      if (!decodeName(w[1], rel)) return fail(bad());
      Listing& l = record.listings.back();
      if (!owner.emplace(rel, record.listings.size() - 1).second) return fail("lists " + rel + " twice");
      l.files.push_back(rel);
    } else if (w.size() == 5 && w[0] == "archive" && decodeName(w[1], name) && number(w[2], a, 10) &&
               number(w[3], b, 10) && number(w[4], c, 10)) {
      if (!listingComplete()) return fail("lists only part of " + record.listings.back().archive);
      // unpack never records an archive that unpacked nothing, so such a listing cannot come from
      // prepare.
      if (c == 0) return fail("lists no file of " + name);
      record.listings.push_back({name, static_cast<long long>(a), static_cast<long long>(b), {}});
      declared.push_back(c);
    } else if (w.size() == 6 && w[0] == "file" && number(w[1], a, 10) && number(w[2], b, 16) &&
               decodeName(w[3], name) && decodeName(w[4], rel) && !w[5].empty()) {
      auto it = owner.find(rel);
      if (it == owner.end()) return fail("lists " + rel + ", which no archive's listing holds");
      const std::string& holder = record.listings[it->second].archive;
      if (holder != name) return fail("names " + name + " for " + rel + ", which " + holder + " holds");
      if (!record.files.emplace(rel, FileRecord{a, b, name, std::string(w[5])}).second)
        return fail("lists " + rel + " twice");
    } else {
      return fail(bad());
    }
  }
  // The loop checks a listing only when the next one opens, so the last one is checked here.
  if (!listingComplete()) return fail("lists only part of " + record.listings.back().archive);
  if (record.files.size() != count)
    return fail("holds " + std::to_string(record.files.size()) + " files, not the " + std::to_string(count) +
                " it was written with");
  // Together with the owner check above, listings and file lines must cover the same set of files.
  for (const Listing& l : record.listings)
    for (const auto& rel : l.files)
      if (!record.files.count(rel)) return fail("has no line for " + rel + ", which " + l.archive + " holds");
  if (record.listings.empty()) return fail("lists no archive");

  // The stamp, once written, names the archives of this very record.
  std::string stamp;
  // A missing stamp is allowed (a prepare that did not finish), but a stamp that is present must
  // name these archives and this checksum.
  if (readPlain(cacheDir_ + "/" + kStampName, stamp, nullptr)) {
    std::string expected;
    for (const Listing& l : record.listings)
      expected += l.archive + " " + std::to_string(l.size) + " " + std::to_string(l.mtime) + "\n";
    expected += "record " + hex16(record.checksum) + "\n";
    if (stamp != expected) return fail("disagrees with the stamp " + std::string(kStampName));
  }
  return true;
}

// Writes the form readRecord reads: the listings in order, then one file line per path in std::map
// order. checksum returns the sum that the stamp must quote.
bool DataCache::writeRecord(const Record& record, uint64_t& checksum, std::string* error) const {
  std::string text = std::string(kRecordHead) + "\n";
  for (const Listing& l : record.listings) {
    text += "archive " + encodeName(l.archive) + " " + std::to_string(l.size) + " " + std::to_string(l.mtime) + " " +
            std::to_string(l.files.size()) + "\n";
    for (const auto& rel : l.files) text += "- " + encodeName(rel) + "\n";
  }
  for (const auto& [rel, r] : record.files)
    text += "file " + std::to_string(r.size) + " " + hex16(r.checksum) + " " + encodeName(r.archive) + " " +
            encodeName(rel) + " " + r.feeds + "\n";
  // Summed before the end line is added, which is what readRecord recomputes up to endAt.
  checksum = checksumOf(text);
  text += "end " + std::to_string(record.files.size()) + " " + hex16(checksum) + "\n";
  std::string path = cacheDir_ + "/" + kManifestName;
  if (writeWhole(path, text)) return true;
  if (error)
    *error = "cannot write " + path + ": " + std::strerror(errno) + " (check the free space and permissions of " +
             cacheDir_ + ")";
  return false;
}

// Returns (path below the cache, what is wrong) pairs. lstat reports a link or pipe standing in a
// file's place; full also streams each file through digestFile, which prepareLocked asks for and
// isPrepared does not.
std::vector<std::pair<std::string, std::string>> DataCache::damaged(const std::map<std::string, FileRecord>& records,
                                                                    bool full) const {
  std::vector<std::pair<std::string, std::string>> bad;
  for (const auto& [rel, r] : records) {
    std::string path = cacheDir_ + "/" + rel;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      bad.push_back({rel, "missing " + path});
      continue;
    }
    if (!S_ISREG(st.st_mode)) {
      bad.push_back({rel, path + " is a " +
                              (S_ISDIR(st.st_mode)    ? "folder"
                               : S_ISLNK(st.st_mode)  ? "link"
                               : S_ISFIFO(st.st_mode) ? "pipe"
                                                      : "special file") +
                              ", not the file that was unpacked"});
      continue;
    }
    if (static_cast<uint64_t>(st.st_size) != r.size) {
      bad.push_back({rel, path + " holds " + std::to_string(st.st_size) + " bytes, " + std::to_string(r.size) +
                              " were unpacked"});
      continue;
    }
    if (!full) continue;
    uint64_t size = 0, sum = 0;
    std::string fault;
    if (!digestFile(path, size, sum, &fault))
      bad.push_back({rel, fault});
    else if (size != r.size || sum != r.checksum)
      bad.push_back({rel, path + " differs from the file that was unpacked"});
  }
  return bad;
}

// Holds the cache to a fixed list of files, whatever the record says: each must exist (links
// followed), be non-empty and begin with its expected header. The game logs of 1871 through 2024
// and the four post-season logs must each begin with a double quote.
std::vector<std::string> DataCache::check() const {
  std::vector<std::string> faults;
  auto need = [&](const std::string& rel, const std::string& headerStart) {
    std::string path = cacheDir_ + "/" + rel;
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) {
      faults.push_back("missing " + path);
      return;
    }
    if (st.st_size == 0) {
      faults.push_back("empty " + path);
      return;
    }
    if (!headerStart.empty() && firstLine(path).compare(0, headerStart.size(), headerStart) != 0)
      faults.push_back(path + ": first line does not begin with " + headerStart);
  };
  need("lahman/Teams.csv", "yearID,lgID,teamID,franchID,divID");
  need("lahman/SeriesPost.csv", "yearID,round,teamIDwinner");
  need("lahman/People.csv", "playerID,");
  need("misc/ballparks.csv", "PARKID,NAME");
  need("misc/teams.csv", "TEAM,LEAGUE,CITY,NICKNAME");
  for (int y = 1871; y <= 2024; ++y) need("gamelog/GL" + std::to_string(y) + ".TXT", "\"");
  for (const char* post : {"GLWS", "GLLC", "GLDV", "GLWC"}) need(std::string("gamelog/") + post + ".TXT", "\"");
  return faults;
}

namespace {

// The staging folder name ends in the process id, so two processes never share one; any folder
// with this prefix is what some run left behind.
const char* kStagingPrefix = ".unpacking-";

// Runs work on up to n threads (fewer when the system gives fewer); an exception in one reaches the caller.
void onThreads(size_t n, const std::function<void()>& work) {
  // The calling thread runs work too, so n-1 threads are started. Every thread runs the same work,
  // which must share its items out itself; the first exception is kept, the others dropped, and it
  // is rethrown after all threads have joined.
  std::exception_ptr failure;
  std::mutex failureLock;
  auto guarded = [&] {
    try {
      work();
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (size_t t = 1; t < n; ++t) {
    try {
      pool.emplace_back(guarded);
    } catch (...) {
      break;  // no thread to spare: the work goes on with those there are
    }
  }
  guarded();
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

// The text after the last slash; a path with no slash comes back whole, as npos + 1 wraps to 0.
std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Fills listings (one per archive unpacked), records (digest, feeds and archive per path below the
// cache) and staged (each path's file in the staging folder). Nothing is moved into the cache
// here; place does that.
bool DataCache::unpack(const std::vector<Archive>& list, std::vector<Listing>& listings,
                       std::map<std::string, FileRecord>& records, std::vector<Staged>& staged,
                       std::string* error) const {
  std::printf("unpacking %zu archives from %s into %s\n", list.size(), sourceDir_.c_str(), cacheDir_.c_str());
  std::fflush(stdout);
  const std::string staging = cacheDir_ + "/" + kStagingPrefix + std::to_string(::getpid());
  std::vector<Archive> order = list;
  unsigned hw = std::thread::hardware_concurrency();
  // Between 2 and 6 tars or threads at once: 16 cores give 6, 1 core gives 2, and an unknown count
  // (0) is taken as 2.
  size_t parallel = std::max(2u, std::min(hw ? hw : 2u, 6u));
  // The big game-log archive first, so that it does not finish last on its own.
  std::stable_sort(order.begin(), order.end(), [](const Archive& a, const Archive& b) {
    bool ga = a.path.find("gamelogs") != std::string::npos, gb = b.path.find("gamelogs") != std::string::npos;
    return ga > gb;
  });
  // Each archive unpacks into its own numbered folder, so its listing is exactly what that archive
  // held.
  auto dirOf = [&](size_t i) { return staging + "/" + std::to_string(i); };
  auto errOf = [&](size_t i) { return staging + "/" + std::to_string(i) + ".err"; };
  struct Running {
    pid_t pid;
    size_t index;
  };
  std::vector<Running> running;
  size_t next = 0, done = 0;
  std::string failure;
  try {
    while (done < order.size()) {
      // No new tar starts once a failure is known, but those running are still waited for.
      while (failure.empty() && running.size() < parallel && next < order.size()) {
        if (!makeDirs(dirOf(next))) {
          failure = "cannot create " + dirOf(next) + ": " + std::strerror(errno);
          break;
        }
        pid_t pid = startTar(order[next].path, dirOf(next), errOf(next), &failure);
        // startTar has already written its reason into failure.
        if (pid < 0) break;
        running.push_back({pid, next});
        ++next;
      }
      // Nothing running and nothing more can start: the loop ends, and done < order.size() reports
      // it.
      if (running.empty()) break;
      int status = 0;
      // Reaps any child of this process; a pid that is not one of these tars is passed over.
      pid_t pid = ::waitpid(-1, &status, 0);
      if (pid < 0) {
        if (errno == EINTR) continue;
        break;
      }
      auto it = std::find_if(running.begin(), running.end(), [&](auto& r) { return r.pid == pid; });
      if (it == running.end()) continue;
      // Only the first failing tar's words are kept.
      if ((!WIFEXITED(status) || WEXITSTATUS(status) != 0) && failure.empty()) {
        std::string said = tarSaid(errOf(it->index), status);
        failure =
            "tar could not unpack " + order[it->index].path + ": " + said +
            (said.find("memory") != std::string::npos
                 ? " (give it more memory: a higher ulimit -v, or fewer programs beside it; then run prepare again)"
                 : " (check the archive, or fetch it again; then run prepare again)");
      }
      running.erase(it);
      ++done;
      if (done % 20 == 0 || done == order.size()) {
        std::printf("  %zu of %zu archives unpacked\n", done, order.size());
        std::fflush(stdout);
      }
    }
  } catch (...) {
    // Never leave a tar writing after this run has given up.
    for (auto& r : running) ::kill(r.pid, SIGKILL);
    for (auto& r : running) ::waitpid(r.pid, nullptr, 0);
    throw;
  }
  // The loop normally leaves nothing running, but a waitpid error ends it early, and no tar may go
  // on writing into staging.
  for (auto& r : running) ::waitpid(r.pid, nullptr, 0);
  if (!failure.empty() || done < order.size()) {
    if (error) *error = failure.empty() ? "unpacking stopped early" : failure;
    return false;
  }
  // Each archive's listing is what it unpacked into a folder of its own.
  std::vector<std::pair<std::string, size_t>> files;  // (path below the cache, archive's index)
  for (size_t i = 0; i < order.size(); ++i) {
    // The three fixed archives unpack to the cache root and keep their paths as they are; an
    // events archive's target is cacheDir/events, so its paths begin "events/".
    std::string below = order[i].target == cacheDir_ ? "" : order[i].target.substr(cacheDir_.size() + 1) + "/";
    Listing l;
    l.archive = nameOf(order[i].path);
    struct stat st;
    // The same size and modification time that stampText writes, so readRecord can compare the
    // listings with the stamp.
    if (statPath(order[i].path, st)) {
      l.size = static_cast<long long>(st.st_size);
      l.mtime = static_cast<long long>(st.st_mtime);
    }
    std::vector<std::string> names;
    regularFiles(dirOf(i), "", names);
    // Sorted so that prepareLocked's comparison of old and new listings does not depend on readdir
    // order.
    std::sort(names.begin(), names.end());
    if (names.empty()) {
      if (error) *error = order[i].path + " holds no file: check the archives in " + sourceDir_;
      return false;
    }
    for (const auto& n : names) {
      l.files.push_back(below + n);
      files.push_back({below + n, i});
      staged.push_back({below + n, dirOf(i) + "/" + n});
    }
    listings.push_back(std::move(l));
  }
  std::vector<FileRecord> digests(files.size());
  std::atomic<size_t> nextFile{0};
  std::atomic<bool> unreadable{false};
  std::atomic<int> readErrno{0};  // the first failure's: the disk and memory need different remedies
  auto cannotRead = [&] {
    int none = 0;
    // Only the first failure's errno is kept; an errno of 0 is reported as EIO.
    readErrno.compare_exchange_strong(none, errno ? errno : EIO);
    unreadable = true;
  };
  onThreads(parallel, [&] {
    // The atomic counter hands each index to exactly one thread, and each thread writes only its
    // own digests slot.
    for (size_t i = nextFile++; i < files.size(); i = nextFile++) {
      const std::string& rel = files[i].first;
      // staged and files were pushed together, so index i names the same file in both.
      const std::string& path = staged[i].path;
      FileRecord& d = digests[i];
      // Files whose feeds do not depend on their bytes are streamed; the others are read whole,
      // since feedsOf needs the bytes.
      if (!InputRecord::feedsNeedBytes(rel)) {
        if (!digestFile(path, d.size, d.checksum, nullptr)) cannotRead();
        d.feeds = InputRecord::feedsOf(rel, {});
        continue;
      }
      // What it feeds comes from the very bytes its checksum is made of.
      std::string bytes;
      if (!CsvReader::readFile(path, bytes, nullptr)) {
        cannotRead();
        continue;
      }
      d.size = bytes.size();
      d.checksum = checksumOf(bytes);
      d.feeds = InputRecord::feedsOf(rel, bytes);
    }
  });
  if (unreadable) {
    if (error)
      *error = "cannot read back the files unpacked into " + staging + ": " + std::strerror(readErrno) +
               (readErrno == ENOMEM ? " (give it more memory)" : " (is the disk full?)");
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    // The archive names are filled in after the threads finish.
    digests[i].archive = listings[files[i].second].archive;
    records[files[i].first] = digests[i];
  }
  return true;
}

// Empty when the file is in place; otherwise what went wrong.
std::string DataCache::place(const Staged& file, const FileRecord& unpacked) const {
  const std::string path = cacheDir_ + "/" + file.rel;
  // A file already as unpacked stays: nothing is written that need not be.
  struct stat now;
  uint64_t size = 0, sum = 0;
  // The size is compared first, so a file of the wrong size is never read in full.
  if (::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && static_cast<uint64_t>(now.st_size) == unpacked.size &&
      digestFile(path, size, sum, nullptr) && size == unpacked.size && sum == unpacked.checksum)
    return {};
  // The folders on the way: whatever else stands in one's place goes (a link to a folder is kept, as an
  // operator may have moved a folder elsewhere).
  for (size_t slash = file.rel.find('/'); slash != std::string::npos; slash = file.rel.find('/', slash + 1)) {
    std::string dir = cacheDir_ + "/" + file.rel.substr(0, slash);
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (!removeTree(dir)) return "cannot remove " + dir + ", which stands in a folder's place: " + std::strerror(errno);
    if (::mkdir(dir.c_str(), 0755) != 0) return "cannot create " + dir + ": " + std::strerror(errno);
  }
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !removeTree(path))
    return "cannot remove the folder standing in its place: " + std::string(std::strerror(errno));
  // A rename replaces a file, a pipe or a link at once, so a reader sees the old file or the new one.
  if (std::rename(file.path.c_str(), path.c_str()) == 0) return {};
  // EXDEV: the staging folder and the target are on different filesystems, so a rename cannot move
  // the file.
  if (errno != EXDEV) return std::strerror(errno);
  // A folder moved to another disk behind a link: copied there, then renamed.
  std::string bytes, tmp = path + ".almanac-new";
  // Copied to a temporary beside the target first, so the final rename still swaps in a whole
  // file.
  if (!CsvReader::readFile(file.path, bytes, nullptr) || !writeWhole(tmp, bytes)) return std::strerror(errno);
  return std::rename(tmp.c_str(), path.c_str()) == 0 ? std::string() : std::strerror(errno);
}

// Turns running out of memory into a message. The inner try lets the message itself fail to build
// and still return false; other exceptions go on to the caller.
bool DataCache::prepare(std::string* error) {
  try {
    return prepareLocked(error);
  } catch (const std::bad_alloc&) {
    // The record and the stamp are each written whole or not at all, so the next run finishes the work.
    try {
      if (error)
        *error = "out of memory while preparing " + cacheDir_ +
                 ": run `almanac prepare` again with more memory (a higher ulimit -v, or fewer programs beside it)";
    } catch (const std::bad_alloc&) {}
    return false;
  }
}

bool DataCache::prepareLocked(std::string* error) {
  using clock = std::chrono::steady_clock;
  auto start = clock::now();
  // archives has already set error when the list is empty.
  std::vector<Archive> list = archives(error);
  if (list.empty()) return false;
  std::string stamp = stampText(list);
  std::string stampPath = cacheDir_ + "/" + kStampName;
  // Creates the cache and its events folder, which also puts a folder in place for the lock file.
  if (!makeDirs(cacheDir_ + "/events")) {
    if (error) *error = "cannot create " + cacheDir_ + ": " + std::strerror(errno);
    return false;
  }
  // Two runs at once (two builds testing, or a test and the run command) take turns.
  std::string lockPath = cacheDir_ + "/.lock";
  // O_CLOEXEC keeps the lock descriptor out of the tar processes, so a tar left running cannot
  // hold the lock.
  int lockFd = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  // flock waits until another prepare has released the lock.
  if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
    if (lockFd >= 0) ::close(lockFd);
    if (error) *error = "cannot lock " + lockPath + ": " + std::strerror(errno);
    return false;
  }
  const std::string staging = cacheDir_ + "/" + kStagingPrefix + std::to_string(::getpid());
  // On every return and exception from here on, the destructor removes this run's staging folder
  // and closes the descriptor, which releases the lock.
  struct Unlock {
    int fd;
    std::string staging;
    ~Unlock() {
      try {
        removeTree(staging);
      } catch (const std::bad_alloc&) {
        // Left for the next run to remove.
      }
      ::close(fd);
    }
  } unlock{lockFd, staging};
  // What a run cut short left; a tar it left running may still write there, so this is only tried.
  if (DIR* d = ::opendir(cacheDir_.c_str())) {
    std::vector<std::string> left;
    while (dirent* e = ::readdir(d))
      if (std::strncmp(e->d_name, kStagingPrefix, std::strlen(kStagingPrefix)) == 0) left.push_back(e->d_name);
    ::closedir(d);
    for (const auto& n : left) removeTree(cacheDir_ + "/" + n);
  }

  Record record;
  std::string why;
  // proven: the record parsed and passed every check of readRecord.
  const bool proven = readRecord(record, &why);
  std::vector<Archive> todo;
  // The stamp must match today's archives and this record; then every file is digested in full and
  // check is run as well.
  if (proven && readSmall(stampPath) == stamp + "record " + hex16(record.checksum) + "\n") {
    auto bad = damaged(record.files, true);
    auto faults = check();
    if (bad.empty() && faults.empty()) {
      std::printf("data cache %s is up to date (%zu archives, %zu files checked)\n", cacheDir_.c_str(), list.size(),
                  record.files.size());
      return true;
    }
    if (!bad.empty()) {
      // Only the archives whose listing holds a damaged file are unpacked again.
      std::map<std::string, std::string> owner;
      for (const Listing& l : record.listings)
        for (const auto& rel : l.files) owner[rel] = l.archive;
      std::vector<std::string> names;
      // Each owning archive once, even when several of its files are damaged.
      for (auto& b : bad)
        if (std::find(names.begin(), names.end(), owner[b.first]) == names.end()) names.push_back(owner[b.first]);
      for (const Archive& a : list)
        if (std::find(names.begin(), names.end(), nameOf(a.path)) != names.end()) todo.push_back(a);
      std::printf("data cache %s is damaged (%s%s): unpacking %zu archives again\n", cacheDir_.c_str(),
                  bad[0].second.c_str(),
                  bad.size() > 1 ? (", and " + std::to_string(bad.size() - 1) + " more").c_str() : "", todo.size());
    } else {
      std::printf("data cache %s is damaged (%s): unpacking again\n", cacheDir_.c_str(), faults[0].c_str());
    }
  } else if (!proven && why.find("is missing") == std::string::npos) {
    std::printf("data cache %s: %s: unpacking everything again\n", cacheDir_.c_str(), why.c_str());
  } else if (proven) {
    std::printf(
        "data cache %s: %s: unpacking everything again\n", cacheDir_.c_str(),
        readSmall(stampPath).empty() ? "the last prepare did not finish" : "the archives changed since it was made");
  }
  // A full unpack drops the old record, so none of its listings or digests is kept.
  if (todo.empty()) {
    todo = list;
    record = Record();
  }
  std::vector<Listing> listings;
  std::map<std::string, FileRecord> fresh;
  std::vector<Staged> staged;
  if (!unpack(todo, listings, fresh, staged, error)) return false;
  // The listings decided what was unpacked again: one that is not what its archive holds was never proof.
  for (const Listing& l : listings) {
    auto old = std::find_if(record.listings.begin(), record.listings.end(),
                            [&](const Listing& o) { return o.archive == l.archive; });
    // When the record was cleared for a full unpack, no old listing is found and nothing is
    // compared.
    if (old == record.listings.end() || old->files == l.files) continue;
    std::printf("data cache %s: the record's listing of %s is not what the archive holds: unpacking everything again\n",
                cacheDir_.c_str(), l.archive.c_str());
    // Clears the first pass's staged files, whose numbered folders the second pass reuses.
    removeTree(staging);
    todo = list;
    record = Record();
    listings.clear();
    fresh.clear();
    staged.clear();
    if (!unpack(todo, listings, fresh, staged, error)) return false;
    break;
  }

  // The record: the fresh listings, and the proven ones of archives not unpacked again, in the archives' order.
  Record next;
  // In the archives' order: a fresh listing when the archive was unpacked, else the old listing
  // together with the old records of its files.
  for (const Archive& a : list) {
    const std::string name = nameOf(a.path);
    auto same = [&](const Listing& l) { return l.archive == name; };
    auto f = std::find_if(listings.begin(), listings.end(), same);
    auto old = std::find_if(record.listings.begin(), record.listings.end(), same);
    if (f != listings.end()) {
      next.listings.push_back(*f);
    } else if (old != record.listings.end()) {
      next.listings.push_back(*old);
      for (const auto& rel : old->files) next.files[rel] = record.files[rel];
    }
  }
  // fresh holds only the files of the archives unpacked now.
  for (auto& [rel, r] : fresh) next.files[rel] = r;

  // The stamp goes before any file moves, so a run cut short leaves none, and the next prepare and
  // isPrepared see the cache as unfinished.
  std::remove(stampPath.c_str());
  std::vector<std::string> unplaced;
  for (const Staged& file : staged) {
    // A file already as digested is left where it is by place.
    std::string fault = place(file, next.files[file.rel]);
    if (!fault.empty()) unplaced.push_back(cacheDir_ + "/" + file.rel + ": " + fault);
  }
  uint64_t checksum = 0;
  // The record is written even when some files could not be placed, so the files left differing
  // are found when the data is read and only what they feed is refused.
  if (!writeRecord(next, checksum, error)) return false;
  if (!unplaced.empty()) {
    std::string all;
    // Names at most ten files, then a count of the rest.
    for (size_t i = 0; i < unplaced.size() && i < 10; ++i) all += "\n  " + unplaced[i];
    if (unplaced.size() > 10) all += "\n  ... and " + std::to_string(unplaced.size() - 10) + " more";
    if (error)
      *error = "cannot put " + std::to_string(unplaced.size()) + " of " + std::to_string(staged.size()) +
               " unpacked files in place:" + all +
               "\nmake their folders writable (or remove what stands there), then run `almanac prepare` again; the "
               "other files are in place, and only what these feed is refused until then";
    return false;
  }
  // check runs after placing, on the files where they now stand.
  auto faults = check();
  if (!faults.empty()) {
    std::string all;
    for (size_t i = 0; i < faults.size() && i < 10; ++i) all += "\n  " + faults[i];
    if (faults.size() > 10) all += "\n  ... and " + std::to_string(faults.size() - 10) + " more";
    if (error) *error = "the unpacked data is incomplete:" + all + "\ncheck the archives in " + sourceDir_;
    return false;
  }
  // The stamp last: it says the cache and its record are whole.
  if (!writeWhole(stampPath, stamp + "record " + hex16(checksum) + "\n")) {
    if (error) *error = "cannot write " + stampPath + ": " + std::strerror(errno);
    return false;
  }
  // Measured with steady_clock from the start of prepareLocked, lock wait included.
  double secs = std::chrono::duration<double>(clock::now() - start).count();
  std::printf("data cache ready in %.1f s (%zu files recorded)\n", secs, next.files.size());
  return true;
}
