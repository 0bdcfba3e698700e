/*
 * Holds the answers to one template's fields while a form is filled in, and judges which are
 * missing, invalid or doubtful. Answers live in values_ as JSON by field key; typed fields also
 * keep their raw text in texts_, which setText writes together with the value and to which
 * setValue passes on new text. markErrors notes the failing keys in marks_, and showsError shows a
 * mark only while the field still fails. Changes emit changed, which raises revision_. The rest
 * turns this state into rows and Qt values for the views, with two free functions converting
 * between JSON and QVariant.
 */
#include "features/categories/presentation/categories/category_intake_controller.h"

#include <QDateTime>
#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "core/utils/date_time.h"
#include "core/utils/text.h"
#include "features/categories/presentation/categories/category_colors.h"

namespace qiro {

namespace category_intake_detail {

// Decides which fields get an entry in texts_; setText ignores a key without one.
bool usesTextInput(CategoryFieldType type) {
  switch (type) {
    case CategoryFieldType::Text:
    case CategoryFieldType::LongText:
    case CategoryFieldType::Number:
    case CategoryFieldType::Money:
    case CategoryFieldType::Identifier:
      return true;
    default:
      return false;
  }
}

// A string comes back without JSON quotes, other values as JSON text: the number 64 gives "64".
std::string textFormOf(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return json::dump(value);
}

bool isBlankText(const Json& value) {
  return value.is_string() && text::trimmedView(value.get_ref<const std::string&>()).empty();
}

// Emptiness is about content, not truth: false and 0 are answers, while blank text, an empty list
// and an empty object are not.
bool isEmptyValue(const Json& value) {
  return value.is_null() || isBlankText(value) || (value.is_array() && value.empty()) ||
         (value.is_object() && value.empty());
}

// These names reach the views and are compared again in identifierErrorKey, so both places must
// change together.
std::string_view problemName(ImeiProblem problem) {
  switch (problem) {
    case ImeiProblem::Empty:
      return "empty";
    case ImeiProblem::NotNumeric:
      return "notNumeric";
    case ImeiProblem::WrongLength:
      return "wrongLength";
    case ImeiProblem::BadCheckDigit:
      return "badCheckDigit";
  }
  return "";
}

// Reads the whole trimmed text or nothing: " 12.5 " gives 12.5, while "12kg" gives no number
// because from_chars stops before the end.
std::optional<double> parseDecimal(std::string_view s) {
  const std::string_view t = text::trimmedView(s);
  if (t.empty()) return std::nullopt;
  double out = 0;
  const char* first = t.data();
  // from_chars doesn't accept a leading plus sign, so it is stepped over.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), out);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return out;
}

}  // namespace category_intake_detail

CategoryIntakeController::CategoryIntakeController(CategoryTemplate templ, Json initialValues,
                                                   std::optional<std::string> productId, QObject* parent)
    : QObject(parent), template_(std::move(templ)), productId_(std::move(productId)) {
  // Connected before anyone else can be, and Qt runs direct connections in that order, so
  // revision_ has already risen when such a receiver hears of the change.
  connect(this, &CategoryIntakeController::changed, this, [this] { ++revision_; });
  // The template's seeds come first so that the given values win over them. A null given for a key
  // removes its seed.
  values_ = template_.seedValues();
  if (initialValues.is_object()) {
    for (auto& [key, value] : initialValues.items()) {
      if (value.is_null()) {
        values_.erase(key);
      } else {
        values_[key] = value;
      }
    }
  }
  // Runs after the values are merged, so the text inputs start with the final value, or empty when
  // there is none.
  for (const CategoryField& f : template_.fields) {
    if (!category_intake_detail::usesTextInput(f.type) || texts_.contains(f.key)) continue;
    const Json* v = valueOf(f.key);
    texts_[f.key] = v ? category_intake_detail::textFormOf(*v) : std::string();
  }
}

// Null and empty text are kept as an absent key, so valueOf has a single form for no answer. Text
// of spaces alone is stored here and left out later by values().
void CategoryIntakeController::store(const std::string& key, Json value) {
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
}

void CategoryIntakeController::setValue(const std::string& key, Json value) {
  // Both are read before the value is moved away in the next step.
  const bool isText = value.is_string();
  const std::string asText = isText ? value.get<std::string>() : std::string();
  store(key, std::move(value));
  marks_.erase(key);
  // Text set from outside, such as a scan, must also reach the input. Where it differs from the
  // input's text, setText emits changed too, so revision_ rises twice for one call.
  if (const auto t = texts_.find(key); t != texts_.end() && isText && t->second != asText) setText(key, asText);
  emit changed();
}

// Choosing the option that is already chosen takes the answer away, so a single choice can be
// undone.
void CategoryIntakeController::toggleSingle(const std::string& key, const std::string& option) {
  const Json* current = valueOf(key);
  if (current && current->is_string() && current->get_ref<const std::string&>() == option) {
    values_.erase(key);
  } else {
    values_[key] = option;
  }
  marks_.erase(key);
  emit changed();
}

// New options go to the end, so the list keeps the order of choosing: with [a, b], toggling a and
// then a again gives [b, a]. A stored value that is not a list reads as empty and is replaced.
void CategoryIntakeController::toggleMulti(const std::string& key, const std::string& option) {
  std::vector<std::string> list = listValueOf(key);
  if (const auto at = std::find(list.begin(), list.end(), option); at != list.end()) {
    list.erase(at);
  } else {
    list.push_back(option);
  }
  // The key goes with the last option, so a required field counts as missing again.
  if (list.empty()) {
    values_.erase(key);
  } else {
    values_[key] = list;
  }
  marks_.erase(key);
  emit changed();
}

// The pointer leads into values_ itself and must not be used after that entry is changed or
// erased.
const Json* CategoryIntakeController::valueOf(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() || it->is_null() ? nullptr : &*it;
}

std::vector<std::string> CategoryIntakeController::listValueOf(const std::string& key) const {
  std::vector<std::string> out;
  const Json* v = valueOf(key);
  if (!v || !v->is_array()) return out;
  for (const Json& element : *v) out.push_back(category_intake_detail::textFormOf(element));
  return out;
}

// Besides a real boolean, just the exact text "true" counts as yes; numbers and other spellings
// give false.
bool CategoryIntakeController::boolValueOf(const std::string& key) const {
  const Json* v = valueOf(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  return v->is_string() && v->get_ref<const std::string&>() == "true";
}

// Numbers may be stored as text, as typed inputs and setPercent do, so text is parsed too; what
// can't be read gives the fallback.
double CategoryIntakeController::doubleValueOf(const std::string& key, double fallback) const {
  const Json* v = valueOf(key);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return category_intake_detail::parseDecimal(v->get_ref<const std::string&>()).value_or(fallback);
  return fallback;
}

std::string CategoryIntakeController::textOf(const std::string& key) const {
  const auto it = texts_.find(key);
  return it == texts_.end() ? std::string() : it->second;
}

// Leaves the field's mark alone, unlike setValue. showsError tests the field again, so an error
// disappears once the text is right and returns if it is spoilt before the next markErrors.
void CategoryIntakeController::setText(const std::string& key, const std::string& text) {
  const auto it = texts_.find(key);
  if (it == texts_.end()) return;
  it->second = text;
  if (text.empty()) {
    values_.erase(key);
  } else {
    values_[key] = text;
  }
  emit changed();
}

// The answers fit for storing: blank texts and empty lists are left out, while the form itself
// keeps them. Other text keeps its outer spaces.
Json CategoryIntakeController::values() const {
  Json out = Json::object();
  for (const auto& [key, value] : values_.items()) {
    if (value.is_null() || category_intake_detail::isBlankText(value) || (value.is_array() && value.empty())) continue;
    out[key] = value;
  }
  return out;
}

bool CategoryIntakeController::isMissing(const CategoryField& field) const {
  if (!field.isRequired) return false;
  const Json* v = valueOf(field.key);
  return !v || category_intake_detail::isEmptyValue(*v);
}

std::vector<CategoryField> CategoryIntakeController::missingRequired() const {
  std::vector<CategoryField> out;
  for (const CategoryField& f : template_.fields) {
    if (isMissing(f)) out.push_back(f);
  }
  return out;
}

// Applies just to an identifier field with the key "imei"; other identifiers are never judged. No
// text gives no problem, because an empty required field is already reported by isMissing.
std::optional<ImeiProblem> CategoryIntakeController::imeiProblem(const CategoryField& field) const {
  if (field.type != CategoryFieldType::Identifier || field.key != "imei") return std::nullopt;
  const Json* v = valueOf(field.key);
  if (!v) return std::nullopt;
  // Must stay a named variable, since the trimmed view below points into it.
  const std::string raw = category_intake_detail::textFormOf(*v);
  const std::string_view trimmed = text::trimmedView(raw);
  if (trimmed.empty()) return std::nullopt;
  return Imei::check(trimmed).problem;
}

// A wrong form blocks the form through markErrors, even in an optional field. A bad check digit
// alone doesn't; isSuspect reports it apart.
bool CategoryIntakeController::isInvalid(const CategoryField& field) const {
  const auto p = imeiProblem(field);
  return p == ImeiProblem::NotNumeric || p == ImeiProblem::WrongLength;
}

bool CategoryIntakeController::isSuspect(const CategoryField& field) const {
  return imeiProblem(field) == ImeiProblem::BadCheckDigit;
}

std::vector<CategoryField> CategoryIntakeController::invalidFields() const {
  std::vector<CategoryField> out;
  for (const CategoryField& f : template_.fields) {
    if (isInvalid(f)) out.push_back(f);
  }
  return out;
}

bool CategoryIntakeController::markErrors() {
  // Starts afresh, so fields mended since the last check lose their marks. The result is true when
  // nothing is missing or invalid.
  marks_.clear();
  for (const CategoryField& f : missingRequired()) marks_.insert(f.key);
  for (const CategoryField& f : invalidFields()) marks_.insert(f.key);
  emit changed();
  return marks_.empty();
}

// The mark keeps untouched fields quiet until the first check, and the second test hides the error
// as soon as the field is mended.
bool CategoryIntakeController::showsError(const CategoryField& field) const {
  return marks_.contains(field.key) && (isMissing(field) || isInvalid(field));
}

int CategoryIntakeController::requiredTotal() const {
  return static_cast<int>(std::count_if(template_.fields.begin(), template_.fields.end(),
                                        [](const CategoryField& f) { return f.isRequired; }));
}

int CategoryIntakeController::requiredDone() const {
  return static_cast<int>(std::count_if(template_.fields.begin(), template_.fields.end(),
                                        [this](const CategoryField& f) { return f.isRequired && !isMissing(f); }));
}

double CategoryIntakeController::completion() const {
  const int total = requiredTotal();
  // A template without required fields is complete, which also avoids dividing by zero. Otherwise
  // three of four required fields give 0.75.
  if (total == 0) return 1.0;
  return static_cast<double>(requiredDone()) / total;
}

QVariant CategoryIntakeController::value(const QString& key) const {
  const Json* v = valueOf(key.toStdString());
  return v ? categoryValueToVariant(*v) : QVariant();
}

void CategoryIntakeController::setValueFrom(const QString& key, const QVariant& value) {
  setValue(key.toStdString(), categoryValueFromVariant(value));
}

QStringList CategoryIntakeController::listValue(const QString& key) const {
  QStringList out;
  for (const std::string& s : listValueOf(key.toStdString())) out.push_back(QString::fromStdString(s));
  return out;
}

// The variants by key serve the views; a key the template doesn't have gives false or an empty
// text.
bool CategoryIntakeController::showsErrorFor(const QString& key) const {
  const CategoryField* f = fieldOf(key);
  return f && showsError(*f);
}

bool CategoryIntakeController::isMissingFor(const QString& key) const {
  const CategoryField* f = fieldOf(key);
  return f && isMissing(*f);
}

bool CategoryIntakeController::isSuspectFor(const QString& key) const {
  const CategoryField* f = fieldOf(key);
  return f && isSuspect(*f);
}

QString CategoryIntakeController::imeiProblemFor(const QString& key) const {
  const CategoryField* f = fieldOf(key);
  if (!f) return {};
  const auto p = imeiProblem(*f);
  return p ? QString::fromUtf8(category_intake_detail::problemName(*p).data()) : QString();
}

namespace category_intake_detail {

QString qtext(const std::optional<std::string>& s) { return s ? QString::fromStdString(*s) : QString(); }

// French falls back to English only when it is absent; a French text that is present but empty is
// used. The result refers to an argument, so temporaries must not be passed.
const std::optional<std::string>& localised(const std::optional<std::string>& en,
                                            const std::optional<std::string>& fr, bool french) {
  return french && fr ? fr : en;
}

QDate todayForForms() { return DateTime::now().toQDateTime().date(); }

}  // namespace category_intake_detail

// The colour is stored as an ARGB number, and fromRgba keeps its alpha part.
QVariantMap CategoryIntakeController::templateRow(bool french) const {
  return {
      {"id", QString::fromStdString(template_.id)},
      {"name", QString::fromStdString(template_.name(french))},
      {"iconKey", QString::fromStdString(template_.iconKey)},
      {"color", QColor::fromRgba(static_cast<QRgb>(template_.colorValue))},
  };
}

// Follows the order of activeGroups and, inside a group, that of fieldsIn; each row is built by
// fieldRow.
QVariantList CategoryIntakeController::groupRows(bool french) const {
  QVariantList out;
  for (CategoryFieldGroup group : template_.activeGroups()) {
    QVariantList fields;
    for (const CategoryField& f : template_.fieldsIn(group)) fields.push_back(fieldRow(QString::fromStdString(f.key), french));
    out.push_back(QVariantMap{{"group", QString::fromUtf8(nameOf(group).data(), static_cast<qsizetype>(nameOf(group).size()))},
                              {"fields", fields}});
  }
  return out;
}

QVariantMap CategoryIntakeController::fieldRow(const QString& key, bool french) const {
  using category_intake_detail::localised;
  using category_intake_detail::qtext;
  const CategoryField* f = fieldOf(key);
  if (!f) return {};
  QVariantList options;
  for (const CategoryFieldOption& o : f->options) {
    options.push_back(QVariantMap{{"value", QString::fromStdString(o.value)},
                                  {"label", QString::fromStdString(labelOf(o, french))},
                                  {"severity", o.severity},
                                  {"color", categorySeverityColor(o.severity)}});
  }
  const std::string_view type = nameOf(f->type);
  const std::string_view group = nameOf(f->group);
  QVariantMap row{
      {"key", key},
      {"type", QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()))},
      {"group", QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size()))},
      {"label", QString::fromStdString(labelOf(*f, french))},
      {"hint", qtext(localised(f->hintEn, f->hintFr, french))},
      {"help", qtext(localised(f->helpEn, f->helpFr, french))},
      {"suffix", qtext(localised(f->suffix, f->suffixFr, french))},
      {"iconKey", qtext(f->iconKey)},
      {"required", f->isRequired},
      {"options", options},
  };
  // The bounds are put in only when the template sets them, so a view can tell no bound from a
  // bound of 0.
  if (f->minValue) row.insert("minValue", static_cast<qlonglong>(*f->minValue));
  if (f->maxValue) row.insert("maxValue", static_cast<qlonglong>(*f->maxValue));
  return row;
}

