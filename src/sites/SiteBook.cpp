/*
 * Keeps the site book in an SQLite file: the sites, snapshots of their settings, and an archive of
 * the panels' event logs. TSiteBook's constructor creates the file for its owner only, turns on
 * foreign keys and WAL, and runs kMigrations up to kSchemaVersion. Every write method then runs
 * inside its own TTransaction. TStatement wraps each prepared statement, converts text between the
 * program's cp1251 and the UTF-8 stored in the file, and throws ESiteBookError on failure.
 * StoreHistoryRead maps the panel's 16-bit log indexes onto a growing seq within a generation and
 * keeps one mark per site.
 */
#include "sites/SiteBook.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>

#include "base/Cp1251.h"
#include "base/FileAccess.h"

namespace zorvan {
namespace {

// Each entry brings the schema from its position to the next version; entries are never
// changed once released, only added.
const char* const kMigrations[] = {
    // 1: sites, snapshots, the event archive and where it ends.
    "CREATE TABLE sites ("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE,"
    " address TEXT NOT NULL DEFAULT '',"
    " notes TEXT NOT NULL DEFAULT '',"
    " object_number TEXT NOT NULL DEFAULT '',"
    " port TEXT NOT NULL DEFAULT '',"
    " modem TEXT NOT NULL DEFAULT '',"
    " phone TEXT NOT NULL DEFAULT '',"
    " keep_master INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE snapshots ("
    " id INTEGER PRIMARY KEY,"
    " site_id INTEGER NOT NULL REFERENCES sites(id) ON DELETE CASCADE,"
    " taken TEXT NOT NULL,"
    " written INTEGER NOT NULL,"
    " version TEXT NOT NULL,"
    " identity TEXT NOT NULL,"
    " settings BLOB NOT NULL);"
    "CREATE INDEX snapshots_site ON snapshots(site_id);"
    // seq: the record's place in its generation, counted on past the 16-bit index's wrap.
    "CREATE TABLE archive ("
    " site_id INTEGER NOT NULL REFERENCES sites(id) ON DELETE CASCADE,"
    " generation INTEGER NOT NULL,"
    " seq INTEGER NOT NULL,"
    " idx INTEGER NOT NULL,"
    " record TEXT NOT NULL,"
    " pointer INTEGER NOT NULL,"
    " read_at TEXT NOT NULL,"
    " PRIMARY KEY (site_id, generation, seq));"
    "CREATE TABLE archive_mark ("
    " site_id INTEGER PRIMARY KEY REFERENCES sites(id) ON DELETE CASCADE,"
    " generation INTEGER NOT NULL,"
    " next INTEGER NOT NULL,"
    " next_seq INTEGER NOT NULL);",
};
// The schema version is the number of migrations, so adding an entry without raising
// kSchemaVersion fails to compile.
static_assert(static_cast<int>(std::size(kMigrations)) == TSiteBook::kSchemaVersion);

// With no database handle the message ends in "out of memory" instead of SQLite's last error.
std::string Fail(const std::string& what, sqlite3* db) {
  return W("Книга объектов: ") + W(what) + ": " + Utf8ToCp1251(db ? sqlite3_errmsg(db) : "out of memory");
}

// One prepared statement; texts bound and read as UTF-8, given and returned as cp1251.
class TStatement {
 public:
  // A failed prepare throws, so every constructed object has a statement for the destructor to
  // finalize.
  TStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) throw ESiteBookError(Fail("запрос", db));
  }
  ~TStatement() { sqlite3_finalize(statement_); }
  // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is destroyed on return. The binders
  // return *this so that calls chain.
  TStatement& Text(int i, const std::string& cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    sqlite3_bind_text(statement_, i, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Blob(int i, const std::string& bytes) {
    sqlite3_bind_blob(statement_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  TStatement& Int(int i, std::int64_t value) {
    sqlite3_bind_int64(statement_, i, value);
    return *this;
  }
  // True while there is a row.
  bool Step() {
    // Any result other than a row or done, such as a constraint or busy error, throws with the
    // connection's message.
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw ESiteBookError(Fail("запись", db_));
  }
  // Makes the statement reusable in a loop: it is reset for the next step and its bindings are
  // cleared, so no value carries over.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string ColumnText(int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, i));
    return text ? Utf8ToCp1251(text) : std::string();
  }
  // A NULL or empty blob reads as an empty string.
  std::string ColumnBlob(int i) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, i));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, i))) : std::string();
  }
  std::int64_t ColumnInt(int i) { return sqlite3_column_int64(statement_, i); }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Runs SQL that returns no rows; SQLite's message is copied and freed before the throw.
void Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    throw ESiteBookError(W("Книга объектов: ") + Utf8ToCp1251(text));
  }
}

// A write transaction: taken at once (a second writer waits its busy time-out here, not half
// way through), rolled back unless committed.
class TTransaction {
 public:
  explicit TTransaction(sqlite3* db) : db_(db) { Execute(db_, "BEGIN IMMEDIATE"); }
  // Leaving scope by an exception rolls back; the rollback's own result is not checked.
  ~TTransaction() {
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // done_ is set only after COMMIT succeeds, so a failed commit is still rolled back by the
  // destructor.
  void Commit() {
    Execute(db_, "COMMIT");
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

// Creates each parent folder from the second character on, so a leading "/" is skipped: "/a/b/c"
// makes "/a", "/a/b", then "/a/b/c". It stops at the first failure other than an existing folder
// and leaves the error to the open that follows. New folders get mode 0700.
void MakeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return;
  ::mkdir(folder.c_str(), 0700);
}

// Column indexes follow the order in kSiteColumns.
TSite SiteFrom(TStatement& s) {
  TSite site;
  site.id = s.ColumnInt(0);
  site.name = s.ColumnText(1);
  site.address = s.ColumnText(2);
  site.notes = s.ColumnText(3);
  site.objectNumber = s.ColumnText(4);
  site.port = s.ColumnText(5);
  site.modem = s.ColumnText(6);
  site.phone = s.ColumnText(7);
  site.keepMaster = s.ColumnInt(8) != 0;
  return site;
}

// Lower case in cp1251, Cyrillic included (SQLite's lower() folds only ASCII).
std::string Folded(std::string text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF)) c = static_cast<char>(b + 0x20);
    else if (b == 0xA8) c = static_cast<char>(0xB8);  // Ё
  }
  return text;
}

constexpr const char* kSiteColumns = "SELECT id, name, address, notes, object_number, port, modem, phone, keep_master FROM sites ";

// One site's archive mark: the generation being filled, the next log index to read, and that
// index's seq.
struct TMarkRow {
  std::int64_t generation = 0;
  std::uint16_t next = 0;
  std::int64_t nextSeq = 0;
};

std::optional<TMarkRow> LoadMark(sqlite3* db, std::int64_t siteId) {
  TStatement s(db, "SELECT generation, next, next_seq FROM archive_mark WHERE site_id = ?");
  s.Int(1, siteId);
  if (!s.Step()) return std::nullopt;
  return TMarkRow{s.ColumnInt(0), static_cast<std::uint16_t>(s.ColumnInt(1)), s.ColumnInt(2)};
}

}  // namespace

// UTC as "YYYY-MM-DD HH:MM:SS", which sorts as text in time order.
std::string NowUtcText() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// Example: with XDG_DATA_HOME unset and HOME=/home/u, the book is
// /home/u/.local/share/zorvan-config/sites.db. An unset or empty HOME gives a path relative to the
// working folder.
std::string TSiteBook::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // A relative value is ignored, as if it were not set.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  if (base.back() != '/') base += '/';
  return base + "zorvan-config/sites.db";
}

