#pragma once
// The design system's own user-visible texts, each in English and French, in
// one table keyed by a short name. Views read them in the current language:
// `Texts.current.apply`. The shell sets `Texts.language` ("en" or "fr") when
// the user's language is known, and again on every change of it; until then
// it is the device language.
//
// One instance serves C++ and QML: the service locator's. There is no
// default constructor, because QML would then build a copy of its own
// instead of asking create().
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <string_view>

class QQmlEngine;
class QJSEngine;

#include "core/utils/bootstrap_strings.h"
#include "core/utils/language.h"

namespace qiro::design {

struct DesignText {
  std::string_view key;
  BilingualText text;
};

inline constexpr std::array<DesignText, 9> kDesignTexts{{
    {"quantity", {"Quantity", "Quantité"}},
    {"inStock", {" in stock", " en stock"}},
    {"apply", {"Apply", "Appliquer"}},
    {"max", {"Max", "Max"}},
    {"quantityHint", {"0", "0"}},
    {"fileWindowFailed", {"The file window could not be opened.", "La fenêtre des fichiers n'a pas pu s'ouvrir."}},
    // The button of a save dialog that names none of its own.
    {"fileWindowSave", {"Save", "Enregistrer"}},
    // Labels of Qt's own file window that Qt's French catalogues lack.
    {"qtFileName", {"File name", "Nom du fichier"}},
    {"qtFilter", {"Filter", "Filtre"}},
}};

// The text under `key` in `language`; empty for an unknown key.
QString designText(std::string_view key, Language language);

class Texts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
  Q_PROPERTY(QVariantMap current READ current NOTIFY languageChanged)

 public:
  explicit Texts(QObject* parent);

  // "fr" or "en".
  QString language() const;
  // A code starting with "fr" (any case) selects French; anything else English.
  void setLanguage(const QString& code);
  // Every text of the table in the current language, by key.
  QVariantMap current() const;

  // The locator's instance, else (views shown without services) one in the
  // device language, owned by the engine.
  static Texts* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void languageChanged();

 private:
  Language language_;
};

}  // namespace qiro::design
