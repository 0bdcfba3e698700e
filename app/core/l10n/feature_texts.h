#pragma once
// The user-visible texts of a feature's screens: one table per feature, each
// row a key and its English and French text. A feature registers its tables
// itself, once, from a .cpp of its own folder:
//
//   const l10n::FeatureTextRegistration kPosTextRegistration{"pos", kPosTexts};
//
// (registration runs before `main`, so the tables of every linked module are
// there from the start). Views read any row as `AppTexts.current.<key>`, so a
// key names one text across all tables. C++ state classes read theirs with
// `featureText`.
#include <QString>

#include <span>
#include <string_view>
#include <unordered_map>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/language.h"

namespace qiro::l10n {

struct FeatureText {
  std::string_view key;
  BilingualText text;
};

using FeatureTextTable = std::span<const FeatureText>;

// Adds `table` under `name` to the tables views read. Keep one instance per
// table, at namespace scope in the owning feature's folder.
class FeatureTextRegistration {
 public:
  FeatureTextRegistration(std::string_view name, FeatureTextTable table);
  FeatureTextRegistration(const FeatureTextRegistration&) = delete;
  FeatureTextRegistration& operator=(const FeatureTextRegistration&) = delete;
};

// Every registered table, ordered by the names they were registered under
// (whatever order the modules started in).
std::span<const FeatureTextTable> featureTextTables();

// The text under `key` in `table`, in `language`; empty for an unknown key.
QString featureText(FeatureTextTable table, std::string_view key, Language language);

// Every text of the shell's table and of every registered table in
// `language`, by key name. Where two tables hold a key, the later table in
// name order wins. Built on first use (after the registrations) and kept.
using TextsByName = std::unordered_map<std::string_view, std::string_view>;
const TextsByName& textsByName(Language language);

}  // namespace qiro::l10n
