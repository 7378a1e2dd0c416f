#pragma once
// A connected site's configuration as the book keeps it: the pages as a settings file would
// hold them, with the panel's version and identity.
#include <cstdint>
#include <string>

#include "sites/SiteBook.h"

namespace zorvan {

class TShell;

// The pages' sections as the settings file the program would save, without the panel's
// master code: that never goes into the book.
std::string SnapshotSettings(const TShell& shell);
// The panel's object number as its page shows it.
std::string PanelObjectNumber(const TShell& shell);
// "семейство 9, вариант 3, сборка 7, объект 0050"
std::string PanelIdentityText(const TShell& shell);

// Stores what the shell's pages hold as a snapshot of the site; a site without an object
// number learns the panel's. Returns the snapshot's number.
std::int64_t StoreSnapshot(TSiteBook& book, const TSite& site, const TShell& shell, bool written);

}  // namespace zorvan
