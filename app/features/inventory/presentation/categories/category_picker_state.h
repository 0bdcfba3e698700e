#pragma once
// The category picker's state: the offered templates (built-ins first, as
// the repository lists them), the search (shown only when more than five are
// offered; names, taglines and English field labels), the two sections and
// the selection. The sheet answers a template, no category, or the request
// to manage the categories.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <vector>

#include "features/inventory/domain/models/category_template.h"

namespace qiro {

struct CategoryPickResult {
  std::optional<CategoryTemplate> templ;  // none: no category (or, with manage, no choice)
  bool manage = false;
};

class CategoryPickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(bool showsSearch READ showsSearch NOTIFY changed)
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  Q_PROPERTY(bool showsNoCategory READ showsNoCategory NOTIFY changed)
  Q_PROPERTY(bool noCategorySelected READ noCategorySelected NOTIFY changed)
  Q_PROPERTY(bool nothingMatches READ nothingMatches NOTIFY changed)
  // Rows: {id, name, tagline, iconKey, color, selected, fieldCount, warranty, tracksUnits, swapEligible}.
  Q_PROPERTY(QVariantList builtInRows READ builtInRows NOTIFY changed)
  Q_PROPERTY(QVariantList ownRows READ ownRows NOTIFY changed)

 public:
  explicit CategoryPickerState(QObject* parent = nullptr) : QObject(parent) {}

  void open(std::optional<CategoryTemplate> selected, std::vector<CategoryTemplate> offered);

  bool french() const { return french_; }
  void setFrench(bool french);
  bool showsSearch() const { return offered_.size() > 5; }
  QString query() const { return typed_; }
  void setQuery(const QString& typed);
  bool showsNoCategory() const { return queryText_.empty(); }
  bool noCategorySelected() const { return !selectedId_; }
  bool nothingMatches() const { return matching().empty(); }
  QVariantList builtInRows() const { return rows(true); }
  QVariantList ownRows() const { return rows(false); }

  // The offered templates that match the query, in the given order.
  std::vector<CategoryTemplate> matching() const;
  std::optional<CategoryPickResult> answer() const { return answer_; }

  Q_INVOKABLE void pick(const QString& id);
  Q_INVOKABLE void pickNone();
  Q_INVOKABLE void manage();

 signals:
  void changed();
  // The sheet closes with `answer()`.
  void answered();

 private:
  QVariantList rows(bool builtIn) const;

  std::vector<CategoryTemplate> offered_;
  std::optional<std::string> selectedId_;
  bool french_ = false;
  QString typed_;
  std::string queryText_;
  std::optional<CategoryPickResult> answer_;
};

}  // namespace qiro