// Expects a group name as groupRows gives it; counting here and in groupRequiredDone over the same
// fields keeps the done number within the total.
int CategoryIntakeController::groupRequiredTotal(const QString& group) const {
  const CategoryFieldGroup g = categoryFieldGroupFromName(group.toStdString());
  int n = 0;
  for (const CategoryField& f : template_.fields) n += (f.group == g && f.isRequired) ? 1 : 0;
  return n;
}

int CategoryIntakeController::groupRequiredDone(const QString& group) const {
  const CategoryFieldGroup g = categoryFieldGroupFromName(group.toStdString());
  int n = 0;
  for (const CategoryField& f : template_.fields) n += (f.group == g && f.isRequired && !isMissing(f)) ? 1 : 0;
  return n;
}

bool CategoryIntakeController::groupShowsError(const QString& group) const {
  const CategoryFieldGroup g = categoryFieldGroupFromName(group.toStdString());
  return std::any_of(template_.fields.begin(), template_.fields.end(),
                     [&](const CategoryField& f) { return f.group == g && showsError(f); });
}

// Cleans typed text before it is stored; it changes nothing itself. Free text and unknown keys
// pass through as typed.
QString CategoryIntakeController::filteredText(const QString& key, const QString& typed) const {
  const CategoryField* f = fieldOf(key);
  if (!f) return typed;
  const bool digitsOnly = f->type == CategoryFieldType::Number || f->type == CategoryFieldType::Money ||
                          f->type == CategoryFieldType::Identifier;
  if (!digitsOnly) return typed;
  QString out;
  for (const QChar c : typed) {
    // ASCII digits only; QChar's own digit test would also let digits of other scripts through.
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.push_back(c);
  }
  // For an identifier maxValue is a length, not a bound on the number: with 4, "12-345" first
  // becomes "12345" and then "1234". Numbers and money are not shortened.
  if (f->type == CategoryFieldType::Identifier && f->maxValue && *f->maxValue >= 0 && out.size() > *f->maxValue) {
    out.truncate(static_cast<qsizetype>(*f->maxValue));
  }
  return out;
}

