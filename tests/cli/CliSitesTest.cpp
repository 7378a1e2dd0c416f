// zorvan-cli's site book over the virtual panel: stored connections, snapshots of read all and
// write all compared and written back, the event archive topped up with only what is new,
// and a tool killed in the middle of a read.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/PanelCompare.h"
#include "base/Cp1251.h"
#include "cli/Cli.h"
#include "cli/CliShell.h"
#include "pages/history/HistoryPanel.h"
#include "sim/VirtualPanel.h"
#include "sites/Keyring.h"
#include "sites/SiteBook.h"

namespace zorvan {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Each test has a data folder of its own: the book lives there.
class CliSites : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("zorvan-cli-sites-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* saved = std::getenv("XDG_DATA_HOME");
    if (saved) saved_ = saved;
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    sim::TPanelOptions options;
    options.lineRate = 0;
    panel_ = std::make_unique<sim::TVirtualPanel>(options);
    port_ = panel_->Start();
  }
  void TearDown() override {
    panel_->Stop();
    if (saved_.empty()) ::unsetenv("XDG_DATA_HOME");
    else ::setenv("XDG_DATA_HOME", saved_.c_str(), 1);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  TSiteBook Book() const { return TSiteBook((dir_ / "data" / "zorvan-config" / "sites.db").string()); }
  TVirtualEventLog& Log() { return EventLogOf(panel_->Parameters()); }

  fs::path dir_;
  std::string saved_;
  std::unique_ptr<sim::TVirtualPanel> panel_;
  std::string port_;
};

TEST_F(CliSites, AStoredConnectionStandsInForThePortAndIsFoundByItsNumber) {
  ASSERT_EQ(RunCli({"--port", port_, "site", "add", "Склад", "--address", "ул. Лесная, 5", "--object", "0050"}), 0);
  EXPECT_EQ(RunCli({"--port", port_, "site", "add", "Склад"}), 2);  // the name is taken
  const auto site = Book().Find(W("Склад"));
  ASSERT_TRUE(site);
  EXPECT_EQ(site->port, port_);
  EXPECT_EQ(site->address, W("ул. Лесная, 5"));
  EXPECT_EQ(Book().List("0050").size(), 1u);
  // The site's connection reaches the panel; the options it replaces are refused beside it.
  EXPECT_EQ(RunCli({"--site", "Склад", "info"}), 0);
  EXPECT_EQ(RunCli({"--site", "Склад", "--port", port_, "info"}), 2);
  EXPECT_EQ(RunCli({"--site", "Нет такого", "info"}), 2);
  const std::vector<std::string> usage[] = {
      {"site"}, {"site", "add"}, {"site", "show"}, {"site", "diff", "Склад", "1"}, {"site", "restore", "1"},
      {"site", "frobnicate", "Склад"}, {"--site", "Склад", "site", "restore", "x"}, {"history", "--export", "f", "--full"}};
  for (const auto& args : usage) EXPECT_EQ(RunCli(args), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
  ASSERT_EQ(RunCli({"site", "remove", "Склад"}), 0);
  EXPECT_FALSE(Book().Find(W("Склад")));
  EXPECT_EQ(RunCli({"site", "show", "Склад"}), 2);
}

// Without a keyring (no session bus: a server, a script) the master code is not kept at all:
// neither in the book nor anywhere else, and the site asks for --master.
TEST_F(CliSites, WithoutAKeyringTheMasterCodeIsNotKept) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string keep = bus ? bus : "";
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(KeyringAvailable());
  ASSERT_EQ(RunCli({"--port", port_, "--master", "7391", "site", "add", "Киоск"}), 0);
  EXPECT_FALSE(Book().Find(W("Киоск"))->keepMaster);
  for (const auto& entry : fs::directory_iterator(dir_ / "data" / "zorvan-config"))
    EXPECT_EQ(ReadBytes(entry.path()).find("7391"), std::string::npos) << entry.path();
  // The panel's own code is the default one: the site connects with it.
  EXPECT_EQ(RunCli({"--site", "Киоск", "info"}), 0);
  if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", keep.c_str(), 1);
}

TEST_F(CliSites, SnapshotsAreComparedAndOneWrittenBackLeavesThePanelEqualToIt) {
  // The panel as a written configuration leaves it: the GPRS log-ins an empty panel lacks are
  // written as their defaults, and a snapshot of an empty log-in could not be written back.
  ASSERT_EQ(RunCli({"--port", port_, "read", "all", "--save", Path("base.ini")}), 0);
  ASSERT_EQ(RunCli({"--port", port_, "write", "all", "--load", Path("base.ini")}), 0);
  ASSERT_EQ(RunCli({"--port", port_, "site", "add", "Аптека"}), 0);
  ASSERT_EQ(RunCli({"--site", "Аптека", "read", "all", "--save", Path("first.ini")}), 0);
  // Someone changed the object number and the answer time-out on the panel since.
  ASSERT_EQ(RunCli({"--site", "Аптека", "send", "+o=0077"}), 0);
  ASSERT_EQ(RunCli({"--site", "Аптека", "read", "all", "--save", Path("second.ini")}), 0);
  TSiteBook book = Book();
  const auto site = book.Find(W("Аптека"));
  ASSERT_TRUE(site);
  auto snapshots = book.Snapshots(site->id);
  ASSERT_EQ(snapshots.size(), 2u);
  EXPECT_FALSE(snapshots[0].written);
  const auto first = book.Snapshot(site->id, snapshots[0].id), second = book.Snapshot(site->id, snapshots[1].id);
  // The snapshot is the settings file the read saved, less the panel's master code.
  EXPECT_EQ(first->settings.find("etKey="), std::string::npos);
  EXPECT_NE(first->settings.find("[formCommon]"), std::string::npos);
  EXPECT_NE(ReadBytes(Path("first.ini")).find("etKey="), std::string::npos);
  EXPECT_NE(first->version, "");
  // The site learned its object number from the first read.
  EXPECT_EQ(book.Find(W("Аптека"))->objectNumber, "0050");

  const std::string a = std::to_string(snapshots[0].id), b = std::to_string(snapshots[1].id);
  EXPECT_EQ(RunCli({"site", "diff", "Аптека", a, b}), 1);
  EXPECT_EQ(RunCli({"site", "diff", "Аптека", a, a}), 0);
  TCliShell cli(TCliConnection{});
  const auto differences = TPanelComparison::CompareFiles(cli.Shell(), TIniFile::FromBytes(first->settings),
                                                          TIniFile::FromBytes(second->settings));
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].control, "etO");
  EXPECT_EQ(differences[0].fileValue, "0050");
  EXPECT_EQ(differences[0].panelValue, "0077");

  // The first snapshot back to the panel; the panel then compares equal to it.
  ASSERT_EQ(RunCli({"--site", "Аптека", "site", "restore", a}), 0);
  ASSERT_EQ(RunCli({"site", "save", "Аптека", a, Path("restored.ini")}), 0);
  EXPECT_EQ(ReadBytes(Path("restored.ini")), first->settings);
  EXPECT_EQ(RunCli({"--site", "Аптека", "diff", "--load", Path("restored.ini")}), 0);
  snapshots = book.Snapshots(site->id);
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_TRUE(snapshots[2].written);
  EXPECT_EQ(RunCli({"--site", "Аптека", "site", "restore", "999"}), 2);
}

