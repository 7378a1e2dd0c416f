#pragma once
// The site book: every panel an installer looks after (name, address, notes, object number,
// how to connect), its configurations over time (snapshots) and its event archive, in one
// SQLite database readable by its owner only. Every change is one transaction; the window and
// a script may use the book at once (SQLite's locking, with a busy time-out). Texts given and
// returned are cp1251, as everywhere in the core; the database holds UTF-8.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "history/HistoryArchive.h"

struct sqlite3;

namespace zorvan {

// A failure of the book, with the text for the user (cp1251).
class ESiteBookError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSite {
  std::int64_t id = 0;
  std::string name;
  std::string address;
  std::string notes;
  std::string objectNumber;
  std::string port;   // the port as the connection dialog names it
  std::string modem;  // empty (the cable), "v32" or "v110"
  std::string phone;
  // The installer asked to keep the master code (in the desktop's keyring, never here).
  bool keepMaster = false;
};

struct TSnapshot {
  std::int64_t id = 0;
  std::int64_t siteId = 0;
  std::string taken;  // UTC, "2026-12-13 14:05:09"
  bool written = false;  // stored after a write all, otherwise after a read all
  std::string version;   // the panel's version
  std::string identity;  // family, variant, build, object number
  std::string settings;  // the settings file's bytes
};

class TSiteBook {
 public:
  static constexpr int kSchemaVersion = 1;
  // "$XDG_DATA_HOME/zorvan-config/sites.db" (default ~/.local/share/...).
  static std::string DefaultPath();

  // Opens (creating the file and its folder, for the owner only) and brings the schema to
  // the current version. Throws ESiteBookError.
  explicit TSiteBook(const std::string& path, int busyTimeoutMs = 5000);
  ~TSiteBook();
  TSiteBook(const TSiteBook&) = delete;
  TSiteBook& operator=(const TSiteBook&) = delete;

  const std::string& Path() const { return path_; }
  int SchemaVersion();

  // Sites. Add refuses a name already taken; Update changes the site of that id.
  std::int64_t Add(const TSite& site);
  void Update(const TSite& site);
  std::optional<TSite> Find(const std::string& name);
  std::optional<TSite> FindById(std::int64_t id);
  // The sites whose name, object number or phone holds the text (all when it is empty),
  // by name.
  std::vector<TSite> List(const std::string& search = {});
  // The site with its snapshots and its archive.
  bool Remove(const std::string& name);
  // The site whose object number this is, when exactly one has it.
  std::optional<TSite> FindByObjectNumber(const std::string& objectNumber);

  // Snapshots, oldest first; Snapshots() leaves the settings text out.
  std::int64_t AddSnapshot(const TSnapshot& snapshot);
  std::vector<TSnapshot> Snapshots(std::int64_t siteId);
  std::optional<TSnapshot> Snapshot(std::int64_t siteId, std::int64_t id);

  // The event archive of a site.
  std::optional<THistoryArchiveMark> ArchiveMark(std::int64_t siteId);
  // A read's records in one transaction (see THistoryArchive::Store).
  void StoreHistoryRead(std::int64_t siteId, const THistoryRead& read);
  std::vector<THistoryArchived> ArchiveRecords(std::int64_t siteId);

  sqlite3* Handle() { return db_; }

 private:
  void Migrate();
  std::string path_;
  sqlite3* db_ = nullptr;
};

// A site's archive through the interface the history read uses.
class TSiteArchive : public THistoryArchive {
 public:
  TSiteArchive(TSiteBook& book, std::int64_t siteId) : book_(book), siteId_(siteId) {}
  std::optional<THistoryArchiveMark> Mark() override;
  bool Store(const THistoryRead& read, std::string& error) override;
  std::vector<THistoryArchived> Records() override;

 private:
  TSiteBook& book_;
  std::int64_t siteId_;
};

// "2026-12-13 14:05:09", UTC.
std::string NowUtcText();

}  // namespace zorvan
