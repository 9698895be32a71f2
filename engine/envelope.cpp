#include "engine/envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/conversions.h"

namespace wb {
namespace {

// A point of the chart in twips of the window, as the envelope is drawn.
struct ChartPoint {
  double x;
  double y;
};

// The chart's own scales: 240 twips of height per 100 Lbs, 3400 Lbs at
// y 6840; the moment line of M starts on the left edge (x 6850) at
// y 6043 - 2.71 (M - 2600) and descends 1835 twips over 4760 across. These
// are the drawn moment lines, not the markers' shorter slope.
constexpr EnvelopeCorner onScales(ChartPoint point) {
  return {3400.0 + (6840.0 - point.y) / 2.4,
          2600.0 + (6043.0 - point.y + (point.x - 6850.0) * 1835.0 / 4760.0) / 2.71};
}

// The polygon's points as the chart draws its five thick lines, from the
// lower end of the forward line round to the lower end of the aft line.
constexpr std::array<ChartPoint, 6> kDrawnEnvelope{{
    {8280, 6825},   // the forward line's lower end, just above 3400 Lbs
    {7500, 4935},   // where the forward line bends, about 4190 Lbs
    {7580, 3480},   // on the 4800-Lbs line
    {7800, 1800},   // the forward end of the 5500-Lbs line
    {10850, 1800},  // the aft end of the 5500-Lbs line
    {11160, 6825},  // the aft line's lower end
}};

constexpr std::array<EnvelopeCorner, 6> cornersOnScales() {
  std::array<EnvelopeCorner, 6> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = onScales(kDrawnEnvelope[i]);
  return corners;
}

constexpr std::array<EnvelopeCorner, 6> kCorners = cornersOnScales();

// The forward limit runs through the first four corners, the aft limit
// from the last corner up to the fifth.
constexpr std::size_t kForwardCorners = 4;
constexpr std::size_t kAftTop = 4;
constexpr std::size_t kAftBottom = 5;

// Only floating-point noise is forgiven: a point on a limit is inside.
constexpr double kNoise = 1e-6;

double alongLine(const EnvelopeCorner& from, const EnvelopeCorner& to, double weight) {
  return from.moment + (weight - from.weight) * (to.moment - from.moment) / (to.weight - from.weight);
}

// Hundredths of a pound: outside by noise alone is not outside, so any
// margin shown is at least a hundredth.
double shownPounds(double margin) { return std::max(0.01, std::round(margin * 100.0) / 100.0); }

// Tenths of moment/100, at least one: a whole moment/100 outside a stated
// limit is at least a tenth beyond it.
double shownTenths(double margin) { return std::max(0.1, std::round(margin * 10.0) / 10.0); }

bool onEnvelopeWeights(double weight) {
  return weight >= kLowestWeight - kNoise && weight <= kMaximumWeight + kNoise;
}

std::string limitSubject(LoadCondition condition, double weight, double moment) {
  return std::string(conditionShortName(condition)) + "：モーメント/100 " +
         numberText(moment) + " は " + numberText(weight) + " Lbs での";
}

}  // namespace

const std::array<EnvelopeCorner, 6>& envelopeCorners() { return kCorners; }

double forwardLimitMoment(double weight) {
  // Below the first corner the lowest line is extended down to 3400 Lbs.
  std::size_t segment = 0;
  while (segment + 2 < kForwardCorners && weight > kCorners[segment + 1].weight) ++segment;
  return alongLine(kCorners[segment], kCorners[segment + 1], weight);
}

double aftLimitMoment(double weight) {
  return alongLine(kCorners[kAftBottom], kCorners[kAftTop], weight);
}

StatedLimits statedLimits(double weight) {
  const double onChart = std::clamp(weight, kLowestWeight, kMaximumWeight);
  return {std::ceil((forwardLimitMoment(onChart) - kNoise) * 10.0) / 10.0,
          std::floor((aftLimitMoment(onChart) + kNoise) * 10.0) / 10.0};
}

Judgement judgeLoadPoint(double weight, double moment) {
  if (!std::isfinite(weight) || !std::isfinite(moment)) return {};
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (weight > kMaximumWeight + kNoise) return {Verdict::Heavy, weight - kMaximumWeight, kNone, kNone};
  if (weight < kLowestWeight - kNoise) return {Verdict::Light, kLowestWeight - weight, kNone, kNone};
  // The verdict compares with the exact limits; the stated ones, rounded
  // towards the inside, only say it in figures.
  const double onChart = std::clamp(weight, kLowestWeight, kMaximumWeight);
  const StatedLimits stated = statedLimits(weight);
  if (moment < forwardLimitMoment(onChart) - kNoise) {
    return {Verdict::Forward, stated.forward - moment, stated.forward, stated.aft};
  }
  if (moment > aftLimitMoment(onChart) + kNoise) {
    return {Verdict::Aft, moment - stated.aft, stated.forward, stated.aft};
  }
  return {Verdict::Inside, 0, stated.forward, stated.aft};
}

std::string_view conditionCaption(LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return "無燃料重量";
    case LoadCondition::Takeoff: return "離陸重量";
    case LoadCondition::Landing: return "着陸重量";
  }
  return {};
}

