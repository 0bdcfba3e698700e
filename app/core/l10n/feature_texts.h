#pragma once
// The user-visible texts of a feature's screens: one table per feature, each
// row a key and its English and French text. Every table is listed in
// `featureTextTables()`; views read any row as `AppTexts.current.<key>`, so a
// key names one text across all tables. C++ state classes read theirs with
// `featureText`.
#include <QString>

#include <span>
#include <string_view>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/language.h"

namespace qiro::l10n {

struct FeatureText {
  std::string_view key;
  BilingualText text;
};

using FeatureTextTable = std::span<const FeatureText>;

// Every feature's table, in a fixed order.
std::span<const FeatureTextTable> featureTextTables();

// The text under `key` in `table`, in `language`; empty for an unknown key.
QString featureText(FeatureTextTable table, std::string_view key, Language language);

}  // namespace qiro::l10n
