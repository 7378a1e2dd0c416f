// zorvan-cli flash against the virtual panel's boot loader, on a fast clock.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "base/Cp1251.h"
#include "base/FileAccess.h"
#include "cli/Cli.h"
#include "firmware/HexFile.h"
#include "link/Clock.h"
#include "sim/VirtualPanel.h"

using namespace zorvan;

namespace {

// A started virtual panel with a given firmware version and panel type, optionally behind a modem,
// plus counters of what the tool sent it. fast is declared before panel, so it is constructed
// first and destroyed last.
struct TFlashRig {
  // With the defaults 09.005.006 and 0001, the first test expects the built-in image to bring the
  // panel to 09.005.007.
  explicit TFlashRig(bool modem = false, std::string version = "09.005.006", std::string typepan = "0001")
      : panel(Options(std::move(version), std::move(typepan)), Modem(modem)) {
    port = panel.Start();
  }
  static sim::TPanelOptions Options(std::string version, std::string typepan) {
    sim::TPanelOptions options;
    options.version = std::move(version);
    options.typepan = std::move(typepan);
    options.lineRate = 0;
    return options;
  }
  static sim::TModemOptions Modem(bool enabled) {
    sim::TModemOptions modem;
    modem.enabled = enabled;
    return modem;
  }
  // Counts received lines that start with prefix; rfind(prefix, 0) == 0 is a starts-with test.
  int Lines(const std::string& prefix) const {
    const auto lines = panel.ReceivedLines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  // The four characters after +W of each write, in sending order. Tests compare them with block
  // numbers such as 0000 and 0010.
  std::vector<std::string> Writes() const {
    std::vector<std::string> numbers;
    for (const auto& l : panel.ReceivedLines())
      if (l.rfind("+W", 0) == 0) numbers.push_back(l.substr(2, 4));
    return numbers;
  }
  TScopedTimeScale fast{0.025};
  sim::TVirtualPanel panel;
  std::string port;
};

// A HEX file of the given number of 16-byte paragraphs.
std::string WriteHexFile(const std::string& name, int paragraphs) {
  // Each record is ':10' (16 data bytes), a four-digit address, record type 00, the data and a
  // checksum. For p = 1 the address is 0x0010 and the sum starts at 16 + 0x00 + 0x10 = 32.
  const std::string path = ::testing::TempDir() + name;
  std::ofstream file(path, std::ios::binary);
  for (int p = 0; p < paragraphs; ++p) {
    const unsigned address = static_cast<unsigned>(p * 16);
    unsigned sum = 16 + (address >> 8) + (address & 0xFF);
    char part[16];
    // part has room for 16 chars: ':10' plus 4 hex digits plus '00' is 9 with the terminator, and
    // '%02X\r\n' is 5.
    std::snprintf(part, sizeof part, ":10%04X00", address);
    std::string line = part;
    for (unsigned i = 0; i < 16; ++i) {
      // Each byte follows from address and index. For example, address 0x10 and i = 2 give (16 +
      // 74) & 0xFF = 0x5A.
      const unsigned byte = (address + i * 37) & 0xFF;
      sum += byte;
      std::snprintf(part, sizeof part, "%02X", byte);
      line += part;
    }
    // The two's complement of the low byte makes the record sum to 0 mod 256. A sum of 0x1234
    // gives 0x100 - 0x34 = 0xCC.
    std::snprintf(part, sizeof part, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    file << line << part;
  }
  // The end-of-file record. A file without it is refused as a cut download.
  file << ":00000001FF\r\n";
  return path;
}

}  // namespace

// The built-in image needs one erase, one +EE and 1622 writes from 0000 to 1954. Since 0x1954 / 4
// = 1621, block numbers step by 4.
TEST(CliFlash, BuiltInImageAndThePanelComesBackWithTheNewVersion) {
  TFlashRig rig;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCli({"--port", rig.port, "flash"}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("version: 09.005.007"), std::string::npos) << out;
  EXPECT_EQ(rig.panel.BootLoader().Erases(), 1);
  const auto writes = rig.Writes();
  ASSERT_EQ(writes.size(), 1622u);
  EXPECT_EQ(writes.front(), "0000");
  EXPECT_EQ(writes.back(), "1954");
  EXPECT_EQ(rig.Lines("+EE"), 1);
}

// Every case uses a fresh rig. Each checks the status, the stderr message, whether the
// erased-memory warning appears, the +W count, that +EE is never sent, and that the loader's
// version is unchanged.
TEST(CliFlash, RefusalsEndWithAFailureStatus) {
  struct Case {
    const char* name;
    std::string version, typepan;
    sim::TBootLoaderOptions loader;
    int status;
    int writes;
    const char* says;     // on standard error
    bool erasedMemory;    // the message says the panel's memory was erased
    bool typepanSilent = false;
  };
  sim::TBootLoaderOptions eraseErr;
  eraseErr.eraseErr = true;
  sim::TBootLoaderOptions refuse;
  // Blocks 0000, 0004, 0008 and 000C go first, so the refusal comes on the fifth write (4 + 1
  // below). The memory is already erased by then, hence the warning.
  refuse.refuseBlock = "0010";
  const Case cases[] = {
      // A panel that is up to date is no failure.
      {"not offered (build 7 already)", "09.005.007", "0001", {}, 0, 0, "Перепрошивка не требуется", false},
      {"flag B clear", "09.005.006", "0100", {}, 0, 0, "Перепрошивка не требуется", false},
      {"erase refused", "09.005.006", "0001", eraseErr, 1, 0, "Не удалось стереть содержимое флэш", false},
      // "ERR" ends the update thread's tries at once.
      {"block refused", "09.005.006", "0001", refuse, 1, 4 + 1, "Не удалось записать блок 0010", true},
      // Whether an update applies cannot be told from a panel type that was not read.
      {"panel type garbled", "09.005.006", "\xC6" "001", {}, 1, 0, "Тип панели не прочитан", false},
      {"panel type empty", "09.005.006", "", {}, 1, 0, "Тип панели не прочитан", false},
      {"panel type silent", "09.005.006", "0001", {}, 1, 0, "Тип панели не прочитан", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFlashRig rig(false, c.version, c.typepan);
    rig.panel.BootLoader().SetOptions(c.loader);
    // Only the silent case leaves the +typepan query unanswered.
    if (c.typepanSilent) rig.panel.AddFault({sim::TFaultKind::Silent, "+typepan", -1});
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli({"--port", rig.port, "flash"}), c.status);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find("Память панели стерта: панель не будет работать, пока прошивка не будет обновлена. "
                       "Запустите перепрошивку еще раз.") != std::string::npos,
              c.erasedMemory)
        << err;
    EXPECT_EQ(rig.Lines("+W"), c.writes);
    EXPECT_EQ(rig.Lines("+EE"), 0);
    EXPECT_EQ(rig.panel.BootLoader().Version(), c.version);
  }
}

// A malformed file, a cut file, a device and a missing path each exit 2 with a message naming the
// problem.
TEST(CliFlash, ABadHexFileSendsNothing) {
  TFlashRig rig;
  const std::string bad = ::testing::TempDir() + "zorvan-bad.hex";
  {
    std::ofstream file(bad, std::ios::binary);
    file << ":10000000000102030405060708090A0B0C0D0E0F78\r\n:1000100010111213141516171819\r\n";
  }
  // A download cut at a line boundary: every line good, the end record missing.
  const std::string cut = WriteHexFile("zorvan-cut.hex", 40);
  {
    std::string text;
    std::string error;
    ASSERT_EQ(ReadRegularFile(cut, 1 << 20, text, error), TReadResult::Ok);
    // Drops the trailing end record, leaving 40 complete data records.
    text.resize(text.size() - std::string(":00000001FF\r\n").size());
    ASSERT_TRUE(ReplaceFile(cut, text, error));
  }
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {bad, "строка 2"},
      {cut, "нет записи конца файла"},
      {"/dev/zero", "это устройство, а не файл"},
      {::testing::TempDir() + "zorvan-missing.hex", "нет такого файла"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCli({"--port", rig.port, "flash", "--hex", c.path}), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // The whole received list is empty: in no case was even a query sent to the panel.
    EXPECT_TRUE(rig.panel.ReceivedLines().empty());
  }
  // --hex with no path is a usage error.
  EXPECT_EQ(RunCli({"flash", "--hex"}), 2);
}

// The 40 paragraphs, 4 per block, make 10 blocks from 0000 to 0024. After the carrier drops, the
// tool dials again and sends +BL again. It goes on from 0010 with no second erase, so each block
// is written once.
TEST(CliFlash, ADroppedModemCallIsCalledAgainAndTheUpdateGoesOn) {
  TFlashRig rig(true);
  sim::TBootLoaderOptions drop;
  drop.dropAfterBlocks = 4;  // blocks 0000 to 000C acknowledged, then the carrier goes
  rig.panel.BootLoader().SetOptions(drop);
  const std::string path = WriteHexFile("zorvan-ten-blocks.hex", 40);
  EXPECT_EQ(RunCli({"--port", rig.port, "--modem", "v32", "--phone", "5551234", "flash", "--hex", path}), 0);
  EXPECT_EQ(rig.panel.Dialled().size(), 3u);  // the update, the call after the drop, the version check
  EXPECT_EQ(rig.panel.BootLoader().Erases(), 1);
  EXPECT_EQ(rig.Lines("+BE"), 1);
  EXPECT_EQ(rig.Lines("+BL"), 2);
  EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"0000", "0004", "0008", "000C", "0010", "0014", "0018", "001C",
                                                    "0020", "0024"}));
  EXPECT_EQ(rig.Lines("+EE"), 1);
}

