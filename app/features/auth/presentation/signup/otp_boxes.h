#pragma once
// The six one-digit boxes of the one-time code: what a change typed or pasted
// into box i does to all six boxes and to the focus. Pure; the code screen's
// state class applies the outcome (haptic, focus, submit).
#include <QString>

#include <array>

namespace qiro::auth::signup {

class OtpBoxes {
 public:
  static constexpr int kCount = 6;

  struct Outcome {
    bool tick = false;      // a single digit was entered: light haptic
    int focus = -1;         // the box to focus next; -1 keeps the focus where it is
    bool unfocus = false;   // the last box gives up the focus
    bool complete = false;  // all six boxes hold a digit: submit
  };

  // Box `index` (0..5) now reads `typed`. Non-digits are dropped; one digit
  // replaces the box and moves on; none empties it; two or more (a paste, or
  // a digit typed into a filled box) are spread from `index` onwards, the
  // boxes after the last one emptied and digits past the sixth box dropped.
  Outcome enter(int index, const QString& typed);

  void clear() { boxes_.fill(QString()); }
  const QString& box(int index) const { return boxes_.at(std::size_t(index)); }
  // The six boxes joined in order.
  QString code() const;
  bool isComplete() const { return code().size() == kCount; }

 private:
  std::array<QString, kCount> boxes_;
};

}  // namespace qiro::auth::signup
