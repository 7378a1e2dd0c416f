#pragma once
// The loop page: per loop input the five thresholds of the security view and the four of the
// fire view (linked), the two resistor ratings, the loop type of all three loops, and while
// the page is shown on a connected panel the live loop values and the detector pictures.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/KeyFilters.h"
#include "model/Page.h"

namespace zorvan {

inline constexpr int kLoopCount = 3;
// Device values of the scale's ends: a slider position is the device value less 15.
inline constexpr int kLoopOpen = 15;
inline constexpr int kLoopScaleMax = 770;

// A "+t" reply: five hexadecimal numbers separated by single spaces; nothing when it is not.
std::optional<std::array<int, 5>> ParseThresholds(std::string_view value);
// A "+M" reply: the six rating texts (loop 1 R1, R2, loop 2 R1, ...) that it shows; "FF" is
// empty, a pair that is no number "0". Nothing unless it is 20 characters long.
std::optional<std::array<std::string, 6>> DecodeRatings(std::string_view value);
// The "+M=" value for the six rating texts; an empty or non-numeric text goes as "FF".
std::string EncodeRatings(const std::array<std::string, 6>& texts);
// A rating as the field keeps it: a number above 254 becomes "254".
std::string RatingText(std::string_view text);
// The largest device value a threshold write carries: three hexadecimal digits.
inline constexpr int kLoopValueMax = 0xFFF;
// The device value a threshold write sends for a kilo-ohm text; nothing when it is outside
// what the write can carry (a negative text that no device value gives).
std::optional<int> ThresholdValue(std::string_view text);
// A threshold or live value text: "обрыв" or kilo-ohms with a decimal comma (empty counts
// as 0); nothing for any other text, which a settings file must not bring.
std::optional<std::string> KiloOhmText(std::string_view text);

// Which state each picture of a loop shows.
enum class TDetectorState { Idle, Triggered, Fault };
struct TLoopPictures {
  TDetectorState first = TDetectorState::Idle;   // zone 2n-1 (or the only zone in plain mode)
  TDetectorState second = TDetectorState::Idle;  // zone 2n
};
// A fire loop: its fire-view thresholds (positions) against the live position.
TLoopPictures FireLoopPictures(int live, const std::array<int, 4>& f);
// A resistive security loop: thresholds T0..T4 and whether each zone is normally closed.
TLoopPictures SecurityLoopPictures(int live, const std::array<int, 5>& t, bool firstClosed, bool secondClosed);
// A plain-switch loop: one detector (reported as `second`, the picture that stays shown).
TLoopPictures PlainLoopPictures(int live, bool normallyClosed);

// What the live values of a loop are worth: just read; stale (the last query of the loop went
// unanswered); the link lost (two in a row, or the connection ended).
enum class TLiveState { Fresh, Stale, Lost };

class TformACP : public TformIncl {
 public:
  TformACP(std::string id, std::string caption);
  // The worker's word on a loop's live values: numbers {loop (0: all), TLiveState}.
  static constexpr const char* kLiveTopic = "live";
  void ApplyOutput(const TPageOutput& output) override;
  void ConnectionEnded() override;
  // Stale live values grey the loop's pictures and live texts; a lost link says so in them.
  void ShowLive(int loop, TLiveState state);
  TLiveState Live(int loop) const { return live_.at(static_cast<std::size_t>(loop - 1)); }

  void SetDefaults() override;
  void LoadFromIni(const TIniFile& ini) override;
  void OnShown() override;
  void Applied(TControl& target) override;
  std::vector<const TControl*> ReadFields(const TPanelIdentity& panel) const override;

  bool PlainSwitches() const { return rzt1.Checked(); }
  // The ratings read failed and nothing has given them since: the fields hold no value the
  // panel or the user gave, so a write must not send them as "not set".
  bool RatingsUnknown() const { return ratingsUnknown_; }
  void SetRatingsUnknown(bool unknown) { ratingsUnknown_ = unknown; }
  // The layout of the loop type: hides the threshold groups, shows the matching schematic,
  // resistor fields, pictures and links.
  // shown: the page was just shown, so the threshold groups start closed.
  void SwitchLayout(bool shown = false);
  // Thresholds of a loop's views from its texts, and the linked view from the other.
  void ThumbsFromTexts(int loop);
  void SecurityViewMoved(int loop);
  void FireViewMoved(int loop);
  // A threshold typed in kilo-ohms: its thumb moves there (between its neighbours), the linked
  // view follows and the text shows what will be written. False, with a message, for a text
  // that is no kilo-ohm value.
  bool ThresholdTyped(TControl& text);
  // Fire defaults of a loop's security thresholds and ratings, from its fire-view texts.
  void TakeFireDefaults(int loop);
  // What the pictures of a loop show, from its live marker, thresholds and zones.
  TLoopPictures Pictures(int loop) const;

  // Set by the rules: whether a loop carries fire zones; the normal state of a zone
  // (true = closed); the loop type became this one.
  std::function<bool(int loop)> isFireLoop;
  std::function<bool(int zone)> zoneNormallyClosed;
  std::function<void()> loopTypeChanged;

