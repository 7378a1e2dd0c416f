// The codes page's panel operations (worker thread).
#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/keys/Keys.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

constexpr TQuery kStyle = TQuery::Query("OK", 4500, 3);

// The write commands, for the write itself and for a read that tells what the panel holds.
std::string CountCommand(int used) { return "+k=" + HexText(used, 1); }
std::string SlotCommand(int index, const TCodeSlot& slot) { return "+k" + HexText(index, 1) + "=" + CodeRecord(slot); }
std::string MasterCommand(const std::string& code) { return "+fmw=" + code; }
std::string BlockingCommand(long seconds) { return "+Tb=" + HexText(seconds, 4); }

void ReadBlocking(TPageRun& run, const TformKeys& page) {
  if (!BlockingSupported(run.Device().Identity()) || run.Stopped()) return;
  run.Forget(BlockingCommand(0));
  run.Pending(page.LIgnore1);
  const TExchange reply = run.Exchange("+Tb", kStyle);
  // -1: no number of seconds came back.
  long seconds = -1;
  if (reply.Ok())
    if (const auto value = ParseHex(TrimBlanks(reply.value)); value && *value >= 0) seconds = *value;
  run.ShowChecked(page.IgnoreCheck, seconds > 0);
  if (seconds > 0) run.Show(page.IgnoreEdit, std::to_string(seconds));
  if (!reply.Ok()) {
    run.Failed(page.LIgnore1, "+Tb", reply.outcome);
  } else if (seconds < 0) {
    run.Failed(page.LIgnore1, "+Tb", TOutcome::Unreadable);
  } else {
    // Blocking off shows as it was before the read: only a time turns the labels blue.
    if (seconds > 0) {
      run.Succeeded(page.LIgnore1);
      run.Succeeded(page.LIgnore2);
    }
    run.RememberIfHeld(BlockingCommand(seconds), reply.value);
  }
}

// Nothing is known any more of what the panel holds for the code writes.
void ForgetCodes(TPageRun& run) {
  run.Forget(CountCommand(0));
  run.Forget(MasterCommand({}));
  for (int i = 0; i < kCodeSlots; ++i) run.Forget(SlotCommand(i, {}));
}

// The codes as the panel holds them; nothing when a step failed (recorded). The code writes
// whose values the replies told whole are remembered.
std::optional<std::pair<std::string, TCodeSlots>> ReadCodeSlots(TPageRun& run, const TformKeys& page) {
  const TExchange count = run.Exchange("+k", kStyle);
  if (!count.Ok()) {
    run.Failed(page.GroupBox1, "+k", count.outcome);
    return std::nullopt;
  }
  const auto used = ParseHex(TrimBlanks(count.value));
  // More codes than the page has slots is no answer this page can show.
  if (!used || *used < 0 || *used > kCodeSlots) {
    run.Failed(page.GroupBox1, "+k", TOutcome::Unreadable);
    return std::nullopt;
  }
  if (run.Stopped()) return std::nullopt;
  const TExchange master = run.Exchange("+fmr", kStyle);
  const std::string masterCode = master.Ok() ? master.value.substr(0, 4) : std::string();
  if (!master.Ok() || masterCode.size() != 4 || CodeText(masterCode) != masterCode) {
    run.Failed(page.Label1, "+fmr", master.Ok() ? TOutcome::Unreadable : master.outcome);
    return std::nullopt;
  }
  run.RememberIfHeld(CountCommand(static_cast<int>(*used)), count.value);
  run.RememberIfHeld(MasterCommand(masterCode), master.value);
  TCodeSlots slots;
  for (int i = 0; i < *used; ++i) {
    if (run.Stopped()) return std::nullopt;
    const std::string command = "+k" + HexText(i, 1);
    const TExchange reply = run.Exchange(command, kStyle);
    const auto slot = reply.Ok() ? ParseCodeRecord(reply.value) : std::nullopt;
    if (!slot) {
      run.Failed(page.GroupBox1, command, reply.Ok() ? TOutcome::Unreadable : reply.outcome);
      return std::nullopt;
    }
    slots[static_cast<std::size_t>(i)] = *slot;
    if (RecordTakenWhole(reply.value, *slot)) run.Remember(SlotCommand(i, *slot));
  }
  return std::pair{masterCode, slots};
}

