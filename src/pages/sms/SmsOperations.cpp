// The SMS page's panel operations (worker thread).
#include <stdexcept>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/sms/Sms.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

const TQuery kSmsQuery = TQuery::Query("OK", 4500, 3);

// "+SM" and the slot number as two hexadecimal digits; an entry without a slot number breaks
// the operation, as a failure the window and the tool report.
std::string SlotCommand(TPageRun& run, const TformSMS& page, const TSmsEntry& entry) {
  const auto number = ParseDecimal(TrimBlanks(entry.number));
  if (!number || *number > 255) {
    run.Device().Out().PostLog(W(" # Номер SMS не число: \"") + entry.number + "\"", true, true);
    run.Failed(page.GroupBox1, "+SM", TOutcome::Invalid);
    throw std::runtime_error("no SMS slot number");
  }
  return "+SM" + HexText(*number, 2);
}

// The text between the echo and the final "OK": a text may hold "OK" itself ("ZVONOK").
std::string SmsReplyText(const std::string& raw) {
  std::string head = raw.substr(0, raw.rfind("OK"));
  while (!head.empty() && (head.back() == '\r' || head.back() == '\n')) head.pop_back();
  const std::size_t lineEnd = head.find_last_of("\r\n");
  std::string text = lineEnd == std::string::npos ? head : head.substr(lineEnd + 1);
  return TrimBlanks(text);
}

// The write of a slot's text: "+SM0A=" and the text with its closing space.
std::string SmsWrite(const std::string& slotCommand, std::string_view text) {
  return slotCommand + "=" + SmsWriteValue(text);
}

TSmsTable TableOf(TPageRun& run) {
  TSmsTable table;
  if (!run.OnUi([&](TPageSet& pages) { table = pages.Get<TformSMS>()->Table(); })) throw TPageRun::TNotRun();
  return table;
}

void ReadSms(TDevZorvan& device, const TPage& p) {
  const TformSMS& page = PageOf<TformSMS>(p);
  RunPageSteps(device, page, "Ошибка при чтении SMS!", [&](TPageRun& run) {
    const TSmsTable table = TableOf(run);
    const int last = LastSmsIndex(device.Identity());
    // The number the table shows for the slot, not its place in the table.
    auto stopped = [&](int i) {
      device.Out().PostMessageBox(W("ОШИБКА! Начиная с SMS № ") + TrimBlanks(table[static_cast<std::size_t>(i)].number) +
                                  W(" сообщения не прочитаны!"));
    };
    device.Out().PostText(page.lv1, "Clear");
    for (int i = 0; i <= last; ++i) {
      const TSmsEntry& entry = table[static_cast<std::size_t>(i)];
      if (entry.number == "NOP") return;  // the table ends here
      if (run.Stopped()) return stopped(i);
      const std::string command = SlotCommand(run, page, entry);
      run.Forget(SmsWrite(command, ""));
      const TExchange reply = run.Exchange(command, kSmsQuery);
      if (!reply.Ok()) {
        run.Failed(page.GroupBox1, command, reply.outcome);
        // The slots not read show what the program holds for them, which a write leaves out.
        for (int k = i; k <= last && table[static_cast<std::size_t>(k)].number != "NOP"; ++k) {
          const TSmsEntry& local = table[static_cast<std::size_t>(k)];
          // Marked, so that they do not pass for what the panel holds.
          device.Out().PostListFill(page.lv1, local.number, {W("(не прочитано) ") + local.purpose, local.text});
        }
        device.Out().PostToPage(page.Name(), "unread", {}, {i});
        return stopped(i);
      }
      run.Succeeded(page.GroupBox1);
      const std::string text = SmsReplyText(reply.raw);
      device.Out().PostToPage(page.Name(), "read", {text}, {i});
      // A slot holds its text without the blanks around it: the reply comes trimmed and a write
      // trims. A text the entry takes otherwise (a control character shown as a space) is
      // written again, since its write differs from what the panel holds.
      run.Remember(SmsWrite(command, text));
    }
  });
}

void WriteSms(TDevZorvan& device, const TPage& p) {
  const TformSMS& page = PageOf<TformSMS>(p);
  RunPageSteps(device, page, "Ошибка при записи SMS!", [&](TPageRun& run) {
    const TSmsTable table = TableOf(run);
    const int last = LastSmsIndex(device.Identity());
    auto stopped = [&](const std::string& where) {
      device.Out().PostMessageBox(W("ОШИБКА! Начиная с SMS № ") + where + W(" сообщения не записаны!"));
    };
    // Slots a failed read left go unsent; each run of them is named once.
    std::string unreadFrom, unreadTo;
    auto nameUnread = [&] {
      if (unreadFrom.empty()) return;
      run.Failed(page.GroupBox1, unreadFrom == unreadTo ? unreadFrom : unreadFrom + " - " + unreadTo, TOutcome::Unread);
      unreadFrom.clear();
    };
    for (int i = 0; i <= last; ++i) {
      const TSmsEntry& entry = table[static_cast<std::size_t>(i)];
      if (entry.number == "NOP") break;
      if (run.Stopped()) return stopped(TrimBlanks(entry.number));
      const std::string slot = SlotCommand(run, page, entry);
      if (entry.unread) {
        if (unreadFrom.empty()) unreadFrom = slot;
        unreadTo = slot;
        continue;
      }
      nameUnread();
      const std::string text = TrimBlanks(entry.text);
      const std::string command = SmsWrite(slot, text);
      // The panel keeps no longer text (a Latin transliteration can outgrow the slot).
      if (text.size() > static_cast<std::size_t>(kSmsTextLength)) {
        device.Out().PostLog(W(" # Текст SMS № ") + entry.number + W(" длиннее 45 символов: ") + text, true, true);
        run.Failed(page.GroupBox1, command, TOutcome::Invalid);
        return stopped(entry.number);
      }
      const TExchange reply = run.Exchange(command, kSmsQuery);
      if (!reply.Ok()) {
        run.Failed(page.GroupBox1, command, reply.outcome);
        return stopped(entry.number);
      }
      run.Succeeded(page.GroupBox1);
      run.Written(page.GroupBox1, command);
    }
    nameUnread();
  });
}

// The texts for the connected panel, from the user's file or the shipped one.
void LoadSmsAtConnect(TDevZorvan& device, const TPage&) {
  device.Ui().RunWithPages([](TPageSet& pages) {
    if (auto* sms = pages.Get<TformSMS>()) sms->LoadSmsAtConnect();
  });
}

}  // namespace

const TPageKind& SmsKind() {
  static const TPageKind kind{
      .create = CreatePage<TformSMS>,
      .read = ReadSms,
      .write = WriteSms,
      .connected = LoadSmsAtConnect,
  };
  return kind;
}

}  // namespace zorvan
