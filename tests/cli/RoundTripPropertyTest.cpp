// Property tests of the whole program through the tool, over generated panel states (see
// PanelStates.h): read all then write all leaves every parameter as it was, through a file or
// within one connection; a read that fails at any one parameter is never followed by a write
// that changes the panel. ZORVAN_PROPERTY_STATES runs more states, ZORVAN_PROPERTY_SEED others.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "cli/Cli.h"
#include "cli/CliShell.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"
#include "tests/cli/PanelStates.h"

namespace zorvan {
namespace {

// States per run: enough to meet every family, variant, loop type and page rule, and quick
// enough for CI on a small machine.
constexpr int kStatesPerRun = 16;

sim::TPanelOptions Options(const test::TPanelState& state) {
  sim::TPanelOptions options;
  options.lineRate = 0;
  options.version = state.version;
  return options;
}

std::string TempFile(const std::string& name) {
  return ::testing::TempDir() + "zorvan-property-" + std::to_string(getpid()) + "-" + name;
}

// The families, variants and loop types in turn, each state otherwise random.
template <class Check>
void ForEachState(Check check) {
  test::TStateGenerator generator(test::PropertySeed());
  const int count = test::PropertyStateCount(kStatesPerRun);
  for (int i = 0; i < count; ++i) {
    const test::TPanelState state = generator.Next(i % 2 ? 101 : 9, i % 4 < 2 ? 5 : 3);
    SCOPED_TRACE("state " + std::to_string(i) + " of seed " + std::to_string(test::PropertySeed()) + ": " +
                 state.Describe());
    sim::TVirtualPanel panel(Options(state));
    const std::string port = panel.Start();
    std::string refused;
    ASSERT_TRUE(test::SetUp(panel, state, refused)) << "the panel refuses " << refused;
    check(state, panel, port);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(RoundTripProperty, ReadAllThenWriteAllOfTheFileChangesNothing) {
  ForEachState([](const test::TPanelState& state, sim::TVirtualPanel& panel, const std::string& port) {
    const std::string file = TempFile("all.ini");
    std::remove(file.c_str());
    ASSERT_EQ(RunCli({"--port", port, "read", "all", "--save", file}), 0);
    const auto reads = test::ParameterReads(panel, 0);
    const test::TSnapshot before = test::Snapshot(panel, reads);
    ASSERT_EQ(RunCli({"--port", port, "write", "all", "--load", file}), 0);
    EXPECT_EQ(test::Defects(state.family, before, test::Snapshot(panel, reads), true), std::vector<std::string>{});
  });
}

// The comparison with the file just read finds nothing; after one parameter of the panel took
// another value a panel could hold, it finds the difference.
TEST(RoundTripProperty, TheComparisonSeesOneChangedParameter) {
  test::TStateGenerator others(test::PropertySeed() + 1);
  std::mt19937 pick(test::PropertySeed());
  ForEachState([&](const test::TPanelState& state, sim::TVirtualPanel& panel, const std::string& port) {
    const std::string file = TempFile("compared.ini");
    std::remove(file.c_str());
    ASSERT_EQ(RunCli({"--port", port, "read", "all", "--save", file}), 0);
    auto diff = [&] {
      ::testing::internal::CaptureStdout();
      ::testing::internal::CaptureStderr();
      const int status = RunCli({"--port", port, "diff", "--load", file});
      const std::string out = ::testing::internal::GetCapturedStdout();
      ::testing::internal::GetCapturedStderr();
      return std::pair{status, out};
    };
    const auto same = diff();
    EXPECT_EQ(same.first, 0) << same.second;
    // The same command with another state's value. Left out: the zones' conditions and a
    // partition's arming state, which are the panel's state, not its configuration; a zone or
    // the ratings, whose value from another state may make a fire loop whose partner zone is
    // elsewhere, which the fire rule on reading the zones puts right on the page; a direction
    // slot, which with this state's channels may be no direction a panel holds (the page shows
    // such channels unused, as it must); and the count of codes, which goes with their records.
    const test::TPanelState other = others.Next(state.family, state.variant);
    std::vector<std::string> changes;
    for (const std::string& command : state.writes)
      for (const std::string& candidate : other.writes) {
        const auto name = command.substr(0, command.find('=') + 1);
        if (candidate.rfind(name, 0) != 0 || candidate == command || name == "+zs=" || name == "+M=") continue;
        if ((name.size() == 4 && name.rfind("+z", 0) == 0) || name.rfind("+AND", 0) == 0 || name == "+k=") continue;
        if (name.rfind("+p", 0) == 0 && candidate.substr(name.size() + 1) == command.substr(name.size() + 1)) continue;
        changes.push_back(candidate);
      }
    // A zone of a loop that is no fire loop may take the other normal state.
    for (const std::string& command : state.writes)
      if (command.size() == 11 && command.rfind("+z", 0) == 0 && command[3] == '=' && command.substr(6, 2) != "11") {
        std::string flipped = command;
        flipped[4] = flipped[4] == '0' ? '1' : '0';
        changes.push_back(flipped);
      }
    if (changes.empty()) return;
    const std::string change = changes[std::uniform_int_distribution<std::size_t>(0, changes.size() - 1)(pick)];
    SCOPED_TRACE("changed on the panel: " + change);
    const auto answer = panel.Parameters().Answer(change);
    ASSERT_TRUE(answer && answer->kind == sim::TAnswer::Kind::Ok);
    const auto changed = diff();
    EXPECT_EQ(changed.first, 1) << changed.second;
  });
}

// One connection, no file: read all, then write all, as an installer in the window would.
// Then the same with one parameter's read failing: the write leaves out what the read could not
// fill, says so, and the panel keeps every value.
TEST(RoundTripProperty, WithinOneConnectionAndAfterAFailedRead) {
  std::mt19937 pick(test::PropertySeed());
  ForEachState([&](const test::TPanelState& state, sim::TVirtualPanel& panel, const std::string& port) {
    TCliConnection connection;
    connection.port = port;
    TCliShell cli(connection);
    ASSERT_FALSE(cli.Connect().has_value());
    TShell& shell = cli.Shell();
    shell.ReadAllPages();
    cli.WaitIdle();
    ASSERT_TRUE(shell.Failures().empty()) << TShell::FailureText(shell.Failures().front());
    const auto reads = test::ParameterReads(panel, 0);
    const test::TSnapshot before = test::Snapshot(panel, reads);
    shell.WriteAllPages();
    cli.WaitIdle();
    EXPECT_TRUE(shell.Failures().empty()) << TShell::FailureText(shell.Failures().front());
    EXPECT_EQ(test::Defects(state.family, before, test::Snapshot(panel, reads), false), std::vector<std::string>{});

    // A new connection whose read of one parameter is refused.
    cli.Disconnect();
    ASSERT_FALSE(cli.Connect().has_value());
    const std::string failing = reads[std::uniform_int_distribution<std::size_t>(0, reads.size() - 1)(pick)];
    SCOPED_TRACE("read refused: " + failing);
    panel.AddFault({sim::TFaultKind::Err, failing, -1});
    {
      // The refused read waits out its tries: that read alone runs on a fast clock, which
      // would make a busy machine's slow answers fail the others.
      TScopedTimeScale fast(0.02);
      shell.ReadAllPages();
      cli.WaitIdle();
    }
    panel.ClearFaults();
    shell.WriteAllPages();
    cli.WaitIdle();
    EXPECT_EQ(test::Defects(state.family, before, test::Snapshot(panel, reads), false), std::vector<std::string>{});
  });
}

}  // namespace
}  // namespace zorvan
