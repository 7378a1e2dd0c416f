// The site book: its file, its schema, sites and snapshots, the event archive's incremental
// reads through erased and wrapped logs, and two processes writing at once.
#include "sites/SiteBook.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "base/Cp1251.h"

namespace zorvan {
namespace {

namespace fs = std::filesystem;

class SiteBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sitebook-XXXXXX";
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ + "/books/zorvan-config/sites.db";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_;
  std::string path_;
};

// A record the panel could hold: its text tells the index and the log it came from.
std::string Record(std::uint16_t index, char log = '1') {
  char text[40];
  std::snprintf(text, sizeof text, "12:%02d:%02d 07/08/24 FF%c0 18%04X1401001A", index / 60 % 60, index % 60, log, index);
  return text;
}

// The panel's log: the records from first up to, not including, pointer (modulo 65536); every
// other cell erased.
struct TLog {
  std::uint16_t first;
  std::uint16_t pointer;
  char log = '1';
  bool Holds(std::uint16_t i) const {
    return static_cast<std::uint16_t>(i - first) < static_cast<std::uint16_t>(pointer - first);
  }
};

THistoryFetch Fetch(const TLog& panel, std::uint16_t i) {
  if (panel.Holds(i)) return {i, Record(i, panel.log), true, false};
  return {i, "31:63:63 31/15/63 FFFF FFFFFFFFFFFFFFFF", false, true};
}

// A read as the history does it: the check record, then only what is new, or else the
// whole log from the newest record down to index 0. stopAfter: the line is lost after so many
// records.
THistoryRead ReadLog(TSiteBook& book, std::int64_t site, const TLog& panel, std::size_t stopAfter = SIZE_MAX) {
  THistoryRead read;
  read.pointer = panel.pointer;
  const auto mark = book.ArchiveMark(site);
  std::vector<std::uint16_t> indices;
  if (mark && Fetch(panel, mark->checkIndex).record == mark->checkRecord) {
    read.incremental = true;
    indices = IncrementalIndices(*mark, panel.pointer);
  } else {
    for (std::uint16_t i = panel.pointer; i != 0; --i) indices.push_back(static_cast<std::uint16_t>(i - 1));
  }
  for (std::uint16_t i : indices) {
    if (read.records.size() == stopAfter) break;
    read.records.push_back(Fetch(panel, i));
  }
  book.StoreHistoryRead(site, read);
  return read;
}

// The archive as (generation, index) -> record, with duplicates caught.
std::map<std::pair<int, int>, std::string> Archive(TSiteBook& book, std::int64_t site) {
  std::map<std::pair<int, int>, std::string> held;
  for (const THistoryArchived& r : book.ArchiveRecords(site))
    EXPECT_TRUE(held.emplace(std::pair{r.generation, int{r.index}}, r.record).second)
        << "index " << r.index << " twice in generation " << r.generation;
  return held;
}

std::int64_t AddSite(TSiteBook& book, const std::string& name = "Склад") {
  TSite site;
  site.name = W(name);
  return book.Add(site);
}

TEST_F(SiteBookTest, FileAndFolderAreTheOwnersOnlyAndTheSchemaIsCurrent) {
  {
    TSiteBook book(path_);
    EXPECT_EQ(book.SchemaVersion(), 1);
    AddSite(book);
  }
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(fs::path(path_).parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Opened again, nothing is migrated twice and the site is there.
  TSiteBook again(path_);
  EXPECT_EQ(again.SchemaVersion(), 1);
  EXPECT_TRUE(again.Find(W("Склад")));
}

TEST_F(SiteBookTest, ABookFromANewerProgramIsRefusedAndLeftAlone) {
  { TSiteBook book(path_); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 7", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  try {
    TSiteBook book(path_);
    FAIL() << "opened";
  } catch (const ESiteBookError& e) {
    EXPECT_NE(Cp1251ToUtf8(e.what()).find("более новой версией"), std::string::npos) << Cp1251ToUtf8(e.what());
  }
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 7);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST(SiteBookPath, FollowsXdgDataHomeAndIgnoresARelativeOne) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  const char* home = std::getenv("HOME");
  const struct {
    const char* xdg;
    std::string expected;
  } cases[] = {
      {"/srv/data", "/srv/data/zorvan-config/sites.db"},
      {"/srv/data/", "/srv/data/zorvan-config/sites.db"},
      {"relative", std::string(home ? home : ".") + "/.local/share/zorvan-config/sites.db"},
  };
  for (const auto& c : cases) {
    ::setenv("XDG_DATA_HOME", c.xdg, 1);
    EXPECT_EQ(TSiteBook::DefaultPath(), c.expected) << c.xdg;
  }
  if (saved) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SiteBookTest, SitesAreFoundByNameObjectNumberAndPhone) {
  TSiteBook book(path_);
  const struct {
    const char* name;
    const char* object;
    const char* phone;
  } sites[] = {{"Склад на Лесной", "0050", ""}, {"Аптека", "0123", "8 900 555-12-34"}, {"Гараж 100%", "7", ""}};
  for (const auto& s : sites) {
    TSite site;
    site.name = W(s.name);
    site.objectNumber = s.object;
    site.phone = W(s.phone);
    site.port = "/dev/ttyUSB0";
    book.Add(site);
  }
  const struct {
    const char* search;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"Аптека", "Гараж 100%", "Склад на Лесной"}},
      {"лесн", {"Склад на Лесной"}},  // Cyrillic, either case
      {"0123", {"Аптека"}},
      {"555-12", {"Аптека"}},
      {"100%", {"Гараж 100%"}},  // "%" is a character, not a pattern
      {"%", {"Гараж 100%"}},
      {"нет такого", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const TSite& site : book.List(W(c.search))) names.push_back(Cp1251ToUtf8(site.name));
    EXPECT_EQ(names, c.names) << c.search;
  }
  TSite twice;
  twice.name = W("Аптека");
  EXPECT_THROW(book.Add(twice), ESiteBookError);
  EXPECT_EQ(book.FindByObjectNumber("0123")->name, W("Аптека"));
  EXPECT_FALSE(book.FindByObjectNumber("9999"));
  EXPECT_TRUE(book.Remove(W("Аптека")));
  EXPECT_FALSE(book.Remove(W("Аптека")));
  EXPECT_FALSE(book.Find(W("Аптека")));
}

