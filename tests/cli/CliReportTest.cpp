// zorvan-cli report: the configuration report of a settings file, read from the virtual panel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/Cli.h"
#include "sim/VirtualPanel.h"

using zorvan::RunCli;

namespace {

// The outcome of one tool run: its exit status and everything it wrote to standard error.
struct TRun {
  int status;
  std::string err;
};

// Both streams are captured around RunCli; standard output is fetched only to end its capture and
// is then dropped, so the next Cli call can start a fresh capture.
TRun Cli(const std::vector<std::string>& args) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = RunCli(args);
  ::testing::internal::GetCapturedStdout();
  return {status, ::testing::internal::GetCapturedStderr()};
}

// Binary mode keeps CR LF and CP1251 bytes as written, so the HTML can be searched for exact
// markup.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A settings file of everything the virtual panel holds.
const std::string& PanelFile() {
  // The static lambda runs only on the first call, so every report test shares one read of the
  // panel; the panel is destroyed when the lambda returns, while the saved file stays for later
  // calls.
  static const std::string file = [] {
    zorvan::sim::TPanelOptions options;
    options.lineRate = 0;
    zorvan::sim::TVirtualPanel panel(options);
    const std::string path = ::testing::TempDir() + "zorvan-report-panel.ini";
    // A read into an existing file keeps sections it does not own, so the file is removed first
    // and holds only this panel's pages.
    std::remove(path.c_str());
    EXPECT_EQ(Cli({"--port", panel.Start(), "read", "all", "--save", path}).status, 0);
    return path;
  }();
  return file;
}

// The previous HTML is removed before each run, so a run that writes nothing leaves an empty
// string here rather than an older report. Extra options such as {"--show-codes"} go after the
// required ones.
std::string Report(const std::vector<std::string>& extra = {}) {
  const std::string out = ::testing::TempDir() + "zorvan-report.html";
  std::remove(out.c_str());
  std::vector<std::string> args{"report", "--load", PanelFile(), "--html", out};
  args.insert(args.end(), extra.begin(), extra.end());
  const TRun run = Cli(args);
  EXPECT_EQ(run.status, 0) << run.err;
  return Slurp(out);
}

}  // namespace

// A field row as the report writes it.
std::string Row(const std::string& caption, const std::string& value) {
  // The caption and value cells must be adjacent, so a value found elsewhere in the page does not
  // count.
  return "<td class=\"caption\">" + caption + "</td><td>" + value + "</td>";
}

// Each page's title is matched with its closing </h2>, so a caption that merely contains the title
// text does not count as that page's heading.
TEST(CliReport, EveryPageOfTheFileWithItsCaptionsAndValuesAsTheWindowShowsThem) {
  const std::string html = Report();
  for (const char* page : {"Общие настройки", "Системные события", "Настройка GPRS", "Каналы связи", "Клавиатура",
                           "Коды", "Ключи Touch Memory", "Выходы", "Инженерные номера"})
    EXPECT_NE(html.find(std::string(page) + "</h2>"), std::string::npos) << page;
  // Lists by their texts, partition masks by numbers, check marks in words, codes masked.
  const std::pair<const char*, const char*> rows[] = {
      {"Номер объекта", "0050"},
      {"Код для входа в режим программирования", "****"},
      {"Главный код пользователя", "****"},
      {"Код пользователя 1", "****"},
      {"Код пользователя 1: разделы", "1"},
      {"Код пользователя 3: разделы", "нет"},
      {"Код пользователя 2: принуждение", "да"},
      {"Пауза между попытками установить GPRS соединения", "1 минута"},
      {"SIM 2: точка доступа GPRS", "internet"},
      {"Индикатор считывателя показывает состояние выбранного раздела", "Раздел 1"},
      {"Задействовать кнопки вызова экстренных служб", "Нажатие 4 сек."},
      {"Разрешить настройку прибора с любого номера", "да"},
  };
  // Each caption is followed straight by its value, e.g. the first user's partition mask shows "1"
  // and the third user's "нет".
  for (const auto& [caption, value] : rows) EXPECT_NE(html.find(Row(caption, value)), std::string::npos) << caption;
  // The codes themselves are nowhere in it.
  for (const char* code : {"5281", "5311", "1679"}) EXPECT_EQ(html.find(code), std::string::npos) << code;
  // The object number also appears in the bold header line above the pages.
  EXPECT_NE(html.find("<b>Номер объекта:</b></td><td>0050"), std::string::npos);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("@media print"), std::string::npos);
}

TEST(CliReport, CodesShowOnlyWhenAskedFor) {
  // With --show-codes the same rows carry the real codes, and the header says they are shown.
  const std::string html = Report({"--show-codes"});
  EXPECT_NE(html.find(Row("Код для входа в режим программирования", "5281")), std::string::npos);
  EXPECT_NE(html.find(Row("Главный код пользователя", "5311")), std::string::npos);
  EXPECT_NE(html.find(Row("Код пользователя 2", "1679")), std::string::npos);
  EXPECT_NE(html.find("<b>Коды:</b></td><td>показаны"), std::string::npos);
}

TEST(CliReport, AOnePageFileReportsThatPageAlone) {
  const std::string file = ::testing::TempDir() + "zorvan-report-template.ini";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[formCommon]\r\netO=0049\r\n";
  const std::string out = ::testing::TempDir() + "zorvan-report-template.html";
  // A file holding only [formCommon] still reports successfully.
  ASSERT_EQ(Cli({"report", "--load", file, "--html", out}).status, 0);
  const std::string html = Slurp(out);
  EXPECT_NE(html.find(Row("Номер объекта", "0049")), std::string::npos);
  // Pages absent from the file get no heading at all.
  EXPECT_EQ(html.find("Коды</h2>"), std::string::npos);
  EXPECT_EQ(html.find("Настройка GPRS</h2>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // Only the owner's read and write bits are set; no group or other access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // it may hold codes
}

// Every refused command exits with 2, names its cause on standard error and leaves no HTML behind.
TEST(CliReport, WhatItRefusesWritesNothing) {
  const std::string bad = ::testing::TempDir() + "zorvan-report-bad.ini";
  std::ofstream(bad, std::ios::binary | std::ios::trunc) << "[formCommon]\r\netO=12345678\r\n";
  const std::string empty = ::testing::TempDir() + "zorvan-report-nopage.ini";
  std::ofstream(empty, std::ios::binary | std::ios::trunc) << "[Connect]\r\nPort=/dev/ttyS0\r\n";
  const std::string out = ::testing::TempDir() + "zorvan-report-refused.html";
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"report", "--load", bad, "--html", out}, "etO"},
      {{"report", "--load", empty, "--html", out}, "нет настроек ни одной страницы"},
      {{"report", "--load", ::testing::TempDir() + "zorvan-report-missing.ini", "--html", out}, "zorvan-report-missing.ini"},
      {{"report", "--load", bad, "--pdf", out}, "--html only"},
      {{"report", "--html", out}, "report needs --load FILE --html OUT"},
  };
  for (const auto& c : cases) {
    // Removing the output before each case means any file found afterwards was written by that
    // case alone.
    std::remove(out.c_str());
    const TRun run = Cli(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    struct stat st {};
    EXPECT_NE(::stat(out.c_str(), &st), 0) << c.says;
  }
}