// What a percentage slider needs, with 0 and 100 for absent bounds. An unanswered field is shown
// at its upper bound, but nothing is stored by that.
QVariantMap CategoryIntakeController::percentOf(const QString& key) const {
  const CategoryField* f = fieldOf(key);
  const double lower = f && f->minValue ? static_cast<double>(*f->minValue) : 0.0;
  const double upper = f && f->maxValue ? static_cast<double>(*f->maxValue) : 100.0;
  const double raw = doubleValueOf(key.toStdString(), upper);
  // clamp needs its limits in order, so they are sorted in case a template has them reversed. A
  // stored "120" within 0 to 100 shows as 100.
  const double value = std::clamp(raw, std::min(lower, upper), std::max(lower, upper));
  // One step per whole number, but between 1 and 100: a range of 0 to 5 gives 5 steps, 0 to 1000
  // gives 100, and equal bounds give 1.
  const auto divisions = std::clamp<long>(std::lround(upper - lower), 1, 100);
  return {
      {"lower", lower},
      {"upper", upper},
      {"value", value},
      {"shown", static_cast<qlonglong>(std::llround(value))},
      {"divisions", static_cast<int>(divisions)},
      {"color", conditionPercentColor(value)},
  };
}

// Stored as the text of a whole number, so 79.6 becomes "80"; doubleValueOf parses it back.
void CategoryIntakeController::setPercent(const QString& key, double value) {
  setValue(key.toStdString(), std::to_string(std::llround(value)));
}

