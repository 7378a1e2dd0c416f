// zorvan-cli with the channels page (a settings-file section) and the SMS page (an SMS file of
// its own), over the virtual panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "cli/Cli.h"
#include "sim/VirtualPanel.h"

using zorvan::RunCli;
using zorvan::W;

namespace {

zorvan::sim::TPanelOptions Fast() {
  zorvan::sim::TPanelOptions options;
  options.lineRate = 0;
  return options;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The tool keeps the user's "SMS.txt" in its working folder: each test works in a folder of its own.
struct CliPageFiles : ::testing::Test {
  void SetUp() override {
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zorvan-cli-files-" + std::to_string(getpid()));
  std::filesystem::path old;
};

TEST_F(CliPageFiles, ChannelsGoFromAFileToThePanelAndBack) {
  zorvan::sim::TVirtualPanel panel(Fast());
  const std::string port = panel.Start();
  ASSERT_EQ(RunCli({"--port", port, "read", "formWays", "--save", "ways.ini"}), 0);
  zorvan::TIniFile ini = zorvan::TIniFile::FromBytes(Bytes("ways.ini"));
  // Channels 1 and 2 in one direction, channel 3 in the next.
  for (const auto& [key, value] : {std::pair{"etP1", "+79001234501"}, {"etP3", "83952000003"}, {"cb1", "3"},
                                   {"cb2", "5"}, {"cb3", "1"}, {"rb3", "1"}, {"rb4", "0"}, {"CSDWaitEdit", "300"}})
    ini.WriteString("formWays", key, value);
  Put("ways.ini", ini.ToBytes());
  const auto before = panel.ReceivedLines().size();
  ASSERT_EQ(RunCli({"--port", port, "write", "formWays", "--load", "ways.ini"}), 0);
  auto lines = panel.ReceivedLines();
  const std::vector<std::string> sent(lines.begin() + static_cast<long>(before), lines.end());
  for (const char* line : {"+D0=031", "+D1=111", "+D2=201", "+AND0=01", "+AND1=2", "+AND2=", "+digt=FF"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;

  ASSERT_EQ(RunCli({"--port", port, "read", "all", "--save", "all.ini"}), 0);
  const zorvan::TIniFile back = zorvan::TIniFile::FromBytes(Bytes("all.ini"));
  for (const auto& [key, value] : {std::pair{"etP1", "+79001234501"}, {"cb1", "3"}, {"cb2", "5"}, {"cb3", "1"},
                                   {"cb4", "0"}, {"rb3", "1"}, {"rb2", "1"}, {"CSDWaitEdit", "255"}})
    EXPECT_EQ(back.ReadString("formWays", key, "?"), value) << key;
}

TEST_F(CliPageFiles, SmsTextsGoFromAnSmsFileToThePanelAndBackIntoOne) {
  zorvan::sim::TVirtualPanel panel(Fast());
  const std::string port = panel.Start();
  const std::string texts = W("1|Тревога в зоне 1|Тревога | зона 1 \r\n2|Норма|  Норма  \r\n17|Пожар|Пожар!\r\n");
  Put("texts.txt", texts);
  const auto before = panel.ReceivedLines().size();
  ASSERT_EQ(RunCli({"--port", port, "write", "formSMS", "--load", "texts.txt"}), 0);
  auto lines = panel.ReceivedLines();
  const std::vector<std::string> sent(lines.begin() + static_cast<long>(before), lines.end());
  for (const std::string& line : {W("+SM01=Тревога | зона 1 "), W("+SM02=Норма "), W("+SM11=Пожар! ")})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << zorvan::Cp1251ToUtf8(line);

  // The slots and purposes of a read come from the user's texts, the texts from the panel.
  Put("SMS.txt", W("1|Тревога в зоне 1|local\r\n17|Пожар|local\r\n"));
  ASSERT_EQ(RunCli({"--port", port, "read", "formSMS", "--save", "read.txt"}), 0);
  const std::string read = Bytes("read.txt");
  EXPECT_EQ(read.substr(0, read.find("\r\n17|")), W("1|Тревога в зоне 1|Тревога | зона 1"));
  EXPECT_NE(read.find(W("\r\n17|Пожар|Пожар!\r\n")), std::string::npos);
  EXPECT_EQ(std::count(read.begin(), read.end(), '\n'), 62);

  // Without the user's texts the slots and purposes are the shipped ones.
  std::filesystem::remove("SMS.txt");
  ASSERT_EQ(RunCli({"--port", port, "read", "formSMS", "--save", "shipped.txt"}), 0);
  const std::string shipped = Bytes("shipped.txt");
  EXPECT_EQ(shipped.substr(0, shipped.find("\r\n")), W("1|Тревога в зоне 1|Тревога | зона 1"));
  EXPECT_NE(shipped.find(W("\r\n62|Баланс SIM 2|\r\n")), std::string::npos);

  // A file whose slots cannot all be sent sends none of them.
  Put("bad.txt", W("1|a|b\r\nзона|a|b\r\n"));
  const auto none = panel.ReceivedLines().size();
  EXPECT_EQ(RunCli({"--port", port, "write", "formSMS", "--load", "bad.txt"}), 2);
  EXPECT_EQ(panel.ReceivedLines().size(), none);
}

}  // namespace

// The zone page's write sends the loop type too: from the file's loop section when it has one,
// and otherwise not at all, saying why.
TEST_F(CliPageFiles, TheZonesWriteSendsTheLoopTypeOfTheFilesLoopSection) {
  const std::pair<const char*, bool> files[] = {
      {"[formShleif]\r\ncbCode=0\r\n[formACP]\r\nrzt0=0\r\nrzt1=1\r\n", true},
      {"[formShleif]\r\ncbCode=0\r\n", false},
  };
  for (const auto& [bytes, withLoops] : files) {
    zorvan::sim::TVirtualPanel panel(Fast());
    const std::string port = panel.Start();
    Put("zones.ini", bytes);
    ::testing::internal::CaptureStderr();
    RunCli({"--port", port, "-v", "write", "formShleif", "--load", "zones.ini"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    const auto lines = panel.ReceivedLines();
    const bool sent = std::find(lines.begin(), lines.end(), "+T=1") != lines.end();
    EXPECT_EQ(sent, withLoops) << bytes;
    EXPECT_EQ(said.find("Не отправлено +T: в файле нет rzt0, rzt1") != std::string::npos, !withLoops) << said;
  }
}