TEST_F(SiteBookTest, SnapshotsKeepTheirBytesAndGoWithTheirSite) {
  TSiteBook book(path_);
  const std::int64_t site = AddSite(book);
  TSnapshot snapshot;
  snapshot.siteId = site;
  snapshot.version = "REV 09.003.007";
  snapshot.identity = W("семейство 9, объект 0050");
  // The settings file's own bytes: cp1251 and CR LF, byte for byte.
  snapshot.settings = W("[formCommon]\r\netO=0050\r\netName=Склад\r\n");
  const std::int64_t id = book.AddSnapshot(snapshot);
  snapshot.written = true;
  book.AddSnapshot(snapshot);
  const auto list = book.Snapshots(site);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0].written);
  EXPECT_TRUE(list[1].written);
  EXPECT_EQ(list[0].identity, snapshot.identity);
  const auto stored = book.Snapshot(site, id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->settings, snapshot.settings);
  EXPECT_FALSE(book.Snapshot(site + 1, id));  // another site's number finds nothing
  book.Remove(W("Склад"));
  EXPECT_FALSE(book.Snapshot(site, id));
}

TEST_F(SiteBookTest, ANewReadAsksOnlyForWhatThePanelWroteSince) {
  TSiteBook book(path_);
  const std::int64_t site = AddSite(book);
  const THistoryRead first = ReadLog(book, site, {0, 1000});
  EXPECT_FALSE(first.incremental);
  EXPECT_EQ(first.records.size(), 1000u);
  const THistoryRead second = ReadLog(book, site, {0, 1010});
  EXPECT_TRUE(second.incremental);
  ASSERT_EQ(second.records.size(), 10u);
  EXPECT_EQ(second.records.front().index, 1000);
  EXPECT_EQ(second.records.back().index, 1009);
  // Nothing new: nothing asked.
  EXPECT_TRUE(ReadLog(book, site, {0, 1010}).records.empty());
  const auto held = Archive(book, site);
  EXPECT_EQ(held.size(), 1010u);
  EXPECT_EQ(held.at({1, 1009}), Record(1009));
  // Newest first.
  EXPECT_EQ(book.ArchiveRecords(site).front().index, 1009);
}

