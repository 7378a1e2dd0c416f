// zorvan-cli diff: the panel against a saved configuration, over the virtual panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/Cli.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"

using zorvan::RunCli;

namespace {

// What one diff run gives back: the exit status and everything the tool wrote to standard output.
// Standard error is captured only to keep it out of the test log, then dropped.
struct DiffRun {
  int status;
  std::string out;
};

// Runs diff with both streams captured so that the output checks see exactly what the tool
// printed. Each capture must be ended by its matching Get call before another capture of that
// stream starts.
DiffRun Diff(const std::string& port, const std::string& file) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int status = RunCli({"--port", port, "diff", "--load", file});
  // Standard output is fetched and kept first. The stderr capture is then ended and its text
  // thrown away.
  DiffRun run{status, ::testing::internal::GetCapturedStdout()};
  ::testing::internal::GetCapturedStderr();
  return run;
}

zorvan::sim::TPanelOptions Fast() {
  zorvan::sim::TPanelOptions options;
  options.lineRate = 0;
  return options;
}

// Starts the panel, reads every page into a file in the test temp folder and returns the path. The
// old file is removed first, so a failed read cannot leave an earlier run's file to compare
// against. A failing read is only an EXPECT, so the caller goes on regardless.
std::string Saved(zorvan::sim::TVirtualPanel& panel, const std::string& name) {
  const std::string file = ::testing::TempDir() + name;
  std::remove(file.c_str());
  // Start is called here, so callers take the port from DevicePath afterwards rather than starting
  // the panel a second time.
  EXPECT_EQ(RunCli({"--port", panel.Start(), "read", "all", "--save", file}), 0);
  return file;
}

}  // namespace

// A diff right after the save prints nothing and exits 0. After one parameter changes on the
// panel, it exits 1 with exactly one line: page, field, file value and panel value.
TEST(CliDiff, OneFieldChangedOnThePanelIsExactlyTheDifference) {
  zorvan::sim::TVirtualPanel panel(Fast());
  const std::string file = Saved(panel, "zorvan-diff-one.ini");
  const std::string port = panel.DevicePath();
  // Counts the +FP queries received so far. It shows whether the diff reads the event-log pointer.
  auto pointerQueries = [&panel] {
    const auto lines = panel.ReceivedLines();
    return std::count(lines.begin(), lines.end(), "+FP");
  };
  // Taken after the save, so it already holds the read's queries. The diff must add none to it.
  const auto byRead = pointerQueries();
  DiffRun same = Diff(port, file);
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  // The saved file holds the history page's column widths, which are no panel values: the
  // event log is not read for them.
  EXPECT_GT(byRead, 0);
  EXPECT_EQ(pointerQueries(), byRead);

  // The object number saved as 0050 becomes 0051 on the panel.
  panel.Parameters().Answer("+o=0051");
  DiffRun changed = Diff(port, file);
  EXPECT_EQ(changed.status, 1);
  EXPECT_EQ(changed.out, "Общие настройки: Номер объекта: в файле \"0050\", в панели \"0051\"\n");
}

