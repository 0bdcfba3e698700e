/*
 * Pins down the rules behind the sign-up form and the behaviour of its six code boxes. The rule
 * tests call free functions directly, mostly with tables that pair typed text with the verdict
 * expected for it. The box test is table driven too: boxesFrom() builds a starting state from a
 * six-character picture, one enter() call is made on it, and shown() turns the result back into a
 * picture to compare along with the returned outcome.
 */
#include <gtest/gtest.h>

#include <QList>

#include "core/utils/phone_number.h"
#include "features/auth/presentation/signup/otp_boxes.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth::signup {
namespace {

TEST(SignupRulesTest, EveryCountryOfThePickerHasAFlagAndAKnownLength) {
  const auto countries = supportedCountries();
  // Asserted rather than expected, because front() on an empty list would be undefined.
  ASSERT_EQ(countries.size(), 12u);
  EXPECT_EQ(countries.front().dialCode, "+237");
  EXPECT_EQ(countries.front().name, "Cameroon");
  for (const Country& c : countries) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_TRUE(PhoneNumber::expectedDigits(c.dialCode).has_value());
    // Counted in code points, as a flag is two of them; in UTF-16 each takes a surrogate pair, so
    // size() on the QString itself would give 4.
    EXPECT_EQ(flagOf(c.iso2).toUcs4().size(), 2);
  }
  // The two regional indicator symbols for C and M, in that order.
  EXPECT_EQ(flagOf("CM"), QString::fromUcs4(U"\U0001F1E8\U0001F1F2"));
}

TEST(SignupRulesTest, TheLengthMessageNamesTheCountryItsDigitsAndDialCode) {
  EXPECT_EQ(phoneLengthMessage("Cameroon", "+237", Language::english),
            "Check the number. A Cameroon number has 9 digits after +237.");
  EXPECT_EQ(phoneLengthMessage("Nigeria", "+234", Language::french),
            "Vérifiez le numéro. Un numéro Nigeria comporte 10 chiffres après +234.");
  // For +49 the message gives neither the country nor an exact length, just a general minimum of 8
  // digits.
  EXPECT_EQ(phoneLengthMessage("Germany", "+49", Language::english), "Enter at least 8 digits");
  EXPECT_EQ(phoneLengthMessage("Germany", "+49", Language::french), "Entrez au moins 8 chiffres");
}

TEST(SignupRulesTest, ContinueIsOfferedFromSevenNationalDigits) {
  // The dial code does not count, whether typed with + or 00: "+237 677 12" holds eight digits but
  // five national ones, so it is refused, while "00237 6771234" holds seven and passes.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"+237", "677 123", false},   {"+237", "6771234", true}, {"+237", "+237 677 12", false},
      {"+237", "00237 6771234", true}, {"+1", "212555", false}, {"+1", "2125550", true},
  };
  for (const auto& [dial, typed, complete] : cases) {
    EXPECT_EQ(phoneLooksComplete(dial, typed), complete) << dial << " " << typed;
  }
}

TEST(SignupRulesTest, NamesNeedTwoCharactersOnceTrimmed) {
  // Length is taken after trimming, so " A " counts as one character and fails.
  const std::pair<const char*, bool> cases[] = {
      {"", false}, {"A", false}, {"   ", false}, {" A ", false}, {"Al", true}, {" Al ", true}, {"Zoé", true},
  };
  for (const auto& [typed, valid] : cases) EXPECT_EQ(isValidName(QString::fromUtf8(typed)), valid) << typed;
}

TEST(SignupRulesTest, AnEmailIsBlankOrLooksLikeAnAddress) {
  // Blank passes because the email is optional. Otherwise the table wants one @, no inner space,
  // and a dot after the @ with text on both sides of it.
  const std::pair<const char*, bool> cases[] = {
      {"", true},           {"   ", true},          {"a@b.c", true},     {"  a@b.c  ", true},
      {"a.b@mail.co.uk", true}, {"a@b", false},     {"a@@b.c", false},   {"a@b@c.d", false},
      {"a b@c.d", false},   {"ab@c d.e", false},    {"@b.c", false},     {"a@.c", false},
      {"a@b.", false},
  };
  for (const auto& [typed, valid] : cases) EXPECT_EQ(isValidEmail(QString::fromUtf8(typed)), valid) << typed;
}

