// A round trip changes nothing: reading a panel into a file and writing that file back leaves
// every parameter as it was; a read that failed is never followed by a write that sends what
// the failed read left in a field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "cli/Cli.h"
#include "cli/CliShell.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"
#include "tests/cli/PanelStates.h"

namespace zorvan {
namespace {

sim::TPanelOptions Fast(const std::string& version = "09.005.012") {
  sim::TPanelOptions options;
  options.lineRate = 0;
  options.version = version;
  return options;
}

std::string TempFile(const std::string& name) {
  return ::testing::TempDir() + "zorvan-roundtrip-" + std::to_string(getpid()) + "-" + name;
}

std::vector<std::string> WritesSince(const sim::TVirtualPanel& panel, std::size_t from) {
  std::vector<std::string> writes;
  const auto lines = panel.ReceivedLines();
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i].find('=') != std::string::npos && lines[i].rfind("+id=", 0) != 0) writes.push_back(lines[i]);
  return writes;
}

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Read all into a file, write all from it: the panel's parameters as the read found them.
TEST(RoundTrip, ReadAllThenWriteAllOfTheFileChangesNothing) {
  const struct {
    const char* name;
    std::string version;
    std::vector<std::string> setup;
  } cases[] = {
      // The keyboard's lists must hold every partition a zone selects once the zones are read.
      {"keyboard masks with zones in six partitions",
       "09.005.012",
       {"+z0=0013000", "+z1=0113000", "+z2=0213000", "+z3=0313000", "+z4=0413000", "+z5=0513000",
        "+p1=01100001E", "+x=3F", "+b=3C"}},
      {"keyboard mask on plain switches",
       "09.005.012",
       {"+T=1", "+z0=0013000", "+z1=0113000", "+z2=0213000", "+p1=01100001E", "+x=07", "+b=05"}},
      // A family-101 panel's channel types mean that family's list, not family 9's.
      {"family-101 channels",
       "101.005.012",
       {"+GA=0", "+H0=+79001112233", "+H1=84951234567", "+H2=84957654321", "+H3=+79990001122", "+D0=031", "+D1=101",
        "+D2=211", "+D3=341", "+AND0=01", "+AND1=2", "+AND2=3", "+DO=1", "+digt=2D"}},
      // The arming state is the panel's: a file's load does not disarm.
      {"armed ordinary partition", "09.005.012", {"+p1=11100001E", "+p0=21101003C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::TVirtualPanel panel(Fast(c.version));
    const std::string port = panel.Start();
    for (const std::string& command : c.setup) {
      const auto answer = panel.Parameters().Answer(command);
      ASSERT_TRUE(answer && answer->kind == sim::TAnswer::Kind::Ok) << command;
    }
    const std::string file = TempFile("all.ini");
    std::remove(file.c_str());
    ASSERT_EQ(RunCli({"--port", port, "read", "all", "--save", file}), 0);
    const auto reads = test::ParameterReads(panel, 0);
    const test::TSnapshot before = test::Snapshot(panel, reads);
    const std::size_t from = panel.ReceivedLines().size();
    ASSERT_EQ(RunCli({"--port", port, "write", "all", "--load", file}), 0);
    const int family = c.version.rfind("101.", 0) == 0 ? 101 : 9;
    EXPECT_EQ(test::Defects(family, before, test::Snapshot(panel, reads), true), std::vector<std::string>{})
        << ::testing::PrintToString(WritesSince(panel, from));
  }
}

// The tool shows no pages, yet its file holds what the window shows: the 24-hour rule has
// checked the quick options and shows the partition armed.
TEST(RoundTrip, TheToolSavesWhatTheRulesMakeOfARead) {
  sim::TVirtualPanel panel(Fast());
  const std::string port = panel.Start();
  ASSERT_EQ(panel.Parameters().Answer("+p2=100001000")->kind, sim::TAnswer::Kind::Ok);
  ASSERT_EQ(panel.Parameters().Answer("+z2=0213000")->kind, sim::TAnswer::Kind::Ok);
  const std::string file = TempFile("razd.ini");
  std::remove(file.c_str());
  ASSERT_EQ(RunCli({"--port", port, "read", "formRazd", "--save", file}), 0);
  TIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(file));
  EXPECT_EQ(ini.ReadString("formRazd", "cb24h3", ""), "1");
  EXPECT_EQ(ini.ReadString("formRazd", "cbQuick13", ""), "1");
  EXPECT_EQ(ini.ReadString("formRazd", "cbQuick23", ""), "1");
  EXPECT_EQ(ini.ReadString("formRazd", "etState3", ""), W("Под охраной"));
}

// A one-page file of keys says nothing of the zones: the keys keep their partitions.
TEST(RoundTrip, AKeysFileWrittenBackKeepsEveryKey) {
  sim::TPanelOptions options = Fast();
  sim::TVirtualPanel panel(options);
  const std::string port = panel.Start();
  for (const char* command : {"+z0=0013000", "+z1=0113000", "+z2=0213000", "+z3=0313000", "+p1=01100001E", "+rt=03",
                              "+Tk00=1000000000000001 040", "+Tk01=2000000000000002 081", "+Tk02=3000000000000003 0C0"})
    ASSERT_EQ(panel.Parameters().Answer(command)->kind, sim::TAnswer::Kind::Ok) << command;
  const std::string file = TempFile("keys.ini");
  std::remove(file.c_str());
  ASSERT_EQ(RunCli({"--port", port, "read", "formTMKeys", "--save", file}), 0);
  const auto reads = test::ParameterReads(panel, 0);
  const test::TSnapshot before = test::Snapshot(panel, reads);
  const std::size_t from = panel.ReceivedLines().size();
  ASSERT_EQ(RunCli({"--port", port, "write", "formTMKeys", "--load", file}), 0);
  const auto writes = WritesSince(panel, from);
  EXPECT_NE(std::find(writes.begin(), writes.end(), "+rt=03"), writes.end()) << ::testing::PrintToString(writes);
  EXPECT_EQ(test::Defects(9, before, test::Snapshot(panel, reads), true), std::vector<std::string>{});
}

// One connection: a read that fails, then a write of the same page.
struct FailedReadTest : ::testing::Test {
  FailedReadTest() : panel(Fast()) {}
  void SetUp() override {
    TCliConnection connection;
    connection.port = panel.Start();
    cli = std::make_unique<TCliShell>(connection);
    ASSERT_FALSE(cli->Connect().has_value());
  }
  TShell& shell() { return cli->Shell(); }
  void Run(const char* page, bool write) {
    shell().ShowPage(page);
    if (write) shell().WritePage();
    else shell().ReadPage();
    cli->WaitIdle();
  }
  std::vector<std::string> Write(const char* page) {
    const std::size_t from = panel.ReceivedLines().size();
    Run(page, true);
    return WritesSince(panel, from);
  }
  bool FailureNames(const std::string& command) {
    const auto& failures = shell().Failures();
    return std::any_of(failures.begin(), failures.end(), [&](const TShell::TParamRecord& f) {
      return f.command == command && f.reason.find(W("не отправлено")) != std::string::npos;
    });
  }
  sim::TVirtualPanel panel;
  std::unique_ptr<TCliShell> cli;
};

// The codes' count could not be read: every slot looks free, and a write would erase them all.
TEST_F(FailedReadTest, CodesWhoseCountFailedAreNotWritten) {
  TScopedTimeScale fast(0.02);
  for (const char* command : {"+k=2", "+k0=1234030", "+k1=5678011"})
    ASSERT_EQ(panel.Parameters().Answer(command)->kind, sim::TAnswer::Kind::Ok);
  panel.AddFault({sim::TFaultKind::Err, "+k", -1});
  Run("formKeys", false);
  panel.ClearFaults();
  EXPECT_EQ(shell().ReadOnThisConnection(TPageId::Keys).state, TShell::TReadState::ReadPartly);
  const auto writes = Write("formKeys");
  EXPECT_FALSE(AnyStartsWith(writes, "+k")) << ::testing::PrintToString(writes);
  EXPECT_TRUE(FailureNames("+k")) << shell().Failures().size();
  EXPECT_EQ(panel.Parameters().Answer("+k")->value, "2");
  // Loaded afterwards, the codes are the user's: they go.
  const std::string file = TempFile("codes.ini");
  {
    TIniFile ini;
    shell().FindPage("formKeys")->SaveToIni(ini);
    ini.WriteString("formKeys", "etCode1", "4321");
    ini.WriteString("formKeys", "cbRazd11", "1");
    ASSERT_TRUE(ini.SaveToFile(file));
    TIniFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    ASSERT_TRUE(shell().LoadSettings(loaded, file));
  }
  const auto loadedWrites = Write("formKeys");
  EXPECT_TRUE(AnyStartsWith(loadedWrites, "+k0=4321")) << ::testing::PrintToString(loadedWrites);
  EXPECT_TRUE(shell().Failures().empty());
}

// Read all with the codes' count refused, write all: the closing message names what was not
// sent and why, as the log does.
TEST_F(FailedReadTest, TheClosingMessageNamesWhatAFailedReadKeptFromTheWrite) {
  TScopedTimeScale fast(0.02);
  panel.AddFault({sim::TFaultKind::Err, "+k", -1});
  shell().ReadAllPages();
  cli->WaitIdle();
  panel.ClearFaults();
  ::testing::internal::CaptureStderr();
  shell().WriteAllPages();
  cli->WaitIdle();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Не отправлено, потому что чтение с панели не удалось:\nКоды: "), std::string::npos) << said;
  EXPECT_NE(said.find("(+k)"), std::string::npos) << said;
  const auto& log = shell().Main().Log().Lines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find(W("не отправлено: чтение с панели не удалось")) != std::string::npos;
  }));
}

