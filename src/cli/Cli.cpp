/*
 * Turns the command-line tool's arguments into one panel operation and returns its exit status.
 * RunCli reads the leading options up to the first word that does not start with '-', and takes
 * that word as the command and the rest as its arguments. It then checks every argument form,
 * resolves --site through the site book, and validates the master code, modem and phone. It checks
 * the named settings files before any port is opened, and starts the built-in virtual panel when
 * no port is given. Finally it hands a TCliConnection to the matching runner: pages, diff,
 * history, site restore, flash, or a TCliShell for info, send and hold.
 */
#include "cli/Cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/Cp1251.h"
#include "cli/CliDiff.h"
#include "cli/CliFlash.h"
#include "cli/CliHistory.h"
#include "base/FileAccess.h"
#include "base/IniFile.h"
#include "cli/CliPages.h"
#include "cli/CliReport.h"
#include "cli/CliSites.h"
#include "sites/Keyring.h"
#include "app/SiteSnapshots.h"
#include "link/Modem.h"
#include "sim/VirtualPanel.h"

namespace zorvan {
namespace {

// Printed whole by --help, and after the reason on every usage error.
const char* const kUsageText =
    "usage: zorvan-cli [--port PATH] [--modem v32|v110 --phone NUMBER] [--master CODE] [--log FILE] [-v]\n"
    "                  [--site NAME] COMMAND ...\n"
    "\n"
    "  --port PATH    serial device of the panel; without it a built-in virtual panel is used\n"
    "                 (behind a built-in virtual GSM modem when a modem call is asked for)\n"
    "  --modem TYPE   reach the panel by a GSM modem data call, v32 or v110, on the port\n"
    "  --phone NUMBER the panel's phone number; only its digits, W, +, comma and semicolon are dialled;\n"
    "                 with nothing to dial the port is used as the programming cable\n"
    "  --master CODE  the panel's 4-digit master code (default 5281)\n"
    "  --log FILE     append every log line, time stamps included, to FILE; like log.txt the\n"
    "                 file is written in Windows-1251\n"
    "  -v             print the log lines on standard error as well\n"
    "  --help, -h     print this text;  --version  print the program's version\n"
    "  --site NAME    connect as the site book holds NAME, in place of --port, --modem and --phone;\n"
    "                 a complete read all and a successful write all store a snapshot of it,\n"
    "                 and history --export reads only the records written since its last read\n"
    "\n"
    "commands:\n"
    "  info           connect and print the panel's version, family, variant, build and type flags\n"
    "  send LINE...   send each line as the terminal window does and print each reply\n"
    "  hold SECONDS   connect and keep the connection for SECONDS\n"
    "  read PAGE|all --save FILE   read a page (formCommon ...) or all pages into a settings file\n"
    "                              (its other sections are kept)\n"
    "  write PAGE|all --load FILE [--changed-only]\n"
    "                              write a page or all pages from a settings file (only the\n"
    "                              pages and keys it holds); with --changed-only the pages are\n"
    "                              read first and only the values that differ from the panel's\n"
    "                              are sent (the count left out is printed)\n"
    "                              formSMS is read into and written from an SMS file\n"
    "                              (\"number|purpose|text\" lines) instead\n"
    "  diff --load FILE            read from the panel every page the settings file holds and print\n"
    "                              each difference: page, field, the file's value, the panel's value;\n"
    "                              exit 0 when equal, 1 when different or a page could not be read\n"
    "  flash [--force]             flash the built-in firmware that suits the panel (offered updates\n"
    "                              only, unless --force); a progress line goes to standard error\n"
    "  flash --hex FILE            flash an Intel HEX file (checked whole before anything is sent)\n"
    "                 over a modem call that drops, flash calls again up to three times and goes on\n"
    "                 after the last block the panel acknowledged; exit 0 only when the panel took\n"
    "                 the finish step, or when the panel needs no update (\"Перепрошивка не требуется\");\n"
    "                 SIGINT or SIGTERM stops it after the current command and restarts the panel\n"
    "  history --export FILE       read the whole event log, newest first, into FILE: .xls, .xlsx or .csv\n"
    "                              (UTF-8) by its extension, otherwise text in Windows-1251 with two\n"
    "                              lines a record (decoded, as read); a progress line every 64 records\n"
    "                              goes to standard error; exit 1 when a record or the pointer failed\n"
    "  history --erase             erase the event log\n"
    "  report --load FILE --html OUT [--show-codes]\n"
    "                              write the configuration report of a settings file: every page\n"
    "                              it holds with its fields as the window shows them, in Russian,\n"
    "                              as HTML that prints on A4 (the window also makes it as PDF);\n"
    "                              user codes and the master code are masked unless --show-codes;\n"
    "                              no panel is needed\n"
    "  history --export FILE --full  with --site: read the whole log again into the site's archive\n"
    "  history --erase             erase the event log (the site's archive keeps its records)\n"
    "  site add NAME [--address TEXT] [--notes TEXT] [--object NUMBER]\n"
    "                              store the connection given by --port, --modem and --phone as NAME\n"
    "  site list [SEARCH]          the sites whose name, object number or phone holds SEARCH\n"
    "  site show NAME | site remove NAME | site snapshots NAME\n"
    "  site diff NAME A B          compare snapshots A and B of NAME field by field (exit 1 when different)\n"
    "  site save NAME SNAPSHOT FILE  a snapshot as a settings file\n"
    "  site restore SNAPSHOT [--changed-only]  with --site: write a snapshot to the panel\n"
    "                              the site book is $XDG_DATA_HOME/zorvan-config/sites.db\n"
    "\n"
    "exit status: 0 success, 1 the panel refused or did not answer, 2 usage error (also an\n"
    "unknown page, and a file that is missing, cannot be read or written, is a folder, is\n"
    "not a settings file, holds none of the pages asked for or a value a page cannot take),\n"
    "3 the port could not be opened or failed, 130 or 143 flash stopped by SIGINT or SIGTERM\n";

// Returns kExitUsage so that callers can write "return UsageError(...)". The reason is English on
// standard error, followed by the full usage text.
int UsageError(const std::string& why) {
  std::fprintf(stderr, "zorvan-cli: %s\n%s", why.c_str(), kUsageText);
  return kExitUsage;
}

// A file the command line named that cannot serve: said in Russian, a usage error.
int FileError(const std::string& cp1251) {
  Say(cp1251);
  return kExitUsage;
}

// A settings file to write pages from: checked whole before anything is sent.
std::optional<int> CheckLoadFile(const std::string& path) {
  // stat is tried first so that a missing or unreadable path is reported with the system's own
  // error text. The INI load then rejects a file that exists but is not a settings file, and its
  // error text is passed on as it is.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return FileError(W("Файл настроек ") + QuotedPath(path) + W(" не прочитан: ") + SystemErrorText(errno) + ".");
  TIniFile ini;
  std::string error;
  if (!ini.LoadFromFile(path, &error)) return FileError(error);
  return std::nullopt;
}

// The file read pages go to: known to be writable before the panel is read for minutes.
std::optional<int> CheckSaveFile(const std::string& path) {
  // Links are followed so that the checks apply to the file that will really be replaced, not to a
  // link pointing at it.
  const std::string target = FollowLinks(path);
  const std::string failed = W("Файл настроек ") + QuotedPath(path) + W(" не будет записан: ");
  struct stat st {};
  // An existing target must be a regular file. A missing one (ENOENT) is fine, because it will be
  // created. Any other stat error stops the command at once.
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return FileError(failed + W("это папка, а не файл."));
    if (!S_ISREG(st.st_mode)) return FileError(failed + W("это не обычный файл."));
  } else if (errno != ENOENT) {
    return FileError(failed + SystemErrorText(errno) + ".");
  }
  const auto slash = target.rfind('/');
  // The folder that will hold the temporary file. For "out.ini" it is ".", for "/x.ini" it is "/",
  // and for "/a/b.ini" it is "/a".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  // The file is replaced through a temporary file beside it: the folder must take new files.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return FileError(failed + SystemErrorText(errno) + ".");
  return std::nullopt;
}

// The command line after parsing. Only the leading options fill it directly; the per-command
// checks may later set full and changedOnly and trim arguments.
struct TOptions {
  std::string port;
  // Used unless --master is given or a site's keyring entry replaces it.
  std::string master = "5281";
  std::string logPath;
  std::string modem;  // empty, "v32" or "v110"
  std::string phone;
  std::string site;  // cp1251
  // Tells an explicit --master apart from the default, so that a site's kept code never overrides
  // one the user typed.
  bool masterGiven = false;
  // Set only by "history --export FILE --full" together with --site.
  bool full = false;
  bool verbose = false;
  bool changedOnly = false;
  std::string command;
  std::vector<std::string> arguments;
};

int RunInfo(TCliShell& cli) {
  // The panel details are copied into a local value before the disconnect, so they stay valid for
  // the printout that follows.
  const TPanelInfo panel = cli.Shell().Panel();
  cli.Disconnect();
  std::printf("version: %s\nfamily: %d\nvariant: %d\nbuild: %d\ntypepan-a: %d\ntypepan-b: %d\n",
              Cp1251ToUtf8(panel.version).c_str(), panel.family, panel.variant, panel.build, panel.typepanA,
              panel.typepanB);
  return kExitOk;
}

// Each line goes as the terminal window's "Send" button sends it.
int RunSend(TCliShell& cli, const std::vector<std::string>& lines) {
  // Each line is converted from UTF-8 to cp1251 and typed into the terminal page's edit box. The
  // send button is then clicked, and WaitIdle waits for the worker to finish before the reply is
  // read.
  TShell& shell = cli.Shell();
  for (const std::string& utf8Line : lines) {
    const std::string line = Utf8ToCp1251(utf8Line);
    shell.Terminal()["Edit1"].SetText(line);
    shell.Terminal()["Button1"].Click();
    cli.WaitIdle();
    // A line lost during the command (a dropped carrier) ends the worker after the reply came.
    if (!cli.Alive()) return cli.Failure(W("Связь с панелью потеряна!"));
    const std::string reply = shell.Device().TerminalReply();
    // Any unanswered line ends the whole run. The lines after it are not sent.
    if (!shell.Device().TerminalAnswered()) {
      cli.Disconnect();
      // When the port itself failed, the shell already holds the reason, so Failure gets an empty
      // message and only the status is taken from it.
      if (!shell.LastPortFailure().empty()) return cli.Failure({});
      // A refusal is an answer; only silence is "no answer".
      const bool refused = reply.find("ERR") != std::string::npos || reply.find("IGN") != std::string::npos;
      if (refused) Say(W("Панель отказалась выполнить команду ") + line + ": " + reply);
      else Say(W("Панель не ответила на команду ") + line + (reply.empty() ? "" : ": " + reply));
      return kExitRefused;
    }
    std::printf("%s\n", Cp1251ToUtf8(reply).c_str());
    // Flushed per line so that a caller reading a pipe sees each reply as soon as it arrives.
    std::fflush(stdout);
  }
  cli.Disconnect();
  return kExitOk;
}

int RunHold(TCliShell& cli, double seconds) {
  // The deadline is fixed once, before the loop, so the time spent in each Tick counts toward
  // SECONDS.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    // Checked before each tick, so a dropped line ends the hold early with a failure instead of
    // waiting out the time.
    if (!cli.Alive()) return cli.Failure(W("Связь с панелью потеряна!"));
    // An idle connection posts little: a slower drain keeps the tool asleep (the worker's
    // calls still wake it at once).
    cli.Shell().Tick(250);
  }
  cli.Disconnect();
  return kExitOk;
}

