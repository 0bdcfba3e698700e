/*
 * Installs and removes translators on the application as the language switches between French and
 * everything else. setLanguage() first clears the previous set, then loads each catalogue from the
 * folder and adds the translator for the extra labels. This object owns the translators while the
 * application only refers to them, so removal always comes before destruction.
 */
#include "core/design/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>

#include "core/design/texts.h"
#include "core/utils/log.h"

namespace qiro::design {

namespace qt_translations_detail {

// Qt's base (its standard buttons and file window texts) and its QML modules
// (the Qt Quick dialogs).
constexpr std::array<const char*, 2> kCatalogues{"qtbase", "qtdeclarative"};

// The labels of Qt's file window that Qt's French catalogues lack (its QML
// window's "File name" and "Filter"), in French from the design texts.
class QtFileWindowLabels : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
    (void)disambiguation;
    (void)n;
    // A null string means no translation, which makes Qt go on to the other installed translators.
    if (qstrcmp(context, "FileDialog") != 0 || !source) return {};
    if (qstrcmp(source, "File name") == 0) return designText("qtFileName", Language::french);
    if (qstrcmp(source, "Filter") == 0) return designText("qtFilter", Language::french);
    return {};
  }
  // No catalogue is loaded into this translator, so the base class would report it empty although
  // it has texts to give.
  bool isEmpty() const override { return false; }
};

}  // namespace qt_translations_detail

QtTranslations::QtTranslations(QString folder, QObject* parent)
    : QObject(parent), folder_(folder.isEmpty() ? qtFolder() : std::move(folder)) {}

QtTranslations::~QtTranslations() { removeAll(); }

QString QtTranslations::qtFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

void QtTranslations::removeAll() {
  // The application keeps plain pointers, so each translator is withdrawn before its unique_ptr
  // frees it.
  for (const auto& translator : installed_) QCoreApplication::removeTranslator(translator.get());
  installed_.clear();
  if (labels_) QCoreApplication::removeTranslator(labels_.get());
  labels_.reset();
}

bool QtTranslations::setLanguage(const QString& code) {
  const bool french = code.startsWith(QStringLiteral("fr"), Qt::CaseInsensitive);
  // Repeating the current language does nothing, except that French with no catalogue loaded tries
  // the folder again.
  if (french == french_ && (!french || !installed_.empty())) return true;
  french_ = french;
  removeAll();
  if (!french) return true;
  for (const char* catalogue : qt_translations_detail::kCatalogues) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QString::fromLatin1(catalogue),
                          QStringLiteral("_"), folder_)) {
      // One missing catalogue does not prevent the other from being installed.
      continue;
    }
    QCoreApplication::installTranslator(translator.get());
    installed_.push_back(std::move(translator));
  }
  // Installed last, so asked first.
  labels_ = std::make_unique<qt_translations_detail::QtFileWindowLabels>();
  QCoreApplication::installTranslator(labels_.get());
  // toldMissing_ is never reset, so repeated attempts log this once per object.
  if (installed_.empty() && !toldMissing_) {
    toldMissing_ = true;
    logLine("l10n", "Qt's French catalogues are not in " + folder_.toStdString() +
                        ": the windows Qt builds itself keep their English buttons");
  }
  // One loaded catalogue is enough for true; the extra labels alone are not.
  return !installed_.empty();
}

}  // namespace qiro::design