// Every case: the archive is read from the first log, then the panel's log becomes the second.
// The archive then holds exactly the records of both, none twice; a new generation where the
// log was erased or replaced.
TEST_F(SiteBookTest, ErasedWrappedAndReplacedLogsLoseAndDuplicateNothing) {
  const struct {
    const char* name;
    TLog before;
    TLog after;
    bool incremental;
    bool newGeneration;
  } cases[] = {
      // The ring kept its newest 100 cells and went on past everything archived.
      {"ring wrapped past the archive", {0, 100}, {200, 300}, false, false},
      // The ring went on, the archive's newest record still on the panel.
      {"ring wrapped, archive still in it", {0, 100}, {50, 150}, true, false},
      // The 16-bit pointer wrapped.
      {"pointer wrapped", {65500, 65530}, {65510, 14}, true, false},
      {"erased, nothing new", {0, 1000}, {0, 0}, false, false},
      {"erased, five new", {0, 1000}, {0, 5, '2'}, false, true},
      // The same number of records again, but other ones: a replaced log.
      {"erased and refilled", {0, 1000}, {0, 1000, '2'}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSiteBook book(path_);
    const std::int64_t site = AddSite(book, c.name);
    ReadLog(book, site, c.before);
    const THistoryRead again = ReadLog(book, site, c.after);
    EXPECT_EQ(again.incremental, c.incremental);
    const auto held = Archive(book, site);
    std::set<std::pair<int, int>> expected;
    for (std::uint16_t i = c.before.first; i != c.before.pointer; ++i) expected.insert({1, i});
    // A full read asks from the pointer down to index 0: what the ring holds above 65535
    // after a wrap of the pointer is beyond it.
    for (std::uint16_t i = c.after.first; i != c.after.pointer; ++i)
      if (c.incremental || i < c.after.pointer) expected.insert({c.newGeneration ? 2 : 1, i});
    std::set<std::pair<int, int>> got;
    for (const auto& [key, record] : held) {
      got.insert(key);
      const TLog& from = key.first == 2 || !c.before.Holds(static_cast<std::uint16_t>(key.second)) ? c.after : c.before;
      EXPECT_EQ(record, Record(static_cast<std::uint16_t>(key.second), from.log)) << key.second;
    }
    EXPECT_EQ(got, expected);
    // The same log read once more adds nothing.
    ReadLog(book, site, c.after);
    EXPECT_EQ(Archive(book, site), held);
  }
}

TEST_F(SiteBookTest, ALineLostDuringAReadKeepsWhatCameAndAsksForTheRestNextTime) {
  TSiteBook book(path_);
  const std::int64_t site = AddSite(book);
  ReadLog(book, site, {0, 100});
  // Ten of the twenty new records came before the line was lost.
  EXPECT_EQ(ReadLog(book, site, {0, 120}, 10).records.size(), 10u);
  EXPECT_EQ(Archive(book, site).size(), 110u);
  const THistoryRead rest = ReadLog(book, site, {0, 120});
  EXPECT_TRUE(rest.incremental);
  ASSERT_EQ(rest.records.size(), 10u);
  EXPECT_EQ(rest.records.front().index, 110);
  EXPECT_EQ(Archive(book, site).size(), 120u);

  // A record the panel would not give properly is asked again next time, with what follows.
  THistoryRead read;
  read.pointer = 125;
  read.incremental = true;
  for (std::uint16_t i = 120; i < 125; ++i)
    read.records.push_back(i == 122 ? THistoryFetch{i, "12:00", false, false} : Fetch({0, 125}, i));
  book.StoreHistoryRead(site, read);
  const THistoryRead retry = ReadLog(book, site, {0, 125});
  EXPECT_TRUE(retry.incremental);
  ASSERT_EQ(retry.records.size(), 3u);
  EXPECT_EQ(retry.records.front().index, 122);
  EXPECT_EQ(Archive(book, site).size(), 125u);
}

TEST_F(SiteBookTest, TwoProcessesWritingAtOnceLoseNothing) {
  { TSiteBook book(path_); AddSite(book); }
  constexpr int kEach = 60;
  auto write = [&](const char* by) {
    TSiteBook book(path_);
    const std::int64_t site = book.Find(W("Склад"))->id;
    for (int i = 0; i < kEach; ++i) {
      TSnapshot snapshot;
      snapshot.siteId = site;
      snapshot.identity = std::string(by) + std::to_string(i);
      snapshot.settings = "[formCommon]\r\netO=" + std::to_string(i) + "\r\n";
      book.AddSnapshot(snapshot);
    }
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      write("child ");
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  write("parent ");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TSiteBook book(path_);
  std::set<std::string> identities;
  for (const TSnapshot& s : book.Snapshots(book.Find(W("Склад"))->id)) identities.insert(s.identity);
  for (int i = 0; i < kEach; ++i) {
    EXPECT_TRUE(identities.count("child " + std::to_string(i))) << i;
    EXPECT_TRUE(identities.count("parent " + std::to_string(i))) << i;
  }
}

// A process killed while its transaction is open leaves the book as it was before it.
TEST_F(SiteBookTest, AProcessKilledMidWriteLeavesNoPartOfIt) {
  std::int64_t site = 0;
  {
    TSiteBook book(path_);
    site = AddSite(book);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSiteBook book(path_);
    sqlite3_exec(book.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(book.Handle(),
                 "INSERT INTO snapshots (site_id, taken, written, version, identity, settings)"
                 " VALUES (1, 'now', 0, 'v', 'half', x'5B')",
                 nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  TSiteBook book(path_, 2000);
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(book.Handle(), "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  EXPECT_TRUE(book.Snapshots(site).empty());
  // The lock went with the process: the book takes a write.
  TSnapshot snapshot;
  snapshot.siteId = site;
  EXPECT_NO_THROW(book.AddSnapshot(snapshot));
}

}  // namespace
}  // namespace zorvan