TSiteBook::TSiteBook(const std::string& path, int busyTimeoutMs) : path_(path) {
  const auto slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) MakeFolders(path.substr(0, slash));
  // The file is made for its owner before SQLite opens it; SQLite gives its journal files the
  // same mode.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw ESiteBookError(W("Книга объектов ") + QuotedPath(path) + W(" не открыта: ") + SystemErrorText(errno));
  ::close(fd);
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
    const std::string error = Fail("не открыта", db_);
    // The handle can exist even when opening failed, so it is closed before the throw.
    sqlite3_close(db_);
    db_ = nullptr;
    throw ESiteBookError(error);
  }
  try {
    sqlite3_busy_timeout(db_, busyTimeoutMs);
    // SQLite turns foreign keys off on each new connection, and the ON DELETE CASCADE clauses need
    // them on.
    Execute(db_, "PRAGMA foreign_keys = ON");
    // Readers do not wait for a writer, and a killed writer leaves a journal that the next
    // opening rolls back.
    {
      TStatement wal(db_, "PRAGMA journal_mode = WAL");
      wal.Step();
    }
    Migrate();
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

TSiteBook::~TSiteBook() { sqlite3_close(db_); }

int TSiteBook::SchemaVersion() {
  // A newly created file has user_version 0, so it runs every migration.
  TStatement s(db_, "PRAGMA user_version");
  return s.Step() ? static_cast<int>(s.ColumnInt(0)) : 0;
}

// All steps share one transaction, so a failure leaves the file at its old version. Example: at
// version 0 it runs kMigrations[0] and sets user_version to 1. A file with a newer schema is
// refused.
void TSiteBook::Migrate() {
  TTransaction transaction(db_);
  const int version = SchemaVersion();
  if (version > kSchemaVersion)
    throw ESiteBookError(W("Книга объектов ") + QuotedPath(path_) + W(" записана более новой версией программы (схема ") +
                         std::to_string(version) + ").");
  for (int v = version; v < kSchemaVersion; ++v) {
    Execute(db_, kMigrations[v]);
    Execute(db_, ("PRAGMA user_version = " + std::to_string(v + 1)).c_str());
  }
  transaction.Commit();
}

// The name is checked inside the write transaction, so no other writer can add the same name
// between the check and the insert. Returns the new row's id.
std::int64_t TSiteBook::Add(const TSite& site) {
  TTransaction transaction(db_);
  if (Find(site.name)) throw ESiteBookError(W("Объект \"") + site.name + W("\" уже есть в книге."));
  TStatement s(db_,
               "INSERT INTO sites (name, address, notes, object_number, port, modem, phone, keep_master)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  s.Text(1, site.name).Text(2, site.address).Text(3, site.notes).Text(4, site.objectNumber);
  s.Text(5, site.port).Text(6, site.modem).Text(7, site.phone).Int(8, site.keepMaster ? 1 : 0);
  s.Step();
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  transaction.Commit();
  return id;
}

// Matches by id: an unknown id changes nothing and reports nothing. A name already held by another
// site makes Step throw on the UNIQUE constraint.
void TSiteBook::Update(const TSite& site) {
  TTransaction transaction(db_);
  TStatement s(db_,
               "UPDATE sites SET name = ?, address = ?, notes = ?, object_number = ?, port = ?, modem = ?,"
               " phone = ?, keep_master = ? WHERE id = ?");
  s.Text(1, site.name).Text(2, site.address).Text(3, site.notes).Text(4, site.objectNumber);
  s.Text(5, site.port).Text(6, site.modem).Text(7, site.phone).Int(8, site.keepMaster ? 1 : 0).Int(9, site.id);
  s.Step();
  transaction.Commit();
}

std::optional<TSite> TSiteBook::Find(const std::string& name) {
  TStatement s(db_, (std::string(kSiteColumns) + "WHERE name = ?").c_str());
  s.Text(1, name);
  if (!s.Step()) return std::nullopt;
  return SiteFrom(s);
}

std::optional<TSite> TSiteBook::FindById(std::int64_t id) {
  TStatement s(db_, (std::string(kSiteColumns) + "WHERE id = ?").c_str());
  s.Int(1, id);
  if (!s.Step()) return std::nullopt;
  return SiteFrom(s);
}

// Every site is read in name order and filtered here: the name without regard to case, through
// Folded, and the object number and phone as given. An empty search keeps every site.
std::vector<TSite> TSiteBook::List(const std::string& search) {
  // A plain substring: a "%" or "_" in the search is a character like any other.
  TStatement s(db_, (std::string(kSiteColumns) + "ORDER BY name").c_str());
  const std::string wanted = Folded(search);
  std::vector<TSite> sites;
  while (s.Step()) {
    TSite site = SiteFrom(s);
    if (Folded(site.name).find(wanted) != std::string::npos || site.objectNumber.find(search) != std::string::npos ||
        site.phone.find(search) != std::string::npos)
      sites.push_back(std::move(site));
  }
  return sites;
}

// The cascades also remove the site's snapshots, archive and mark. The result is true only when a
// site of that name existed.
bool TSiteBook::Remove(const std::string& name) {
  TTransaction transaction(db_);
  TStatement s(db_, "DELETE FROM sites WHERE name = ?");
  s.Text(1, name);
  s.Step();
  const bool removed = sqlite3_changes(db_) > 0;
  transaction.Commit();
  return removed;
}

// LIMIT 2 tells a single match from a shared number: two sites with the number give no result, as
// does an empty number.
std::optional<TSite> TSiteBook::FindByObjectNumber(const std::string& objectNumber) {
  if (objectNumber.empty()) return std::nullopt;
  TStatement s(db_, (std::string(kSiteColumns) + "WHERE object_number = ? LIMIT 2").c_str());
  s.Text(1, objectNumber);
  if (!s.Step()) return std::nullopt;
  TSite site = SiteFrom(s);
  if (s.Step()) return std::nullopt;
  return site;
}

std::int64_t TSiteBook::AddSnapshot(const TSnapshot& snapshot) {
  TTransaction transaction(db_);
  TStatement s(db_,
               "INSERT INTO snapshots (site_id, taken, written, version, identity, settings) VALUES (?, ?, ?, ?, ?, ?)");
  s.Int(1, snapshot.siteId).Text(2, snapshot.taken.empty() ? NowUtcText() : snapshot.taken);
  s.Int(3, snapshot.written ? 1 : 0).Text(4, snapshot.version).Text(5, snapshot.identity).Blob(6, snapshot.settings);
  s.Step();
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  transaction.Commit();
  return id;
}

// The list leaves settings empty so that no blob is loaded; Snapshot reads one snapshot with its
// settings.
std::vector<TSnapshot> TSiteBook::Snapshots(std::int64_t siteId) {
  TStatement s(db_, "SELECT id, taken, written, version, identity FROM snapshots WHERE site_id = ? ORDER BY id");
  s.Int(1, siteId);
  std::vector<TSnapshot> snapshots;
  while (s.Step())
    snapshots.push_back({s.ColumnInt(0), siteId, s.ColumnText(1), s.ColumnInt(2) != 0, s.ColumnText(3), s.ColumnText(4), {}});
  return snapshots;
}

// Both ids must match, so a snapshot that belongs to another site is not found.
std::optional<TSnapshot> TSiteBook::Snapshot(std::int64_t siteId, std::int64_t id) {
  TStatement s(db_, "SELECT id, taken, written, version, identity, settings FROM snapshots WHERE site_id = ? AND id = ?");
  s.Int(1, siteId).Int(2, id);
  if (!s.Step()) return std::nullopt;
  return TSnapshot{s.ColumnInt(0), siteId, s.ColumnText(1), s.ColumnInt(2) != 0, s.ColumnText(3), s.ColumnText(4),
                   s.ColumnBlob(5)};
}

// Pairs the mark's next index with the newest record archived below it in the current generation,
// so that it can be checked against the panel's log.
std::optional<THistoryArchiveMark> TSiteBook::ArchiveMark(std::int64_t siteId) {
  const auto mark = LoadMark(db_, siteId);
  if (!mark) return std::nullopt;
  TStatement s(db_,
               "SELECT idx, record FROM archive WHERE site_id = ? AND generation = ? AND seq < ?"
               " ORDER BY seq DESC LIMIT 1");
  s.Int(1, siteId).Int(2, mark->generation).Int(3, mark->nextSeq);
  // Nothing archived below the mark: nothing to check the panel's log against.
  if (!s.Step()) return std::nullopt;
  return THistoryArchiveMark{mark->next, static_cast<std::uint16_t>(s.ColumnInt(0)), s.ColumnText(1)};
}

void TSiteBook::StoreHistoryRead(std::int64_t siteId, const THistoryRead& read) {
  TTransaction transaction(db_);
  const std::optional<TMarkRow> mark = LoadMark(db_, siteId);
  const std::uint16_t pointer = read.pointer;
  // Where the panel's pointer stands in the generation's count.
  std::int64_t generation = 1;
  std::int64_t pointerSeq = pointer;
  if (mark) {
    generation = mark->generation;
    // ahead is how far the pointer has moved since the mark, modulo 65536. Example: next 0xFFF0
    // with next_seq 65520 and pointer 0x0010 give ahead 32 and pointerSeq 65552.
    const auto ahead = static_cast<std::uint16_t>(pointer - mark->next);
    pointerSeq = mark->nextSeq + ahead;
    // An incremental read continues the same log. A full read counts as the same log only if the
    // pointer moved forward by less than half the ring and no fetched record differs from the one
    // archived at its seq.
    bool sameLog = read.incremental || ahead < 0x8000;
    // A full read that finds other records where the archive has some: the log was erased or
    // replaced, and its records begin a new generation beside the old ones.
    if (sameLog && !read.incremental) {
      TStatement held(db_, "SELECT record FROM archive WHERE site_id = ? AND generation = ? AND seq = ?");
      for (const THistoryFetch& f : read.records) {
        if (!f.ok) continue;
        // A seq with nothing archived yet does not count as a difference.
        held.Int(1, siteId).Int(2, generation).Int(3, pointerSeq - static_cast<std::uint16_t>(pointer - f.index));
        const bool differs = held.Step() && held.ColumnText(0) != f.record;
        held.Reset();
        if (differs) {
          sameLog = false;
          break;
        }
      }
    }
    // A new generation counts its seq from the pointer itself, as a first read does.
    if (!sameLog) {
      ++generation;
      pointerSeq = pointer;
    }
  }
  // Continuing the example: index 0xFFF5 is 27 below pointer 0x0010, so its seq is 65552 - 27 =
  // 65525.
  auto seqOf = [&](std::uint16_t index) { return pointerSeq - static_cast<std::uint16_t>(pointer - index); };

  const std::string now = NowUtcText();
  TStatement insert(db_,
                    "INSERT OR IGNORE INTO archive (site_id, generation, seq, idx, record, pointer, read_at)"
                    " VALUES (?, ?, ?, ?, ?, ?, ?)");
  // Failed fetches are indexed too, so that the mark can tell fetched, erased and missing cells
  // apart. INSERT OR IGNORE keeps a record already archived at a seq.
  std::map<std::uint16_t, const THistoryFetch*> byIndex;
  for (const THistoryFetch& f : read.records) {
    byIndex[f.index] = &f;
    if (!f.ok) continue;
    insert.Int(1, siteId).Int(2, generation).Int(3, seqOf(f.index)).Int(4, f.index).Text(5, f.record);
    insert.Int(6, pointer).Text(7, now);
    insert.Step();
    insert.Reset();
  }
  // The new mark: the archive holds the log up to the pointer, except from the newest record
  // that was not fetched (failed, or not asked because the line was lost): the next read asks
  // again from there. An erased cell is what the panel holds.
  auto covered = [&](std::uint16_t index) {
    const auto found = byIndex.find(index);
    return found != byIndex.end() && (found->second->ok || found->second->erased);
  };
  std::uint16_t next = pointer;
  // An incremental read scans forward from the old mark, or not at all without one. A full read
  // scans down from the pointer to index 0. Either way, next is the first cell found that is not
  // covered, or the pointer. Example: a full read at pointer 5 with index 3 failed gives next 3.
  if (read.incremental) {
    for (std::uint16_t i = mark ? mark->next : pointer; i != pointer; ++i)
      if (!covered(i)) {
        next = i;
        break;
      }
  } else {
    for (std::uint16_t i = pointer; i != 0; --i)
      if (!covered(static_cast<std::uint16_t>(i - 1))) {
        next = static_cast<std::uint16_t>(i - 1);
        break;
      }
  }
  // ?1..?4 are reused in the UPDATE, so the site's single mark row is inserted or updated with the
  // same four bindings.
  TStatement store(db_,
                   "INSERT INTO archive_mark (site_id, generation, next, next_seq) VALUES (?1, ?2, ?3, ?4)"
                   " ON CONFLICT(site_id) DO UPDATE SET generation = ?2, next = ?3, next_seq = ?4");
  store.Int(1, siteId).Int(2, generation).Int(3, next).Int(4, seqOf(next));
  store.Step();
  transaction.Commit();
}

// Newest first: the latest generation, then the highest seq.
std::vector<THistoryArchived> TSiteBook::ArchiveRecords(std::int64_t siteId) {
  TStatement s(db_, "SELECT generation, idx, record FROM archive WHERE site_id = ? ORDER BY generation DESC, seq DESC");
  s.Int(1, siteId);
  std::vector<THistoryArchived> records;
  while (s.Step())
    records.push_back({static_cast<int>(s.ColumnInt(0)), static_cast<std::uint16_t>(s.ColumnInt(1)), s.ColumnText(2)});
  return records;
}

// Mark and Records let the book's exceptions through, while Store turns an ESiteBookError into
// error text and false.
std::optional<THistoryArchiveMark> TSiteArchive::Mark() { return book_.ArchiveMark(siteId_); }

bool TSiteArchive::Store(const THistoryRead& read, std::string& error) {
  try {
    book_.StoreHistoryRead(siteId_, read);
    return true;
  } catch (const ESiteBookError& e) {
    error = e.what();
    return false;
  }
}

std::vector<THistoryArchived> TSiteArchive::Records() { return book_.ArchiveRecords(siteId_); }

}  // namespace zorvan