// A key record could not be read: the list shows the keys after it, and a write would count
// only the rows before the gap and drop the rest.
TEST_F(FailedReadTest, TouchKeysWithAFailedRecordAreNotWritten) {
  TScopedTimeScale fast(0.02);
  for (const char* command : {"+z3=0313000", "+rt=03", "+Tk00=1000000000000001 010", "+Tk01=2000000000000002 020",
                              "+Tk02=3000000000000003 080"})
    ASSERT_EQ(panel.Parameters().Answer(command)->kind, sim::TAnswer::Kind::Ok) << command;
  panel.AddFault({sim::TFaultKind::Err, "+Tk01", -1});
  Run("formTMKeys", false);
  panel.ClearFaults();
  const auto writes = Write("formTMKeys");
  EXPECT_FALSE(AnyStartsWith(writes, "+rt=") || AnyStartsWith(writes, "+Tk")) << ::testing::PrintToString(writes);
  EXPECT_TRUE(FailureNames("+rt")) << ::testing::PrintToString(writes);
  EXPECT_EQ(panel.Parameters().Answer("+rt")->value, "03");
  EXPECT_EQ(panel.Parameters().Answer("+Tk02")->value, "3000000000000003 080");
}

// The partitions page writes each partition armed as the panel reported it on this
// connection; without a read of its own it asks the panel first.
TEST_F(FailedReadTest, PartitionsAreWrittenArmedAsThePanelHasThem) {
  for (const char* command : {"+p0=21101003C", "+p1=11100001E", "+p2=011000000"})
    ASSERT_EQ(panel.Parameters().Answer(command)->kind, sim::TAnswer::Kind::Ok) << command;
  const std::string file = TempFile("razd-disarmed.ini");
  {
    TIniFile ini;
    for (int p = 1; p <= 6; ++p) ini.WriteString("formRazd", "etState" + std::to_string(p), W("Снято"));
    ini.WriteString("formRazd", "cbQuick12", "1");
    ini.WriteString("formRazd", "cbQuick22", "1");
    ini.WriteString("formRazd", "meIN2", "030");
    ASSERT_TRUE(ini.SaveToFile(file));
    TIniFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    ASSERT_TRUE(shell().LoadSettings(loaded, file));
  }
  const std::size_t from = panel.ReceivedLines().size();
  const auto writes = Write("formRazd");
  const auto lines = panel.ReceivedLines();
  EXPECT_NE(std::find(lines.begin() + static_cast<long>(from), lines.end(), "+p"), lines.end());
  EXPECT_TRUE(AnyStartsWith(writes, "+p0=2")) << ::testing::PrintToString(writes);
  EXPECT_TRUE(AnyStartsWith(writes, "+p1=11100001E")) << ::testing::PrintToString(writes);
  EXPECT_TRUE(AnyStartsWith(writes, "+p2=0")) << ::testing::PrintToString(writes);
}

}  // namespace
}  // namespace zorvan
