/*
 * Keeps what is entered in the fields of one category template and judges whether it is complete
 * and valid. Three stores work together: values_ holds the JSON values, texts_ the raw text of
 * fields that are typed into, and marks_ the keys whose errors may be shown. Edits write to
 * values_ and emit changed, and the checks read values_ afresh each time instead of caching a
 * verdict. Marks are set when markErrors runs, so an untouched form shows no errors before that.
 * The QString and QVariant methods at the end wrap the same logic for the views, with two
 * converters between JSON and QVariant.
 */
#include "features/inventory/presentation/categories/category_intake_controller.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/utils/text.h"

namespace qiro {

namespace category_intake_detail {

// Decides which fields get an entry in texts_. Other types live in values_ alone, and setText
// ignores them.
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

// A string is returned as it is, without JSON quotes; other values are dumped, so the number 12
// reads as "12".
std::string textFormOf(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  return json::dump(value);
}

bool isBlankText(const Json& value) {
  return value.is_string() && text::trimmedView(value.get_ref<const std::string&>()).empty();
}

// An answer of false or 0 is not empty, so a required switch that is set to off counts as filled
// in.
bool isEmptyValue(const Json& value) {
  return value.is_null() || isBlankText(value) || (value.is_array() && value.empty()) ||
         (value.is_object() && value.empty());
}

// Each result must stay a string literal: imeiProblemFor passes on data() without a length and
// relies on the terminating zero.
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

// Accepts a number only when the whole trimmed text is one: " 12.5 " gives 12.5, while "12.5kg"
// and "1,5" give nothing.
std::optional<double> parseDecimal(std::string_view s) {
  const std::string_view t = text::trimmedView(s);
  if (t.empty()) return std::nullopt;
  double out = 0;
  const char* first = t.data();
  // std::from_chars rejects a leading plus sign, so it is skipped by hand; a lone "+" still fails
  // because no digits follow.
  if (*first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), out);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return out;
}

}  // namespace category_intake_detail

CategoryIntakeController::CategoryIntakeController(CategoryTemplate templ, Json initialValues,
                                                   std::optional<std::string> productId, QObject* parent)
    : QObject(parent), template_(std::move(templ)), productId_(std::move(productId)) {
  // Template seeds go in first so that the initial values can override them. An initial null
  // removes the seed, which lets a caller say "no value" for a field that has a default.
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
  // Runs after the merge so that each text starts from the final value. A field without a value
  // still gets an empty text, because setText refuses keys that are not in texts_.
  for (const CategoryField& f : template_.fields) {
    if (!category_intake_detail::usesTextInput(f.type) || texts_.contains(f.key)) continue;
    const Json* v = valueOf(f.key);
    texts_[f.key] = v ? category_intake_detail::textFormOf(*v) : std::string();
  }
}

// Touches values_ alone: texts, marks and the signal are left to the caller. Null and "" remove
// the key, but a text of spaces is kept here and filtered later by values() and isMissing.
void CategoryIntakeController::store(const std::string& key, Json value) {
  if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
}

void CategoryIntakeController::setValue(const std::string& key, Json value) {
  const bool isText = value.is_string();
  // Copied before store takes the value by move; the comparison with texts_ below still needs it.
  const std::string asText = isText ? value.get<std::string>() : std::string();
  store(key, std::move(value));
  // The field stops showing its error as soon as it is edited this way, until markErrors runs
  // again.
  marks_.erase(key);
  // Brings the input text in line with a string set from elsewhere, such as a scan or a prefill.
  // The comparison skips the second write and the extra changed signal when the text already
  // matches.
  if (const auto t = texts_.find(key); t != texts_.end() && isText && t->second != asText) setText(key, asText);
  emit changed();
}

// Choosing the option that is already selected clears the field.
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

// Options keep the order in which they were picked: toggling "a" in [a, b] leaves [b], and
// toggling it again gives [b, a]. A stored value that is not a list reads as empty and is replaced
// by a list of one.
void CategoryIntakeController::toggleMulti(const std::string& key, const std::string& option) {
  std::vector<std::string> list = listValueOf(key);
  if (const auto at = std::find(list.begin(), list.end(), option); at != list.end()) {
    list.erase(at);
  } else {
    list.push_back(option);
  }
  // Removing the key instead of storing [] leaves an emptied field looking the same as one never
  // answered.
  if (list.empty()) {
    values_.erase(key);
  } else {
    values_[key] = list;
  }
  marks_.erase(key);
  emit changed();
}

