#pragma once
// The random events of the soak test: keys a pilot (or a cat) might press
// and clicks on the fields and on the clear button. Never the print or the
// exit button.

#include <QRandomGenerator>
#include <QString>

#include <deque>

namespace wbtest {

struct SoakEvent {
  enum Kind { Character, Backspace, Delete, Enter, Tab, ClickField, ClickClear };
  Kind kind;
  char character = 0;  // Character only
  int field = -1;      // ClickField only
  bool retyping = false;  // part of retypeBasicFigures
  int attempt = 0;        // retyping clicks: how often this click was sent already
};

// Keys that reach the key-press handler as a typed character clear the
// pending warning; Tab and Delete do not.
bool clearsWarned(const SoakEvent& event);

QString describe(const SoakEvent& event);

class EventGenerator {
 public:
  explicit EventGenerator(quint32 seed) : rng_(seed) {}

  SoakEvent next();
  // Queues a click into each basic empty field and figures in their bands,
  // so the sheet recalculates again after a stretch of broken figures.
  void retypeBasicFigures();
  bool retyping() const { return !queued_.empty(); }
  // A retyping click that a leaving warning answered by putting the focus
  // back into the offending field: click again, as the pilot would; with the
  // warning pending, the second click gets there.
  void clickMissed(const SoakEvent& click);

 private:
  int below(int bound) { return static_cast<int>(rng_.bounded(bound)); }
  SoakEvent randomEvent();
  SoakEvent randomCharacter();
  int randomClickTarget();
  void queueTyping(int field, const QString& text);

  QRandomGenerator rng_;
  std::deque<SoakEvent> queued_;
};

}  // namespace wbtest