void ShowSlots(TPageRun& run, const TformKeys& page, const TCodeSlots& slots) {
  for (int c = 1; c <= kCodeSlots && !run.Stopped(); ++c) {
    const TCodeSlot& slot = slots[static_cast<std::size_t>(c - 1)];
    run.Show(page.etCode[c], slot.code);
    for (int p = 1; p <= kPartitions; ++p) run.ShowChecked(page.cbRazd[c][p], (slot.mask >> (p - 1)) & 1);
    run.ShowChecked(page.cbForce[c], slot.duress);
  }
}

void ReadCodes(TDevZorvan& device, const TPage& p) {
  const TformKeys& page = PageOf<TformKeys>(p);
  RunPageSteps(device, page, "Ошибка при чтении кодов!", [&](TPageRun& run) {
    if (run.Stopped()) return;
    ForgetCodes(run);
    if (const auto codes = ReadCodeSlots(run, page)) {
      run.Show(page.meMCode, codes->first);
      ShowSlots(run, page, codes->second);
    } else {
      // Nothing of the codes is shown: nothing of them counts as known.
      ForgetCodes(run);
    }
    ReadBlocking(run, page);
  });
}

// The slots as the fields show them; a box of a partition the rules disabled counts as clear,
// and is cleared on the page too.
TCodeSlots CollectSlots(TPageRun& run, const TformKeys& page) {
  TCodeSlots slots;
  for (int c = 1; c <= kCodeSlots; ++c) {
    TCodeSlot& slot = slots[static_cast<std::size_t>(c - 1)];
    for (int p = 1; p <= kPartitions; ++p) {
      const TFieldState& box = run.Values()[page.cbRazd[c][p]];
      if (!box.enabled) {
        if (box.checked) run.ShowChecked(page.cbRazd[c][p], false);
      } else if (box.checked) {
        slot.mask |= 1u << (p - 1);
      }
    }
    if (slot.Used()) {
      slot.code = CodeText(run.Values()[page.etCode[c]].text);
      slot.duress = run.Values()[page.cbForce[c]].checked;
    }
  }
  return slots;
}

void WriteBlocking(TPageRun& run, const TformKeys& page) {
  if (!BlockingSupported(run.Device().Identity()) || run.Stopped()) return;
  if (!run.Holds({&page.IgnoreCheck, &page.IgnoreEdit}, "+Tb=")) return;
  long seconds = 0;
  if (run.Values()[page.IgnoreCheck].checked) {
    const auto typed = ParseDecimal(TrimBlanks(run.Values()[page.IgnoreEdit].text));
    seconds = typed && *typed > 0 ? *typed : 0;
    // Four hexadecimal digits hold no more.
    if (seconds > 0xFFFF) seconds = 0xFFFF;
    run.Show(page.IgnoreEdit, std::to_string(seconds));
  }
  const std::string command = BlockingCommand(seconds);
  run.Pending(page.LIgnore1);
  const TExchange reply = run.Exchange(command, kStyle);
  if (reply.Ok()) {
    run.Succeeded(page.LIgnore1);
    run.Succeeded(page.LIgnore2);
    run.Written(page.LIgnore1, command);
  } else {
    run.Failed(page.LIgnore1, command, reply.outcome);
    run.Device().Out().PostColor(page.LIgnore2, clRed);
  }
}

