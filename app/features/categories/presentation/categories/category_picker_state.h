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

#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro {

class CategoryTemplateRepository;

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
  // The repository of the registry, for openForStore.
  explicit CategoryPickerState(QObject* parent = nullptr);
  CategoryPickerState(CategoryTemplateRepository* templates, QObject* parent);
  ~CategoryPickerState() override;

  void open(std::optional<CategoryTemplate> selected, std::vector<CategoryTemplate> offered);
  // The same from a view: the selected template (a CategoryTemplate value,
  // or null) and the templates to offer (CategoryTemplate values, or
  // templates in their JSON form as maps).
  Q_INVOKABLE void openWith(const QVariant& selected, const QVariantList& offered);
  // Offers the store's templates (built-ins first) with the one of this id
  // selected (empty: no category); `opened` follows once they are read.
  Q_INVOKABLE void openForStore(const QString& storeId, const QString& selectedId);
  Task<> loadStore(std::string storeId, std::string selectedId);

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
  // The answer for a view: the chosen template (null for no category or
  // for manage), and whether it asked to manage the categories.
  Q_INVOKABLE QVariant answerTemplate() const;
  Q_INVOKABLE bool answerManage() const { return answer_ && answer_->manage; }

  Q_INVOKABLE void pick(const QString& id);
  Q_INVOKABLE void pickNone();
  Q_INVOKABLE void manage();

 signals:
  void changed();
  // The sheet closes with `answer()`.
  void answered();
  // The offered templates are in place (after openForStore).
  void opened();

 private:
  QVariantList rows(bool builtIn) const;

  std::vector<CategoryTemplate> offered_;
  std::optional<std::string> selectedId_;
  bool french_ = false;
  QString typed_;
  std::string queryText_;
  std::optional<CategoryPickResult> answer_;
  CategoryTemplateRepository* templates_ = nullptr;
  LifeToken life_;
};

}  // namespace qiro
