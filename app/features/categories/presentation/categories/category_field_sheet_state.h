#pragma once
// The field sheet's state: the name, placeholder, type, section, required
// switch and choices of one field being made or changed. Its answer is the
// field (a new field's key made from its name and kept clear of the
// template's other keys), or nothing while the name is empty or a choice
// type has no choice. A new choice's value is made from its name and kept
// clear of the field's other choice values.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/categories/domain/models/category_template.h"

namespace qiro {

class CategoryFieldSheetState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY changed)
  // The type and section by their stored names ("select", "media").
  Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
  Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY changed)
  Q_PROPERTY(bool isRequired READ isRequired WRITE setRequired NOTIFY changed)
  Q_PROPERTY(bool needsChoices READ needsChoices NOTIFY changed)
  Q_PROPERTY(QStringList choiceLabels READ choiceLabels NOTIFY changed)
  Q_PROPERTY(bool nameError READ nameError NOTIFY changed)
  Q_PROPERTY(bool choicesError READ choicesError NOTIFY changed)

 public:
  explicit CategoryFieldSheetState(QObject* parent = nullptr) : QObject(parent) {}

  // The field to change (none for a new one) and the template's other keys.
  void open(std::optional<CategoryField> field, std::set<std::string> otherKeys);
  // The same from the editor: the field's JSON text (empty for a new one).
  Q_INVOKABLE void openFrom(const QString& fieldJson, const QStringList& otherKeys);

  bool isNew() const { return !original_.has_value(); }
  QString name() const { return name_; }
  void setName(const QString& name);
  QString placeholder() const { return placeholder_; }
  void setPlaceholder(const QString& text);
  QString type() const;
  void setType(const QString& name);
  QString group() const;
  void setGroup(const QString& name);
  bool isRequired() const { return isRequired_; }
  void setRequired(bool on);
  bool needsChoices() const;
  QStringList choiceLabels() const;
  const std::vector<CategoryFieldOption>& choices() const { return options_; }
  bool nameError() const { return nameError_; }
  bool choicesError() const { return choicesError_; }

  // A trimmed, non-empty name adds a choice; anything else adds nothing.
  Q_INVOKABLE void addChoice(const QString& name);
  Q_INVOKABLE void removeChoice(int index);
  // The answer, or nothing with the error flags set.
  std::optional<CategoryField> save();
  // Saves into the editor at `index` (-1 for a new field); false when the
  // sheet stays open with its errors.
  Q_INVOKABLE bool commitTo(QObject* editor, int index);

 signals:
  void changed();

 private:
  std::optional<CategoryField> original_;
  std::set<std::string> otherKeys_;
  QString name_;
  QString placeholder_;
  CategoryFieldType type_ = CategoryFieldType::Text;
  CategoryFieldGroup group_ = CategoryFieldGroup::Details;
  bool isRequired_ = false;
  std::vector<CategoryFieldOption> options_;
  bool nameError_ = false;
  bool choicesError_ = false;
};

}  // namespace qiro
