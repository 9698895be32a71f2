/*
 * Produces the stream of keys and clicks, mixing random events with queued typing. next empties
 * the queue before it draws anything at random; retypeBasicFigures fills the queue, and
 * clickMissed puts a click back at its front. Every draw comes from the one generator, so a run
 * repeats only with the same seed and the same order of calls.
 */
#include "tests/soak/soak_events.h"

#include <array>

#include "engine/load_sheet.h"

namespace wbtest {
namespace {

// The entries below the basic empty figures, which the soak types into most.
constexpr std::array<int, 10> kLoadEntries{2, 4, 6, 8, 10, 12, 14, 18, 22, 26};
constexpr std::string_view kLetters = "abcdxyzEDH";

}  // namespace

bool clearsWarned(const SoakEvent& event) {
  return event.kind == SoakEvent::Character || event.kind == SoakEvent::Backspace ||
         event.kind == SoakEvent::Enter;
}

QString describe(const SoakEvent& event) {
  switch (event.kind) {
    case SoakEvent::Character: return QStringLiteral("key '%1'").arg(QLatin1Char(event.character));
    case SoakEvent::Backspace: return QStringLiteral("Backspace");
    case SoakEvent::Delete: return QStringLiteral("Delete");
    case SoakEvent::Enter: return QStringLiteral("Enter");
    case SoakEvent::Tab: return QStringLiteral("Tab");
    case SoakEvent::ClickField: return QStringLiteral("click txt(%1)").arg(event.field);
    case SoakEvent::ClickClear: return QStringLiteral("click cmd(2)");
  }
  return {};
}

SoakEvent EventGenerator::next() {
  if (queued_.empty()) return randomEvent();
  const SoakEvent event = queued_.front();
  queued_.pop_front();
  return event;
}

// below excludes its bound, so the figures run from 3400 to 5500 and from 2600 to 3600, both ends
// included. These are the ranges guardPasses accepts; change them together.
void EventGenerator::retypeBasicFigures() {
  queueTyping(0, QString::number(3400 + below(2101)));
  queueTyping(1, QString::number(2600 + below(1001)));
}

void EventGenerator::queueTyping(int field, const QString& text) {
  // The click goes first because the characters name no field of their own and land wherever the
  // focus is. Typing 4200 queues five events.
  queued_.push_back({SoakEvent::ClickField, 0, field, true, 0});
  for (QChar c : text) queued_.push_back({SoakEvent::Character, c.toLatin1(), -1, true, 0});
}

void EventGenerator::clickMissed(const SoakEvent& click) {
  // A click starts with attempt 0 and its copies carry 1 and 2, so it is sent three times at most.
  if (click.attempt >= 2) return;
  SoakEvent again = click;
  ++again.attempt;
  // The digits for this field are still queued, so the click must go in front of them or they
  // would be typed elsewhere.
  queued_.push_front(again);
}

SoakEvent EventGenerator::randomEvent() {
  // The limits are cumulative: a roll of 96 still clicks a field, 97 to 99 click the clear button,
  // which makes 22 and 3 in a hundred.
  const int roll = below(100);
  if (roll < 50) return randomCharacter();
  if (roll < 58) return {SoakEvent::Backspace};
  if (roll < 62) return {SoakEvent::Delete};
  if (roll < 70) return {SoakEvent::Enter};
  if (roll < 75) return {SoakEvent::Tab};
  if (roll < 97) return {SoakEvent::ClickField, 0, randomClickTarget()};
  return {SoakEvent::ClickClear};
}

SoakEvent EventGenerator::randomCharacter() {
  const int roll = below(100);
  char c = 0;
  if (roll < 70) {
    c = static_cast<char>('0' + below(10));
  } else if (roll < 78) {
    c = '.';
  } else if (roll < 84) {
    c = '-';
  } else if (roll < 90) {
    c = 'e';
  } else {
    c = kLetters[static_cast<std::size_t>(below(static_cast<int>(kLetters.size())))];
  }
  return {SoakEvent::Character, c, -1};
}

// Mostly the load entries, now and then a basic empty figure or a result field.
int EventGenerator::randomClickTarget() {
  const int roll = below(100);
  if (roll < 80) return kLoadEntries[static_cast<std::size_t>(below(kLoadEntries.size()))];
  if (roll < 85) return below(2);
  // Draws again until the index is not an entry, which leaves all the other fields equally likely.
  int field = below(wb::kFieldCount);
  while (wb::isEntryField(field)) field = below(wb::kFieldCount);
  return field;
}

}  // namespace wbtest
