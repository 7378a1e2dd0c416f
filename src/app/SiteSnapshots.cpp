/*
 * Builds what the site book stores for a connected site from the shell's pages: the saveable pages
 * as INI bytes without the common page's etKey entry, the panel's version and an identity line.
 */
#include "app/SiteSnapshots.h"

#include "app/Shell.h"
#include "base/Cp1251.h"
#include "pages/common/Common.h"

namespace zorvan {

std::string SnapshotSettings(const TShell& shell) {
  TIniFile ini;
  for (TPageId page : shell.Catalogue().save) shell.PageSet().Page(page).SaveToIni(ini);
  if (const TformCommon* common = shell.PageSet().Get<TformCommon>()) ini.DeleteKey(common->Section(), common->etKey.Name());
  return ini.ToBytes();
}

std::string PanelObjectNumber(const TShell& shell) {
  const TformCommon* common = shell.PageSet().Get<TformCommon>();
  return common ? common->etO.Text() : std::string();
}

std::string PanelIdentityText(const TShell& shell) {
  const TPanelInfo& panel = shell.Panel();
  return W("семейство ") + std::to_string(panel.family) + W(", вариант ") + std::to_string(panel.variant) +
         W(", сборка ") + std::to_string(panel.build) + W(", объект ") + PanelObjectNumber(shell);
}

std::int64_t StoreSnapshot(TSiteBook& book, const TSite& site, const TShell& shell, bool written) {
  TSnapshot snapshot;
  snapshot.siteId = site.id;
  snapshot.written = written;
  snapshot.version = shell.Panel().version;
  snapshot.identity = PanelIdentityText(shell);
  snapshot.settings = SnapshotSettings(shell);
  const std::int64_t id = book.AddSnapshot(snapshot);
  // The site record is updated only when it had no number and the panel shows one, so a stored
  // number is never overwritten.
  if (site.objectNumber.empty()) {
    TSite learned = site;
    learned.objectNumber = PanelObjectNumber(shell);
    if (!learned.objectNumber.empty()) book.Update(learned);
  }
  return id;
}

}  // namespace zorvan
