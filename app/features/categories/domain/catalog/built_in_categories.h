#pragma once
// The five category templates that ship with the application and exist in
// every store, always listed in this order: phones, accessories, computers,
// groceries, fashion. They are never stored, synced or changed; a store that
// wants a variant clones one. Their field keys and option values are a
// shared vocabulary: the valuation engine and the stock advisor read the
// phones template's condition fields and severities, the intake form checks
// its `imei`, and products are told to be phones by the category id.
#include <optional>
#include <span>
#include <string_view>

#include "features/categories/domain/models/category_template.h"

namespace qiro {

inline constexpr std::string_view kPhonesCategoryId = "qiro.builtin.phones";
inline constexpr std::string_view kAccessoriesCategoryId = "qiro.builtin.accessories";
inline constexpr std::string_view kComputersCategoryId = "qiro.builtin.computers";
inline constexpr std::string_view kGroceriesCategoryId = "qiro.builtin.groceries";
inline constexpr std::string_view kFashionCategoryId = "qiro.builtin.fashion";

// The five templates, built once on first use; the view cannot change them.
std::span<const CategoryTemplate> builtInCategories();
// The built-in with exactly this id (case-sensitive); none for the empty id.
std::optional<CategoryTemplate> builtInCategoryById(std::string_view id);
bool isBuiltInCategoryId(std::string_view id);

}  // namespace qiro
