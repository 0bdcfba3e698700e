/*
 * Builds the ready-made category templates in code. One function per category returns its list of
 * fields, builtIn() joins such a list with the names, icon, colour and defaults of the category,
 * and builtInTable() runs them all once and keeps the result in a static array. The three public
 * functions read that array only, so list and lookups cannot disagree. After the first call
 * nothing in the table changes; callers get a const view, a copy or a yes/no answer.
 */
#include "features/categories/domain/catalog/built_in_categories.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace qiro {

namespace built_in_categories_detail {

using T = CategoryFieldType;
using G = CategoryFieldGroup;

// The severity is 0 unless a fourth argument is given: choice("perfect", ...) gives 0 and
// choice("cracked", ..., 2) gives 2. In the lists below a higher number goes with a worse state,
// and CategoryFieldOption::toJson() leaves a 0 out. The texts are taken by value and moved, so
// literals are turned into strings once.
CategoryFieldOption choice(std::string value, std::string en, std::string fr, int severity = 0) {
  return CategoryFieldOption{std::move(value), std::move(en), std::move(fr), severity};
}

// Designated initializers must follow the order in which CategoryField declares its members, so a
// new entry has to keep the sequence key, labels, hints, type, group, isRequired, defaultValue,
// options, iconKey, suffixes, bounds, help texts. Members left out keep their defaults, which
// means no hint, no bounds or not required. The order of the entries matters too: fieldsIn()
// returns the fields of a group in the order of this list.
std::vector<CategoryField> phoneFields() {
  // Both bounds of `imei` are 15, which matches the 15 digits its hint asks for, while the bounds
  // of `battery_health` and `warranty_months` limit a value. Required are `imei`, `cond_screen`,
  // `cond_back`, `cond_frame` and `photos`. Severities run from 0 to 4, and the 4 belongs to a
  // locked `activation_lock` alone. seedValues() starts a form with "100" for the battery, false
  // for water damage, "new" as source and "12" for the warranty; the condition choices have no
  // default and stay unanswered.
  return {
      {.key = "imei", .labelEn = "IMEI", .labelFr = "IMEI", .hintEn = "Scan or type 15 digits",
       .hintFr = "Scannez ou saisissez 15 chiffres", .type = T::Identifier, .group = G::Identity, .isRequired = true,
       .iconKey = "barcode", .minValue = 15, .maxValue = 15,
       .helpEn = "Checked against the Qiro network and the stolen-device list.",
       .helpFr = "Vérifié sur le réseau Qiro et la liste des appareils volés."},
      {.key = "model", .labelEn = "Model", .labelFr = "Modèle", .hintEn = "iPhone 13, Tecno Spark 10",
       .hintFr = "iPhone 13, Tecno Spark 10", .type = T::Text, .group = G::Identity, .iconKey = "phone"},
      {.key = "storage", .labelEn = "Storage", .labelFr = "Stockage", .type = T::Select, .group = G::Identity,
       .options = {choice("32", "32 GB", "32 Go"), choice("64", "64 GB", "64 Go"), choice("128", "128 GB", "128 Go"),
                   choice("256", "256 GB", "256 Go"), choice("512", "512 GB", "512 Go"),
                   choice("1024", "1 TB", "1 To"), choice("2048", "2 TB", "2 To")},
       .iconKey = "memory"},
      {.key = "color", .labelEn = "Colour", .labelFr = "Couleur", .hintEn = "Blue, Midnight, Starlight",
       .hintFr = "Bleu, Minuit, Lumière stellaire", .type = T::Text, .group = G::Identity, .iconKey = "palette"},
      {.key = "cond_screen", .labelEn = "Screen", .labelFr = "Écran", .type = T::Select, .group = G::Physical,
       .isRequired = true,
       .options = {choice("perfect", "Perfect", "Parfait"), choice("scratched", "Scratched", "Rayé", 1),
                   choice("cracked_corner", "Cracked, corner", "Fissuré, coin", 2),
                   choice("cracked_spider", "Cracked, spider", "Fissuré, toile", 3),
                   choice("cracked_full", "Cracked, full", "Fissuré, complet", 3)},
       .iconKey = "screen"},
      {.key = "cond_back", .labelEn = "Back", .labelFr = "Face arrière", .type = T::Select, .group = G::Physical,
       .isRequired = true,
       .options = {choice("perfect", "Perfect", "Parfait"), choice("scratched", "Scratched", "Rayé", 1),
                   choice("cracked", "Cracked", "Fissurée", 2), choice("replaced", "Replaced", "Remplacée", 2)},
       .iconKey = "phone"},
      {.key = "cond_frame", .labelEn = "Frame & body", .labelFr = "Châssis et coque", .type = T::Select,
       .group = G::Physical, .isRequired = true,
       .options = {choice("perfect", "Perfect", "Parfait"), choice("minor_dents", "Minor dents", "Petites bosses", 1),
                   choice("heavy_dents", "Heavy dents", "Grosses bosses", 2), choice("bent", "Bent", "Tordu", 3)},
       .iconKey = "ruler"},
      {.key = "cond_camera", .labelEn = "Camera lens", .labelFr = "Objectif photo", .type = T::Select,
       .group = G::Physical,
       .options = {choice("perfect", "Perfect", "Parfait"), choice("scratched", "Scratched", "Rayé", 1),
                   choice("cracked", "Cracked", "Fissuré", 2)},
       .iconKey = "camera"},
      {.key = "cond_buttons", .labelEn = "Buttons", .labelFr = "Boutons", .type = T::Select, .group = G::Physical,
       .options = {choice("all_working", "All working", "Tous fonctionnels"),
                   choice("some_faulty", "Some faulty", "Certains défectueux", 2)},
       .iconKey = "power"},
      {.key = "cond_port", .labelEn = "Charging port", .labelFr = "Port de charge", .type = T::Select,
       .group = G::Physical,
       .options = {choice("working", "Working", "Fonctionnel"), choice("loose", "Loose", "Instable", 1),
                   choice("faulty", "Faulty", "Défectueux", 3)},
       .iconKey = "power"},
      {.key = "battery_health", .labelEn = "Battery health", .labelFr = "Santé de la batterie", .type = T::Percent,
       .group = G::Functional, .defaultValue = "100", .iconKey = "battery", .suffix = "%", .suffixFr = "%",
       .minValue = 0, .maxValue = 100},
      {.key = "biometrics", .labelEn = "Face ID / fingerprint", .labelFr = "Face ID / empreinte", .type = T::Select,
       .group = G::Functional,
       .options = {choice("working", "Working", "Fonctionne"),
                   choice("not_working", "Not working", "Ne fonctionne pas", 3),
                   choice("not_fitted", "Not fitted", "Non équipé")},
       .iconKey = "fingerprint"},
      {.key = "network_lock", .labelEn = "Network lock", .labelFr = "Verrouillage réseau", .type = T::Select,
       .group = G::Functional,
       .options = {choice("unlocked", "Unlocked", "Déverrouillé"),
                   choice("carrier_locked", "Carrier locked", "Verrouillé opérateur", 2),
                   choice("unknown", "Unknown", "Inconnu", 1)},
       .iconKey = "lock"},
      {.key = "activation_lock", .labelEn = "iCloud / Google (FRP) lock",
       .labelFr = "Verrouillage iCloud / Google (FRP)", .type = T::Select, .group = G::Functional,
       .options = {choice("clean", "Clean, signed out", "Propre, déconnecté"),
                   choice("locked", "Locked, do not accept", "Verrouillé, ne pas accepter", 4),
                   choice("not_checked", "Not checked", "Non vérifié", 2)},
       .iconKey = "lock"},
      {.key = "water_damage", .labelEn = "Water damage indicator tripped",
       .labelFr = "Témoin de dégât des eaux déclenché", .type = T::Toggle, .group = G::Functional,
       .defaultValue = "false", .iconKey = "water"},
      {.key = "accessories", .labelEn = "Box & accessories included", .labelFr = "Boîte et accessoires inclus",
       .type = T::MultiSelect, .group = G::Provenance,
       .options = {choice("box", "Original box", "Boîte d'origine"), choice("charger", "Charger", "Chargeur"),
                   choice("cable", "Cable", "Câble"), choice("earphones", "Earphones", "Écouteurs"),
                   choice("case", "Case", "Coque")},
       .iconKey = "box"},
      {.key = "source", .labelEn = "Purchase source", .labelFr = "Provenance", .type = T::Select,
       .group = G::Provenance, .defaultValue = "new",
       .options = {choice("new", "New", "Neuf"), choice("traded_in", "Traded in", "Repris"),
                   choice("refurbished", "Refurbished", "Reconditionné")},
       .iconKey = "tag"},
      {.key = "warranty_months", .labelEn = "Warranty", .labelFr = "Garantie", .type = T::Number,
       .group = G::Provenance, .defaultValue = "12", .iconKey = "shield", .suffix = "months", .suffixFr = "mois",
       .minValue = 0, .maxValue = 60, .helpEn = "Pre-filled from the category default. Change it per device.",
       .helpFr = "Pré-rempli depuis la catégorie. Modifiable par appareil."},
      {.key = "repair_history", .labelEn = "Known repair history", .labelFr = "Historique de réparation connu",
       .hintEn = "Screen replaced Jan 2026, battery swapped\u2026",
       .hintFr = "Écran remplacé en janv. 2026, batterie changée\u2026", .type = T::LongText,
       .group = G::Provenance, .iconKey = "repair"},
      {.key = "photos", .labelEn = "Device photos", .labelFr = "Photos de l'appareil", .type = T::Photos,
       .group = G::Media, .isRequired = true,
       .options = {choice("front", "Front", "Face"), choice("back", "Back", "Dos"),
                   choice("screen_on", "Screen on", "Écran allumé"),
                   choice("damage", "Damage close-up", "Gros plan dégâts")},
       .iconKey = "camera", .helpEn = "Front, back and screen-on are required. Add damage close-ups.",
       .helpFr = "Face, dos et écran allumé requis. Ajoutez les dégâts."},
      {.key = "condition_note", .labelEn = "Condition note", .labelFr = "Note sur l'état",
       .hintEn = "Anything the tags above don't cover", .hintFr = "Ce que les étiquettes ne couvrent pas",
       .type = T::LongText, .group = G::Media, .iconKey = "note"},
  };
}

// Shares the key `warranty_months` with the phone and computer lists but with its own limits: 0 to
// 24 here, 0 to 60 there. Code that reads the value by key must take the bounds from the field of
// the template at hand.
std::vector<CategoryField> accessoryFields() {
  // The warranty default is the text "0", not an empty one. seedValues() skips empty defaults, so
  // "0" puts a value into a new form where "" would leave the key out. The choices of
  // `accessory_type` name kinds of goods and not conditions, so they all keep severity 0.
  return {
      {.key = "accessory_type", .labelEn = "Type", .labelFr = "Type", .type = T::Select, .group = G::Identity,
       .options = {choice("charger", "Charger", "Chargeur"), choice("cable", "Cable", "Câble"),
                   choice("case", "Case", "Coque"), choice("earphones", "Earphones", "Écouteurs"),
                   choice("screen_protector", "Screen protector", "Protection d'écran"),
                   choice("power_bank", "Power bank", "Batterie externe")},
       .iconKey = "headphones"},
      {.key = "compatibility", .labelEn = "Works with", .labelFr = "Compatible avec",
       .hintEn = "iPhone, USB-C, universal", .hintFr = "iPhone, USB-C, universel", .type = T::Text,
       .group = G::Details, .iconKey = "phone"},
      {.key = "warranty_months", .labelEn = "Warranty", .labelFr = "Garantie", .type = T::Number,
       .group = G::Details, .defaultValue = "0", .iconKey = "shield", .suffix = "months", .suffixFr = "mois",
       .minValue = 0, .maxValue = 24},
  };
}

// `storage` is a typed number with the unit GB or Go here, but a choice in the phone list. The
// same key therefore holds free input such as "300" for a computer and one of the listed option
// values for a phone, so look at the type of the field before reading it.
std::vector<CategoryField> computerFields() {
  // `serial` is an identifier like `imei`, but it is optional and has no bounds, as serial numbers
  // differ in length between makers. One `cond_overall` choice stands in place of the separate
  // condition fields of a phone, with severities 0, 0, 1 and 3. `ram` and `storage` carry no
  // bounds either.
  return {
      {.key = "serial", .labelEn = "Serial number", .labelFr = "Numéro de série", .type = T::Identifier,
       .group = G::Identity, .iconKey = "barcode"},
      {.key = "model", .labelEn = "Model", .labelFr = "Modèle", .hintEn = "MacBook Air M2, HP EliteBook",
       .hintFr = "MacBook Air M2, HP EliteBook", .type = T::Text, .group = G::Identity, .iconKey = "laptop"},
      {.key = "ram", .labelEn = "RAM", .labelFr = "RAM", .type = T::Number, .group = G::Identity,
       .iconKey = "memory", .suffix = "GB", .suffixFr = "Go"},
      {.key = "storage", .labelEn = "Storage", .labelFr = "Stockage", .type = T::Number, .group = G::Identity,
       .iconKey = "memory", .suffix = "GB", .suffixFr = "Go"},
      {.key = "cond_overall", .labelEn = "Overall condition", .labelFr = "État général", .type = T::Select,
       .group = G::Physical,
       .options = {choice("new", "New", "Neuf"), choice("like_new", "Like new", "Comme neuf"),
                   choice("used", "Used", "Utilisé", 1), choice("for_parts", "For parts", "Pour pièces", 3)},
       .iconKey = "laptop"},
      {.key = "warranty_months", .labelEn = "Warranty", .labelFr = "Garantie", .type = T::Number,
       .group = G::Details, .defaultValue = "12", .iconKey = "shield", .suffix = "months", .suffixFr = "mois",
       .minValue = 0, .maxValue = 60},
  };
}

// None of these fields has a default, so seedValues() gives an empty object for this template, and
// none is required. They fall into two groups, Identity and Details, which are the ones
// activeGroups() reports.
std::vector<CategoryField> groceryFields() {
  return {
      {.key = "brand", .labelEn = "Brand", .labelFr = "Marque", .type = T::Text, .group = G::Identity,
       .iconKey = "tag"},
      {.key = "batch", .labelEn = "Batch number", .labelFr = "Numéro de lot", .type = T::Text, .group = G::Details,
       .iconKey = "barcode"},
  };
}

// `size` is plain text and not a choice, so letter sizes such as "M" and numbers such as "42" both
// fit. `color` has the same key and type as in the phone list.
std::vector<CategoryField> fashionFields() {
  return {
      {.key = "size", .labelEn = "Size", .labelFr = "Taille", .hintEn = "S, M, L, 42", .hintFr = "S, M, L, 42",
       .type = T::Text, .group = G::Identity, .iconKey = "ruler"},
      {.key = "color", .labelEn = "Colour", .labelFr = "Couleur", .type = T::Text, .group = G::Identity,
       .iconKey = "palette"},
      {.key = "material", .labelEn = "Material", .labelFr = "Matière", .type = T::Text, .group = G::Details,
       .iconKey = "fashion"},
  };
}

// Two flags and two numbers follow each other in the parameter list, and swapping neighbours still
// compiles, so check the order when adding a call: tracksUnits, swapEligible, warranty in months,
// sort order. The colour is 64 bits wide because a value such as 0xFF3B82F6 is above the largest
// signed 32-bit number.
CategoryTemplate builtIn(std::string_view id, std::string nameEn, std::string nameFr, std::string taglineEn,
                         std::string taglineFr, std::string iconKey, std::int64_t color, bool tracksUnits,
                         bool swapEligible, std::int64_t warranty, std::int64_t sortOrder,
                         std::vector<CategoryField> fields) {
  CategoryTemplate t;
  // The id constants are views, while the template owns its id, so the text is copied.
  t.id = std::string(id);
  t.nameEn = std::move(nameEn);
  t.nameFr = std::move(nameFr);
  t.taglineEn = std::move(taglineEn);
  t.taglineFr = std::move(taglineFr);
  t.iconKey = std::move(iconKey);
  t.colorValue = color;
  // This mark separates these templates from a store's own. copyWith() and
  // categoryTemplateFromEditor() both set it to false, so a clone or an edited template does not
  // inherit it. The store id is left unset here, as a built-in belongs to no single store.
  t.isBuiltIn = true;
  t.tracksUnits = tracksUnits;
  t.swapEligible = swapEligible;
  t.defaultWarrantyMonths = warranty;
  t.sortOrder = sortOrder;
  t.fields = std::move(fields);
  return t;
}

// A function-local static is built on the first call, and C++ makes that safe when several threads
// arrive at once. It also avoids any dependence on the order in which globals of different source
// files are initialised. The reference stays valid until the program ends.
const std::array<CategoryTemplate, 5>& builtInTable() {
  // The numbers at the end of the phone entry, true, true, 12, 0, mean: units tracked, swaps
  // allowed, 12 months of warranty, first in order. Sort orders 0 to 4 repeat the array positions,
  // so a moved entry needs a new number. The warranty also stands as default text in the field
  // lists ("12", "0" and "12" for phones, accessories and computers); nothing links the two, so
  // change both together. The array size is written out twice: too many entries fail to compile,
  // too few leave an empty template at the end.
  static const std::array<CategoryTemplate, 5> table{
      builtIn(kPhonesCategoryId, "Phones & Electronics", "Téléphones et électronique",
              "IMEI, condition checklist, warranty", "IMEI, état détaillé, garantie", "phone", 0xFF3B82F6, true, true,
              12, 0, phoneFields()),
      builtIn(kAccessoriesCategoryId, "Phone accessories", "Accessoires téléphone", "Chargers, cases, earphones",
              "Chargeurs, coques, écouteurs", "headphones", 0xFF8B5CF6, false, false, 0, 1, accessoryFields()),
      builtIn(kComputersCategoryId, "Laptops & computers", "Ordinateurs portables", "Serial number, specs, warranty",
              "Numéro de série, specs, garantie", "laptop", 0xFF0F3460, true, false, 12, 2, computerFields()),
      builtIn(kGroceriesCategoryId, "Groceries & food", "Alimentation", "Expiry date and batch",
              "Date de péremption et lot", "grocery", 0xFF10B981, false, false, 0, 3, groceryFields()),
      builtIn(kFashionCategoryId, "Clothing & shoes", "Vêtements et chaussures", "Size, colour, material",
              "Taille, couleur, matière", "fashion", 0xFFE94560, false, false, 0, 4, fashionFields()),
  };
  return table;
}

}  // namespace built_in_categories_detail

// The span points into the static table, so it may be kept without copying and does not dangle.
std::span<const CategoryTemplate> builtInCategories() { return built_in_categories_detail::builtInTable(); }

// The result is a full copy, fields and options included, which the caller may change without
// touching the table. Use isBuiltInCategoryId() where only the yes or no matters.
std::optional<CategoryTemplate> builtInCategoryById(std::string_view id) {
  if (id.empty()) return std::nullopt;
  // A linear scan is enough for five entries, and it needs no index that would have to be kept in
  // step with the table.
  for (const CategoryTemplate& t : builtInCategories()) {
    if (t.id == id) return t;
  }
  return std::nullopt;
}

// Compares ids in place and copies no template, so it is cheap enough to call per product or per
// row. It looks at the id alone and not at the isBuiltIn flag of some template, so a clone with an
// id of its own gives false.
bool isBuiltInCategoryId(std::string_view id) {
  if (id.empty()) return false;
  for (const CategoryTemplate& t : builtInCategories()) {
    if (t.id == id) return true;
  }
  return false;
}

}  // namespace qiro
