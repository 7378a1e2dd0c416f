// zorvan-vpanel: serves a virtual panel on a pseudo-terminal until it is stopped.
#include <array>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <unistd.h>

#include "pages/history/HistoryPanel.h"
#include "pages/tmkeys/TMKeysPanel.h"
#include "sim/VirtualPanel.h"

namespace {

// Set only by OnSignal and polled by main's wait loop. volatile sig_atomic_t is the type a signal
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;

// Installed for SIGINT and SIGTERM. It only records the request; main stops the panel and prints
// the byte counts itself.
void OnSignal(int) { stopRequested = 1; }

// Prints the usage text and returns the exit status for main to return. By default it writes to
// stderr and returns 2 for a bad command line; --help passes stdout and 0.
int Usage(std::FILE* to = stderr, int status = 2) {
  std::fprintf(to,
               "usage: zorvan-vpanel [--help] [--version [TEXT]] [--typepan TEXT] [--master CODE] [--rate BYTES|--unlimited]\n"
               "                     [--gsm-level SIM1[,SIM2]] (0..31, \"+AQ\" of the active SIM)\n"
               "                     [--think MS] (time between the echo and the answer, 0..1000 ms)\n"
               "                     [--fault silent|err|ign|garbage|noise|nocarrier|close|lost-before-answer[:COMMAND[:COUNT]]]...\n"
               "                     [--modem [--registration home|roaming|never] [--busy] [--carrier-loss N]]\n"
               "                     [--loader-refuse BLOCK] [--loader-drop N] [--loader-erase-err]\n"
               "                     [--loader-drop-finish] [--loops V1,V2,V3[,DRIFT]]\n"
               "                     [--events COUNT[,START]] [--log-size RECORDS] [--reader-key CODE]\n"
               "Faults: garbage answers the echo with bytes that mean nothing and no OK; noise puts\n"
               "four such bytes between the echo and the real answer.\n"
               "Prints the device path of the panel's line and serves it until SIGINT or SIGTERM.\n"
               "--version TEXT is the firmware version the panel reports; --version alone prints the\n"
               "program's version.\n"
               "The default rate is that of the programming cable (19200 bit/s, 8N2: 1745 bytes/s).\n"
               "--modem puts a virtual GSM modem in front of the panel: AT commands until a dial,\n"
               "then the data call carries the panel's lines; --busy answers the dial with BUSY;\n"
               "--carrier-loss N drops the carrier (NO CARRIER) after N panel commands.\n"
               "The boot loader (firmware update): --loader-refuse answers ERR to the write of block\n"
               "BLOCK (four hexadecimal digits, such as 0190); --loader-drop drops the call once,\n"
               "right after N blocks were acknowledged; --loader-erase-err answers ERR to \"+BE\";\n"
               "--loader-drop-finish drops the call (modem) right after acknowledging \"+EE\".\n"
               "--loops sets the live loop values (\"+c0\"..\"+c2\", hexadecimal device values 00F..311)\n"
               "and how far they drift around them (0..200, 0 keeps them still).\n"
               "The event log (\"+FP\", \"+fer\", \"+FH\") holds COUNT generated events (default 150) written\n"
               "from the log pointer START on (decimal or 0x hexadecimal, default 0; the pointer wraps at\n"
               "65536), of which the newest RECORDS (1..65535, default 1024) are kept.\n"
               "--reader-key puts a Touch Memory key (16 hexadecimal digits) on the reader (\"+h\").\n");
  return status;
}

// Splits "KIND[:COMMAND[:COUNT]]". "err:+v:3" gives Err for "+v" three times. "err:+v" has no
// second colon and gives count -1, which means always. "noise" alone leaves the command empty,
// which matches any command, also always. An unknown kind returns false.
bool ParseFault(const std::string& text, zorvan::sim::TFault& fault) {
  using zorvan::sim::TFaultKind;
  std::string kind = text.substr(0, text.find(':'));
  // With no colon, kind is the whole text and rest stays empty; otherwise rest starts after the
  // first colon.
  std::string rest = text.size() > kind.size() ? text.substr(kind.size() + 1) : "";
  if (kind == "silent") fault.kind = TFaultKind::Silent;
  else if (kind == "err") fault.kind = TFaultKind::Err;
  else if (kind == "ign") fault.kind = TFaultKind::Ign;
  else if (kind == "garbage") fault.kind = TFaultKind::Garbage;
  else if (kind == "noise") fault.kind = TFaultKind::Noise;
  else if (kind == "nocarrier") fault.kind = TFaultKind::NoCarrier;
  else if (kind == "close") fault.kind = TFaultKind::CloseLine;
  else if (kind == "lost-before-answer") fault.kind = TFaultKind::LostBeforeAnswer;
  else return false;
  auto colon = rest.find(':');
  fault.command = rest.substr(0, colon);
  fault.count = colon == std::string::npos ? -1 : std::atoi(rest.c_str() + colon + 1);
  return true;
}

// "18" or "18,11"; each level 0..31.
bool ParseLevels(const std::string& text, std::array<int, 2>& levels) {
  // A single level fills both SIMs: "18" gives {18, 18}. Each part must be one or two decimal
  // digits, so "18," fails on its empty part and "123" fails on length. Values above 31 are
  // refused after conversion.
  auto comma = text.find(',');
  std::string first = text.substr(0, comma);
  std::string second = comma == std::string::npos ? first : text.substr(comma + 1);
  // The pairs point at the local strings and at the array slots, so the loop writes straight into
  // levels.
  for (auto [part, level] : {std::pair{&first, &levels[0]}, std::pair{&second, &levels[1]}}) {
    if (part->empty() || part->size() > 2 || part->find_first_not_of("0123456789") != std::string::npos) return false;
    *level = std::atoi(part->c_str());
    if (*level > 31) return false;
  }
  return true;
}

}  // namespace

