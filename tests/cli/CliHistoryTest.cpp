// zorvan-cli history over the built-in virtual panel: the export in each format and the erase.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Cp1251.h"
#include "cli/Cli.h"
#include "pages/history/HistoryPanel.h"
#include "sim/VirtualPanel.h"

using zorvan::RunCli;

namespace {

// Reads the whole file as raw bytes; binary mode keeps the \r\n pairs that the checks count.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The process id in the name keeps concurrent runs of the test binary apart. The folder is created
// if it is missing.
std::filesystem::path Folder() {
  auto dir = std::filesystem::path(::testing::TempDir()) / ("zorvan-cli-history-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(CliHistory, ExportsTheWholeLogByExtension) {
  const auto dir = Folder();
  zorvan::sim::TPanelOptions options;
  options.lineRate = 0;
  zorvan::sim::TVirtualPanel panel(options);
  const std::string port = panel.Start();
  // A log of 150 events whose pointer has wrapped: the export goes from the pointer down to 0.
  zorvan::EventLogOf(panel.Parameters()).Generate(1024, 150, 0xFFC0, 9);
  auto run = [&](const std::string& file) { return RunCli({"--port", port, "history", "--export", file}); };
  ASSERT_EQ(run((dir / "log.txt").string()), 0);
  const std::string text = ReadBytes(dir / "log.txt");
  long lines = 0;
  // Counts CRLF pairs, stepping past each one. Entries 85 down to 0 are 86, and the test expects
  // two line ends each: 172.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 2 * 86);
  EXPECT_EQ(text.substr(0, 3), "85 ");  // the newest first
  EXPECT_NE(text.find("\r\n0 "), std::string::npos);
  // No 65535 entry: the export stops at 0 instead of wrapping to the log's top.
  EXPECT_EQ(text.find("\r\n65535 "), std::string::npos);

  ASSERT_EQ(run((dir / "log.XLS").string()), 0);
  const std::string sheet = ReadBytes(dir / "log.XLS");
  EXPECT_EQ(sheet.substr(0, 4), std::string("\x09\x08\x08\x00", 4));
  EXPECT_NE(sheet.find(zorvan::W("Направления")), std::string::npos);

  ASSERT_EQ(run((dir / "log.csv").string()), 0);
  const std::string csv = ReadBytes(dir / "log.csv");
  // The CSV starts with the UTF-8 byte order mark.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(csv.find("\"№\",\"Время\""), std::string::npos);
  EXPECT_NE(csv.find("\"85\""), std::string::npos);

  ASSERT_EQ(run((dir / "log.xlsx").string()), 0);
  EXPECT_EQ(ReadBytes(dir / "log.xlsx").substr(0, 2), "PK");  // a zip container
  std::filesystem::remove_all(dir);
}

// Malformed history commands exit 2, as do exports to a folder or into folders that don't exist;
// --erase alone exits 0.
TEST(CliHistory, UsageAndFilesThatCannotBeWritten) {
  const auto dir = Folder();
  const std::vector<std::string> usage[] = {{"history"}, {"history", "--export"}, {"history", "--erase", "x"},
                                            {"history", "--export", ""}, {"history", "--wipe"}};
  // args.size() is printed to tell the failing case apart.
  for (const auto& args : usage) EXPECT_EQ(RunCli(args), 2) << args.size();
  EXPECT_EQ(RunCli({"history", "--export", dir.string()}), 2);  // a folder
  EXPECT_EQ(RunCli({"history", "--export", (dir / "no" / "such" / "log.txt").string()}), 2);
  EXPECT_EQ(RunCli({"history", "--erase"}), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
