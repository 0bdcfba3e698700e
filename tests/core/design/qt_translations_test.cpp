// Qt's own texts (those of the windows Qt builds itself) follow the user's
// language: Qt's French catalogues are installed in French and removed in
// English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/design/qt_translations.h"

namespace qiro::design {
namespace {

// Texts of Qt's file window as Qt reads them now: its "Save" button (from
// Qt's catalogues) and its "Filter" label (which they lack).
QString qtSaveButton() { return QCoreApplication::translate("QPlatformTheme", "Save"); }
QString qtFilterLabel() { return QCoreApplication::translate("FileDialog", "Filter"); }

TEST(QtTranslationsTest, QtsFrenchCataloguesAreInstalledInFrenchAndRemovedInEnglish) {
  QtTranslations translations;
  struct Step {
    const char* code;
    bool french;
  };
  const Step steps[] = {{"fr", true}, {"fr", true}, {"en", false}, {"FR", true}, {"de", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.code);
    // What scripts/install-deps installs holds the catalogues.
    EXPECT_TRUE(translations.setLanguage(QString::fromLatin1(step.code)));
    EXPECT_EQ(translations.installed(), step.french ? 2 : 0);
    EXPECT_EQ(qtSaveButton(), step.french ? QStringLiteral("Enregistrer") : QStringLiteral("Save"));
    EXPECT_EQ(qtFilterLabel(), step.french ? QStringLiteral("Filtre") : QStringLiteral("Filter"));
    EXPECT_EQ(QCoreApplication::translate("FileDialog", "File name"),
              step.french ? QStringLiteral("Nom du fichier") : QStringLiteral("File name"));
  }
  translations.setLanguage(QStringLiteral("fr"));
  {
    QtTranslations gone;
    gone.setLanguage(QStringLiteral("fr"));
  }
  EXPECT_EQ(qtSaveButton(), QStringLiteral("Enregistrer")) << "one going takes only its own catalogues";
  EXPECT_EQ(qtFilterLabel(), QStringLiteral("Filtre"));
  translations.setLanguage(QStringLiteral("en"));
  EXPECT_EQ(qtFilterLabel(), QStringLiteral("Filter"));
}

TEST(QtTranslationsTest, WithoutQtsCataloguesOnlyTheLabelsTheyLackAreFrench) {
  QTemporaryDir empty;
  QtTranslations translations(empty.path());
  EXPECT_FALSE(translations.setLanguage(QStringLiteral("fr")));
  EXPECT_EQ(translations.installed(), 0);
  EXPECT_EQ(qtSaveButton(), QStringLiteral("Save"));
  EXPECT_EQ(qtFilterLabel(), QStringLiteral("Filtre"));
  EXPECT_TRUE(translations.setLanguage(QStringLiteral("en")));
  EXPECT_EQ(qtFilterLabel(), QStringLiteral("Filter"));
}

}  // namespace
}  // namespace qiro::design