// Every option is parsed into local settings first, so options may come in any order; the one
// cross-check, that modem options need --modem, runs after the loop. The panel is then built, the
// loop values are applied and the line is started with its path printed. Only after that are the
// event log filled, the faults added, the reader key put on and the boot loader options set, and
// then main waits for a signal.
int main(int argc, char** argv) {
  zorvan::sim::TPanelOptions options;
  std::vector<zorvan::sim::TFault> faults;
  std::string loops;  // "+cl=" and the live loop values, when given
  zorvan::sim::TModemOptions modem;
  zorvan::sim::TBootLoaderOptions loader;
  bool modemOption = false;
  std::string readerKey;  // a Touch Memory key on the reader
  int events = zorvan::TVirtualEventLog::kDefaultEvents;
  long eventStart = 0;
  int logSize = zorvan::TVirtualEventLog::kDefaultCapacity;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as this option's value and moves i past it. At the end of argv it
    // returns null, so that option's branch is skipped and the argument falls through to the final
    // else and the usage.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--help" || arg == "-h") return Usage(stdout, 0);
    // As the last argument, --version prints the program's version; anywhere else it takes the
    // next argument as the firmware version the panel reports.
    if (arg == "--version" && i + 1 == argc) {
      std::puts("zorvan-vpanel " ZORVAN_VERSION);
      return 0;
    }
    if (arg == "--unlimited") options.lineRate = 0;
    else if (arg == "--modem") modem.enabled = true;
    else if (arg == "--busy") modem.busy = modemOption = true;
    else if (arg == "--loader-erase-err") loader.eraseErr = true;
    else if (arg == "--loader-drop-finish") loader.dropAfterFinish = true;
    else if (arg == "--loader-refuse" && (v = value()) != nullptr) {
      std::string block = v;
      // Exactly four upper-case hexadecimal digits, such as 0190; lower case is refused.
      if (block.size() != 4 || block.find_first_not_of("0123456789ABCDEF") != std::string::npos) return Usage();
      loader.refuseBlock = block;
    } else if (arg == "--loader-drop" && (v = value()) != nullptr) {
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      // The value must be non-empty, all digits and within 0..1000000 before it is narrowed to
      // int.
      if (*v == '\0' || *end != '\0' || n < 0 || n > 1000000) return Usage();
      loader.dropAfterBlocks = static_cast<int>(n);
    }
    else if (arg == "--registration" && (v = value()) != nullptr) {
      std::string state = v;
      modemOption = true;
      if (state == "home") modem.registration = zorvan::sim::TRegistration::Home;
      else if (state == "roaming") modem.registration = zorvan::sim::TRegistration::Roaming;
      else if (state == "never") modem.registration = zorvan::sim::TRegistration::Never;
      else return Usage();
    } else if (arg == "--carrier-loss" && (v = value()) != nullptr) {
      char* end = nullptr;
      long n = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || n < 0 || n > 1000000) return Usage();
      modem.carrierCommands = static_cast<int>(n);
      modemOption = true;
    } else if (arg == "--reader-key" && (v = value()) != nullptr) {
      readerKey = v;
    } else if (arg == "--loops" && (v = value()) != nullptr) {
      // The panel's own command takes them; commas or blanks between the values.
      std::string values = v;
      for (char& c : values)
        if (c == ',') c = ' ';
      // --loops 00F,100,311,5 becomes "+cl=00F 100 311 5", which the parameter store runs as a
      // command once the panel exists.
      loops = "+cl=" + values;
    } else if (arg == "--events" && (v = value()) != nullptr) {
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      // COUNT is decimal; the optional ",START" is read with base 0, so "150,0x1000" starts at
      // pointer 4096 and a leading 0 means octal. START must fit the 16-bit pointer.
      if (end == v || n < 0 || n > 1000000) return Usage();
      if (*end == ',') {
        const char* start = end + 1;
        eventStart = std::strtol(start, &end, 0);
        if (end == start || eventStart < 0 || eventStart > 0xFFFF) return Usage();
      }
      // Anything left after the count or after START, as in "150x", is refused here.
      if (*end != '\0') return Usage();
      events = static_cast<int>(n);
    } else if (arg == "--log-size" && (v = value()) != nullptr) {
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (*v == '\0' || *end != '\0' || n < 1 || n > 0xFFFF) return Usage();
      logSize = static_cast<int>(n);
    } else if (arg == "--think" && (v = value()) != nullptr) {
      char* end = nullptr;
      double ms = std::strtod(v, &end);
      // The negated range test also refuses NaN, which strtod accepts and which fails every
      // comparison.
      if (*v == '\0' || *end != '\0' || !(ms >= 0 && ms <= 1000)) return Usage();
      options.thinkMs = ms;
    } else if ((arg == "--version" || arg == "--typepan" || arg == "--master" || arg == "--rate" || arg == "--fault" ||
              arg == "--gsm-level") &&
             (v = value()) != nullptr) {
      if (arg == "--version") options.version = v;
      else if (arg == "--typepan") options.typepan = v;
      else if (arg == "--master") options.masterCode = v;
      else if (arg == "--rate") options.lineRate = std::atof(v);
      else if (arg == "--gsm-level") {
        if (!ParseLevels(v, options.gsmLevels)) return Usage();
      }
      else {
        zorvan::sim::TFault fault;
        // Faults are only collected here and are added after the panel has started.
        if (!ParseFault(v, fault)) return Usage();
        faults.push_back(fault);
      }
    } else {
      return Usage();
    }
  }
  // --busy, --registration and --carrier-loss set modemOption, and they are refused unless --modem
  // appears somewhere on the line.
  if (modemOption && !modem.enabled) return Usage();
  // The handlers are in place before the panel starts, so a signal during start-up is recorded and
  // ends the wait loop at once.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  zorvan::sim::TVirtualPanel panel(options, modem);
  // The loop values go through the panel's own command handling before the line is opened. No
  // answer, or any answer other than Ok, ends in the usage.
  if (!loops.empty()) {
    const auto answer = panel.Parameters().Answer(loops);
    if (!answer || answer->kind != zorvan::sim::TAnswer::Kind::Ok) return Usage();
  }
  // If Start throws, its message goes to stderr and the exit status is 1. The path is flushed so
  // that a parent reading stdout through a pipe gets it at once.
  try {
    std::printf("%s\n", panel.Start().c_str());
    std::fflush(stdout);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvan-vpanel: %s\n", error.what());
    return 1;
  }
  // Fills the event log behind the panel's parameters with logSize records of room and COUNT
  // events written from START. START was checked to fit 16 bits, so the cast keeps its value.
  zorvan::EventLogOf(panel.Parameters())
      .Generate(logSize, events, static_cast<std::uint16_t>(eventStart), 20261213);
  for (auto& fault : faults) panel.AddFault(fault);
  // An empty key means no --reader-key was given. If PutKeyOnReader refuses the key, the serving
  // panel is stopped before the usage exit.
  if (!readerKey.empty() && !zorvan::PutKeyOnReader(panel.Parameters(), readerKey)) {
    panel.Stop();
    return Usage();
  }
  // After this, main sleeps in pause() until a handled signal sets stopRequested. pause returns
  // after each caught signal, so the flag is tested again.
  panel.BootLoader().SetOptions(loader);
  while (!stopRequested) ::pause();
  panel.Stop();
  // For benchmarks: what crossed the line.
  std::fprintf(stderr, "zorvan-vpanel: bytes received %llu, sent %llu\n",
               static_cast<unsigned long long>(panel.BytesReceived()), static_cast<unsigned long long>(panel.BytesSent()));
  return 0;
}