// The +GN1 query of the GPRS page gets no answer. The diff reports that page as not compared and
// exits 1, so an unread page never counts as equal.
TEST(CliDiff, APageThatDoesNotAnswerIsNotComparedAndNeverEqual) {
  zorvan::TScopedTimeScale fast(0.05);
  zorvan::sim::TVirtualPanel panel(Fast());
  const std::string file = Saved(panel, "zorvan-diff-silent.ini");
  panel.AddFault({zorvan::sim::TFaultKind::Silent, "+GN1", -1});
  DiffRun run = Diff(panel.DevicePath(), file);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Настройка GPRS: не сравнивалась: не прочитано параметров: 1"), std::string::npos) << run.out;
  // The other pages were compared and agree.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// The file holds one page with one key. Only that page is queried (+o is sent, +GN1 is not), the
// one differing value is named, and nothing is written.
TEST(CliDiff, OnlyThePagesAndKeysTheFileHoldsAreReadAndCompared) {
  zorvan::sim::TVirtualPanel panel(Fast());
  const std::string port = panel.Start();
  const std::string file = ::testing::TempDir() + "zorvan-diff-template.ini";
  // etKey is not in the file: the panel's master code, whatever it is, is no difference.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "[formCommon]\r\netO=0049\r\n";
  // Marks where the diff's own traffic starts in the received lines.
  const auto before = panel.ReceivedLines().size();
  DiffRun run = Diff(port, file);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Общие настройки: Номер объекта: в файле \"0049\", в панели \"0050\"\n");
  const auto lines = panel.ReceivedLines();
  // The cast turns the unsigned size into the iterator's signed difference type.
  const std::vector<std::string> sent(lines.begin() + static_cast<long>(before), lines.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "+o"), sent.end());
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "+GN1"), sent.end()) << "a page the file lacks was read";
  // Nothing is written by a comparison.
  for (const std::string& line : sent) {
    // +id= lines are the only assignments allowed. Every other line sent must be a query with no
    // '='.
    if (line.rfind("+id=", 0) != 0) {
      EXPECT_EQ(line.find('='), std::string::npos) << line;
    }
  }
}

// Exit 2 for a file with no page section, a file of 16-bit text, a missing path and a folder. No
// --port is given, and each case must be refused all the same.
TEST(CliDiff, FilesItRefuse) {
  const std::string dir = ::testing::TempDir();
  const std::string noPages = dir + "zorvan-diff-nopages.ini";
  std::ofstream(noPages, std::ios::binary | std::ios::trunc) << "[Connect]\r\nComPort=/dev/ttyS0\r\n";
  const std::string utf16 = dir + "zorvan-diff-utf16.ini";
  // The length argument keeps the embedded zero bytes, which a plain C-string constructor would
  // cut at the first one.
  std::ofstream(utf16, std::ios::binary | std::ios::trunc) << std::string("\xFF\xFE[\0f\0", 6);
  for (const std::string& file : {noPages, utf16, dir + "zorvan-diff-missing.ini", dir}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli({"diff", "--load", file}), 2) << file;
    ::testing::internal::GetCapturedStderr();
  }
  ::testing::internal::CaptureStderr();
  // The file given as a bare argument instead of after --load is a usage error too.
  EXPECT_EQ(RunCli({"diff", noPages}), 2);
  ::testing::internal::GetCapturedStderr();
}

namespace {

// One parameter changed on the panel after its file was saved, and the field the comparison
// must name for it ("page: field").
struct SingleChange {
  // Lines answered on the panel after the save. There are several when one change spans more than
  // one parameter.
  std::vector<std::string> lines;
  // A substring the diff output must contain. Some entries spell out the file and panel values,
  // others only page and field.
  const char* named;
};

// A panel that uses what the single changes touch: numbers in two directions, a daily test,
// two keys.
void Configure(zorvan::sim::TVirtualPanel& panel) {
  // Set before each save, so the file already holds these values and every change below is
  // measured against them.
  for (const char* line : {"+H0=111", "+H1=222", "+H2=333", "+AND0=01", "+AND1=2", "+AN=1", "+AH0=08", "+AM0=30",
                           "+Tk00=0102030405060708 030", "+Tk01=1112131415161718 010", "+rt=02"})
    panel.Parameters().Answer(line);
}

}  // namespace

