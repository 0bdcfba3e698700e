/*
 * Links spoken words to category templates in both directions. voiceCategoryCatalogue() describes
 * the templates to the interpreter; matchSpokenCategory() then picks a template by counting shared
 * words, and seedableAttributes() turns spoken values into typed ones for its fields. The
 * conversion goes through coerce(), which hands each field type to its own helper, and an empty
 * optional means that the value does not fit. Nothing is kept between calls.
 */
#include "features/voice_intake/domain/spoken_category.h"

#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace qiro {
namespace spoken_category_detail {

// Compared after lower-casing and folding, so an entry with a capital or an accent would never
// match.
constexpr std::array<std::string_view, 9> kStopWords{"and",  "the",  "des",    "les",  "pour",
                                                     "avec", "autre", "autres", "other"};

// Knows lower-case letters only, so the text must be lower-cased first.
QChar foldAccent(QChar c) {
  switch (c.unicode()) {
    case u'à': case u'â': case u'ä': return u'a';
    case u'ç': return u'c';
    case u'é': case u'è': case u'ê': case u'ë': return u'e';
    case u'î': case u'ï': return u'i';
    case u'ô': case u'ö': return u'o';
    case u'ù': case u'û': case u'ü': return u'u';
    default: return c;
  }
}

// Accepting only ASCII makes the cast to char in wordsOf() lossless and its byte count a character
// count.
bool isWordChar(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// "Crème pour les Mains 50ml" gives "creme", "mains" and "50ml".
std::vector<std::string> wordsOf(const std::optional<std::string>& text) {
  std::vector<std::string> out;
  if (!text) return out;
  QString folded = QString::fromStdString(*text).toLower();
  for (auto& c : folded) c = foldAccent(c);
  std::string piece;
  const auto flush = [&] {
    if (piece.size() >= 3 && std::find(kStopWords.begin(), kStopWords.end(), piece) == kStopWords.end()) {
      out.push_back(piece);
    }
    piece.clear();
  };
  for (const QChar c : folded) {
    if (isWordChar(c)) {
      piece.push_back(static_cast<char>(c.unicode()));
    } else {
      flush();
    }
  }
  // The last word has no separator after it to end it.
  flush();
  return out;
}

// "boisson" and "boissons" are the same, but "riz" does not match "riziere", since three letters
// are too few for a prefix match.
bool sameWord(std::string_view a, std::string_view b) {
  if (a == b) return true;
  if (a.size() < 4 || b.size() < 4) return false;
  return a.starts_with(b) || b.starts_with(a);
}

int scoreOf(const CategoryTemplate& t, const std::vector<std::string>& spoken) {
  std::vector<std::string> own = wordsOf(t.nameEn);
  for (auto& w : wordsOf(t.nameFr)) own.push_back(std::move(w));
  // Of an id such as "food.drinks" only "drinks" counts, so templates under one parent do not all
  // score on the parent's name.
  const auto dot = t.id.rfind('.');
  for (auto& w : wordsOf(dot == std::string::npos ? t.id : t.id.substr(dot + 1))) own.push_back(std::move(w));
  int score = 0;
  for (const auto& s : spoken) {
    for (const auto& o : own) {
      if (sameWord(s, o)) {
        ++score;
        // A spoken word counts once, even when it matches both the English and the French name.
        break;
      }
    }
  }
  return score;
}


std::optional<std::string> optionFor(const CategoryField& field, const QString& spokenText) {
  const QString wanted = spokenText.trimmed().toLower();
  // Needed for the empty pieces of a list: a missing French label is compared as "" below and
  // would match them.
  if (wanted.isEmpty()) return std::nullopt;
  // All values are tried before any label, so a value wins over another option's equal label. What
  // is returned is the stored value, not the spoken spelling.
  for (const auto& o : field.options) {
    if (QString::fromStdString(o.value).toLower() == wanted) return o.value;
  }
  for (const auto& o : field.options) {
    if (QString::fromStdString(o.labelEn).toLower() == wanted ||
        QString::fromStdString(o.labelFr.value_or("")).toLower() == wanted) {
      return o.value;
    }
  }
  return std::nullopt;
}

// Keeps the spoken order and drops unknown pieces and repeats: "red; blue, red" gives red and blue
// when both are options. If no piece fits, there is no value at all, not an empty list.
std::optional<Json> optionListFor(const CategoryField& field, const QString& text) {
  Json values = Json::array();
  for (const QString& piece : text.split(QRegularExpression(QStringLiteral("[,;]")))) {
    const auto value = optionFor(field, piece);
    if (value && std::find(values.begin(), values.end(), Json(*value)) == values.end()) values.push_back(*value);
  }
  if (values.empty()) return std::nullopt;
  return values;
}

// A missing bound sets no limit. For identifiers `n` is the length, not the value.
bool withinBounds(const CategoryField& field, std::int64_t n) {
  if (field.minValue && n < *field.minValue) return false;
  if (field.maxValue && n > *field.maxValue) return false;
  return true;
}

// "1 500 F" gives 1500; with only digits kept, the result is never negative.
std::optional<Json> wholeFor(const CategoryField& field, const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  if (digits.empty()) return std::nullopt;
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // A number too large for 64 bits is refused here rather than cut.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (!withinBounds(field, n)) return std::nullopt;
  return Json(n);
}

// The whole text must be one of these words, and the caller has already trimmed it.
std::optional<Json> flagFor(const QString& text) {
  const QString t = text.toLower();
  for (const char* yes : {"true", "yes", "oui", "1"}) {
    if (t == QLatin1String(yes)) return Json(true);
  }
  for (const char* no : {"false", "no", "non", "0"}) {
    if (t == QLatin1String(no)) return Json(false);
  }
  return std::nullopt;
}

std::optional<Json> identifierFor(const CategoryField& field, const QString& text) {
  QString rest;
  for (const QChar c : text) {
    if (!c.isSpace()) rest.append(c);
  }
  if (rest.isEmpty()) return std::nullopt;
  // Counted in code points, so a character that takes two UTF-16 units counts as one.
  const auto length = static_cast<std::int64_t>(rest.toUcs4().size());
  if (!withinBounds(field, length)) return std::nullopt;
  return Json(rest.toStdString());
}

std::optional<Json> coerce(const CategoryField& field, const QString& trimmed) {
  switch (field.type) {
    case CategoryFieldType::Select: {
      const auto value = optionFor(field, trimmed);
      if (!value) return std::nullopt;
      return Json(*value);
    }
    case CategoryFieldType::MultiSelect: return optionListFor(field, trimmed);
    case CategoryFieldType::Number:
    case CategoryFieldType::Percent:
    case CategoryFieldType::Money: return wholeFor(field, trimmed.toStdString());
    case CategoryFieldType::Toggle: return flagFor(trimmed);
    case CategoryFieldType::Identifier: return identifierFor(field, trimmed);
    // A date is passed on as spoken, with no check of its form.
    case CategoryFieldType::Text:
    case CategoryFieldType::LongText:
    case CategoryFieldType::Date: return Json(trimmed.toStdString());
    case CategoryFieldType::Photos: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace spoken_category_detail

std::optional<CategoryTemplate> matchSpokenCategory(const std::optional<std::string>& spoken,
                                                    std::span<const CategoryTemplate> templates) {
  namespace d = spoken_category_detail;
  const auto words = d::wordsOf(spoken);
  // Text made only of short or stop words, such as "les", matches nothing.
  if (words.empty()) return std::nullopt;
  const CategoryTemplate* best = nullptr;
  int bestScore = 0;
  for (const auto& t : templates) {
    const int score = d::scoreOf(t, words);
    if (score > bestScore) {
      best = &t;
      bestScore = score;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

Json seedableAttributes(const CategoryTemplate& category, const std::map<std::string, std::string>& spoken) {
  std::unordered_map<std::string, const CategoryField*> byKey;
  // The pointers lead into `category`, which outlives this map. If two fields share a key, the
  // later one is used.
  for (const auto& f : category.fields) byKey[f.key] = &f;
  Json out = Json::object();
  for (const auto& [key, value] : spoken) {
    const auto it = byKey.find(key);
    if (it == byKey.end()) continue;
    const QString trimmed = QString::fromStdString(value).trimmed();
    if (trimmed.isEmpty()) continue;
    if (auto typed = spoken_category_detail::coerce(*it->second, trimmed)) out[key] = std::move(*typed);
  }
  return out;
}

Json voiceCategoryCatalogue(std::span<const CategoryTemplate> templates) {
  Json out = Json::array();
  for (const auto& t : templates) {
    Json entry = Json::object();
    entry["id"] = t.id;
    entry["name"] = t.nameEn;
    if (t.nameFr && !t.nameFr->empty()) entry["nameFr"] = *t.nameFr;
    Json fields = Json::array();
    for (const auto& f : t.fields) {
      // coerce() gives no value for photos, so the interpreter is not told of them.
      if (f.type == CategoryFieldType::Photos) continue;
      Json field = Json::object();
      field["key"] = f.key;
      field["type"] = std::string(nameOf(f.type));
      if (!f.options.empty()) {
        Json options = Json::array();
        // The value goes along with the label so that an answer can repeat it; optionFor() accepts
        // either.
        for (const auto& o : f.options) options.push_back(Json{{"value", o.value}, {"label", o.labelEn}});
        field["options"] = std::move(options);
      }
      fields.push_back(std::move(field));
    }
    entry["fields"] = std::move(fields);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace qiro
