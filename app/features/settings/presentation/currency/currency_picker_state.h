#pragma once
// The currency picker's list: every supported currency whose "code symbol
// English-name French-name" text, lower-cased, contains the query (the
// search text trimmed and lower-cased), in the table's order. Each row gives
// the symbol, the name in the screen's language, the caption "code · " and
// 25000 in that currency, and whether it is the currency the picker was
// opened with. It stores nothing; the caller decides what a choice changes.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class CurrencyPickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The code of the currency the picker was opened with.
  Q_PROPERTY(QString selectedCode READ selectedCode WRITE setSelectedCode NOTIFY rowsChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY rowsChanged)
  // [{code, symbol, name, caption, selected}]
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

 public:
  explicit CurrencyPickerState(QObject* parent = nullptr);
  CurrencyPickerState(SettingsServices services, QObject* parent);

  QString selectedCode() const { return selectedCode_; }
  void setSelectedCode(const QString& code);
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  QVariantList rows() const;
  // The codes of the rows shown.
  QStringList codes() const;

 signals:
  void rowsChanged();

 private:
  SettingsServices services_;
  QString selectedCode_;
  QString searchText_;
  std::string query_;
};

}  // namespace qiro::settings