  // The loop's controls by loop number 1..3.
  std::array<TControl*, 5> SecurityTexts(int loop) const;
  std::array<TControl*, 4> FireTexts(int loop) const;

  ZORVAN_CONTROL(lztHead, K::Label, .caption = "Тип шлейфов");
  ZORVAN_CONTROL(rzt0, K::RadioButton, .hint = "true", .group = "zt", .title = "Тип шлейфов: резистивные");
  ZORVAN_CONTROL(lzt0, K::Label, .caption = "Резистивные");
  ZORVAN_CONTROL(rzt1, K::RadioButton, .hint = "false", .group = "zt", .title = "Тип шлейфов: сухие контакты");
  ZORVAN_CONTROL(lzt1, K::Label, .caption = "Сухие контакты");
  ZORVAN_CONTROL(imFont, K::Panel);
  ZORVAN_CONTROL(imFont1, K::Panel, .state = csHidden);
  ZORVAN_CONTROLS(pSensor, 6, K::Panel);
  ZORVAN_CONTROL(lbResistors, K::Label, .caption = "Номиналы резисторов R1, R2 (кОм)");
  ZORVAN_CONTROLS(etNomZone1, 3, K::Edit, .hint = "8", .maxLength = 3, .keys = FilterDigitKey,
                  .status = "lbResistors", .normalise = RatingText, .title = "Шлейф %d: резистор R1, кОм");
  ZORVAN_CONTROLS(etNomZone2, 3, K::Edit, .hint = "5", .maxLength = 3, .keys = FilterDigitKey,
                  .status = "lbResistors", .normalise = RatingText, .title = "Шлейф %d: резистор R2, кОм");
  ZORVAN_CONTROL(URL1, K::LinkLabel, .caption = "Настройки шлейфов 1,2");
  ZORVAN_CONTROL(URL2, K::LinkLabel, .caption = "Настройки шлейфов 3,4");
  ZORVAN_CONTROL(URL3, K::LinkLabel, .caption = "Настройки шлейфов 5,6");
  ZORVAN_CONTROL(Label13, K::Label,
                 .caption = "* если установить значения по умолчанию, то зоны будут корректно работать с "
                            "резисторами, входящими в комплект.");
  ZORVAN_CONTROL(Label2, K::Label,
                 .caption = "Внимание! Данный тип зон\nне применим для работы с\nпожарным разделом.",
                 .state = csHidden);

  ZORVAN_CONTROLS(RzGroupBox2n, 3, K::GroupBox, .caption = "Настройки шлейфов %d", .state = csHidden);
  ZORVAN_CONTROLS(p1n, 3, K::Panel, .caption = "Пороговые значения для шлейфов АЦП");
  ZORVAN_CONTROLS(p2n, 3, K::Panel, .caption = "Пороговые значения для шлейфов АЦП", .state = csHidden);
  ZORVAN_CONTROLS(tsn, 3, K::Slider, .status = "RzGroupBox2n%d");
  ZORVAN_CONTROLS(etKZn, 3, K::Edit, .hint = "обрыв", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, охранный вид: порог 1, кОм");
  ZORVAN_CONTROLS(etZAMn, 3, K::Edit, .hint = "5,59", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, охранный вид: порог 2, кОм");
  ZORVAN_CONTROLS(etZAM2n, 3, K::Edit, .hint = "3,16", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, охранный вид: порог 3, кОм");
  ZORVAN_CONTROLS(etZAM1n, 3, K::Edit, .hint = "2,24", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, охранный вид: порог 4, кОм");
  ZORVAN_CONTROLS(etRAZn, 3, K::Edit, .hint = "1,17", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, охранный вид: порог 5, кОм");
  ZORVAN_CONTROLS(ts2n, 3, K::Slider, .status = "RzGroupBox2n%d");
  ZORVAN_CONTROLS(etKZ2n, 3, K::Edit, .hint = "обрыв", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, пожарный вид: порог 1, кОм");
  ZORVAN_CONTROLS(etNormn, 3, K::Edit, .hint = "6,5", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, пожарный вид: порог 2, кОм");
  ZORVAN_CONTROLS(etWarnn, 3, K::Edit, .hint = "1,94", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, пожарный вид: порог 3, кОм");
  ZORVAN_CONTROLS(etAlarmn, 3, K::Edit, .hint = "1,18", .status = "RzGroupBox2n%d",
                  .rule = KiloOhmText, .title = "Шлейф %d, пожарный вид: порог 4, кОм");
  ZORVAN_CONTROLS(etKOMtsn, 3, K::Edit, .hint = "обрыв");
  ZORVAN_CONTROLS(etKOMts2n, 3, K::Edit, .hint = "обрыв");

 private:
  // The security view of a loop from fire-view positions.
  void SecurityFromFire(int loop, const std::vector<int>& fire);
  bool moving_ = false;  // one view follows the other: no echo back
  bool ratingsUnknown_ = false;
  bool plainShown_ = false;  // the loop type the layout shows
  std::array<TLiveState, kLoopCount> live_{};
};

}  // namespace zorvan