std::string_view conditionShortName(LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return "無燃料";
    case LoadCondition::Takeoff: return "離陸";
    case LoadCondition::Landing: return "着陸";
  }
  return {};
}

std::string_view verdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::NoPoint: return "判定なし";
    case Verdict::Inside: return "限界内";
    case Verdict::Heavy: return "重量超過";
    case Verdict::Light: return "範囲外";
    case Verdict::Forward: return "前方限界外";
    case Verdict::Aft: return "後方限界外";
  }
  return {};
}

std::string tenthsText(double value) {
  char buffer[48];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr;
  return {buffer, end};
}

std::string marginText(const Judgement& judgement) {
  switch (judgement.verdict) {
    case Verdict::Heavy:
    case Verdict::Light: return numberText(shownPounds(judgement.margin)) + " Lbs";
    case Verdict::Forward:
    case Verdict::Aft: return tenthsText(shownTenths(judgement.margin));
    case Verdict::NoPoint:
    case Verdict::Inside: break;
  }
  return {};
}

std::string verdictSentence(LoadCondition condition, double weight, double moment,
                            const Judgement& judgement) {
  const std::string weighs =
      std::string(conditionCaption(condition)) + " " + numberText(weight) + " Lbs";
  const std::string margin = marginText(judgement);
  switch (judgement.verdict) {
    case Verdict::Heavy:
      return weighs + " は最大重量 5500 Lbs を " + margin + " 超えています";
    case Verdict::Light:
      return weighs + " は図の最小重量 3400 Lbs を " + margin + " 下回っています";
    case Verdict::Forward:
      return limitSubject(condition, weight, moment) + "前方限界 " + tenthsText(judgement.forwardLimit) +
             " を " + margin + " 下回っています";
    case Verdict::Aft:
      return limitSubject(condition, weight, moment) + "後方限界 " + tenthsText(judgement.aftLimit) +
             " を " + margin + " 超えています";
    case Verdict::Inside:
      return limitSubject(condition, weight, moment) + "前方限界 " + tenthsText(judgement.forwardLimit) +
             " と後方限界 " + tenthsText(judgement.aftLimit) + " の間にあります";
    case Verdict::NoPoint: break;
  }
  return {};
}

std::string limitsSentence(double weight) {
  if (!std::isfinite(weight) || !onEnvelopeWeights(weight)) {
    return "限界：重量 3400〜5500 Lbs（最大重量 5500 Lbs）";
  }
  const StatedLimits stated = statedLimits(weight);
  return numberText(weight) + " Lbs での限界：モーメント/100 " + tenthsText(stated.forward) + "〜" +
         tenthsText(stated.aft) + "、最大重量 5500 Lbs";
}

}  // namespace wb
