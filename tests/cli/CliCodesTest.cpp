// The tool with the codes, keyboard and Touch Memory pages: their sections go to a file and
// back, and codes that clash with the master user code are refused with nothing sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "cli/Cli.h"
#include "sim/VirtualPanel.h"

namespace {

using zorvan::RunCli;

std::vector<std::string> WritesSince(const zorvan::sim::TVirtualPanel& panel, std::size_t mark) {
  std::vector<std::string> writes;
  const auto lines = panel.ReceivedLines();
  for (std::size_t i = mark; i < lines.size(); ++i)
    if (lines[i].find('=') != std::string::npos && lines[i].rfind("+id=", 0) != 0) writes.push_back(lines[i]);
  return writes;
}

TEST(CliCodes, ThreePagesGoToAFileAndBackAndAClashSendsNothing) {
  zorvan::sim::TPanelOptions options;
  options.lineRate = 0;
  zorvan::sim::TVirtualPanel panel(options);
  const std::string port = panel.Start();
  const std::string file = ::testing::TempDir() + "zorvan-cli-codes.ini";
  std::remove(file.c_str());
  panel.Parameters().Answer("+x=01");  // partition 1: the one the panel's zones use
  panel.Parameters().Answer("+rt=01");
  panel.Parameters().Answer("+Tk00=0123456789ABCDEF 011");
  ASSERT_EQ(RunCli({"--port", port, "read", "all", "--save", file}), 0);
  std::ifstream saved(file, std::ios::binary);
  std::stringstream text;
  text << saved.rdbuf();
  for (const char* line : {"[formKeyboard]", "[formKeys]", "[KEYS]", "etCode1=5281",
                           "cbRazd11=1", "meMCode=5311", "KEYSNUM=1", "KEY1=0123456789ABCDEF", "KEY1LOOPS=1"})
    EXPECT_NE(text.str().find(std::string(line) + "\r\n"), std::string::npos) << line;

  std::size_t mark = panel.ReceivedLines().size();
  ASSERT_EQ(RunCli({"--port", port, "write", "all", "--load", file}), 0);
  std::vector<std::string> writes = WritesSince(panel, mark);
  for (const char* line : {"+x=01", "+k=2", "+fmw=5311", "+k0=5281010", "+k1=1679011", "+rt=01",
                           "+Tk00=0123456789ABCDEF 011"})
    EXPECT_NE(std::find(writes.begin(), writes.end(), line), writes.end()) << line;

  // The panel holds what a file of the three pages does; a key of the list, a code or a check
  // that differs is found.
  const std::string three = file + ".three";
  std::remove(three.c_str());
  for (const char* page : {"formKeyboard", "formKeys", "formTMKeys"})
    ASSERT_EQ(RunCli({"--port", port, "read", page, "--save", three}), 0) << page;
  EXPECT_EQ(RunCli({"--port", port, "diff", "--load", three}), 0);
  zorvan::TIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(file));
  for (const auto& [section, key, value] : {std::tuple{"KEYS", "KEY1", "0123456789ABCDEE"},
                                            std::tuple{"formKeys", "etCode2", "1111"},
                                            std::tuple{"formKeyboard", "LOGcbExit", "0"}}) {
    zorvan::TIniFile changed;
    ASSERT_TRUE(changed.LoadFromFile(three));
    changed.WriteString(section, key, value);
    const std::string other = file + ".changed";
    ASSERT_TRUE(changed.SaveToFile(other));
    EXPECT_EQ(RunCli({"--port", port, "diff", "--load", other}), 1) << section << " " << key;
  }

  // The master user code equal to a user code: an error, exit 1, and no write of the page.
  ini.WriteString("formKeys", "meMCode", "1679");
  ASSERT_TRUE(ini.SaveToFile(file));
  mark = panel.ReceivedLines().size();
  EXPECT_EQ(RunCli({"--port", port, "write", "formKeys", "--load", file}), 1);
  EXPECT_EQ(WritesSince(panel, mark), std::vector<std::string>{});
}

}  // namespace