// The pointer leads into values_, so it must not be used after the key is changed or erased. Null
// and absent look the same to callers.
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

// The text "true" also counts, in exactly that spelling; "True" or the number 1 reads as false.
bool CategoryIntakeController::boolValueOf(const std::string& key) const {
  const Json* v = valueOf(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  return v->is_string() && v->get_ref<const std::string&>() == "true";
}

// Typed numbers are stored as strings by setText, so they are parsed here. Text that is not a
// number gives the fallback, the same as no value.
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

// Stores the text unparsed, even for number and money fields, so half-typed input is not altered.
// The mark stays, but showsError checks the value again, so the error disappears once the text is
// acceptable.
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

// Builds a cleaned copy and leaves values_ as it is. Blank texts and empty lists drop out; false
// and 0 remain because they are real answers.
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

// Applies to an Identifier field whose key is exactly "imei". Blank input reports no problem here,
// since whether the field may stay blank is decided by isMissing.
std::optional<ImeiProblem> CategoryIntakeController::imeiProblem(const CategoryField& field) const {
  if (field.type != CategoryFieldType::Identifier || field.key != "imei") return std::nullopt;
  const Json* v = valueOf(field.key);
  if (!v) return std::nullopt;
  const std::string raw = category_intake_detail::textFormOf(*v);
  const std::string_view trimmed = text::trimmedView(raw);
  if (trimmed.empty()) return std::nullopt;
  return Imei::check(trimmed).problem;
}

// Wrong characters or a wrong length block the form. A failed check digit does not: it makes the
// field suspect, which markErrors ignores.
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
  // Old marks go first so that fields corrected since the last attempt do not count against this
  // one.
  marks_.clear();
  for (const CategoryField& f : missingRequired()) marks_.insert(f.key);
  for (const CategoryField& f : invalidFields()) marks_.insert(f.key);
  emit changed();
  // True means nothing required is missing and nothing is invalid, so the caller may go on; a
  // suspect IMEI can still be present.
  return marks_.empty();
}

// Both halves matter: the mark keeps errors hidden before the first check, and the live test hides
// them once the field is put right.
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
  // Without required fields the form counts as complete, which also avoids dividing by zero.
  // Otherwise 3 of 4 filled gives 0.75.
  if (total == 0) return 1.0;
  return static_cast<double>(requiredDone()) / total;
}

QVariant CategoryIntakeController::value(const QString& key) const {
  const Json* v = valueOf(key.toStdString());
  return v ? categoryValueToVariant(*v) : QVariant();
}

// An invalid or null variant converts to JSON null, which clears the field.
void CategoryIntakeController::setValueFrom(const QString& key, const QVariant& value) {
  setValue(key.toStdString(), categoryValueFromVariant(value));
}

QStringList CategoryIntakeController::listValue(const QString& key) const {
  QStringList out;
  for (const std::string& s : listValueOf(key.toStdString())) out.push_back(QString::fromStdString(s));
  return out;
}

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

QVariant categoryValueToVariant(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_boolean()) return value.get<bool>();
  // Must come before the is_number test, which is also true for integers and would turn them into
  // doubles.
  if (value.is_number_integer()) return QVariant::fromValue(value.get<qlonglong>());
  if (value.is_number()) return value.get<double>();
  if (value.is_array()) {
    QVariantList list;
    for (const Json& e : value) list.push_back(categoryValueToVariant(e));
    return list;
  }
  QVariantMap map;
  for (const auto& [k, v] : value.items()) map.insert(QString::fromStdString(k), categoryValueToVariant(v));
  return map;
}

Json categoryValueFromVariant(const QVariant& value) {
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
      // The map is held in a local because toMap returns by value; begin and end taken from two
      // separate calls would belong to different maps.
      const QVariantMap m = value.toMap();
      for (auto it = m.begin(); it != m.end(); ++it) map[it.key().toStdString()] = categoryValueFromVariant(it.value());
      return map;
    }
    default:
      // Types not listed are stored as their text form, so a QDate becomes an ISO date string.
      return value.toString().toStdString();
  }
}

}  // namespace qiro