// report's arguments in any order; false when they are not exactly what it takes.
bool ParseReport(const std::vector<std::string>& a, TReportRequest& request, std::string& why) {
  // Flags may come in any order. A flag repeated later overwrites the earlier value. "--load" or
  // "--html" with no following value, or with an empty one, falls through to the general error.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == "--show-codes") {
      request.showCodes = true;
    } else if ((a[i] == "--load" || a[i] == "--html") && i + 1 < a.size() && !a[i + 1].empty()) {
      (a[i] == "--load" ? request.file : request.html) = a[i + 1];
      ++i;
    } else if (a[i] == "--pdf") {
      why = "report writes --html only; the window makes the report as PDF (menu \"Файл\"), "
            "and the HTML prints on A4 from a browser";
      return false;
    } else {
      why = "report needs --load FILE --html OUT [--show-codes]";
      return false;
    }
  }
  // Both paths are required. For example, "--load a.ini" alone fails here. why stays empty only
  // when both were given and nothing was rejected.
  if (request.file.empty() || request.html.empty()) why = "report needs --load FILE --html OUT [--show-codes]";
  return why.empty();
}

// A failure to store the snapshot is said; the panel's operation itself went well.
void StoreSiteSnapshot(TSiteBook& book, const TSite& site, TShell& shell, bool written) {
  // Only site-book errors are caught and reported. The panel operation already succeeded, so the
  // caller keeps its own status.
  try {
    const std::int64_t id = StoreSnapshot(book, site, shell, written);
    Say(W("Снимок ") + std::to_string(id) + W(" объекта \"") + site.name + W("\" сохранён в книге объектов."));
  } catch (const ESiteBookError& e) {
    Say(e.what());
  }
}

