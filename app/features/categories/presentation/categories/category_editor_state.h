#pragma once
// The category editor's state: the values of one custom template being made
// or changed (from the template handed in, or blank for a new one), its
// field list with the drag rule, and the save. Only English texts are
// edited; a save stores them as the only texts, with sort order 0, and
// closes the screen with true. A failed save leaves everything as entered.
// Without the right to manage inventory the editor is locked; the right is
// checked again before writing.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/utils/task.h"
#include "features/categories/domain/models/category_template.h"
#include "features/categories/presentation/categories/category_manager_state.h"

namespace qiro {

class CategoryEditorState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString tagline READ tagline WRITE setTagline NOTIFY changed)
  Q_PROPERTY(QString iconKey READ iconKey WRITE setIconKey NOTIFY changed)
  Q_PROPERTY(qint64 colorValue READ colorValue WRITE setColorValue NOTIFY changed)
  Q_PROPERTY(int warrantyMonths READ warrantyMonths WRITE setWarrantyMonths NOTIFY changed)
  Q_PROPERTY(bool tracksUnits READ tracksUnits WRITE setTracksUnits NOTIFY changed)
  Q_PROPERTY(bool swapEligible READ swapEligible WRITE setSwapEligible NOTIFY changed)
  Q_PROPERTY(bool nameError READ nameError NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // Rows: {key, labelEn, labelFr, typeLabelEn, typeLabelFr, iconKey, required}.
  Q_PROPERTY(QVariantList fields READ fieldRows NOTIFY changed)

 public:
  static constexpr std::int64_t kNewColor = 0xFFE94560;

  explicit CategoryEditorState(QObject* parent = nullptr);
  CategoryEditorState(CategoryScreenServices services, QObject* parent = nullptr);
  ~CategoryEditorState() override;

  // The route's extra: {"storeId": text, "template": CategoryTemplate}.
  Q_INVOKABLE void open(const QVariant& extra);
  void open(std::string storeId, std::optional<CategoryTemplate> templ);

  bool isNew() const { return isNew_; }
  bool locked() const { return locked_; }
  QString name() const { return name_; }
  void setName(const QString& name);
  QString tagline() const { return tagline_; }
  void setTagline(const QString& tagline);
  QString iconKey() const { return QString::fromStdString(iconKey_); }
  void setIconKey(const QString& key);
  qint64 colorValue() const { return colorValue_; }
  void setColorValue(qint64 argb);
  int warrantyMonths() const { return static_cast<int>(warrantyMonths_); }
  void setWarrantyMonths(int months);
  bool tracksUnits() const { return tracksUnits_; }
  void setTracksUnits(bool on);
  bool swapEligible() const { return swapEligible_; }
  void setSwapEligible(bool on);
  bool nameError() const { return nameError_; }
  bool saving() const { return saving_; }
  const std::vector<CategoryField>& fields() const { return fields_; }
  QVariantList fieldRows() const;

  // A drop of the field at `from` into the gap `gap` (counted before the move).
  Q_INVOKABLE void moveField(int from, int gap);
  // The field sheet's answer: a new field (index -1) is appended, an edited
  // one replaced at its index.
  void putField(int index, CategoryField field);
  Q_INVOKABLE void removeField(int index);
  // The keys of the other fields, which a new or edited field must not reuse.
  std::set<std::string> keysBesides(int index) const;
  Q_INVOKABLE QStringList otherKeys(int index) const;
  // The field at `index` for the sheet, or an invalid value.
  Q_INVOKABLE QVariant fieldAt(int index) const;

  // False without a name (the name error shows) or when the store refused it.
  Task<bool> save();
  Q_INVOKABLE void requestSave() { detach(save()); }

 signals:
  void changed();
  // The view shows "Category saved" as the screen closes.
  void saved();

 private:
  CategoryScreenServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::string storeId_;
  std::string id_;
  bool isNew_ = true;
  bool locked_ = false;
  QString name_;
  QString tagline_;
  std::string iconKey_{CategoryTemplate::kDefaultIcon};
  std::int64_t colorValue_ = kNewColor;
  std::int64_t warrantyMonths_ = 0;
  bool tracksUnits_ = false;
  bool swapEligible_ = false;
  std::vector<CategoryField> fields_;
  std::optional<std::string> clonedFromId_;
  bool nameError_ = false;
  bool saving_ = false;
};

}  // namespace qiro
