/*
 * Maps each page id to the function that adds that page's panel commands, in a list built once on
 * the first call and returned by reference to every caller. Thirteen pages have an entry; Common,
 * which the page catalogue lists, has none.
 */
#include "pages/PanelCatalogue.h"

#include "pages/acp/AcpPanel.h"
#include "pages/atests/ATestsPanel.h"
#include "pages/ennumber/EnNumberPanel.h"
#include "pages/gprs/GprsPanel.h"
#include "pages/history/HistoryPanel.h"
#include "pages/keyboard/KeyboardPanel.h"
#include "pages/keys/KeysPanel.h"
#include "pages/outs/OutsPanel.h"
#include "pages/razd/RazdPanel.h"
#include "pages/shleif/ShleifPanel.h"
#include "pages/sms/SmsPanel.h"
#include "pages/tmkeys/TMKeysPanel.h"
#include "pages/ways/WaysPanel.h"

namespace zorvan {

const std::vector<std::pair<TPageId, TPanelCommands>>& PagePanelCommands() {
  // Each id appears once, and the entries follow no catalogue order, so a caller looking for an id
  // has to scan the pairs.
  static const std::vector<std::pair<TPageId, TPanelCommands>> commands{
      {TPageId::ATests, AddATestsCommands},
      {TPageId::GPRS, AddGprsCommands},
      {TPageId::Keyboard, AddKeyboardCommands},
      {TPageId::Keys, AddKeysCommands},
      {TPageId::TMKeys, AddTMKeysCommands},
      {TPageId::Outs, AddOutsCommands},
      {TPageId::EnNumber, AddEnNumberCommands},
      {TPageId::ACP, AddAcpCommands},
      {TPageId::Shleif, AddShleifCommands},
      {TPageId::Razd, AddRazdCommands},
      {TPageId::Ways, AddWaysCommands},
      {TPageId::SMS, AddSmsCommands},
      {TPageId::History, AddHistoryCommands},
  };
  return commands;
}

}  // namespace zorvan