bool ParseSeconds(const std::string& text, double& seconds) {
  try {
    std::size_t used = 0;
    // used must cover the whole text, so "5s" is rejected, while "1.5" and "0" pass. A negative
    // value, 1e7 or more, and text stod cannot parse (which throws) all return false.
    seconds = std::stod(text, &used);
    return used == text.size() && seconds >= 0 && seconds < 1e7;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

const std::vector<std::string>& CliCommands() {
  // The commands the argument parser accepts. Any other command word is a usage error.
  static const std::vector<std::string> commands = {"info", "send",  "hold",    "read",  "write",
                                                    "diff", "flash", "history", "report"};
  return commands;
}

int RunCli(const std::vector<std::string>& args) {
  TOptions options;
  std::size_t i = 0;
  // Only options before the command are read here. Anything after the command word, even "-v", is
  // left to that command's own checks.
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // --help and --version answer at once, even when other options around them are wrong.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsageText, stdout);
      return kExitOk;
    }
    if (arg == "--version") {
      std::puts("zorvan-cli " ZORVAN_VERSION);
      return kExitOk;
    }
    if (arg == "-v") {
      options.verbose = true;
    } else if (arg == "--changed-only") {
      options.changedOnly = true;
    } else if (arg == "--port" || arg == "--master" || arg == "--log" || arg == "--modem" || arg == "--phone" ||
               arg == "--site") {
      // Each value-taking option consumes the next argument. The value is copied before the next
      // option is compared, so "--port --log" makes "--log" the port.
      if (i + 1 >= args.size()) return UsageError(arg + " needs a value");
      std::string value = args[++i];
      if (arg == "--port") options.port = value;
      else if (arg == "--modem") options.modem = value;
      else if (arg == "--phone") options.phone = value;
      else if (arg == "--master") options.master = value, options.masterGiven = true;
      else if (arg == "--site") options.site = Utf8ToCp1251(value);
      else options.logPath = value;
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      break;
    }
  }
  // Options alone with no command word, for example "zorvan-cli -v", stop here.
  if (i >= args.size()) return UsageError("no command given");
  // The port driver looks for a bare name under /dev; a relative path names a file here.
  if (!options.port.empty() && options.port[0] != '/') {
    // A relative port is made absolute when it contains a slash, or when it exists here but not
    // under /dev. So "ttyUSB0" stays a /dev name unless only a local file of that name exists.
    const bool here = options.port.find('/') != std::string::npos ||
                      (::access(options.port.c_str(), F_OK) == 0 && ::access(("/dev/" + options.port).c_str(), F_OK) != 0);
    if (here) options.port = std::filesystem::absolute(options.port).lexically_normal().string();
  }
  options.command = args[i];
  // The command's arguments are everything after the command word, taken verbatim.
  options.arguments.assign(args.begin() + static_cast<long>(i) + 1, args.end());

  if (std::find(CliCommands().begin(), CliCommands().end(), options.command) == CliCommands().end())
    return UsageError("unknown command " + options.command);
  double seconds = 0;
  TReportRequest report;
  if (options.command == "info") {
    if (!options.arguments.empty()) return UsageError("info takes no arguments");
  } else if (options.command == "send") {
    if (options.arguments.empty()) return UsageError("send needs at least one LINE");
    // A line end inside a line would reach the panel as a second command.
    for (const std::string& line : options.arguments)
      if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return UsageError("a LINE must not hold a line end or another control character");
  } else if (options.command == "hold") {
    // Exactly one number is accepted, checked by ParseSeconds.
    if (options.arguments.size() != 1 || !ParseSeconds(options.arguments[0], seconds))
      return UsageError("hold needs one number of SECONDS");
  } else if (options.command == "read" || options.command == "write") {
    const char* flag = options.command == "read" ? "--save" : "--load";
    auto& a = options.arguments;
    // For write, --changed-only is accepted as a trailing fourth argument and removed, so the
    // shape check below sees the usual three.
    if (options.command == "write" && a.size() == 4 && a[3] == "--changed-only") {
      options.changedOnly = true;
      a.pop_back();
    }
    // The only shape accepted is PAGE, the flag, then FILE. For example "read all --save s.ini" or
    // "write formCommon --load s.ini".
    if (a.size() != 3 || a[1] != flag) return UsageError(options.command + " needs PAGE|all " + flag + " FILE");
    if (!IsPageArgument(options.arguments[0]))
      return UsageError("unknown page " + options.arguments[0] + "; the pages are " + PageArgumentList());
  } else if (options.command == "diff") {
    if (options.arguments.size() != 2 || options.arguments[0] != "--load") return UsageError("diff needs --load FILE");
  } else if (options.command == "history") {
    auto& a = options.arguments;
    // --full is only meaningful for a site's archive, so it is refused without --site before it is
    // dropped from the arguments.
    if (a.size() == 3 && a[0] == "--export" && a[2] == "--full") {
      if (options.site.empty()) return UsageError("history --full is for a site's archive (--site NAME)");
      options.full = true;
      a.pop_back();
    }
    // The two forms accepted are "--export FILE" with a non-empty FILE, or "--erase" alone.
    if (!((a.size() == 2 && a[0] == "--export" && !a[1].empty()) || (a.size() == 1 && a[0] == "--erase")))
      return UsageError("history takes --export FILE [--full] or --erase");
  } else if (options.command == "flash") {
    const auto& a = options.arguments;
    // Three forms: no arguments, "--force" alone, or "--hex" followed by one FILE.
    if (!(a.empty() || (a.size() == 1 && a[0] == "--force") || (a.size() == 2 && a[0] == "--hex")))
      return UsageError("flash takes --force or --hex FILE");
  } else if (options.command == "report") {
    std::string why;
    if (!ParseReport(options.arguments, report, why)) return UsageError(why);
  } else if (options.command == "site") {
    auto& a = options.arguments;
    if (!a.empty() && a[0] == "restore") {
      // For restore, --changed-only may follow the snapshot number. The rest must be exactly the
      // word restore and a valid number, plus --site.
      if (a.size() == 3 && a[2] == "--changed-only") {
        options.changedOnly = true;
        a.pop_back();
      }
      if (a.size() != 2 || !SnapshotNumber(a[1])) return UsageError("site restore needs a SNAPSHOT number");
      if (options.site.empty()) return UsageError("site restore needs --site NAME");
    } else {
      // The other site subcommands work on the book alone. They take the connection options as the
      // data to store, and return without connecting.
      if (!options.site.empty()) return UsageError("--site is for the commands that connect");
      TSiteAddRequest connection;
      connection.port = options.port;
      connection.modem = options.modem;
      connection.phone = options.phone;
      // An empty master field is left as it is unless --master was given, so the default code is
      // never stored by accident.
      if (options.masterGiven) connection.master = options.master;
      return RunSiteBookCommand(a, connection);
    }
  } else {
    return UsageError("unknown command " + options.command);
  }
  // This catches a leading --changed-only given to any command other than write or site.
  if (options.changedOnly && options.command != "write" && options.command != "site")
    return UsageError("--changed-only is for write");
  // The site's stored connection stands in for the connection options, and its master code
  // from the keyring unless one is given.
  std::unique_ptr<TSiteBook> book;
  std::optional<TSite> site;
  if (!options.site.empty()) {
    // A site brings its own port, modem and phone, so mixing them with --site is a usage error.
    if (!options.port.empty() || !options.modem.empty() || !options.phone.empty())
      return UsageError("--site takes the place of --port, --modem and --phone");
    book = OpenSiteBook();
    // OpenSiteBook and FindSite report their own errors, so only the usage status is returned
    // here.
    if (!book) return kExitUsage;
    site = FindSite(*book, options.site);
    if (!site) return kExitUsage;
    options.port = site->port;
    options.modem = site->modem;
    options.phone = site->phone;
    // The site's stored master code is used only when --master was not given. When the keyring has
    // no entry, the default code stays and a hint is printed.
    if (!options.masterGiven && site->keepMaster) {
      if (const auto kept = KeptMasterCode(site->name)) options.master = *kept;
      else Say(W("Мастер-код объекта не найден в хранилище ключей рабочего стола; передайте его с --master."));
    }
  }
  // Checked after any site substitution. "5281" and "12" pass; "", "12345" and "12a" fail.
  if (options.master.empty() || options.master.size() > 4 ||
      options.master.find_first_not_of("0123456789") != std::string::npos)
    return UsageError("the master code is up to four digits");

  if (!options.modem.empty() && options.modem != "v32" && options.modem != "v110")
    return UsageError("--modem is v32 or v110");
  if (!options.phone.empty() && options.modem.empty()) return UsageError("--phone needs --modem");
  // The protocol number is 1 for v110 and 0 for v32 or when no modem is used.
  const int protocol = options.modem == "v110" ? 1 : 0;
  // A phone without a modem was already rejected above, so without a modem the phone is simply
  // empty.
  const std::string phone = options.modem.empty() ? std::string() : options.phone;
  // A call is made only when the cleaned number still holds something to dial. Otherwise the port
  // works as the cable.
  const bool modemCall = !TModem::CleanDialNumber(phone).empty();

  // An SMS file is checked by its page's own rules when the tool runs.
  if (options.command == "write" && !IsOwnFilePage(options.arguments[0]))
    if (auto failed = CheckLoadFile(options.arguments[2])) return *failed;
  if (options.command == "diff")
    if (auto failed = CheckLoadFile(options.arguments[1])) return *failed;
  if (options.command == "read")
    if (auto failed = CheckSaveFile(options.arguments[2])) return *failed;

  // A report is made of a file alone: no panel, no port.
  if (options.command == "report") return RunReport(report);

  // The log is opened for appending and closed on every path after this point, including when the
  // virtual panel fails to start.
  std::FILE* log = nullptr;
  if (!options.logPath.empty()) {
    std::string error;
    log = OpenForAppend(options.logPath, error);
    if (!log) return FileError(W("Файл журнала ") + QuotedPath(options.logPath) + W(" не открыт: ") + error + ".");
  }
  std::unique_ptr<sim::TVirtualPanel> builtIn;
  // With no port, a virtual panel is started. Its modem is enabled only when a call is to be
  // dialled, and Start returns the device path to open.
  if (options.port.empty()) {
    sim::TModemOptions modem;
    modem.enabled = modemCall;
    builtIn = std::make_unique<sim::TVirtualPanel>(sim::TPanelOptions{}, modem);
    try {
      options.port = builtIn->Start();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "zorvan-cli: the virtual panel cannot start: %s\n", error.what());
      if (log) std::fclose(log);
      return kExitPortFailed;
    }
  }
  TCliConnection connection;
  connection.port = options.port;
  // For the built-in panel, the connection names it by its list entry, while devicePath keeps the
  // real path that Start returned.
  if (builtIn) {
    connection.port = W(sim::kPortListEntry);
    connection.devicePath = options.port;
  }
  connection.master = options.master;
  connection.phone = phone;
  connection.protocol = protocol;
  connection.log = log;
  connection.verbose = options.verbose;
  int status;
  if (options.command == "read" || options.command == "write") {
    TPagesRequest request;
    request.write = options.command == "write";
    request.page = options.arguments[0];
    request.file = options.arguments[2];
    request.changedOnly = options.changedOnly;
    // The callback captures book, site and request by reference. It stores a snapshot only when
    // the run reaches its all-pages completion, marked as a write or a read by request.write.
    if (site) request.onAllComplete = [&](TShell& shell) { StoreSiteSnapshot(*book, *site, shell, request.write); };
    status = RunPages(connection, request);
  } else if (options.command == "diff") {
    status = RunDiff(connection, options.arguments[1]);
  } else if (options.command == "history") {
    THistoryRequest request;
    request.erase = options.arguments[0] == "--erase";
    // For --erase the argument list has one item, so the export path is read only for --export.
    if (!request.erase) request.exportFile = options.arguments[1];
    std::unique_ptr<TSiteArchive> archive;
    // With a site, the history run also feeds that site's archive. Without one, archive stays null
    // and request.archive is null.
    if (site) archive = std::make_unique<TSiteArchive>(*book, site->id);
    request.archive = archive.get();
    request.full = options.full;
    status = RunHistory(connection, request);
  } else if (options.command == "site") {
    status = RunSiteRestore(*book, *site, options.arguments[1], connection, options.changedOnly);
  } else if (options.command == "flash") {
    TFlashRequest request;
    // With no arguments, both force and hexFile stay at their defaults.
    request.force = !options.arguments.empty() && options.arguments[0] == "--force";
    if (options.arguments.size() == 2) request.hexFile = options.arguments[1];
    status = RunFlash(connection, request);
  } else {
    TCliShell cli(connection);
    // Connect returns a status only on failure. On success, info, send and hold run on the open
    // connection and disconnect themselves.
    if (auto failed = cli.Connect()) {
      status = *failed;
    } else if (options.command == "info") {
      status = RunInfo(cli);
    } else if (options.command == "send") {
      status = RunSend(cli, options.arguments);
    } else {
      status = RunHold(cli, seconds);
    }
  }
  // The virtual panel is stopped only after the runner returns, so it stays up for the whole
  // operation.
  if (builtIn) builtIn->Stop();
  if (log) std::fclose(log);
  return status;
}

}  // namespace zorvan
