// The Touch Memory keys page's parameters and panel operations (worker thread).
#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "link/RequestCodes.h"
#include "pages/tmkeys/TMKeys.h"
#include "session/OutArray.h"
#include "session/PageCatalogue.h"
#include "session/PageRun.h"

namespace zorvan {
namespace {

// "+H": the reader input is in use when the reply holds a "1".
class TReaderCodec : public TCodec {
 public:
  std::optional<std::string> Decode(std::string_view reply) const override {
    return TrimBlanks(reply).find('1') != std::string::npos ? "true" : "false";
  }
  std::optional<std::string> Encode(const TFieldState& field) const override { return field.checked ? "1" : "0"; }
};

const TReaderCodec kReader;
// "+Ti": the item index in two decimal digits.
const TItemIndexCodec kIndicator{7, 1, 0, 2};

// The key list's write commands, for the write itself and for a read that tells what the panel holds.
std::string CountCommand(std::size_t keys) { return "+rt=" + HexText(static_cast<long>(keys), 2); }
std::string KeyCommand(std::size_t index, const TTouchKey& key) {
  return "+Tk" + HexText(static_cast<long>(index), 2) + "=" + TouchKeyRecord(key);
}

void ReadTouchKeys(TDevZorvan& device, const TPage& p) {
  const TformTMKeys& page = PageOf<TformTMKeys>(p);
  RunPageSteps(device, page, "Ошибка при чтении ключей Touch Memory!", [&](TPageRun& run) {
    run.ReadTable();
    if (run.Stopped()) return;
    // Until the replies tell it, what the panel holds for the list's writes is not known.
    run.Forget(CountCommand(0));
    for (std::size_t i = 0; i < kMaxTouchKeys; ++i) run.Forget(KeyCommand(i, {}));
    const TExchange count = run.Exchange("+rt", TQuery::QueryValue);
    const auto keys = count.Ok() ? ParseHex(TrimBlanks(count.value)) : std::nullopt;
    if (!keys || *keys < 0) {
      run.Failed(page.KeyGrid, "+rt", count.Ok() ? TOutcome::Unreadable : count.outcome);
      return;
    }
    // The list has sixteen rows; a larger count is more than the page can show.
    if (*keys > kMaxTouchKeys) run.Failed(page.KeyGrid, "+rt", TOutcome::Unreadable);
    else run.RememberIfHeld(CountCommand(static_cast<std::size_t>(*keys)), count.value);
    const int shown = static_cast<int>(std::min<long>(*keys, kMaxTouchKeys));
    std::vector<std::optional<TTouchKey>> read;
    for (int i = 0; i < shown && !run.Stopped(); ++i) {
      const std::string command = "+Tk" + HexText(i, 2);
      const TExchange reply = run.Exchange(command, TQuery::QueryValue);
      auto key = reply.Ok() ? ParseTouchKeyRecord(reply.value) : std::nullopt;
      if (!key) run.Failed(page.KeyGrid, command, reply.Ok() ? TOutcome::Unreadable : reply.outcome);
      else run.RememberIfHeld(KeyCommand(static_cast<std::size_t>(i), *key), reply.value);
      read.push_back(std::move(key));
    }
    // A key that could not be read keeps its row; the list ends where the panel's does.
    run.OnUi([&](TPageSet& pages) {
      TformTMKeys& shownPage = *pages.Get<TformTMKeys>();
      std::vector<TTouchKey> rows = shownPage.Keys();
      rows.resize(read.size());
      for (std::size_t i = 0; i < read.size(); ++i)
        if (read[i]) rows[i] = *read[i];
      shownPage.SetKeys(rows);
    });
  });
}

void WriteTouchKeys(TDevZorvan& device, const TPage& p) {
  const TformTMKeys& page = PageOf<TformTMKeys>(p);
  RunPageSteps(device, page, "Ошибка при записи ключей Touch Memory!", [&](TPageRun& run) {
    const bool withKeys = run.Holds({&page.KeyGrid}, "+rt=");
    bool reordered = false;
    if (withKeys && !run.OnUi([&reordered](TPageSet& pages) {
          TformTMKeys& shown = *pages.Get<TformTMKeys>();
          const std::vector<TTouchKey> before = shown.Keys();
          shown.SetKeys(TidyTouchKeys(before, shown.KeyPartitions()));
          reordered = shown.Keys() != before;
        }))
      return;
    // The numbers the user saw change: said, not left for the user to find out.
    if (reordered)
      device.Out().PostNotice(W("ключи Touch Memory перед записью упорядочены (повторы и недопустимые разделы "
                                "убраны); номера ключей в таблице изменились"));
    run.WriteTable();
    if (!withKeys || run.Stopped()) return;
    // The keys as the tidied list holds them.
    std::vector<TTouchKey> keys;
    const TFieldState& grid = run.Values()[page.KeyGrid];
    auto cell = [&](std::size_t row, std::size_t column) {
      return row < grid.rows.size() && column < grid.rows[row].size() ? grid.rows[row][column] : std::string();
    };
    for (std::size_t row = 1; row <= kMaxTouchKeys && !cell(row, 1).empty(); ++row)
      keys.push_back({cell(row, 1), cell(row, 2), cell(row, 3) == W("ДА")});
    const std::string count = CountCommand(keys.size());
    if (!run.Step(page.KeyGrid, count, TQuery::WriteParam, count).Ok()) return;
    // Records past the count are not written: whether the panel keeps them is not known.
    for (std::size_t i = keys.size(); i < kMaxTouchKeys; ++i) run.Forget(KeyCommand(i, {}));
    for (std::size_t i = 0; i < keys.size() && !run.Stopped(); ++i) {
      const std::string command = KeyCommand(i, keys[i]);
      const TExchange reply = run.Exchange(command, TQuery::WriteParam);
      if (reply.Ok()) run.Written(page.KeyGrid, command);
      else run.Failed(page.KeyGrid, command, reply.outcome);
    }
  });
}

// The key on the panel's reader, into the open key dialog.
void ReadReaderKey(TDevZorvan& device, const TPage& p) {
  const TformTMKeys& page = PageOf<TformTMKeys>(p);
  RunPageSteps(device, page, "Ошибка при чтении ключа со считывателя!", [&](TPageRun& run) {
    const TExchange reply = run.Exchange("+h", TQuery::QueryRetry);
    const std::string code = TrimBlanks(reply.value);
    if (!reply.Ok() || !AcceptValue(page.dialog.etKey, code)) {
      run.Failed(page.dialog.Button1, "+h", reply.Ok() ? TOutcome::Unreadable : reply.outcome);
      return;
    }
    device.Out().PostText(page.dialog.etKey, code);
  });
}

}  // namespace

void TformTMKeys::AddParams() {
  AddParam({.field = &cbTM, .read = "+H", .write = "+H=", .codec = &kReader, .readStyle = TQuery::QueryValue,
            .writeStyle = TQuery::WriteParam});
  AddParam({.field = &cbDiod, .read = "+Ti", .write = "+Ti=", .codec = &kIndicator, .readStyle = TQuery::QueryValue,
            .writeStyle = TQuery::WriteParam});
}

const TPageKind& TMKeysKind() {
  static const TPageKind kind{
      .create = CreatePage<TformTMKeys>,
      .read = ReadTouchKeys,
      .write = WriteTouchKeys,
      .requests = {{.code = request::kReadTouchMemoryKey, .operation = ReadReaderKey, .cancellable = true}},
  };
  return kind;
}

}  // namespace zorvan