// The day the picker opens on: the stored one when it can be read as a real date, otherwise today.
// The fallback is not stored.
QDate CategoryIntakeController::pickerDateOf(const QString& key) const {
  const Json* v = valueOf(key.toStdString());
  if (v && v->is_string()) {
    if (const auto parsed = DateTime::tryParse(v->get_ref<const std::string&>())) {
      const DateTime::Parts p = parsed->parts();
      const QDate day(p.year, p.month, p.day);
      if (day.isValid()) return day;
    }
  }
  return category_intake_detail::todayForForms();
}

QDate CategoryIntakeController::firstPickerDate() const {
  return QDate(category_intake_detail::todayForForms().year() - 20, 1, 1);
}

// Ends on the first of January, not the last of December: in 2030 the picker runs from 2010-01-01
// to 2050-01-01.
QDate CategoryIntakeController::lastPickerDate() const {
  return QDate(category_intake_detail::todayForForms().year() + 20, 1, 1);
}

void CategoryIntakeController::setDate(const QString& key, const QDate& day) {
  // An invalid date changes nothing, so the earlier answer stays.
  if (!day.isValid()) return;
  setValue(key.toStdString(), day.toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

// Slot names with their photo references as text; a value that is not an object gives an empty
// map.
QVariantMap CategoryIntakeController::photoMapOf(const QString& key) const {
  QVariantMap out;
  const Json* v = valueOf(key.toStdString());
  if (!v || !v->is_object()) return out;
  for (const auto& [slot, ref] : v->items()) {
    out.insert(QString::fromStdString(slot), QString::fromStdString(category_intake_detail::textFormOf(ref)));
  }
  return out;
}

void CategoryIntakeController::setPhotoMap(const QString& key, const QVariantMap& map) {
  if (map.isEmpty()) {
    // Null makes the store drop the key, so removing the last photo leaves a required photo field
    // missing.
    setValue(key.toStdString(), nullptr);
    return;
  }
  Json out = Json::object();
  for (auto it = map.begin(); it != map.end(); ++it) out[it.key().toStdString()] = it.value().toString().toStdString();
  setValue(key.toStdString(), std::move(out));
}

QString CategoryIntakeController::identifierErrorKey(const QString& key) const {
  const QString problem = imeiProblemFor(key);
  if (problem == QLatin1String("notNumeric")) return QStringLiteral("catImeiDigitsOnly");
  if (problem == QLatin1String("wrongLength")) return QStringLiteral("catImeiLength");
  if (problem == QLatin1String("badCheckDigit")) return QStringLiteral("catImeiCheckDigit");
  // Reached when the IMEI check finds no problem, which includes an empty input, so a view should
  // ask only while an error or doubt is to be shown.
  return QStringLiteral("catRequired");
}

QVariant categoryValueToVariant(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>();
  // Must precede the general number test, which also holds for integers and would turn them into
  // doubles.
  if (value.is_number_integer()) return QVariant::fromValue(value.get<qlonglong>());
  if (value.is_number()) return value.get<double>();
  if (value.is_array()) {
    QVariantList list;
    // Lists and maps convert their elements by the same function, so nesting of any depth is kept.
    for (const Json& e : value) list.push_back(categoryValueToVariant(e));
    return list;
  }
  QVariantMap map;
  for (const auto& [k, v] : value.items()) map.insert(QString::fromStdString(k), categoryValueToVariant(v));
  return map;
}

Json categoryValueFromVariant(const QVariant& value) {
  // A JavaScript value handed over as it is (an object or array from a view).
  if (value.metaType() == QMetaType::fromType<QJSValue>()) return categoryValueFromVariant(value.value<QJSValue>().toVariant());
  // An undefined or null value from a view becomes JSON null, which setValue treats as clearing
  // the answer.
  if (!value.isValid() || value.isNull()) return nullptr;
  switch (value.typeId()) {
    case QMetaType::Bool:
      return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
      return value.toDouble();
    case QMetaType::QString:
      return value.toString().toStdString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      Json list = Json::array();
      for (const QVariant& e : value.toList()) list.push_back(categoryValueFromVariant(e));
      return list;
    }
    case QMetaType::QVariantMap: {
      Json map = Json::object();
      const QVariantMap m = value.toMap();
      for (auto it = m.begin(); it != m.end(); ++it) map[it.key().toStdString()] = categoryValueFromVariant(it.value());
      return map;
    }
    default:
      // Types not named above are stored as their text; a QDate, for example, becomes its ISO
      // date.
      return value.toString().toStdString();
  }
}

}  // namespace qiro
