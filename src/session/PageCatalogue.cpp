/*
 * Looks up catalogue rows by name or by tree node code, lists a panel family's tree, and builds
 * the run's pages from the rows. TPageSet creates every page first, then the kinds' worker states,
 * and wires the rules between pages last, once all of them exist.
 */
#include "session/PageCatalogue.h"

#include "base/Cp1251.h"

namespace zorvan {

const TPageEntry* TCatalogue::Find(std::string_view name) const {
  for (const TPageEntry& entry : pages)
    if (name == entry.name) return &entry;
  return nullptr;
}

const TPageEntry* TCatalogue::FindByNode(int nodeCode) const {
  // The loop page answers to all its node codes.
  if (nodeCode >= 1 && nodeCode <= 8) return &Entry(TPageId::ACP);
  for (const TPageEntry& entry : pages)
    if (entry.nodeCode == nodeCode) return &entry;
  return nullptr;
}

std::vector<TTreeNode> TCatalogue::TreeNodes(int family) const {
  std::vector<TTreeNode> nodes;
  for (const TPageEntry& entry : pages) {
    // Any family other than 101 uses the family-9 captions.
    const char* caption = family == 101 ? entry.tree101 : entry.tree9;
    // An empty caption leaves the page out of that family's tree.
    if (*caption) nodes.push_back({W(caption), entry.nodeCode});
  }
  return nodes;
}

TPageSet::TPageSet(const TCatalogue& catalogue, TPageContext context)
    : catalogue_(catalogue), context_(std::move(context)) {
  for (const TPageEntry& entry : catalogue.pages) {
    std::string caption = W(entry.caption);
    // The kind's own factory wins; without one, incl picks the persistence family's page class.
    if (entry.kind && entry.kind->create) pages_.push_back(entry.kind->create(entry.name, std::move(caption)));
    else if (entry.incl) pages_.push_back(std::make_unique<TformIncl>(entry.name, std::move(caption)));
    else pages_.push_back(std::make_unique<TPlainPage>(entry.name, std::move(caption)));
    pages_.back()->ResolveStatusLabels();
    // One empty state per page keeps states_ indexable by TPageId, since the rows are in that
    // order.
    states_.emplace_back();
  }
  for (const TPageEntry& entry : catalogue.pages)
    if (entry.kind && entry.kind->createState) states_.at(static_cast<std::size_t>(entry.id)) = entry.kind->createState();
  // Every page exists now: the rules between them can be wired.
  if (catalogue.wireRules) catalogue.wireRules(*this, context_);
}

void TPageSet::ResetWorkerStates() {
  for (const TPageEntry& entry : catalogue_.pages) {
    if (!entry.kind || !entry.kind->createState || entry.kind->stateLastsTheRun) continue;
    states_.at(static_cast<std::size_t>(entry.id)) = entry.kind->createState();
  }
}

TPage* TPageSet::Find(std::string_view name) const {
  for (const auto& page : pages_)
    if (page->Name() == name) return page.get();
  return nullptr;
}

}  // namespace zorvan
