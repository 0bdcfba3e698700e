/*
 * Collects the features' text tables in one process-wide registry and serves them as a list or as
 * an index by key name. Registrations fill the registry during static initialisation; the index of
 * a language is built from it on first request and then kept, so a table registered later does not
 * reach that index.
 */
#include "core/l10n/feature_texts.h"

#include <algorithm>
#include <vector>

#include "core/l10n/l10n_texts.h"

namespace qiro::l10n {

namespace feature_texts_detail {

struct Registered {
  std::string_view name;
  FeatureTextTable table;
};

// Built on first use: registrations run during static initialisation, in
// an order that depends on how the modules were linked.
struct Registry {
  std::vector<Registered> entries;
  std::vector<FeatureTextTable> tables;  // entries' tables, in name order
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace feature_texts_detail

FeatureTextRegistration::FeatureTextRegistration(std::string_view name, FeatureTextTable table) {
  auto& r = feature_texts_detail::registry();
  // upper_bound puts an equal name after those already there, so tables sharing a name keep their
  // registration order.
  const auto at = std::upper_bound(r.entries.begin(), r.entries.end(), name,
                                   [](std::string_view n, const feature_texts_detail::Registered& e) { return n < e.name; });
  r.entries.insert(at, {name, table});
  // Refilling can move the storage, so a span taken earlier from featureTextTables() must not be
  // used after another registration.
  r.tables.clear();
  for (const auto& e : r.entries) r.tables.push_back(e.table);
}

std::span<const FeatureTextTable> featureTextTables() { return feature_texts_detail::registry().tables; }

QString featureText(FeatureTextTable table, std::string_view key, Language language) {
  for (const FeatureText& row : table) {
    if (row.key == key) return QString::fromUtf8(inLanguage(language, row.text.english, row.text.french));
  }
  return {};
}

namespace {

TextsByName textsByNameFor(Language language) {
  TextsByName index;
  const TextTable& table = language == Language::french ? kFrenchTexts : kEnglishTexts;
  // Shell texts go in first, so a feature row with the same key replaces them.
  for (const TableText& entry : table) index.insert_or_assign(nameOf(entry.key), entry.text);
  for (const FeatureTextTable& feature : featureTextTables()) {
    for (const FeatureText& row : feature) {
      const char* text = inLanguage(language, row.text.english, row.text.french);
      // A string_view cannot be built from a null pointer, so a null text is stored as empty.
      index.insert_or_assign(row.key, std::string_view(text ? text : ""));
    }
  }
  return index;
}

}  // namespace

const TextsByName& textsByName(Language language) {
  if (language == Language::french) {
    static const TextsByName french = textsByNameFor(Language::french);
    return french;
  }
  static const TextsByName english = textsByNameFor(Language::english);
  return english;
}

}  // namespace qiro::l10n
