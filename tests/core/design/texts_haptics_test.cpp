// The bilingual text table and the haptics service.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/design/haptics.h"
#include "core/design/texts.h"

namespace qiro::design {
namespace {

// The loop can rely on emptiness because designText answers an unknown key with an empty string,
// as the last check shows with "missing". A row that lacks one language would therefore fail here,
// and the streamed key tells which row it was.
TEST(DesignTexts, EveryTextExistsInBothLanguages) {
  for (const DesignText& row : kDesignTexts) {
    EXPECT_FALSE(designText(row.key, Language::english).isEmpty()) << row.key;
    EXPECT_FALSE(designText(row.key, Language::french).isEmpty()) << row.key;
  }
  EXPECT_EQ(designText("quantity", Language::french), QStringLiteral("Quantité"));
  EXPECT_EQ(designText("inStock", Language::english), QStringLiteral(" in stock"));
  EXPECT_EQ(designText("apply", Language::french), QStringLiteral("Appliquer"));
  EXPECT_TRUE(designText("missing", Language::english).isEmpty());
}

// The codes go en, fr-CM, FR, de: the region and the capitals are ignored, and a language without
// texts falls back to English. The count is only a lower bound. The moves to French and back make
// two signals, while the first call may add one, depending on the language Texts starts with.
TEST(DesignTexts, TheLanguageFollowsTheLocaleCode) {
  Texts texts{nullptr};
  QSignalSpy changed(&texts, &Texts::languageChanged);
  texts.setLanguage("en");
  texts.setLanguage("fr-CM");
  EXPECT_EQ(texts.language(), "fr");
  EXPECT_EQ(texts.current().value("apply").toString(), "Appliquer");
  texts.setLanguage("FR");
  texts.setLanguage("de");
  EXPECT_EQ(texts.language(), "en");
  EXPECT_EQ(texts.current().value("inStock").toString(), " in stock");
  EXPECT_GE(changed.count(), 2);
}

// The calls before and after the scope must not reach the recording, so comparing the whole list
// proves both the order and the limits of the guard.
TEST(Haptics, DesktopDoesNothingAndTestsRecordInOrder) {
  Haptics::light();  // the desktop service: no engine, no effect, no failure
  RecordingHaptics recording;
  {
    ScopedHaptics scoped(recording);
    Haptics::light();
    Haptics::medium();
    Haptics::heavy();
    Haptics::selection();
  }
  Haptics::heavy();  // after the scope: the desktop service again
  const std::vector<HapticKind> expected = {HapticKind::light, HapticKind::medium, HapticKind::heavy,
                                            HapticKind::selection};
  EXPECT_EQ(recording.events, expected);
}

}  // namespace
}  // namespace qiro::design
