/*
 * Carries output elements from the exchange thread to the UI thread through a fixed ring, and
 * builds each kind of element for the posting helpers. Every helper ends in Post, so all of them
 * share its waiting on a full ring and its dropping once abandoned; the consumer takes elements
 * one at a time with TakeElement.
 */
#include "session/OutArray.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zorvan {

std::string LogTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a caller-owned struct, so stamps made on several threads do not share the C
  // library's static one.
  localtime_r(&now, &local);
  char text[32];
  // The stamp takes 19 characters, well inside the 32-byte buffer.
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
  return text;
}

void TOutArray::Post(std::unique_ptr<TOutElement> element) {
  // Relaxed is enough because only this thread stores write_.
  std::size_t write = write_.load(std::memory_order_relaxed);
  std::size_t next = Next(write);
  // Full: wait for the consumer rather than overwrite waiting elements, unless it gave up.
  while (next == read_.load(std::memory_order_acquire)) {
    if (abandoned_.load(std::memory_order_acquire)) {
      // The element is destroyed when the function returns; Dropped reports how many went this
      // way.
      dropped_.fetch_add(1);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The slot is filled before the release store publishes the new index, so a consumer that sees
  // the index also sees the element.
  slots_[write] = std::move(element);
  write_.store(next, std::memory_order_release);
}

bool TOutArray::HasElements() const {
  return read_.load(std::memory_order_relaxed) != write_.load(std::memory_order_acquire);
}

std::unique_ptr<TOutElement> TOutArray::TakeElement() {
  std::size_t read = read_.load(std::memory_order_relaxed);
  if (read == write_.load(std::memory_order_acquire)) return nullptr;
  // Moving out leaves the slot null; only then is read_ advanced with release, so the producer
  // cannot refill a slot that is still being read.
  std::unique_ptr<TOutElement> element = std::move(slots_[read]);
  read_.store(Next(read), std::memory_order_release);
  return element;
}

void TOutArray::PostLog(const std::string& text, bool showInWindow, bool timeStamp) {
  // With a stamp, text "x" becomes the stamp, a space and "x".
  Post(std::make_unique<TMemoOut>(timeStamp ? LogTimeStamp() + " " + text : text, showInWindow));
}

namespace {
const char* const kNoticeMark = " # \xC2\xED\xE8\xEC\xE0\xED\xE8\xE5: ";  // " # Внимание: " (cp1251)
}  // namespace

// The mark goes before the text and the stamp goes before both, so IsNotice has to search the
// whole line rather than its start.
void TOutArray::PostNotice(const std::string& text) { PostLog(kNoticeMark + text, true, true); }

bool IsNotice(const std::string& logLine) { return logLine.find(kNoticeMark) != std::string::npos; }

void TOutArray::PostText(const TControlRef& control, const std::string& text) {
  Post(std::make_unique<TControlOut>(kOutControl, control, text));
}

void TOutArray::PostChecked(const TControlRef& control, bool checked) {
  // A check state travels as the text "true" or "false" in a kind 2 control element.
  PostText(control, checked ? "true" : "false");
}

void TOutArray::PostInt(const TControlRef& control, long long value) { PostText(control, std::to_string(value)); }

void TOutArray::PostColor(const TControlRef& control, TColor color) {
  Post(std::make_unique<TControlOut>(kOutColor, control, ColorToString(color)));
}

void TOutArray::PostComponent(const TControlRef& menuItem, const std::string& text) {
  Post(std::make_unique<TCompOut>(menuItem, text));
}

void TOutArray::PostSlider(const TControlRef& slider, int number, const std::string& text) {
  Post(std::make_unique<TTriSliderOut>(slider, number, text));
}

void TOutArray::PostSliderPosition(const TControlRef& slider, int number) { PostSlider(slider, number, "position"); }

void TOutArray::PostListFill(const TControlRef& listView, const std::string& caption, std::vector<std::string> texts) {
  Post(std::make_unique<TFullListOut>(listView, caption, std::move(texts)));
}

void TOutArray::PostMessageBox(const std::string& text) { Post(std::make_unique<TMsgOut>(text)); }

void TOutArray::PostStatus(const std::string& text, int panel) { Post(std::make_unique<TStatusOut>(text, panel)); }

void TOutArray::PostGridCell(const TControlRef& grid, const std::string& text, int column, int row) {
  // The element's constructor takes row before column, the reverse of this method's order.
  Post(std::make_unique<TOutStringGrid>(grid, row, column, text));
}

void TOutArray::PostFailure(const TControlRef& status, const std::string& command, const std::string& reason,
                            bool maybeReceived) {
  Post(std::make_unique<TParamOut>(status, command, reason, true, maybeReceived));
}

void TOutArray::PostWritten(const TControlRef& status, const std::string& command) {
  // The write did not fail, so the reason stays empty.
  Post(std::make_unique<TParamOut>(status, command, std::string(), false));
}

void TOutArray::PostToPage(const std::string& page, std::string topic, std::vector<std::string> texts,
                           std::vector<long long> numbers) {
  Post(std::make_unique<TPageOut>(page, TPageOutput{std::move(topic), std::move(texts), std::move(numbers)}));
}

void TOutArray::PostAllDone(bool write, int skipped) { Post(std::make_unique<TAllDoneOut>(write, skipped)); }

}  // namespace zorvan
