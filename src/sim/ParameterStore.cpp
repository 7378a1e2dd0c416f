/*
 * Keeps the virtual panel's command table behind one mutex and answers a received "+" line from
 * it. Answer splits the line into name and argument, finds an entry by exact name or else by the
 * longest prefix handler, then reads or replaces a stored value under the lock or calls a handler
 * after releasing it. Attach keeps per-name shared state beside the table.
 */
#include "sim/ParameterStore.h"

#include <stdexcept>

namespace zorvan::sim {

// emplace leaves an existing entry untouched and reports false, which turns a second registration
// of a name into a logic_error.
void TParameterStore::Add(const std::string& name, TEntry entry) {
  std::lock_guard lock(mutex_);
  if (!entries_.emplace(name, std::move(entry)).second)
    throw std::logic_error("virtual panel: the command \"+" + name + "\" is registered twice");
}

void TParameterStore::AddValue(const std::string& name, std::string initial) { Add(name, TEntry{{}, std::move(initial)}); }

void TParameterStore::AddHandler(const std::string& name, THandler handler) { Add(name, TEntry{std::move(handler), {}}); }

void TParameterStore::AddExactHandler(const std::string& name, THandler handler) {
  // prefix false keeps this entry out of Answer's prefix search, so only the exact name reaches
  // it.
  Add(name, TEntry{std::move(handler), {}, false});
}

void TParameterStore::Override(const std::string& name, THandler handler) {
  std::lock_guard lock(mutex_);
  // Replaces or creates the entry without the duplicate check; the new entry takes the default
  // prefix matching, whatever the old one had.
  entries_[name] = TEntry{std::move(handler), {}};
}

std::optional<std::string> TParameterStore::Value(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(name);
  if (found == entries_.end() || found->second.handler) return std::nullopt;
  return found->second.value;
}

void TParameterStore::SetValue(const std::string& name, std::string value) {
  std::lock_guard lock(mutex_);
  entries_[name].value = std::move(value);
}

std::optional<TAnswer> TParameterStore::Answer(const std::string& line) {
  if (line.size() < 2 || line[0] != '+') return std::nullopt;
  std::string body = line.substr(1);
  auto equals = body.find('=');
  std::string name = body.substr(0, equals);
  // e.g. "+o=0050" gives name "o", argument "0050", write true; "+v" gives name "v", an empty
  // argument, write false.
  TCommand command{line, name, equals == std::string::npos ? "" : body.substr(equals + 1), equals != std::string::npos};
  THandler handler;
  {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(name);
    if (found == entries_.end()) {
      // Commands that carry their argument without "=": the longest registered prefix.
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.handler && it->second.prefix && name.compare(0, it->first.size(), it->first) == 0 &&
            (found == entries_.end() || it->first.size() > found->first.size()))
          found = it;
      if (found == entries_.end()) return std::nullopt;
      // For "+ab12=5" with prefix handlers "a" and "ab", "ab" wins and the argument becomes
      // "12=5", while write keeps its earlier value.
      command.argument = body.substr(found->first.size());
      command.name = found->first;
    }
    if (!found->second.handler) {
      if (command.write) {
        found->second.value = command.argument;
        return TAnswer::Ok();
      }
      return TAnswer::Ok(found->second.value);
    }
    // The handler is called after the lock is released, so it may call Value or SetValue on this
    // store without locking the mutex twice.
    handler = found->second.handler;
  }
  return handler(command);
}

}  // namespace zorvan::sim

namespace zorvan::sim {

void TParameterStore::Attach(const std::string& name, std::shared_ptr<void> state) {
  std::lock_guard lock(mutex_);
  attached_[name] = std::move(state);
}

std::shared_ptr<void> TParameterStore::Attached(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = attached_.find(name);
  return found == attached_.end() ? nullptr : found->second;
}

}  // namespace zorvan::sim
