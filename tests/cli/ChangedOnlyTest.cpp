// Write only what changed: a page write leaves out the parameters whose value the panel is known
// to hold from this connection's reads and writes, and always sends one it was not read for or
// whose last write failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/IniFile.h"
#include "cli/Cli.h"
#include "cli/CliShell.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"

namespace zorvan {
namespace {

// The write commands that reached the panel since `from`, with their values.
std::vector<std::string> WritesSince(const sim::TVirtualPanel& panel, std::size_t from) {
  std::vector<std::string> writes;
  const auto lines = panel.ReceivedLines();
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find('=') != std::string::npos && lines[i].rfind("+id=", 0) != 0) writes.push_back(lines[i]);
  return writes;
}

struct ChangedOnlyTest : ::testing::Test {
  ChangedOnlyTest() : panel(Options()) {}
  static sim::TPanelOptions Options() {
    sim::TPanelOptions options;
    options.lineRate = 0;
    return options;
  }
  void SetUp() override {
    TCliConnection connection;
    connection.port = panel.Start();
    cli = std::make_unique<TCliShell>(connection);
    ASSERT_FALSE(cli->Connect().has_value());
    shell().ShowPage("formGPRS");
  }
  TShell& shell() { return cli->Shell(); }
  TPage& gprs() { return *shell().FindPage("formGPRS"); }
  void Run(bool write) {
    if (write) shell().WritePage();
    else shell().ReadPage();
    cli->WaitIdle();
  }
  bool Sent(const std::vector<std::string>& writes, const std::string& command) {
    return std::any_of(writes.begin(), writes.end(), [&](const std::string& w) { return w.rfind(command, 0) == 0; });
  }
  // Writes the page and gives the write commands the panel received.
  std::vector<std::string> Write() {
    const std::size_t from = panel.ReceivedLines().size();
    Run(true);
    return WritesSince(panel, from);
  }
  // Each built page of the write-all list, shown, with the option on, on a new connection: one
  // that knows nothing (the zone page writes the partitions too, so the partition page alone
  // would find them written already).
  template <class Check>
  void EveryWrittenPage(Check check) {
    shell().SetChangedOnly(true);
    for (TPageId id : shell().Catalogue().writeAll) {
      const TPageEntry& entry = shell().Catalogue().Entry(id);
      if (!entry.kind) continue;
      cli->Disconnect();
      ASSERT_FALSE(cli->Connect().has_value());
      shell().ShowPage(entry.name);
      check(entry);
    }
  }
  sim::TVirtualPanel panel;
  std::unique_ptr<TCliShell> cli;
};

TEST_F(ChangedOnlyTest, AfterAReadOnlyTheChangedParameterIsSent) {
  Run(false);
  shell().SetChangedOnly(true);
  // The panel's empty login and password differ from the defaults a write fills in: sent.
  const auto filled = Write();
  EXPECT_TRUE(Sent(filled, "+GU1=") && Sent(filled, "+GP2=")) << ::testing::PrintToString(filled);
  EXPECT_FALSE(Sent(filled, "+GC1=")) << ::testing::PrintToString(filled);
  gprs()["etSIM1Phone"].SetText("*98#");
  EXPECT_EQ(Write(), std::vector<std::string>{"+GC1=*98#"});
  EXPECT_GT(shell().Device().SkippedWrites(), 0);
  EXPECT_TRUE(shell().Failures().empty());
  // What was just written is known too: the same page again sends nothing.
  EXPECT_TRUE(Write().empty());
  // With the option off everything goes, as always.
  shell().SetChangedOnly(false);
  const auto all = Write();
  EXPECT_TRUE(Sent(all, "+GC1=*98#") && Sent(all, "+GC2=*99#") && Sent(all, "+GT=")) << ::testing::PrintToString(all);
  EXPECT_EQ(shell().Device().SkippedWrites(), 0);
}

TEST_F(ChangedOnlyTest, WithoutAReadEveryParameterIsSent) {
  shell().SetChangedOnly(true);
  const auto writes = Write();
  EXPECT_TRUE(Sent(writes, "+GC1=*99#") && Sent(writes, "+GN2=") && Sent(writes, "+P=")) << ::testing::PrintToString(writes);
  EXPECT_EQ(shell().Device().SkippedWrites(), 0);
}

TEST_F(ChangedOnlyTest, AParameterWhoseLastWriteFailedIsSentAgain) {
  TScopedTimeScale fast(0.02);
  Run(false);
  shell().SetChangedOnly(true);
  Write();
  gprs()["etSIM1Phone"].SetText("*98#");
  EXPECT_EQ(Write(), std::vector<std::string>{"+GC1=*98#"});
  // A full write of the same value that the panel refuses: what it holds is no longer known.
  shell().SetChangedOnly(false);
  panel.AddFault({sim::TFaultKind::Err, "+GC1=*98#", 3});
  Write();
  EXPECT_FALSE(shell().Failures().empty());
  shell().SetChangedOnly(true);
  EXPECT_EQ(Write(), std::vector<std::string>{"+GC1=*98#"});
  EXPECT_TRUE(shell().Failures().empty());
  EXPECT_TRUE(Write().empty());
}

TEST_F(ChangedOnlyTest, AParameterWhoseReadFailedIsSentOnceTheUserGivesIt) {
  TScopedTimeScale fast(0.02);
  Run(false);
  shell().SetChangedOnly(true);
  Write();
  // Read again, and this time the panel's answer to one parameter means nothing: the field
  // shows only the read's clearing, which is not sent, and the write says so.
  panel.AddFault({sim::TFaultKind::Garbage, "+GN1", -1});
  Run(false);
  panel.ClearFaults();
  EXPECT_TRUE(Write().empty());
  ASSERT_EQ(shell().Failures().size(), 1u);
  EXPECT_EQ(shell().Failures()[0].command, "+GN1");
  // Typed by the user, the value goes, even the one the panel held: what it holds now is not known.
  gprs()["etSIM1ADDR"].SetText("internet.mts.ru");
  EXPECT_EQ(Write(), std::vector<std::string>{"+GN1=internet.mts.ru"});
}

TEST_F(ChangedOnlyTest, ANewConnectionKnowsNothing) {
  Run(false);
  shell().SetChangedOnly(true);
  cli->Disconnect();
  ASSERT_FALSE(cli->Connect().has_value());
  shell().ShowPage("formGPRS");
  EXPECT_TRUE(Sent(Write(), "+GC1=*99#"));
}

TEST_F(ChangedOnlyTest, EveryBuiltPageLeavesOutWhatItHasJustWritten) {
  // Table rows and hand-written write steps alike, on every page the catalogue builds.
  EveryWrittenPage([&](const TPageEntry& entry) {
    const auto first = Write();
    EXPECT_FALSE(first.empty()) << entry.name;
    EXPECT_TRUE(shell().Failures().empty()) << entry.name;
    EXPECT_EQ(Write(), std::vector<std::string>{}) << entry.name;
    EXPECT_GT(shell().Device().SkippedWrites(), 0) << entry.name;
  });
}

TEST_F(ChangedOnlyTest, EveryBuiltPageLeavesOutWhatItHasJustRead) {
  EveryWrittenPage([&](const TPageEntry& entry) {
    Run(false);
    EXPECT_TRUE(shell().Failures().empty()) << entry.name;
    std::vector<std::string> writes = Write();
    // The GPRS page fills the panel's empty login and password with its defaults.
    std::erase_if(writes, [](const std::string& w) { return w.rfind("+GU", 0) == 0 || w.rfind("+GP", 0) == 0; });
    EXPECT_EQ(writes, std::vector<std::string>{}) << entry.name;
  });
}

TEST(ChangedOnlyTool, WriteReadsFirstAndSendsOnlyWhatDiffers) {
  sim::TPanelOptions options;
  options.lineRate = 0;
  sim::TVirtualPanel panel(options);
  const std::string port = panel.Start();
  const std::string file = ::testing::TempDir() + "zorvan-changed-only.ini";
  // The panel's own value for the first key, another one for the second; a file the program
  // saved also carries the window's option, off, which the command line overrides.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << "[Connect]\r\nWriteChangedOnly=0\r\n[formGPRS]\r\netSIM1Phone=*99#\r\netSIM2Phone=*97#\r\n";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunCli({"--port", port, "write", "formGPRS", "--load", file, "--changed-only"}), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(WritesSince(panel, 0), std::vector<std::string>{"+GC2=*97#"});
  EXPECT_NE(said.find("Не отправлено без изменений (панель уже хранит эти значения): 1"), std::string::npos) << said;
  // The option belongs to write only.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunCli({"--port", port, "--changed-only", "read", "formGPRS", "--save", file}), 2);
  ::testing::internal::GetCapturedStderr();
}

TEST(ChangedOnlyTool, TheReadBeforeTheWriteLearnsTheDirectionSlotsAfterTheDirections) {
  sim::TPanelOptions options;
  options.lineRate = 0;
  sim::TVirtualPanel panel(options);
  const std::string port = panel.Start();
  const std::string file = ::testing::TempDir() + "zorvan-changed-only-ways.ini";
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(RunCli({"--port", port, "read", "formWays", "--save", file}), 0);
  {
    TIniFile ini;
    ASSERT_TRUE(ini.LoadFromFile(file));
    ini.WriteString("formWays", "CSDWaitEdit", "45");
    ASSERT_TRUE(ini.SaveToFile(file));
  }
  const std::size_t from = panel.ReceivedLines().size();
  EXPECT_EQ(RunCli({"--port", port, "write", "formWays", "--load", file, "--changed-only"}), 0);
  ::testing::internal::GetCapturedStderr();
  // The empty slots after the last direction are known empty: they are not written again.
  EXPECT_EQ(WritesSince(panel, from), std::vector<std::string>{"+digt=2D"});
}

}  // namespace
}  // namespace zorvan