// A code typed without any partition is a free slot to the panel: it is written as "0000" and
// lost. The user is told and asked first (the tool, which nobody asks, logs it and goes on).
bool AcceptCodesWithoutPartitions(TPageRun& run, const TformKeys& page, const TCodeSlots& slots) {
  std::string dropped;
  for (int c = 1; c <= kCodeSlots; ++c) {
    const std::string code = CodeText(run.Values()[page.etCode[c]].text);
    if (!slots[static_cast<std::size_t>(c - 1)].Used() && code != "0000")
      dropped += (dropped.empty() ? W("№") : W(", №")) + std::to_string(c) + " (" + code + ")";
  }
  if (dropped.empty()) return true;
  run.Device().Out().PostLog(W(" # Коды без разделов будут записаны как свободные (0000): ") + dropped, true, true);
  const TAnswer answer =
      run.Ask(TQuestionKind::YesNo, W("Коды"),
              W("Для кодов ") + dropped +
                  W(" не выбран ни один раздел: панель хранит такой код как свободный (0000), и он будет "
                    "потерян.\n\nЗаписать коды без них? (Нет - вернуться и отметить разделы.)"),
              TAnswer::No);
  if (answer != TAnswer::No && answer != TAnswer::Cancel) return !run.Stopped();
  run.Device().Out().PostLog(W(" # Коды не записаны"), true, true);
  run.Failed(page.GroupBox1, "+k", TOutcome::Invalid);
  return false;
}

// False when the codes clash with the master user code: nothing of the codes was sent.
bool WriteCodeSlots(TPageRun& run, const TformKeys& page, TCodeSlots slots) {
  const std::string master = CodeText(run.Values()[page.meMCode].text);
  if (CodesClash(slots, master)) {
    // The user must change one of the codes; nothing of the codes is sent.
    run.Failed(page.Label1, "+fmw=", TOutcome::Invalid);
    run.Device().Out().PostLog(W(" # ") + W(TformKeys::kClashCaption), true, true);
    run.Ask(TQuestionKind::Warning, W(TformKeys::kClashCaption), W(TformKeys::kClashText));
    return false;
  }
  const int used = TidyCodeSlots(slots);
  ShowSlots(run, page, slots);
  if (run.Stopped()) return true;
  const std::string count = CountCommand(used);
  const TExchange counted = run.Exchange(count, kStyle);
  if (!counted.Ok()) run.Failed(page.GroupBox1, count, counted.outcome);
  else run.Written(page.GroupBox1, count);
  // Slots past the count are not written: whether the panel keeps them is not known.
  for (int i = used; i < kCodeSlots; ++i) run.Forget(SlotCommand(i, {}));
  const std::string masterCommand = MasterCommand(master);
  if (run.Step(page.Label1, masterCommand, kStyle, masterCommand).Ok()) {
    for (int i = 0; i < used && !run.Stopped(); ++i) {
      const std::string command = SlotCommand(i, slots[static_cast<std::size_t>(i)]);
      const TExchange reply = run.Exchange(command, kStyle);
      if (!reply.Ok()) {
        run.Failed(page.GroupBox1, command, reply.outcome);
        break;
      }
      run.Written(page.GroupBox1, command);
    }
  }
  // No pause after the last code: the panel has confirmed each one, and what the page shows
  // is applied in order by the window without waiting.
  return true;
}

void WriteCodes(TDevZorvan& device, const TPage& p) {
  const TformKeys& page = PageOf<TformKeys>(p);
  RunPageSteps(device, page, "Ошибка при записи кодов!", [&](TPageRun& run) {
    // Codes from a settings file go only when it holds them all.
    std::vector<const TControl*> codeFields{&page.meMCode};
    for (int c = 1; c <= kCodeSlots; ++c) {
      codeFields.push_back(&page.etCode[c]);
      codeFields.push_back(&page.cbForce[c]);
      for (int n = 1; n <= kPartitions; ++n) codeFields.push_back(&page.cbRazd[c][n]);
    }
    if (run.Holds(codeFields, "+k")) {
      const TCodeSlots slots = CollectSlots(run, page);
      if (run.Stopped()) return;
      if (!AcceptCodesWithoutPartitions(run, page, slots)) return;
      // A settings file is sent whole or not at all: with a clash nothing of the page goes.
      if (!WriteCodeSlots(run, page, slots) && device.WriteScope()) return;
    }
    WriteBlocking(run, page);
  });
}

}  // namespace

const TPageKind& KeysKind() {
  static const TPageKind kind{
      .create = CreatePage<TformKeys>,
      .read = ReadCodes,
      .write = WriteCodes,
  };
  return kind;
}

}  // namespace zorvan
