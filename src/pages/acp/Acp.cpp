/*
 * Turns the panel's threshold and rating replies into page texts and back, checks typed kilo-ohm
 * texts, and decides which detector picture each loop shows for its live slider position. Each
 * loop has a five-threshold security slider and a four-threshold fire slider that follow each
 * other: security T0, T1, T2, T4 become the fire thumbs, and fire F0, F1, F2, F2, F3 become the
 * security thumbs, with moving_ stopping an update from running twice. The texts are what a write
 * sends, so a drag, a typed value or a load always ends with texts and thumbs set together. Live
 * states and positions arrive through ApplyOutput and Applied, and SwitchLayout shows the controls
 * of the chosen loop type.
 */
#include "pages/acp/Acp.h"

#include <algorithm>

#include <cstdlib>

#include "base/Cp1251.h"
#include "base/ValueHelpers.h"
#include "pages/ZoneLayout.h"

namespace zorvan {
namespace {

// A kilo-ohm text as a number; "обрыв" and negative texts count as 10.
double PlainKiloOhms(const std::string& text) {
  // An open loop, a negative text or a text with no leading number all count as 10 kilo-ohms,
  // which PlainLoopPictures treats as open but not Fault.
  if (text == W("обрыв") || text.find('-') != std::string::npos) return 10.0;
  std::string dotted = text;
  for (char& c : dotted)
    if (c == ',') c = '.';
  // strtod needs a decimal point, so the page's comma is swapped first; an end pointer still at
  // the start means nothing was read.
  char* end = nullptr;
  const double value = std::strtod(dotted.c_str(), &end);
  return end == dotted.c_str() ? 10.0 : value;
}

// Idle when the contact is in its normal state, e.g. closed on a normally closed zone or open on a
// normally open one; any other pairing is Triggered.
TDetectorState Shown(bool closed, bool normallyClosed) {
  return closed == normallyClosed ? TDetectorState::Idle : TDetectorState::Triggered;
}

}  // namespace

std::optional<std::array<int, 5>> ParseThresholds(std::string_view value) {
  const std::vector<std::string> fields = SplitAtSpaces(value);
  // Four or six fields give nothing; five numbers with one doubled space also give six fields and
  // so nothing.
  if (fields.size() != 5) return std::nullopt;
  std::array<int, 5> result{};
  for (std::size_t k = 0; k < 5; ++k) {
    const auto number = ParseHex(fields[k]);
    if (!number) return std::nullopt;
    result[k] = static_cast<int>(*number);
  }
  return result;
}

std::optional<std::array<std::string, 6>> DecodeRatings(std::string_view value) {
  // Each loop takes six characters: R1's pair, R2's pair, then the "0A" that EncodeRatings adds,
  // which is skipped; the closing "FF" makes 20. E.g. "08050A..." gives "8" and "5" for loop 1.
  if (value.size() != 20) return std::nullopt;
  std::array<std::string, 6> texts;
  for (int loop = 0; loop < 3; ++loop)
    for (int r = 0; r < 2; ++r) {
      const auto number = ParseHex(value.substr(static_cast<std::size_t>(6 * loop + 2 * r), 2));
      std::string& text = texts[static_cast<std::size_t>(2 * loop + r)];
      if (!number) text.assign(1, '0');  // not = "0": GCC 12 warns falsely of an overlap (-Wrestrict)
      else if (*number != 255) text = std::to_string(*number);
    }
  return texts;
}

std::string EncodeRatings(const std::array<std::string, 6>& texts) {
  std::string value;
  for (int loop = 0; loop < 3; ++loop) {
    for (int r = 0; r < 2; ++r) {
      // Blanks around a number are trimmed; 255 and above, or a text that is no number, go as
      // "FF". E.g. {"8","5","","2","2","2"} gives "08050AFF020A02020AFF".
      const auto number = ParseDecimal(TrimBlanks(texts[static_cast<std::size_t>(2 * loop + r)]));
      value += number && *number <= 254 ? HexText(*number, 2) : "FF";
    }
    value += "0A";
  }
  return value + "FF";
}

std::string RatingText(std::string_view text) {
  const auto number = ParseDecimal(text);
  // Only numbers are capped; a text that is no number comes back unchanged.
  if (number && *number > 254) return "254";
  return std::string(text);
}

std::optional<int> ThresholdValue(std::string_view text) {
  // Converts with the same flag as the threshold write, so a text passes only if its device value
  // fits three hexadecimal digits, 0 to 0xFFF.
  const int value = LoopTextToValue(text, false);
  if (value < 0 || value > kLoopValueMax) return std::nullopt;
  return value;
}

std::optional<std::string> KiloOhmText(std::string_view text) {
  // Returned as given; ThresholdTyped refuses the empty text on its own.
  if (text == W("обрыв") || text.empty()) return std::string(text);
  // Device values below 13 give negative kilo-ohms; a file that holds one came from a panel.
  const std::string_view number = text.substr(text[0] == '-' ? 1 : 0);
  const std::size_t comma = number.find(',');
  const std::string_view whole = number.substr(0, comma);
  const std::string_view part = comma == std::string_view::npos ? std::string_view() : number.substr(comma + 1);
  auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  // Up to six whole digits and, after a comma, one or two more: "5,59", "-3" and "12" pass; "5,",
  // ",5", "5,591" and "5.59" do not.
  if (whole.empty() || whole.size() > 6 || !digits(whole) || !digits(part) || part.size() > 2 ||
      (comma != std::string_view::npos && part.empty()))
    return std::nullopt;
  // Only a text whose device value a threshold write can carry: "-1" is no panel's.
  if (!ThresholdValue(text)) return std::nullopt;
  return std::string(text);
}

TLoopPictures FireLoopPictures(int p, const std::array<int, 4>& f) {
  using S = TDetectorState;
  // E.g. f = {20,300,500,700}: 20 or less and 700 or more are Fault, 250 gives {Idle, Idle}, 400
  // {Triggered, Idle}, 600 both Triggered.
  if (p <= f[0] || p >= f[3]) return {S::Fault, S::Fault};
  if (p < f[1]) return {S::Idle, S::Idle};
  if (p < f[2]) return {S::Triggered, S::Idle};
  return {S::Triggered, S::Triggered};
}

TLoopPictures SecurityLoopPictures(int p, const std::array<int, 5>& t, bool firstClosed, bool secondClosed) {
  if (p <= t[0] || p >= t[4]) return {TDetectorState::Fault, TDetectorState::Fault};
  bool first = false, second = false;  // closed
  // Up to t1 both contacts are open; up to t2 only the first is closed, up to t3 only the second,
  // above t3 both.
  if (p <= t[1]) {
  } else if (p <= t[2]) {
    first = true;
  } else if (p <= t[3]) {
    second = true;
  } else {
    first = second = true;
  }
  // E.g. a position in the t2..t3 band with both zones normally closed gives {Triggered, Idle}.
  return {Shown(first, firstClosed), Shown(second, secondClosed)};
}

TLoopPictures PlainLoopPictures(int p, bool normallyClosed) {
  // The position is judged by its kilo-ohm text: 80 or more is Fault, 1.5 or less a closed
  // contact, anything between an open one; both pictures get the same state.
  const double kiloOhms = PlainKiloOhms(LoopValueToText(p, true));
  if (kiloOhms >= 80) return {TDetectorState::Fault, TDetectorState::Fault};
  const TDetectorState state = Shown(kiloOhms <= 1.5, normallyClosed);
  return {state, state};
}

TformACP::TformACP(std::string id, std::string caption) : TformIncl(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  const char* groups[] = {"Настройки шлейфов 1, 2", "Настройки шлейфов 3, 4", "Настройки шлейфов 5, 6"};
  for (int n = 1; n <= kLoopCount; ++n) {
    RzGroupBox2n[n].SetText(W(groups[n - 1]));
    // Only the user's drag runs these: a view set by code does not echo back.
    tsn[n].OnChange([this, n](TControl&) { SecurityViewMoved(n); });
    ts2n[n].OnChange([this, n](TControl&) { FireViewMoved(n); });
  }
  for (int n = 1; n <= kLoopCount; ++n) {
    // Whatever gives a rating (a read, the user, a file) makes the ratings known again.
    for (TControl* rating : {&etNomZone1[n], &etNomZone2[n]}) rating->OnChange([this](TControl&) { ratingsUnknown_ = false; });
    for (TControl* text : SecurityTexts(n)) text->onExit = [this](TControl& c) { return ThresholdTyped(c); };
    for (TControl* text : FireTexts(n)) text->onExit = [this](TControl& c) { return ThresholdTyped(c); };
  }
  for (TControl* button : {&rzt0, &rzt1})
    button->OnChange([this](TControl& c) {
      // Only the button that becomes checked calls back, so one change of type gives one call, not
      // one per button.
      if (c.Checked() && loopTypeChanged) loopTypeChanged();
    });
  // A link opens its group alone, or closes it when it is open.
  TControl* links[] = {&URL1, &URL2, &URL3};
  for (int n = 1; n <= kLoopCount; ++n)
    links[n - 1]->onClick = [this, n](TControl&) {
      // The state is read before all groups are hidden, so a second click on the same link leaves
      // every group closed.
      const bool open = RzGroupBox2n[n].Visible();
      for (TControl* group : RzGroupBox2n) group->SetVisible(false);
      if (!open) RzGroupBox2n[n].SetVisible(true);
    };
}

std::array<TControl*, 5> TformACP::SecurityTexts(int n) const {
  // Thresholds 1 to 5 in order: index k here is index k of tsn's thumbs and of the "+t" write of
  // that threshold.
  return {&etKZn[n], &etZAMn[n], &etZAM2n[n], &etZAM1n[n], &etRAZn[n]};
}

std::array<TControl*, 4> TformACP::FireTexts(int n) const {
  // Thresholds 1 to 4 of the fire view, index k of ts2n's thumbs.
  return {&etKZ2n[n], &etNormn[n], &etWarnn[n], &etAlarmn[n]};
}

void TformACP::ThumbsFromTexts(int n) {
  std::vector<int> security, fire;
  // Each slider takes its thumbs from its own texts; the views are not linked here.
  for (TControl* text : SecurityTexts(n)) security.push_back(LoopTextToValue(text->Text(), true));
  for (TControl* text : FireTexts(n)) fire.push_back(LoopTextToValue(text->Text(), true));
  tsn[n].SetThumbs(std::move(security));
  ts2n[n].SetThumbs(std::move(fire));
}

void TformACP::SecurityViewMoved(int n) {
  // Setting the other view's thumbs and texts may bring control back here; moving_ makes that
  // second entry return at once.
  if (moving_) return;
  moving_ = true;
  const std::vector<int> t = tsn[n].Thumbs();
  if (t.size() >= 5) {
    const auto security = SecurityTexts(n);
    for (std::size_t k = 0; k < 5; ++k) security[k]->SetText(LoopValueToText(t[k], true));
    // T3 has no fire counterpart: security {20,300,400,500,700} gives fire {20,300,400,700}.
    const std::vector<int> fire{t[0], t[1], t[2], t[4]};
    const auto fireTexts = FireTexts(n);
    for (std::size_t k = 0; k < 4; ++k) fireTexts[k]->SetText(LoopValueToText(fire[k], true));
    ts2n[n].SetThumbs(fire);
  }
  moving_ = false;
}

void TformACP::FireViewMoved(int n) {
  if (moving_) return;
  moving_ = true;
  const std::vector<int> f = ts2n[n].Thumbs();
  if (f.size() >= 4) {
    const auto fireTexts = FireTexts(n);
    for (std::size_t k = 0; k < 4; ++k) fireTexts[k]->SetText(LoopValueToText(f[k], true));
    // The security view is rebuilt from the fire one, so its T3 becomes equal to T2.
    SecurityFromFire(n, f);
  }
  moving_ = false;
}

bool TformACP::ThresholdTyped(TControl& text) {
  for (int n = 1; n <= kLoopCount; ++n) {
    const auto security = SecurityTexts(n);
    const auto fire = FireTexts(n);
    const auto inSecurity = std::find(security.begin(), security.end(), &text);
    const auto inFire = std::find(fire.begin(), fire.end(), &text);
    // A control that is no loop's threshold text is accepted as it is.
    if (inSecurity == security.end() && inFire == fire.end()) continue;
    std::string typed = text.Text();
    // A decimal point is what most keyboards offer.
    std::replace(typed.begin(), typed.end(), '.', ',');
    // The empty text passes KiloOhmText but is no threshold, so it is refused too; the message
    // quotes the text as typed, before a point became a comma.
    if (!KiloOhmText(typed) || typed.empty()) {
      ShowError(W("Ошибка"), W("Порог задаётся в килоомах, например 5,59 (или \"обрыв\"): \"") + text.Text() + "\"");
      return false;
    }
    TControl& slider = inSecurity != security.end() ? tsn[n] : ts2n[n];
    const std::size_t k = inSecurity != security.end() ? static_cast<std::size_t>(inSecurity - security.begin())
                                                       : static_cast<std::size_t>(inFire - fire.begin());
    std::vector<int> thumbs = slider.Thumbs();
    // A slider with fewer thumbs than the text's place leaves the typed text accepted but
    // unapplied.
    if (k >= thumbs.size()) return true;
    // Thresholds stay in order: a value past a neighbour stops at it.
    const int low = k == 0 ? 0 : thumbs[k - 1];
    const int high = k + 1 == thumbs.size() ? kLoopScaleMax : thumbs[k + 1];
    // E.g. thumbs {20,300,400,500,700} and a typed value converting to 450 at k = 1 end at 400;
    // the first thumb can go down to 0 and the last up to kLoopScaleMax.
    thumbs[k] = std::clamp(LoopTextToValue(typed, true), low, high);
    slider.SetThumbs(thumbs);
    // The texts and the other view follow the thumbs, as after a drag.
    if (&slider == &tsn[n]) SecurityViewMoved(n);
    else FireViewMoved(n);
    return true;
  }
  return true;
}

void TformACP::SecurityFromFire(int n, const std::vector<int>& f) {
  // The two middle security thresholds meet at the fire view's warning threshold.
  const int security[] = {f[0], f[1], f[2], f[2], f[3]};
  const auto texts = SecurityTexts(n);
  std::vector<int> thumbs;
  for (std::size_t k = 0; k < 5; ++k) {
    texts[k]->SetText(LoopValueToText(security[k], true));
    // Each thumb is set from its text read back, so thumb and text agree even after the text
    // rounds the value.
    thumbs.push_back(LoopTextToValue(texts[k]->Text(), true));
  }
  tsn[n].SetThumbs(std::move(thumbs));
}

void TformACP::TakeFireDefaults(int n) {
  std::vector<int> fire;
  // Only the fire texts are read; the security view and its texts are derived from them, and both
  // ratings become 2.
  for (TControl* text : FireTexts(n)) fire.push_back(LoopTextToValue(text->Text(), true));
  ts2n[n].SetThumbs(fire);
  SecurityFromFire(n, fire);
  etNomZone2[n].SetText("2");
  etNomZone1[n].SetText("2");
}

void TformACP::SetDefaults() {
  TformIncl::SetDefaults();
  // The ratings count as known and the type as resistive; each loop then gets linked views,
  // fire-based for a fire loop.
  ratingsUnknown_ = false;
  rzt0.SetChecked(true);
  for (int n = 1; n <= kLoopCount; ++n) {
    // Without the callback every loop is treated as a security loop.
    if (isFireLoop && isFireLoop(n)) {
      TakeFireDefaults(n);
      continue;
    }
    std::vector<int> t;
    for (TControl* text : SecurityTexts(n)) t.push_back(LoopTextToValue(text->Text(), true));
    tsn[n].SetThumbs(t);
    const std::vector<int> fire{t[0], t[1], t[2], t[4]};
    const auto fireTexts = FireTexts(n);
    for (std::size_t k = 0; k < 4; ++k) fireTexts[k]->SetText(LoopValueToText(fire[k], true));
    ts2n[n].SetThumbs(fire);
  }
}

void TformACP::LoadFromIni(const TIniFile& ini) {
  TformIncl::LoadFromIni(ini);
  for (int n = 1; n <= kLoopCount; ++n)
    if (FileHolds(ini, etNomZone1[n]) || FileHolds(ini, etNomZone2[n])) ratingsUnknown_ = false;
  for (int n = 1; n <= kLoopCount; ++n) {
    // Live texts are not settings: they return to "обрыв" until a poll gives a value.
    etKOMtsn[n].SetText(W("обрыв"));
    etKOMts2n[n].SetText(W("обрыв"));
    ThumbsFromTexts(n);
    if (isFireLoop && isFireLoop(n)) {
      // A fire loop's ratings are 2 whatever the file held.
      etNomZone2[n].SetText("2");
      etNomZone1[n].SetText("2");
    }
  }
}



void TformACP::Applied(TControl& target) {
  // A posted loop type re-runs the change even when the button already was checked.
  if ((&target == &rzt0 || &target == &rzt1) && target.Checked()) {
    if (loopTypeChanged) loopTypeChanged();
    return;
  }
  if (!target.IsA(K::Slider)) return;
  // The live value's text beside the slider.
  if (TControl* live = Find("etKOM" + target.Name())) live->SetText(LoopValueToText(target.Position(), true));
}

void TformACP::ApplyOutput(const TPageOutput& output) {
  if (output.topic != kLiveTopic || output.numbers.size() != 2) return;
  const long long loop = output.numbers[0];
  const long long state = output.numbers[1];
  // Out-of-range loops or states are dropped before the cast; e.g. {2, 1} marks loop 2 stale, {0,
  // 2} all three lost.
  if (loop < 0 || loop > kLoopCount || state < 0 || state > static_cast<long long>(TLiveState::Lost)) return;
  // Loop 0: all three.
  for (int n = 1; n <= kLoopCount; ++n)
    if (loop == 0 || loop == n) ShowLive(n, static_cast<TLiveState>(state));
}

void TformACP::ConnectionEnded() {
  for (int n = 1; n <= kLoopCount; ++n) ShowLive(n, TLiveState::Lost);
}

void TformACP::ShowLive(int n, TLiveState state) {
  // at throws for a loop outside 1..3 before any control changes.
  live_.at(static_cast<std::size_t>(n - 1)) = state;
  // Only fresh values enable the live texts and both pictures; Stale greys them and keeps the last
  // text, Lost also replaces it.
  const bool fresh = state == TLiveState::Fresh;
  for (TControl* text : {&etKOMtsn[n], &etKOMts2n[n]}) {
    text->SetEnabled(fresh);
    if (state == TLiveState::Lost) text->SetText(W("нет связи"));
  }
  pSensor[2 * n - 1].SetEnabled(fresh);
  pSensor[2 * n].SetEnabled(fresh);
}

void TformACP::OnShown() { SwitchLayout(true); }

void TformACP::SwitchLayout(bool shown) {
  const bool plain = PlainSwitches();
  // A read posts the loop type it found; the same type keeps the threshold group the user
  // has open.
  if (shown || plain || plain != plainShown_)
    for (TControl* group : RzGroupBox2n) group->SetVisible(false);
  // Stored after the test above, which compares against the type shown until now.
  plainShown_ = plain;
  imFont.SetVisible(!plain);
  imFont1.SetVisible(plain);
  for (int n = 1; n <= kLoopCount; ++n) {
    etNomZone1[n].SetVisible(!plain);
    etNomZone2[n].SetVisible(!plain);
    // Only the first picture of each loop hides: in plain mode the second one stands for the
    // single detector.
    pSensor[2 * n - 1].SetVisible(!plain);
  }
  lbResistors.SetVisible(!plain);
  for (TControl* link : {&URL1, &URL2, &URL3}) link->SetVisible(!plain);
  Label2.SetVisible(plain);
}

TLoopPictures TformACP::Pictures(int n) const {
  // Both sliders get the same live position from the poll, so tsn's stands for the loop.
  const int live = tsn[n].Position();
  // Without the callback every zone counts as normally open.
  auto closed = [this](int zone) { return zoneNormallyClosed && zoneNormallyClosed(zone); };
  if (PlainSwitches()) return PlainLoopPictures(live, closed(n));
  if (isFireLoop && isFireLoop(n)) {
    const std::vector<int>& f = ts2n[n].Thumbs();
    // A fire loop whose fire slider has too few thumbs falls through to the security bands.
    if (f.size() >= 4) return FireLoopPictures(live, {f[0], f[1], f[2], f[3]});
  }
  const std::vector<int>& t = tsn[n].Thumbs();
  // Before thumbs are set there is nothing to compare, so both pictures stay Idle.
  if (t.size() < 5) return {};
  return SecurityLoopPictures(live, {t[0], t[1], t[2], t[3], t[4]}, closed(2 * n - 1), closed(2 * n));
}

}  // namespace zorvan

namespace zorvan {

// The fire view's texts and both sliders only mirror the security texts.
std::vector<const TControl*> TformACP::ReadFields(const TPanelIdentity& panel) const {
  std::vector<const TControl*> fields = TformIncl::ReadFields(panel);
  for (int n = 1; n <= kLoopCount; ++n)
    for (const TControl* text : SecurityTexts(n)) fields.push_back(text);
  for (int n = 1; n <= kLoopCount; ++n) fields.insert(fields.end(), {&etNomZone1[n], &etNomZone2[n]});
  // One of the two buttons says which type the loops have.
  fields.push_back(&rzt1);
  return fields;
}

}  // namespace zorvan
