#pragma once
// The values of one category form while it is filled in: seeded from the
// template's defaults and the caller's values, one editable text per
// text-like field (text, longText, number, money, identifier) kept in step
// with the values, the required-field and IMEI checks, the error marks the
// inputs show, and the share of required fields done. Every change of a
// value or of the marks emits `changed` (a text change made through
// setValue emits twice: once for the text, once for the value).
//
// Only an IMEI with a letter or without 15 digits blocks `markErrors`; a
// wrong check digit only warns (`isSuspect`). Error marks appear only through
// `markErrors` and a key loses its mark on setValue or a toggle of that key;
// typing keeps the mark, but `showsError` drops an error the value no longer
// has. The owner (a screen or sheet) creates and deletes the controller.
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/categories/domain/models/category_template.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

class CategoryIntakeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the screen that owns the form")
  Q_PROPERTY(double completion READ completion NOTIFY changed)
  Q_PROPERTY(int requiredTotal READ requiredTotal NOTIFY changed)
  Q_PROPERTY(int requiredDone READ requiredDone NOTIFY changed)
  Q_PROPERTY(QString productId READ productIdText CONSTANT)
  // Bumped after every change, for bindings that read through the invokables.
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  explicit CategoryIntakeController(CategoryTemplate templ, Json initialValues = Json::object(),
                                    std::optional<std::string> productId = std::nullopt, QObject* parent = nullptr);

  const CategoryTemplate& categoryTemplate() const { return template_; }
  const std::optional<std::string>& productId() const { return productId_; }
  int revision() const { return revision_; }

  // Null or an empty text removes the key; any other value is kept as given.
  void setValue(const std::string& key, Json value);
  // Picks the option, or clears the key when it is the one picked.
  void toggleSingle(const std::string& key, const std::string& option);
  // Adds or removes the option (a key holding no list starts a new one); an
  // empty list removes the key.
  void toggleMulti(const std::string& key, const std::string& option);

  // The stored value, or null.
  const Json* valueOf(const std::string& key) const;
  std::vector<std::string> listValueOf(const std::string& key) const;
  // A boolean as is; exactly the text "true"; anything else false.
  bool boolValueOf(const std::string& key) const;
  // A number, or a text reading as one; else the fallback.
  double doubleValueOf(const std::string& key, double fallback) const;

  // The editable text of a text-like field; typing stores the whole text
  // (blanks kept) or removes the key when empty.
  bool hasText(const std::string& key) const { return texts_.contains(key); }
  std::string textOf(const std::string& key) const;
  void setText(const std::string& key, const std::string& text);

  // The filled values: without empty-after-trim texts, empty lists and nulls.
  Json values() const;

  bool isMissing(const CategoryField& field) const;
  std::vector<CategoryField> missingRequired() const;
  // Only for the identifier field keyed "imei" holding non-blank text.
  std::optional<ImeiProblem> imeiProblem(const CategoryField& field) const;
  bool isInvalid(const CategoryField& field) const;
  bool isSuspect(const CategoryField& field) const;
  std::vector<CategoryField> invalidFields() const;
  // Marks the missing and invalid fields; true when there are none.
  bool markErrors();
  Q_INVOKABLE bool validate() { return markErrors(); }
  bool showsError(const CategoryField& field) const;
  const std::set<std::string>& errorMarks() const { return marks_; }
  // Required fields not missing over required fields (1 without any).
  double completion() const;
  int requiredTotal() const;
  int requiredDone() const;

  // The same operations by key for the views. Values cross as QVariant:
  // texts, booleans, numbers, lists of texts and maps of texts.
  Q_INVOKABLE QVariant value(const QString& key) const;
  Q_INVOKABLE void setValueFrom(const QString& key, const QVariant& value);
  Q_INVOKABLE void toggleOne(const QString& key, const QString& option) { toggleSingle(key.toStdString(), option.toStdString()); }
  Q_INVOKABLE void toggleMany(const QString& key, const QString& option) { toggleMulti(key.toStdString(), option.toStdString()); }
  Q_INVOKABLE QStringList listValue(const QString& key) const;
  Q_INVOKABLE bool boolValue(const QString& key) const { return boolValueOf(key.toStdString()); }
  Q_INVOKABLE double doubleValue(const QString& key, double fallback) const {
    return doubleValueOf(key.toStdString(), fallback);
  }
  Q_INVOKABLE QString text(const QString& key) const { return QString::fromStdString(textOf(key.toStdString())); }
  Q_INVOKABLE void setTextFrom(const QString& key, const QString& text) { setText(key.toStdString(), text.toStdString()); }
  Q_INVOKABLE bool showsErrorFor(const QString& key) const;
  Q_INVOKABLE bool isMissingFor(const QString& key) const;
  Q_INVOKABLE bool isSuspectFor(const QString& key) const;
  // "", "notNumeric", "wrongLength", "badCheckDigit" or "empty".
  Q_INVOKABLE QString imeiProblemFor(const QString& key) const;

  // What the form's views draw, with the French texts when `french` and
  // present. The template: {id, name, iconKey, color}.
  Q_INVOKABLE QVariantMap templateRow(bool french) const;
  // The groups holding fields, in group order: {group, fields: [fieldRow]}.
  Q_INVOKABLE QVariantList groupRows(bool french) const;
  // {key, type, group, label, hint, help, suffix, iconKey, required,
  // minValue, maxValue (absent when unset), options: [{value, label,
  // severity, color}]}; an empty map for no such field.
  Q_INVOKABLE QVariantMap fieldRow(const QString& key, bool french) const;
  // Required fields of a group, those not missing, and whether one shows an error.
  Q_INVOKABLE int groupRequiredTotal(const QString& group) const;
  Q_INVOKABLE int groupRequiredDone(const QString& group) const;
  Q_INVOKABLE bool groupShowsError(const QString& group) const;
  // The typed or pasted text as the field's box keeps it: digits only for
  // number, money and identifier fields (an identifier at most `maxValue`
  // characters long); any other field's text unchanged.
  Q_INVOKABLE QString filteredText(const QString& key, const QString& typed) const;
  // The percent input: {lower, upper, value (clamped; the upper bound when
  // unset), shown (rounded, halves away from zero), divisions, color}.
  Q_INVOKABLE QVariantMap percentOf(const QString& key) const;
  // Stores the slider's value as its rounded whole number in text.
  Q_INVOKABLE void setPercent(const QString& key, double value);
  // The date picker: the stored ISO date (or date-time) as its first day,
  // today when none or unreadable; the range is 1 January of this year -20
  // to 1 January of this year +20.
  QDate pickerDateOf(const QString& key) const;
  QDate firstPickerDate() const;
  QDate lastPickerDate() const;
  // Stores the picked day as "2025-03-07".
  void setDate(const QString& key, const QDate& day);
  // The same for the views, a day as [year, month 1-12, day].
  Q_INVOKABLE QVariantList pickerDayOf(const QString& key) const { return dayList(pickerDateOf(key)); }
  Q_INVOKABLE QVariantList firstPickerDay() const { return dayList(firstPickerDate()); }
  Q_INVOKABLE QVariantList lastPickerDay() const { return dayList(lastPickerDate()); }
  Q_INVOKABLE void setDay(const QString& key, int year, int month, int day) { setDate(key, QDate(year, month, day)); }
  // A photos field's map of slot to reference (texts); empty when no map.
  Q_INVOKABLE QVariantMap photoMapOf(const QString& key) const;
  // Stores the map, or removes the key when it is empty.
  Q_INVOKABLE void setPhotoMap(const QString& key, const QVariantMap& map);
  // The text key of an identifier's error under its box: catImeiDigitsOnly,
  // catImeiLength, catImeiCheckDigit, else catRequired.
  Q_INVOKABLE QString identifierErrorKey(const QString& key) const;

 signals:
  void changed();

 private:
  static QVariantList dayList(const QDate& d) { return {d.year(), d.month(), d.day()}; }
  QString productIdText() const { return QString::fromStdString(productId_.value_or("")); }
  void store(const std::string& key, Json value);
  const CategoryField* fieldOf(const QString& key) const { return template_.field(key.toStdString()); }

  CategoryTemplate template_;
  std::optional<std::string> productId_;
  Json values_ = Json::object();
  std::map<std::string, std::string> texts_;
  std::set<std::string> marks_;
  int revision_ = 0;
};

// A value for the views: texts, booleans, numbers, lists and maps.
QVariant categoryValueToVariant(const Json& value);
// A view's value back: null for an invalid variant.
Json categoryValueFromVariant(const QVariant& value);

}  // namespace qiro