TEST(CliFlash, ACallDroppedRightAfterTheAcknowledgedFinishStillEndsWell) {
  TFlashRig rig(true);
  const std::string path = WriteHexFile("zorvan-finish-drop.hex", 40);
  sim::TBootLoaderOptions loader;
  loader.dropAfterFinish = true;
  loader.programMs = 5000;  // back before the tool calls to check
  rig.panel.BootLoader().SetOptions(loader);
  // The file's fingerprint is known as 09.005.042, which the version check after the redial must
  // print.
  rig.panel.BootLoader().AddKnownImage("09.005.042",
                                       firmware::ImageFingerprint(firmware::FileBlocks(firmware::ReadHexFile(path))));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunCli({"--port", rig.port, "--modem", "v32", "--phone", "5551234", "flash", "--hex", path}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("version: 09.005.042"), std::string::npos) << out;
  EXPECT_EQ(rig.panel.BootLoader().Erases(), 1);
  EXPECT_EQ(rig.Lines("+BE"), 1);
  EXPECT_EQ(rig.Writes().size(), 10u);
  EXPECT_EQ(rig.Lines("+EE"), 1);
  EXPECT_EQ(rig.panel.Dialled().size(), 2u);  // the update and the version check
}

// SIGINT during the writes gives exit 128 + SIGINT, a message that memory is erased, no +EE, and a
// +rb sent after the last write.
TEST(CliFlash, AnInterruptStopsTheUpdateRestartsThePanelAndSaysTheMemoryIsErased) {
  TFlashRig rig;
  sim::TBootLoaderOptions slow;
  slow.writeMs = 1000;  // time for the signal to land mid-way
  rig.panel.BootLoader().SetOptions(slow);
  const std::string path = WriteHexFile("zorvan-interrupted.hex", 400);
  // Should the signal come after the tool let go of it, it must not end the test.
  auto* previous = std::signal(SIGINT, [](int) {});
  // Polls up to 4000 times at 5 ms for five writes, then signals the process. The signal is sent
  // even if the wait runs out.
  std::thread interrupter([&rig] {
    for (int i = 0; i < 4000 && rig.Lines("+W") < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(::getpid(), SIGINT);
  });
  testing::internal::CaptureStderr();
  const int status = RunCli({"--port", rig.port, "flash", "--hex", path});
  interrupter.join();
  // The old handler comes back only after the interrupter has joined, so no SIGINT can arrive
  // after it is restored.
  std::signal(SIGINT, previous);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 128 + SIGINT);
  EXPECT_NE(err.find("Перепрошивка прервана. Память панели стерта"), std::string::npos) << err;
  // The 400 paragraphs make 100 blocks, so fewer writes than that means the update stopped before
  // its end.
  EXPECT_LT(rig.Lines("+W"), 100);
  EXPECT_EQ(rig.Lines("+EE"), 0);
  // The panel is restarted as the connection ends (the panel may read it a moment later).
  for (int i = 0; i < 400 && rig.Lines("+rb") == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto lines = rig.panel.ReceivedLines();
  // Searches back for the last +W. The base() of that reverse iterator points just past it, so +rb
  // must come after the last write.
  const auto lastWrite = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return l.rfind("+W", 0) == 0; });
  EXPECT_NE(std::find(lastWrite.base(), lines.end(), "+rb"), lines.end());
}
