#pragma once
// A form controller owned from QML: the CategoryIntakeController of a
// template (given as a CategoryTemplate value, or by a built-in id) with the
// caller's first values and product id. Changing any of them makes a new
// controller and deletes the old one; `controller` is null without a
// template.
//
//     CategoryIntakeForm { id: form; templateId: "qiro.builtin.phones" }
//     CategoryIntakeSection { controller: form.controller }
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class CategoryIntakeController;

class CategoryIntakeForm : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString templateId READ templateId WRITE setTemplateId NOTIFY inputChanged)
  // A CategoryTemplate value, or a template in its JSON form (an object);
  // wins over templateId.
  Q_PROPERTY(QVariant templateValue READ templateValue WRITE setTemplateValue NOTIFY inputChanged)
  Q_PROPERTY(QVariantMap initialValues READ initialValues WRITE setInitialValues NOTIFY inputChanged)
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY inputChanged)
  Q_PROPERTY(QObject* controller READ controller NOTIFY controllerChanged)

 public:
  explicit CategoryIntakeForm(QObject* parent = nullptr) : QObject(parent) {}

  QString templateId() const { return templateId_; }
  void setTemplateId(const QString& id);
  QVariant templateValue() const { return templateValue_; }
  void setTemplateValue(const QVariant& templ);
  QVariantMap initialValues() const { return initialValues_; }
  void setInitialValues(const QVariantMap& values);
  QString productId() const { return productId_; }
  void setProductId(const QString& id);
  QObject* controller() const;
  CategoryIntakeController* form() const { return controller_; }
  // Marks the missing and invalid fields of the form; true when none.
  Q_INVOKABLE bool validate();

 signals:
  void inputChanged();
  void controllerChanged();

 private:
  void rebuild();

  QString templateId_;
  QVariant templateValue_;
  QVariantMap initialValues_;
  QString productId_;
  CategoryIntakeController* controller_ = nullptr;
};

}  // namespace qiro
