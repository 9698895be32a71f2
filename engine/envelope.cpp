#include "engine/envelope.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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

double cgOf(double moment, double weight) { return moment * 100.0 / weight; }

// Two decimals, the full stop in every locale.
std::string fixedTwo(double value) {
  char buffer[48];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
  return {buffer, end};
}

// A margin is never shown as nothing: outside by noise alone is not
// outside, so anything shown is at least a hundredth.
double shownMargin(double margin) { return std::max(0.01, std::round(margin * 100.0) / 100.0); }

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

Judgement judgeLoadPoint(double weight, double moment) {
  if (!std::isfinite(weight) || !std::isfinite(moment)) return {};
  if (weight > kMaximumWeight + kNoise) return {Verdict::Heavy, weight - kMaximumWeight, 0};
  if (weight < kLowestWeight - kNoise) return {Verdict::Light, kLowestWeight - weight, 0};
  const double onChart = std::clamp(weight, kLowestWeight, kMaximumWeight);
  const double forward = forwardLimitMoment(onChart);
  if (moment < forward - kNoise) {
    return {Verdict::Forward, cgOf(forward - moment, weight), cgOf(forward, weight)};
  }
  const double aft = aftLimitMoment(onChart);
  if (moment > aft + kNoise) {
    return {Verdict::Aft, cgOf(moment - aft, weight), cgOf(aft, weight)};
  }
  return {Verdict::Inside, 0, 0};
}

std::string_view conditionCaption(LoadCondition condition) {
  switch (condition) {
    case LoadCondition::ZeroFuel: return "無燃料重量";
    case LoadCondition::Takeoff: return "離陸重量";
    case LoadCondition::Landing: return "着陸重量";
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

std::string marginText(const Judgement& judgement) {
  switch (judgement.verdict) {
    case Verdict::Heavy:
    case Verdict::Light: return numberText(shownMargin(judgement.margin)) + " Lbs";
    case Verdict::Forward:
    case Verdict::Aft: return fixedTwo(shownMargin(judgement.margin)) + " in";
    case Verdict::NoPoint:
    case Verdict::Inside: break;
  }
  return {};
}

std::string verdictSentence(LoadCondition condition, double weight, const Judgement& judgement) {
  const std::string subject =
      std::string(conditionCaption(condition)) + " " + numberText(weight) + " Lbs";
  const std::string margin = marginText(judgement);
  switch (judgement.verdict) {
    case Verdict::Heavy:
      return subject + " は最大重量 5500 Lbs を " + margin + " 超えています。";
    case Verdict::Light:
      return subject + " は図の最小重量 3400 Lbs を " + margin + " 下回っています。";
    case Verdict::Forward:
      return subject + " での重心は前方限界 " + fixedTwo(judgement.limitCg) + " in より " + margin +
             " 前方にあります。";
    case Verdict::Aft:
      return subject + " での重心は後方限界 " + fixedTwo(judgement.limitCg) + " in より " + margin +
             " 後方にあります。";
    case Verdict::NoPoint:
    case Verdict::Inside: break;
  }
  return {};
}

}  // namespace wb
