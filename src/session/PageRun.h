#pragma once
// One page operation on the worker: the read or write steps of a page with the abort checks,
// the status colours, the record of every parameter that failed and the page's one failure
// log line. Table rows and hand-written steps go through the same helpers.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/Page.h"
#include "session/DevZorvan.h"

namespace zorvan {

class TPageRun {
 public:
  // failureLine: the page's log line when anything failed (UTF-8), e.g. "Ошибка при чтении ...".
  TPageRun(TDevZorvan& device, const TPage& page, const char* failureLine);
  // Thrown when a step on the user-interface thread could not run: the operation ends.
  struct TNotRun : std::exception {
    const char* what() const noexcept override { return "the user-interface step did not run"; }
  };
  ~TPageRun();
  TPageRun(const TPageRun&) = delete;
  TPageRun& operator=(const TPageRun&) = delete;

  TDevZorvan& Device() { return device_; }
  // Cancelled, or the connection is ending: no further step may start.
  bool Stopped() const;

  // The page's field values, fetched from the user-interface thread in one call on first use.
  const TPageValues& Values();
  // Shows a value in a field and keeps the snapshot in step with it.
  void Show(const TControl& field, const std::string& text);
  void ShowChecked(const TControl& field, bool checked);

  // Table rows: read or write one parameter with its codec and query style.
  bool Read(const TParam& param);
  bool Write(const TParam& param);
  // Steps in order, each only while the operation has not been stopped.
  void Sequence(std::initializer_list<std::function<void()>> steps);
  // Every row of the page's table that has a command in that direction, in order.
  void ReadTable();
  void WriteTable();

  // Hand-written steps: one exchange in a query style, and its outcome on a status label.
  // A write command ("+PO=...") that the panel confirms is remembered as what the panel holds;
  // one that fails is forgotten, so that it is always sent again. In a page write with "write
  // only what changed" on, a write command whose value the panel is known to hold is not sent:
  // it counts as done and as left out.
  TExchange Exchange(const std::string& command, const TQuery& style);
  // A hand-written read tells what the panel holds, in the form its write sends ("+AN=2"), so
  // that a write of only what changed can leave that write out. Table rows do it themselves.
  void Remember(const std::string& writeCommand);
  // What the panel holds for a write command ("+AN=", with or without a value) is no longer
  // known: a read of it that failed, or one whose value could not be taken whole.
  void Forget(const std::string& writeCommand);
  // Remembers the write when its value is exactly the value the panel replied, and forgets it
  // otherwise: a reply that only re-encodes to something like it says nothing about that write.
  bool RememberIfHeld(const std::string& writeCommand, std::string_view panelValue);
  void Pending(const TControl& status);
  void Succeeded(const TControl& status);
  // command: what was sent, without its value. Records the parameter as failed; the status
  // label turns red unless the step says it shows nothing of its failures.
  void Failed(const TControl& status, const std::string& command, TOutcome why, bool colour = true);
  // Records a write that went through (Step does it for the writes it runs).
  void Written(const TControl& status, const std::string& command);
  // A whole step: pending, exchange, then succeeded or failed; returns the exchange.
  TExchange Step(const TControl& status, const std::string& command, const TQuery& style,
                 const std::string& shownCommand);

  // Runs a piece of work on the user-interface thread with the pages writable (the rules
  // between pages run there); the snapshot is taken afresh afterwards. False when it did not
  // run because the worker is ending or the window is closing: the operation then stops.
  bool OnUi(const std::function<void(TPageSet& pages)>& work);
  // A question for the user; NotAsked while the worker is ending or the window is closing.
  TAnswer Ask(TQuestionKind kind, const std::string& caption, const std::string& text,
              TAnswer defaultAnswer = TAnswer::NotAsked);

  // The page kind's worker state.
  template <class TState>
  TState& State() const {
    return dynamic_cast<TState&>(*device_.Pages()->WorkerState(pageId_));
  }

  // A write from a settings file sends a command only when the file holds every field it
  // carries; otherwise the log names what the file lacks and the panel keeps its value. No
  // write sends a command that carries a field a failed read left unread: that one is
  // recorded as failed, so the summary and the tool's exit status name it.
  bool Holds(std::initializer_list<const TControl*> fields, const std::string& command);
  bool Holds(const std::vector<const TControl*>& fields, const std::string& command);
  // Whether the connected panel has the parameter.
  bool Applies(const TParam& param) const;
  int FailureCount() const { return failures_; }
  // Ends the operation early: the page's failure line is logged.
  void Broken() { broken_ = true; }
  // Ends the operation early because of an exception: when nothing failed before it, also
  // recorded as a failure of the page, so that the window's summary and the tool's exit
  // status do not take it for a success.
  void BrokenBy(const std::exception& error);

 private:
  bool LeftAsUnread(const TControl& field);

  TDevZorvan& device_;
  const TPage& page_;
  TPageId pageId_;
  std::string failureLine_;
  TPageValues values_;
  bool haveValues_ = false;
  int failures_ = 0;
  bool broken_ = false;
  // The write command that went out and got no answer because the line was lost.
  std::string unanswered_;
};

// The user's words for an outcome that is not a success.
std::string OutcomeText(TOutcome outcome);

// Runs a page operation's steps with its failure line; an exception ends it as a failure.
template <class Steps>
void RunPageSteps(TDevZorvan& device, const TPage& page, const char* failureLine, Steps&& steps) {
  TPageRun run(device, page, failureLine);
  try {
    steps(run);
  } catch (const std::exception& error) {
    run.BrokenBy(error);
  }
}

}  // namespace zorvan