TEST(SignupRulesTest, CategoriesKeepTheirKeysAndAreLabelledInBothLanguages) {
  const auto categories = storeCategories();
  ASSERT_EQ(categories.size(), 9u);
  EXPECT_EQ(categories[7].key, "bookshop");
  EXPECT_EQ(categoryLabel("bookshop", Language::french), "Librairie");
  EXPECT_EQ(categoryLabel("bookshop", Language::english), "Bookshop");
  EXPECT_EQ(categoryLabel("electronics", Language::french), "Électronique");
  EXPECT_EQ(categoryLabel("general", Language::english), "General");
  EXPECT_EQ(categoryLabel("florist", Language::french), "florist");  // unknown: the key itself
}

// ---- the six boxes -----------------------------------------------------------

struct BoxStep {
  int index;
  const char* typed;
};

// One enter() call with the state before and after it. A focus of -1 means that no box is to be
// focused next.
struct BoxCase {
  const char* name;
  const char* before;  // six characters, '.' for an empty box
  BoxStep step;
  const char* after;
  int focus;
  bool unfocus;
  bool complete;
  bool tick;
};

// Fills the boxes through enter() itself, left to right, so a case starts from a state that typing
// can reach.
OtpBoxes boxesFrom(const char* six) {
  OtpBoxes boxes;
  for (int i = 0; i < OtpBoxes::kCount; ++i) {
    if (six[i] != '.') boxes.enter(i, QString(QChar::fromLatin1(six[i])));
  }
  return boxes;
}

// The reverse of boxesFrom(). Empty boxes become '.', so a digit's position shows: "..7..."
// differs from "7.....".
QString shown(const OtpBoxes& boxes) {
  QString out;
  for (int i = 0; i < OtpBoxes::kCount; ++i) out += boxes.box(i).isEmpty() ? QStringLiteral(".") : boxes.box(i);
  return out;
}

TEST(OtpBoxesTest, TypingPastingAndErasing) {
  // Several digits spread rightwards from the box typed in, and the boxes after them are emptied:
  // "27" in the second box of "12345." gives "127..." with focus on the fourth. Reaching the sixth
  // box by a paste sets unfocus, even when earlier boxes are empty and complete stays false. In
  // these cases tick is set just when the text holds a single digit.
  const BoxCase cases[] = {
      {"a digit moves on", "......", {0, "4"}, "4.....", 1, false, false, true},
      {"the last digit completes", "12345.", {5, "6"}, "123456", -1, false, true, true},
      {"letters and spaces are dropped", "......", {0, "a "}, "......", -1, false, false, false},
      {"a letter beside a digit keeps the digit", "......", {2, "x7"}, "..7...", 3, false, false, true},
      {"emptying keeps the focus", "123...", {2, ""}, "12....", -1, false, false, false},
      {"a six-digit paste fills all and lets go", "......", {0, "123456"}, "123456", -1, true, true, false},
      {"a pasted code with spaces", "......", {0, "123 456"}, "123456", -1, true, true, false},
      {"four digits into the third box", "......", {2, "1234"}, "..1234", -1, true, false, false},
      {"four digits into the third box after two", "98....", {2, "1234"}, "981234", -1, true, true, false},
      {"digits past the sixth box are dropped", "......", {3, "123456"}, "...123", -1, true, false, false},
      {"a digit typed into a filled box", "12345.", {1, "27"}, "127...", 3, false, false, false},
      {"a short paste empties the boxes after it", "123456", {0, "98"}, "98....", 2, false, false, false},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    OtpBoxes boxes = boxesFrom(c.before);
    const OtpBoxes::Outcome outcome = boxes.enter(c.step.index, QString::fromUtf8(c.step.typed));
    EXPECT_EQ(shown(boxes), QString::fromLatin1(c.after));
    EXPECT_EQ(outcome.focus, c.focus);
    EXPECT_EQ(outcome.unfocus, c.unfocus);
    EXPECT_EQ(outcome.complete, c.complete);
    EXPECT_EQ(outcome.tick, c.tick);
  }
}

}  // namespace
}  // namespace qiro::auth::signup
