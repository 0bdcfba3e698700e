#pragma once
// Turning what was said into the store's categories, and telling the
// interpreter which categories there are. All pure.
//
// Words of a text: lower-cased, accents folded (à â ä ç é è ê ë î ï ô ö ù û ü
// to their plain letter), split at everything but a-z and 0-9, pieces of at
// least 3 characters kept unless they are stop words ("and", "the", "des",
// "les", "pour", "avec", "autre", "autres", "other"). Two words are the same
// when equal, or when both have at least 4 characters and one starts with
// the other.
//
// A template's score is the number of spoken words (repeats counted) that
// are the same as one of its words (those of the English name, the French
// name and the last dot-separated segment of its id). The first template
// with the highest score above 0 wins: only a strictly greater score
// replaces the best so far.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/utils/json.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro {

std::optional<CategoryTemplate> matchSpokenCategory(const std::optional<std::string>& spoken,
                                                    std::span<const CategoryTemplate> templates);

// The spoken values that fit the template's fields, typed by field type, as
// a JSON object in spoken-key order: a select's option value, a multiSelect's
// list of option values, a whole number for number/percent/money (every
// non-digit removed, bounds inclusive), a boolean for toggle, an identifier
// without blanks within its length bounds, the trimmed text for text, long
// text and date. Unknown keys, blank values, photos fields and values that
// do not convert are left out.
Json seedableAttributes(const CategoryTemplate& category, const std::map<std::string, std::string>& spoken);

// One object per template, in order: `id`, `name`, `nameFr` (only when not
// empty), `fields` (photos fields left out): `key`, `type`, and `options`
// (`value`, `label`) only when the field has options.
Json voiceCategoryCatalogue(std::span<const CategoryTemplate> templates);

}  // namespace qiro
