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
  // How far outside, in the figures the sheet shows: Lbs above 5500 or
  // below 3400, or moment/100 beyond the stated limit at the point's
  // weight. 0 when not outside.
  double margin = 0;
  // The forward and aft limits at the point's weight, in moment/100 as the
  // sheet states them (statedLimits); not a number when the weight lies off
  // the envelope's 3400 to 5500 Lbs.
  double forwardLimit = 0;
  double aftLimit = 0;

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

// The limits at a weight stated to a tenth of moment/100, each rounded
// towards the inside of the envelope: a whole moment/100 lies within the
// limits exactly when it lies between the two stated figures, so a pilot
// who compares the sheet's moment with them always reaches the verdict.
struct StatedLimits {
  double forward;
  double aft;
};
StatedLimits statedLimits(double weight);

// The verdict on a load point of weight (Lbs, unrounded) and moment/100.
// A point on the boundary is inside; the only tolerance is 1e-6 Lbs or
// moment/100, for floating-point noise. A weight that is not a finite
// number is no point at all.
Judgement judgeLoadPoint(double weight, double moment);

// The condition's name as the sheet captions it: 無燃料重量, 離陸重量, 着陸重量.
std::string_view conditionCaption(LoadCondition condition);
// Its short name before a colon: 無燃料, 離陸, 着陸.
std::string_view conditionShortName(LoadCondition condition);

// The verdict in words, UTF-8: 限界内, the reason (重量超過, 範囲外,
// 前方限界外, 後方限界外), or 判定なし for a condition without a point.
std::string_view verdictText(Verdict verdict);

// A figure to a tenth, the full stop in every locale: "4309.3", "0.7".
std::string tenthsText(double value);

// The margin of an outside verdict, in the sheet's figures: "63 Lbs" or
// "0.7" (moment/100).
std::string marginText(const Judgement& judgement);

// The verdict said in the sheet's own figures, UTF-8, e.g.
// 「離陸：モーメント/100 4310 は 5008 Lbs での後方限界 4309.3 を 0.7 超えています」,
// 「離陸重量 5563 Lbs は最大重量 5500 Lbs を 63 Lbs 超えています」, or for a point
// within limits the moment between the limits. Empty for no point.
std::string verdictSentence(LoadCondition condition, double weight, double moment,
                            const Judgement& judgement);

// The limits at the condition's weight, e.g.
// 「5013 Lbs での許容モーメント/100：前方限界 3512.4、後方限界 4419.9／最大重量 5500 Lbs」;
// off the envelope's weights only the weights are stated.
std::string limitsSentence(double weight);

}  // namespace wb
