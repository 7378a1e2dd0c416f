#include "pages/razd/Razd.h"

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"

namespace zorvan {

std::string EventLimitText(std::string_view text) {
  std::string digits(text);
  for (char& c : digits)
    if (c == ' ') c = '0';
  const auto number = ParseDecimal(digits);
  long value = number ? *number : 0;
  if (value <= 0) value = 1;
  if (value >= 256) value = 255;
  return DecimalText(value, 3);
}

std::optional<TPartitionField> ParsePartitionField(std::string_view field) {
  if (field.size() != 9 || field[0] < '0' || field[0] > '9') return std::nullopt;
  const auto delay = ParseHex(field.substr(7, 2));
  if (!delay) return std::nullopt;
  TPartitionField p;
  p.state = field[0] - '0';
  auto on = [&](std::size_t i) { return field[i] == '1'; };
  p.quick1 = on(1);
  p.quick2 = on(2);
  p.empty = on(3);
  p.siren = on(4);
  p.day = on(5);
  p.fire = on(6);
  p.exitDelay = static_cast<int>(*delay);
  return p;
}

std::string PartitionValue(const TPartitionField& p) {
  std::string value = std::to_string(p.state);
  for (bool flag : {p.quick1, p.quick2, p.empty, p.siren, p.day, p.fire}) value += flag ? '1' : '0';
  return value + HexText(p.exitDelay, 2);
}

std::string PartitionStateText(int state) {
  switch (state) {
    case 0: return W("Снято");
    case 1: return W("Под охраной");
    case 2: return W("Была тревога");
    default: return {};
  }
}

int PartitionStateDigit(const std::string& text) {
  for (int state = 0; state <= 2; ++state)
    if (text == PartitionStateText(state)) return state;
  return -1;
}

TformRazd::TformRazd(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  cbSiren[1].SetHint("true");
  cb24h[2].SetHint("true");
  meIN[1].SetHint("060");
  // The limit is typed only while there is one.
  cbWithoutLimit.OnChange([this](TControl& c) {
    lca.SetEnabled(!c.Checked());
    eca.SetEnabled(!c.Checked());
  });
}

void TformRazd::ShowQuickColumns(bool shown) {
  for (int p = 1; p <= kPartitionCount; ++p) {
    cbQuick1[p].SetVisible(shown);
    cbEmpty[p].SetVisible(shown);
  }
  lbQuick1Head.SetVisible(shown);
  lbQuick2Head.SetVisible(shown);
  lbQuickHead.SetVisible(shown);
  lbEmptyHead.SetVisible(shown);
  Label4.SetVisible(!shown);
}

void TformRazd::SetDefaults() {
  TformIncl::SetDefaults();
  for (int p = 1; p <= kPartitionCount; ++p) {
    cbFire[p].SetChecked(false);
    cb24h[p].SetChecked(p == 2);
    cbSiren[p].SetChecked(p == 1);
    cbQuick1[p].SetChecked(true);
    meIN[p].SetText(p == 1 ? "060" : "000");
  }
  eca.SetText("010");
  cbWithoutLimit.SetChecked(true);
  if (resetZonesAndPartitions) resetZonesAndPartitions();
  // The reset cleared them; checking the 24-hour box runs its rule.
  cbSiren[1].SetChecked(true);
  cb24h[2].SetChecked(true);
}

bool TformRazd::ClearForRead() {
  ClearPage();
  for (int p = 1; p <= kPartitionCount; ++p) {
    etState[p].SetText(W("Снято"));
    for (TControl* box : {&cbQuick1[p], &cbQuick2[p], &cbEmpty[p], &cb24h[p], &cbFire[p], &cbSiren[p]}) {
      box->SetEnabled(true);
      box->SetChecked(false);
    }
    meIN[p].SetText("000");
  }
  if (afterClearOrLoad) afterClearOrLoad();
  return true;
}

void TformRazd::LoadFromIni(const TIniFile& ini) {
  // A file holds configuration; whether a partition is armed is the panel's, so the states
  // shown stay as they were (a 24-hour or fire partition shows armed below).
  std::array<std::string, kPartitionCount> shownStates;
  for (int p = 1; p <= kPartitionCount; ++p) shownStates[static_cast<std::size_t>(p - 1)] = etState[p].Text();
  TformIncl::LoadFromIni(ini);
  for (int p = 1; p <= kPartitionCount; ++p) etState[p].SetText(shownStates[static_cast<std::size_t>(p - 1)]);
  // The program's own settings are loaded at start even when there are none: the rules act
  // from then on.
  const bool first = !loaded_;
  loaded_ = true;
  const bool held = FileHoldsPage(ini, *this);
  lca.SetEnabled(!cbWithoutLimit.Checked());
  eca.SetEnabled(!cbWithoutLimit.Checked());
  // Only this key shows the quick 1 and empty-log columns; the program never writes it. A
  // first start without the page's settings shows them as every later start does; a later
  // file without the page keeps the layout it found.
  if (held || first) {
    const std::string columns = held ? ini.ReadString(Section(), "showQuick1Empty", "0") : "0";
    if (columns == "0" && QuickColumnsShown()) ShowQuickColumns(false);
    else if (columns == "1" && !QuickColumnsShown()) ShowQuickColumns(true);
  }
  if (!held) return;
  const std::string armed = W("Под охраной");
  for (int p = 1; p <= kPartitionCount; ++p) {
    if (cbFire[p].Checked()) {
      cbQuick1[p].SetChecked(true);
      cbQuick2[p].SetChecked(true);
      cb24h[p].SetChecked(false);
      for (TControl* box : {&cbQuick1[p], &cbQuick2[p], &cb24h[p]}) box->SetEnabled(false);
      etState[p].SetText(armed);
    } else if (!cb24h[p].Checked()) {
      for (TControl* box : {&cbQuick1[p], &cbQuick2[p], &cb24h[p]}) box->SetEnabled(true);
    }
    if (cb24h[p].Checked()) {
      cbQuick1[p].SetChecked(true);
      cbQuick2[p].SetChecked(true);
      cbQuick1[p].SetEnabled(false);
      cbQuick2[p].SetEnabled(false);
      etState[p].SetText(armed);
      cbFire[p].SetChecked(false);
      cbFire[p].SetEnabled(false);
    } else if (!cbFire[p].Checked()) {
      cbQuick1[p].SetEnabled(true);
      cbQuick2[p].SetEnabled(true);
    }
  }
  if (afterClearOrLoad) afterClearOrLoad();
}

void TformRazd::ShowStartValues() {
  TformIncl::ShowStartValues();
  for (TControl* delay : meIN) delay->SetText(delay->Hint());
  eca.SetText(eca.Hint());
}

void TformRazd::OnShown() {
  for (int p = 1; p <= kPartitionCount; ++p)
    if (cb24h[p].Checked()) cbFire[p].SetEnabled(false);
}

}  // namespace zorvan

namespace zorvan {

// A partition's state is what the panel saw, not its configuration.
std::vector<const TControl*> TformRazd::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TformIncl::ReadFields(panel);
  for (int p = 1; p <= kPartitionCount; ++p)
    fields.insert(fields.end(),
                  {&cbQuick1[p], &cbQuick2[p], &cbEmpty[p], &cbSiren[p], &cb24h[p], &cbFire[p], &meIN[p]});
  fields.insert(fields.end(), {&cbWithoutLimit, &eca});
  return fields;
}

}  // namespace zorvan