TEST_F(CliSites, TheArchiveAsksOnlyForNewRecordsAndOutlivesTheErase) {
  ASSERT_EQ(RunCli({"--port", port_, "site", "add", "Гараж"}), 0);
  Log().Generate(1024, 1000, 0, 7);
  const std::string logFile = Path("exchange.log");
  auto exportArchive = [&](const std::string& file, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--log", logFile, "--site", "Гараж", "history", "--export", Path(file)};
    args.insert(args.end(), more.begin(), more.end());
    fs::remove(logFile);
    return RunCli(args);
  };
  ASSERT_EQ(exportArchive("first.txt"), 0);
  EXPECT_EQ(Count(ReadBytes(logFile), "-> com: +fer"), 1000);
  // Ten events later (the same generator: the first thousand are the same records).
  Log().Generate(1024, 1010, 0, 7);
  ASSERT_EQ(exportArchive("second.txt"), 0);
  const std::string asked = ReadBytes(logFile);
  // The archive's newest record, checked, and the ten new ones.
  EXPECT_EQ(Count(asked, "-> com: +fer"), 11);
  EXPECT_NE(asked.find("-> com: +fer03E7"), std::string::npos);
  EXPECT_NE(asked.find("-> com: +fer03F1"), std::string::npos);
  const std::string second = ReadBytes(Path("second.txt"));
  EXPECT_EQ(Count(second, "\r\n"), 2 * 1010);
  EXPECT_EQ(second.substr(0, 5), "1009 ");

  // --full asks for the whole log again and duplicates nothing.
  ASSERT_EQ(exportArchive("third.txt", {"--full"}), 0);
  EXPECT_EQ(Count(ReadBytes(logFile), "-> com: +fer"), 1010);
  EXPECT_EQ(ReadBytes(Path("third.txt")), second);

  // The erase leaves the archive whole; the file still shows every record.
  ASSERT_EQ(RunCli({"--site", "Гараж", "history", "--erase"}), 0);
  ASSERT_EQ(exportArchive("fourth.txt"), 0);
  EXPECT_EQ(ReadBytes(Path("fourth.txt")), second);
}

// The tool killed while it reads all: the book stays consistent and holds no snapshot of it.
TEST_F(CliSites, AToolKilledMidReadLeavesNoSnapshot) {
  panel_->Stop();
  sim::TPanelOptions slow;  // the cable's rate: read all takes seconds
  panel_ = std::make_unique<sim::TVirtualPanel>(slow);
  port_ = panel_->Start();
  ASSERT_EQ(RunCli({"--port", port_, "site", "add", "Дача"}), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(ZORVAN_CLI_PATH, ZORVAN_CLI_PATH, "--site", "Дача",
            "read", "all", "--save", Path("killed.ini").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the read ended before it was killed";
  TSiteBook book = Book();
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(book.Handle(), "PRAGMA integrity_check", -1, &check, nullptr);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  EXPECT_TRUE(book.Snapshots(book.Find(W("Дача"))->id).empty());
  EXPECT_FALSE(fs::exists(Path("killed.ini")));
}

}  // namespace
}  // namespace zorvan
