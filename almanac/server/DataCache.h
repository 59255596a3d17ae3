// The unpacked copy of the public data: unpacks the archives once into a cache folder, checks that every
// file the tools read is there, and remembers which archives it was made from (a stamp file) and every
// file as it was unpacked (the record: each archive's listing and each file's size and checksum, with a
// checksum of its own), so that a damaged file, or a damaged record, is found and repaired.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DataCache {
 public:
  DataCache(std::string sourceDir, std::string cacheDir);

  // Unpacks what is missing or out of date, checks every file against the record (unpacking again the
  // archives whose listing holds a damaged one; everything when the record fails its proof) and checks the
  // result. Progress goes to standard output. False with a message saying what is wrong and what to do; when
  // only some files could not be put in place, the record is still written (every file, theirs included) and
  // the stamp is not.
  bool prepare(std::string* error);

  // Whether the record proves itself, the cache was prepared from the archives as they are now and every file
  // has its unpacked size.
  bool isPrepared() const;

  struct FileRecord {
    uint64_t size = 0;
    uint64_t checksum = 0;
    std::string archive;  // file name of the archive it came from
    std::string feeds;    // what it feeds (InputRecord::feedsOf); empty in a manifest made before feeds were kept
  };
  // The record: every unpacked file by its path below the cache folder ("gamelog/GL2004.TXT"), only when
  // the record proves itself whole (its checksum, every archive's listing, its format, the stamp agreeing);
  // else empty, with why in *why.
  std::map<std::string, FileRecord> manifest(std::string* why = nullptr) const;

  // Size and checksum of a file's bytes; false with a message when it cannot be read.
  static bool digestFile(const std::string& path, uint64_t& size, uint64_t& checksum, std::string* error);
  // The checksum of bytes already read, the same as digestFile's of a file holding them.
  static uint64_t checksumOf(std::string_view bytes);

  // The faults found in an unpacked cache (missing or empty files, bad headers); empty when it is sound.
  std::vector<std::string> check() const;

  const std::string& cacheDir() const { return cacheDir_; }
  std::string eventsDir() const { return cacheDir_ + "/events"; }

 private:
  struct Archive {
    std::string path;    // the archive
    std::string target;  // where it unpacks to
  };
  // What an archive held when it was unpacked.
  struct Listing {
    std::string archive;  // file name
    long long size = 0, mtime = 0;
    std::vector<std::string> files;  // every regular file, by path below the cache folder
  };
  struct Record {
    std::vector<Listing> listings;
    std::map<std::string, FileRecord> files;
    uint64_t checksum = 0;
  };
  // A file unpacked into the staging folder, not yet in its place.
  struct Staged {
    std::string rel, path;
  };
  std::vector<Archive> archives(std::string* error) const;
  std::string stampText(const std::vector<Archive>& list) const;
  // False, with why, when the record is missing or fails its proof.
  bool readRecord(Record& record, std::string* why) const;
  bool writeRecord(const Record& record, uint64_t& checksum, std::string* error) const;
  // Unpacks into the staging folder and records what each archive held; nothing is put in place yet.
  bool unpack(const std::vector<Archive>& list, std::vector<Listing>& listings,
              std::map<std::string, FileRecord>& records, std::vector<Staged>& staged, std::string* error) const;
  // Moves a staged file to its place, replacing whatever stands there unless it is already the file
  // unpacked; empty, or what went wrong.
  std::string place(const Staged& file, const FileRecord& unpacked) const;
  bool prepareLocked(std::string* error);
  // Files whose size (and, when full, checksum) differ from the record, with what is wrong.
  std::vector<std::pair<std::string, std::string>> damaged(const std::map<std::string, FileRecord>& records,
                                                           bool full) const;

  std::string sourceDir_;
  std::string cacheDir_;
};
