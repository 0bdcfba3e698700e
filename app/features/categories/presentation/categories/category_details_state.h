#pragma once
// The category details card of a product: the attribute values stored for
// it, grouped by its template's groups, each value as the view draws it
// (plain text, a coloured pill, a percentage bar, a copyable code, or a
// photo strip), the notice for a handset that has a usable IMEI but no unit
// yet, and the edit of the values.
//
// The card shows nothing until its first load ends, nor when the product has
// no stored values, none of them is a field of the template, or its category
// names no template (a deleted category). A failed load keeps what was shown.
//
// Edit (beginEdit / finishEdit) opens a form controller on a copy of the
// stored values; a save stores them as they are (no validation), then makes
// the missing handset unit when the template tracks units and the values
// hold a usable IMEI, and reloads. "Track this handset" makes that unit from
// the stored values; `tracked` follows only when the product has a unit
// afterwards, `trackFailed` otherwise.
//
// Writing needs the host's `canManage` flag and, checked again before every
// write, the right to manage inventory in the current store (no current
// store counts as granted). Every await re-checks that the card still lives.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/storage/database/records/local_rows.h"
#include "core/utils/json.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro {

class CategoryIntakeController;
class CategoryTemplateRepository;
class HandsetUnits;
class ProductAttributesRepository;
class StoreBloc;

// What a new handset unit takes from its product.
struct CategoryProductPrices {
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  std::int64_t quantity = 0;  // the product's stock count
};

struct CategoryDetailsServices {
  ProductAttributesRepository* attributes = nullptr;
  CategoryTemplateRepository* templates = nullptr;
  HandsetUnits* units = nullptr;
  // The product's prices; none when the product row is missing.
  std::function<Task<std::optional<CategoryProductPrices>>(std::string productId)> product;
  StoreBloc* stores = nullptr;  // none: no current store

  static CategoryDetailsServices fromRegistry();
};

class CategoryDetailsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY changed)
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY changed)
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  // The host's word that the user may change the product.
  Q_PROPERTY(bool canManage READ canManage WRITE setCanManage NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // Loaded with a template and at least one group to show.
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool handsetMissing READ handsetMissing NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // {name, iconKey, color}.
  Q_PROPERTY(QVariantMap templateRow READ templateRow NOTIFY changed)
  // [{group, title, rows: [{key, label, iconKey, kind, text, color, mark,
  // percent, longText, images}]}]: kind "text", "pill", "percent", "copy" or
  // "photos"; mark "check", "dot", "dash" or ""; images [{url, label}].
  Q_PROPERTY(QVariantList groups READ groups NOTIFY changed)
  Q_PROPERTY(QObject* editController READ editController NOTIFY editChanged)

 public:
  explicit CategoryDetailsState(QObject* parent = nullptr);
  CategoryDetailsState(CategoryDetailsServices services, QObject* parent);
  ~CategoryDetailsState() override;

  QString productId() const { return QString::fromStdString(productId_); }
  void setProductId(const QString& id);
  QString storeId() const { return QString::fromStdString(storeId_); }
  void setStoreId(const QString& id);
  bool french() const { return french_; }
  void setFrench(bool french);
  bool canManage() const { return canManage_; }
  void setCanManage(bool on);
  bool loaded() const { return loaded_; }
  bool shown() const;
  bool handsetMissing() const { return handsetMissing_; }
  bool busy() const { return busy_; }
  QVariantMap templateRow() const;
  QVariantList groups() const;
  QObject* editController() const;
  const std::optional<ProductAttributes>& attributes() const { return attributes_; }

  Task<> load();
  Task<bool> isHandsetMissing(const CategoryTemplate& templ, const Json& values);
  Task<> ensureHandset(const CategoryTemplate& templ, Json values);
  Task<> trackHandset();
  Task<> saveEdit();

  Q_INVOKABLE void reload();
  Q_INVOKABLE void track();
  // Opens the edit's form controller (null when nothing is loaded or the
  // user may not edit).
  Q_INVOKABLE QObject* beginEdit();
  // Closes the edit: saved stores the form's values; otherwise nothing.
  Q_INVOKABLE void finishEdit(bool saved);
  // A copyable value to the clipboard.
  Q_INVOKABLE void copyText(const QString& text);

  // Whether writing is allowed now (host flag and current rights).
  bool mayWrite() const;

 signals:
  void changed();
  void editChanged();
  void tracked();
  void trackFailed();
  void copied();

 private:
  QVariantMap rowOf(const CategoryField& field, const Json& value) const;
  void dropEdit();

  CategoryDetailsServices services_;
  std::string productId_;
  std::string storeId_;
  bool french_ = false;
  bool canManage_ = false;
  bool loaded_ = false;
  bool handsetMissing_ = false;
  bool busy_ = false;
  std::optional<ProductAttributes> attributes_;
  std::optional<CategoryTemplate> template_;
  CategoryIntakeController* edit_ = nullptr;
  LifeToken life_;
};

}  // namespace qiro
