// The PIN pad's physical keyboard.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include "core/design/numpad_keys.h"

namespace qiro::design {
namespace {

// The typed text decides a digit, not the key code alone: Key_1 with the text "11" is refused, and
// so is a digit outside 0 to 9 from another script.
TEST(NumpadKeys, OnlyOneDigitCharacterTypesAndBackspaceOrDeleteErase) {
  struct Case {
    int key;
    QString text;
    NumpadKeyAction action;
  };
  const Case cases[] = {
      {Qt::Key_1, "1", NumpadKeyAction::digit},          {Qt::Key_0, "0", NumpadKeyAction::digit},
      {Qt::Key_9, "9", NumpadKeyAction::digit},          {Qt::Key_Exclam, "!", NumpadKeyAction::none},  // Shift+1
      {Qt::Key_A, "a", NumpadKeyAction::none},           {Qt::Key_Return, "\r", NumpadKeyAction::none},
      {Qt::Key_Enter, "\r", NumpadKeyAction::none},      {Qt::Key_Backspace, "\b", NumpadKeyAction::backspace},
      {Qt::Key_Delete, "\x7f", NumpadKeyAction::backspace}, {Qt::Key_Shift, "", NumpadKeyAction::none},
      {Qt::Key_1, "11", NumpadKeyAction::none},          {Qt::Key_unknown, QString::fromUtf8("٣"), NumpadKeyAction::none},
  };
  for (const Case& c : cases) {
    const NumpadKey k = numpadKeyFor(c.key, c.text);
    EXPECT_EQ(k.action, c.action) << c.text.toStdString();
    // The digit field is compared just for digit actions; for the others the test makes no claim
    // about its content.
    if (c.action == NumpadKeyAction::digit) {
      EXPECT_EQ(k.digit, c.text);
    }
  }
}

class NumpadKeyInputTest : public ::testing::Test {
 protected:
  // sendEvent delivers at once, so the spies are up to date on return. A key event starts out
  // accepted, so false means that the input ignored it and left it for others to handle.
  bool send(QEvent::Type type, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier,
            bool repeat = false) {
    QKeyEvent event(type, key, mods, text, repeat);
    QCoreApplication::sendEvent(&input, &event);
    return event.isAccepted();
  }

  // The input must be declared before the spies, because members are built in order and both spies
  // connect to it.
  NumpadKeyInput input;
  QSignalSpy digits{&input, &NumpadKeyInput::digit};
  QSignalSpy backspaces{&input, &NumpadKeyInput::backspace};
};

TEST_F(NumpadKeyInputTest, DigitsArriveInOrderAndReleasesDoNothing) {
  for (const char* d : {"1", "2", "3", "4"}) {
    // Qt's digit key codes are consecutive, so for "3" the sum is Key_0 + 3, which is Key_3.
    EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_0 + (d[0] - '0'), d));
    EXPECT_FALSE(send(QEvent::KeyRelease, Qt::Key_0 + (d[0] - '0'), d)) << "releases pass on";
  }
  // Four presses and four releases give four signals, so a release that typed as well would show
  // up as eight.
  ASSERT_EQ(digits.count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(digits.at(i).at(0).toString(), QString::number(i + 1));
}

// A shifted 1 arrives as the exclamation key with its own text. Being passed on means both that
// the event is not accepted and that neither signal is sent.
TEST_F(NumpadKeyInputTest, ShiftedDigitsLettersAndEnterPassOn) {
  EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Exclam, "!", Qt::ShiftModifier));
  EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_A, "a"));
  EXPECT_FALSE(send(QEvent::KeyPress, Qt::Key_Return, "\r"));
  EXPECT_EQ(digits.count(), 0);
  EXPECT_EQ(backspaces.count(), 0);
}

TEST_F(NumpadKeyInputTest, HoldingBackspaceErasesOnceThenOncePerRepeat) {
  EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Backspace, "\b"));
  // The last argument marks the event as an auto-repeat, which the keyboard sends while a key is
  // held.
  EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Backspace, "\b", Qt::NoModifier, true));
  EXPECT_TRUE(send(QEvent::KeyPress, Qt::Key_Backspace, "\b", Qt::NoModifier, true));
  send(QEvent::KeyRelease, Qt::Key_Backspace, "\b");
  // One press and two repeats make three; the release adds nothing.
  EXPECT_EQ(backspaces.count(), 3);
}

}  // namespace
}  // namespace qiro::design
