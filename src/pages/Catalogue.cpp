/*
 * Builds, on first use, one shared table of the settings pages and hands the same object to every
 * caller. Each row gives a page's id, identifier, caption, node names, node code, two flags, its
 * read and write step lists and its kind. Further lists fix which pages take part in read-all,
 * write-all, save, load and defaults, and in which order, which pages are cleared on read-all and
 * which are marked on all. Two function pointers complete it: WirePageRules connects the handlers
 * between pages, and DeriveRules recomputes the state derived from what the pages hold.
 */
#include "pages/Catalogue.h"

#include "pages/Rules.h"

namespace zorvan {

// What each built page's folder gives; a page's row names it once the page is built.
const TPageKind& CommonKind();
// The table stores the address each of these returns, so every kind object has to live at least as
// long as the catalogue.
const TPageKind& ATestsKind();
const TPageKind& GprsKind();
const TPageKind& OutsKind();
const TPageKind& EnNumberKind();
const TPageKind& KeysKind();
const TPageKind& KeyboardKind();
const TPageKind& TMKeysKind();
const TPageKind& AcpKind();
const TPageKind& ShleifKind();
const TPageKind& RazdKind();
const TPageKind& WaysKind();
const TPageKind& SmsKind();
const TPageKind& HistoryKind();

// A function-local static, so the table is built once, on the first call, and C++ makes that
// initialisation safe across threads; later calls return the same object.
const TCatalogue& PageCatalogue() {
  using P = TPageId;
  // Order here is data. readAll visits Razd before Shleif, while writeAll and load put Shleif
  // first. The step lists of both pages read Razd first but write Shleif first. History is left
  // out of writeAll, and SMS out of save and load.
  static const TCatalogue catalogue{
      .pages =
          {
              // id, identifier, caption, family-9 node, family-101 node, node code, incl, own clearing,
              // read steps, write steps, kind
              {P::Common, "formCommon", "Общие настройки", "Общие настройки", "Общие настройки", 16, true, false,
               {}, {}, &CommonKind()},
              {P::ATests, "formATests", "Системные события", "Системные события", "Системные события", 20, false,
               false, {}, {}, &ATestsKind()},
              {P::GPRS, "formGPRS", "Настройка GPRS", "Настройки GPRS", "Настройки GPRS", 17, false, false, {}, {},
               &GprsKind()},
              {P::Ways, "formWays", "Каналы связи", "Каналы связи", "Каналы связи", 10, false, true, {}, {},
               &WaysKind()},
              {P::ACP, "formACP", "Шлейфы", "Шлейфы", "", 1, true, false, {}, {}, &AcpKind()},
              {P::Shleif, "formShleif", "Зоны", "Зоны", "Кнопки", 12, true, true,
               {{P::Razd, true}, {P::Shleif}, {P::Keys, true}}, {{P::Shleif}, {P::Razd, true}, {P::Keys, true}},
               &ShleifKind()},
              {P::Razd, "formRazd", "Разделы", "Разделы", "", 13, true, true,
               {{P::Razd}, {P::Shleif, true}, {P::Keys, true}}, {{P::Shleif, true}, {P::Razd}, {P::Keys, true}},
               &RazdKind()},
              {P::Keyboard, "formKeyboard", "Клавиатура", "Клавиатура", "", 129, true, false, {}, {},
               &KeyboardKind()},
              {P::Keys, "formKeys", "Коды", "Коды", "", 14, true, false, {}, {}, &KeysKind()},
              {P::TMKeys, "formTMKeys", "Ключи Touch Memory", "Ключи Touch Memory", "", 130, true, false, {}, {},
               &TMKeysKind()},
              {P::Outs, "formOuts", "Выходы", "Выходы", "", 222, true, false, {}, {}, &OutsKind()},
              {P::EnNumber, "FormEnNumber", "Инженерные номера", "Инженерные номера", "Инженерные номера", 22,
               false, true, {}, {}, &EnNumberKind()},
              {P::SMS, "formSMS", "SMS", "SMS", "SMS", 21, false, true, {}, {}, &SmsKind()},
              {P::History, "formHistory", "История", "История", "История", 15, false, true, {{P::Ways}, {P::History}},
               {}, &HistoryKind()},
          },
      .readAll = {P::Common, P::ATests, P::GPRS, P::Ways, P::ACP, P::Razd, P::Shleif, P::Keyboard, P::Keys,
                  P::TMKeys, P::Outs, P::EnNumber, P::SMS, P::History},
      .writeAll = {P::Common, P::ATests, P::GPRS, P::Ways, P::Shleif, P::Razd, P::ACP, P::Keyboard, P::Keys,
                   P::TMKeys, P::Outs, P::EnNumber, P::SMS},
      .save = {P::Common, P::ATests, P::GPRS, P::Ways, P::ACP, P::Razd, P::Shleif, P::Keyboard, P::Keys, P::TMKeys,
               P::Outs, P::EnNumber, P::History},
      .load = {P::Common, P::ATests, P::GPRS, P::Ways, P::Shleif, P::Razd, P::ACP, P::Keyboard, P::Keys, P::TMKeys,
               P::Outs, P::EnNumber, P::History},
      .defaults = {P::ATests, P::ACP, P::Shleif, P::Razd, P::Common, P::GPRS, P::Ways, P::SMS, P::History,
                   P::EnNumber, P::Keys, P::Keyboard, P::TMKeys, P::Outs},
      .clearOnReadAll = {P::History, P::SMS, P::Ways},
      .marksOnAll = {P::Common, P::Keys},
      .wireRules = WirePageRules,
      .deriveRules = DeriveRules,
  };
  return catalogue;
}

}  // namespace zorvan
