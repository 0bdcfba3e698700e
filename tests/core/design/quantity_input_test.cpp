// The quantity sheet's rules: steppers, chips, typing against the ceiling,
// Apply and Enter.
#include <gtest/gtest.h>

#include <QVariantList>

#include "core/design/quantity_input.h"

namespace qiro::design {
namespace {

// Drives QuantityInput the way a sheet would: set the ceiling, open with start() or type with
// edit(), then read the text, the value and what is enabled. Text and value are kept apart: an
// empty field has the value 0, and "03" stays as typed. The ceiling caps each way of entering a
// number. steps() builds the list of whole numbers that the offered chips are compared with.
QVariantList steps(std::initializer_list<int> values) {
  QVariantList list;
  for (int v : values) list.append(v);
  return list;
}

TEST(QuantityInput, OpeningWithoutAQuantityShowsAnEmptyFieldAndNothingToApply) {
  QuantityInput q;
  q.setCeiling(12);
  // A quantity of 0 opens as an empty field, not as "0".
  q.start(0);
  EXPECT_EQ(q.text(), "");
  EXPECT_EQ(q.value(), 0);
  EXPECT_FALSE(q.canDecrement());
  EXPECT_FALSE(q.canApply());
  EXPECT_TRUE(q.canIncrement());
  EXPECT_EQ(q.submitValue(), -1) << "Enter on an empty field does nothing";
}

TEST(QuantityInput, ChipsStepsAndTheCeiling) {
  QuantityInput q;
  q.setCeiling(12);
  q.start(7);
  // Chips larger than the ceiling are left out: of 5, 10, 20 and 50 only two fit within 12.
  EXPECT_EQ(q.quickSteps(), steps({5, 10}));
  EXPECT_TRUE(q.showMax());
  EXPECT_TRUE(q.showStockHint());
  EXPECT_FALSE(q.atCeiling()) << "hint blue below the ceiling";
  // 7 + 10 = 17 is cut to the ceiling instead of being refused.
  q.add(10);
  EXPECT_EQ(q.text(), "12");
  EXPECT_FALSE(q.canIncrement());
  EXPECT_TRUE(q.atCeiling()) << "hint amber at the ceiling";
  q.increment();
  EXPECT_EQ(q.value(), 12);
  q.decrement();
  EXPECT_EQ(q.value(), 11);
  q.fillToMax();
  EXPECT_EQ(q.value(), 12);
}

TEST(QuantityInput, MinusOnOneEmptiesTheField) {
  QuantityInput q;
  q.setCeiling(5);
  q.start(1);
  // 1 − 1 = 0 is shown as an empty field, the same state as opening without a quantity.
  q.decrement();
  EXPECT_EQ(q.text(), "");
  EXPECT_FALSE(q.canApply());
}

TEST(QuantityInput, AServiceHasNoStockHintNoMaxAndEveryChip) {
  QuantityInput q;
  q.setService(true);
  // High enough for the chip of 50, so the whole row of chips shows.
  q.setCeiling(9999);
  q.start(2);
  EXPECT_FALSE(q.showStockHint());
  EXPECT_FALSE(q.showMax());
  EXPECT_EQ(q.quickSteps(), steps({5, 10, 20, 50}));
}

TEST(QuantityInput, TypingIsFilteredToDigitsAndLimitedByTheCeiling) {
  struct Case {
    int ceiling;
    QString before;
    QString typed;
    QString shown;
  };
  const Case cases[] = {
      {12, "", "25", "12"},         // above the ceiling: the ceiling
      {12, "1", "12", "12"},        // at it: as typed
      {12, "1", "1a", "1"},         // letters are dropped
      {12, "5", "", ""},            // cleared
      {0, "", "7", "0"},            // ceiling 0: any number becomes 0
      {9999, "3", "03", "03"},      // leading zero kept as typed
      {9999, "12", "99999999999999999999", "12"},  // more digits than a whole number holds: refused
      {100, "4", "4-", "4"},
  };
  for (const Case& c : cases) {
    QuantityInput q;
    q.setCeiling(c.ceiling);
    // Sets the text that a refused edit falls back to. It passes through the same filter as the
    // typed text.
    q.edit(c.before);
    EXPECT_EQ(q.edit(c.typed), c.shown) << c.typed.toStdString() << " / ceiling " << c.ceiling;
    EXPECT_LE(q.value(), c.ceiling);
  }
}

TEST(QuantityInput, TheEditFilterKeepsThePreviousTextForWhatIsNoWholeNumber) {
  // Twenty digits don't fit a whole number, so the previous text stays; 25 does fit and becomes
  // the ceiling instead. Clearing the field is accepted, not refused.
  EXPECT_EQ(QuantityInput::limitEdit("12", "99999999999999999999", 9999), "12");
  EXPECT_EQ(QuantityInput::limitEdit("12", "", 9999), "");
  EXPECT_EQ(QuantityInput::limitEdit("12", "25", 12), "12");
}

TEST(QuantityInput, ApplyAndEnterAnswerTheValue) {
  QuantityInput q;
  q.setCeiling(0);
  // Typing 5 leaves a visible "0" here, and 0 can't be applied.
  q.edit("5");
  EXPECT_EQ(q.text(), "0");
  EXPECT_FALSE(q.canApply()) << "ceiling 0 disables Apply";

  q.setCeiling(10);
  q.edit("3");
  EXPECT_EQ(q.submitValue(), 3);
  EXPECT_TRUE(q.canApply());
}

TEST(QuantityInput, AnOpeningQuantityAboveTheCeilingIsCapped) {
  QuantityInput q;
  q.setCeiling(3);
  q.start(5);
  EXPECT_EQ(q.value(), 3);
}

TEST(QuantityInput, ANegativeCeilingReadsAsZero) {
  QuantityInput q;
  q.setCeiling(-4);
  EXPECT_EQ(q.ceiling(), 0);
  // With a ceiling of 0 not even the smallest chip, 5, fits.
  EXPECT_TRUE(q.quickSteps().isEmpty());
}

}  // namespace
}  // namespace qiro::design
