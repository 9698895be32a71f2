#pragma once
// The loading envelope, the polygon drawn on the loading chart, in weight
// and moment/100, and the verdict on a load point: within limits, or
// outside them and why. The CG table plays no part in it: a point inside
// the envelope whose CG the table cannot give is still inside.

#include <array>
#include <string>
#include <string_view>

namespace wb {

// The three conditions that are plotted and judged.
enum class LoadCondition { ZeroFuel = 0, Takeoff = 1, Landing = 2 };
inline constexpr int kConditionCount = 3;

enum class Verdict {
  NoPoint,  // the condition has no load point to judge
  Inside,
  Heavy,    // above the maximum weight
  Light,    // below the lowest weight of the chart
  Forward,  // forward of the forward limit
  Aft,      // aft of the aft limit
};

constexpr bool isOutside(Verdict verdict) {
  return verdict != Verdict::NoPoint && verdict != Verdict::Inside;
}

struct Judgement {
  Verdict verdict = Verdict::NoPoint;
  // How far outside: Lbs above 5500 or below 3400, or inches of CG forward
  // or aft of the limit at the point's weight. 0 when not outside.
  double margin = 0;
  // For a CG limit: the limit's CG at the point's weight, in inches.
  double limitCg = 0;

  bool operator==(const Judgement&) const = default;
};

inline constexpr double kMaximumWeight = 5500;  // Lbs
inline constexpr double kLowestWeight = 3400;   // Lbs, the bottom of the chart

// A corner of the envelope: weight in Lbs, moment/100.
struct EnvelopeCorner {
  double weight;
  double moment;
};

// The six corners of the drawn polygon, from the forward limit's lowest
// point round to the aft limit's lowest point.
const std::array<EnvelopeCorner, 6>& envelopeCorners();

// The moment/100 of the forward and of the aft limit at a weight from 3400
// to 5500 Lbs: the limit lines, the lowest ones extended down to 3400.
double forwardLimitMoment(double weight);
double aftLimitMoment(double weight);

// The verdict on a load point of weight (Lbs, unrounded) and moment/100.
// A point on the boundary is inside; the only tolerance is 1e-6 Lbs or
// moment/100, for floating-point noise. A weight that is not a finite
// number is no point at all.
Judgement judgeLoadPoint(double weight, double moment);

// The condition's name as the sheet captions it: 無燃料重量, 離陸重量, 着陸重量.
std::string_view conditionCaption(LoadCondition condition);

// The verdict in words, UTF-8: 限界内, the reason (重量超過, 範囲外,
// 前方限界外, 後方限界外), or 判定なし for a condition without a point.
std::string_view verdictText(Verdict verdict);

// The margin of an outside verdict, in figures: "63 Lbs", "0.49 in".
std::string marginText(const Judgement& judgement);

// One sentence on an outside verdict with the figures and the margin, e.g.
// 「離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています。」;
// empty when the verdict is not outside.
std::string verdictSentence(LoadCondition condition, double weight, const Judgement& judgement);

}  // namespace wb