// Each change gets a fresh panel and file. A first diff must find nothing, showing the
// configuration round-trips; after the change is answered, the diff must exit 1 and name the
// field.
TEST(CliDiff, EverySingleChangeOnThePanelIsNamed) {
  const SingleChange changes[] = {
      {{"+o=0051"}, "Общие настройки: Номер объекта"},
      {{"+P2=1"}, "Общие настройки: Протокол IMEI ident: в файле \"нет\", в панели \"да\""},
      {{"+AN=2"}, "Системные события: Автотест 2"},
      {{"+AH0=09"}, "Системные события: Автотест 1"},
      {{"+AA=18"}, "Системные события: Генерировать дополнительный"},
      {{"+PO=1101"}, "Системные события: Генерировать событие \"Неисправность АКБ\""},
      {{"+PO=1110"}, "Системные события: Генерировать событие \"Разряд АКБ\""},
      {{"+PO=0011"}, "Системные события: Генерировать события \"Исчезновение 220В\""},
      {{"+WI=06"}, "Системные события: Генерировать события \"Исчезновение 220В\" и \"Восстановление 220В\" через"},
      {{"+r=0"}, "Системные события: Генерировать событие \"Перезагрузка\""},
      {{"+t01=100"}, "Шлейфы: Шлейф 1, охранный вид: порог 2, кОм: в файле \"5,59\", в панели \"5,25\""},
      {{"+t24=300"}, "Шлейфы: Шлейф 3, охранный вид: порог 5, кОм"},
      {{"+M=02050A08050A08050AFF"}, "Шлейфы: Шлейф 1: резистор R1, кОм: в файле \"8\", в панели \"2\""},
      {{"+z0=0013010"}, "Зоны: Зона 1: задержка на вход, сек.: в файле \"030\", в панели \"016\""},
      {{"+z3=0213000"}, "Зоны: Зона 4: нормальное состояние"},
      {{"+f=1381"}, "Зоны: Код неисправности: в файле \"380: Неисправность датчика зоны\", в панели \"381"},
      {{"+p0=01101003D"}, "Разделы: Раздел 1: задержка на выход, сек.: в файле \"060\", в панели \"061\""},
      {{"+p2=011100000"}, "Разделы: Раздел 3: ожидание пустого журнала"},
      {{"+CA=05"}, "Разделы: Количество событий по разделу без ограничений"},
      {{"+D0=031"}, "Каналы связи: Канал 1: тип передачи"},
      {{"+AND1="}, "Каналы связи: Канал 3: тип передачи"},
      {{"+AND1=23"}, "Каналы связи: Канал 4: тип передачи"},
      {{"+AND0=012", "+AND1="}, "Каналы связи: Каналы 2 и 3: связка"},
      {{"+DO=1"}, "Каналы связи: оставаться в одном направлении"},
      {{"+digt=3C"}, "Каналы связи: Время ожидания"},
      {{"+GA=1"}, "Каналы связи: GPRS-online SIM 1"},
      {{"+H1=223"}, "Каналы связи: Канал 2: номер телефона"},
      {{"+GN1=inet"}, "Настройка GPRS"},
      {{"+x=03"}, "Клавиатура"},
      {{"+b=01"}, "Клавиатура"},
      {{"+C=0"}, "Клавиатура"},
      {{"+k1=1679030"}, "Коды"},
      {{"+fmw=5312"}, "Коды"},
      {{"+Tb=003C"}, "Коды"},
      {{"+Tk01=1112131415161799 010"}, "Ключи Touch Memory: Ключи"},
      {{"+rt=01"}, "Ключи Touch Memory: Ключи"},
      {{"+y=3C"}, "Выходы"},
      {{"+J0=123"}, "Инженерные номера"},
  };
  for (const SingleChange& change : changes) {
    zorvan::sim::TVirtualPanel panel(Fast());
    Configure(panel);
    // The same file name every round. Saved deletes it first, so each round compares only against
    // its own read.
    const std::string file = Saved(panel, "zorvan-diff-single.ini");
    const std::string port = panel.DevicePath();
    const DiffRun same = Diff(port, file);
    // The change's first line is printed on failure to tell which round broke.
    EXPECT_EQ(same.status, 0) << change.lines[0] << "\n" << same.out;
    for (const std::string& line : change.lines) panel.Parameters().Answer(line);
    const DiffRun changed = Diff(port, file);
    EXPECT_EQ(changed.status, 1) << change.lines[0];
    EXPECT_NE(changed.out.find(change.named), std::string::npos) << change.lines[0] << "\n" << changed.out;
  }
}
