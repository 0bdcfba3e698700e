#pragma once
// A store's receipt layout: which sections a printed receipt carries and in
// what order, the paper, two optional notes and the store's own free lines.
// A store without one prints with `ReceiptTemplate::defaults()`.
//
// JSON form (as stored in `receipt_templates.template_json` and as the
// backend sends it): {"blocks": [names], "customLines": [{"text",
// "isBlankToFill", "emphasise"}], "headerNote", "footerNote", "paper"}.
// Reading is forgiving about names and missing keys, strict about types:
//   - blocks: the string entries that name a block exactly (case matters), in
//     order; no known name at all gives the eight default blocks; then each
//     of storeDetails, items and totals that is missing is appended.
//   - customLines: missing or null gives none; entries that are not objects
//     are skipped; any other value fails the read.
//   - headerNote / footerNote: a string, or missing or null for none.
//   - paper: "mm80" and "mm58" name the rolls; any other string, a missing
//     key and null give A4; a value that is not a string fails the read.
//   - a custom line: text (missing or null: empty), isBlankToFill and
//     emphasise (missing or null: false); a value of another type fails.
// A block named twice comes out twice. Unknown keys are ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/utils/json.h"

namespace qiro::settings {

// Declaration order is the editor's order.
enum class ReceiptBlock {
  logo,
  storeDetails,
  receiptMeta,
  servedBy,
  customerName,
  customerPhone,
  customerAddress,
  items,
  itemIdentifiers,
  warranty,
  totals,
  paymentMethod,
  balanceDue,
  customNotes,
  thanks,
  branding,
};

enum class ReceiptPaper { a4, mm80, mm58 };

// The JSON name of a block ("storeDetails").
std::string_view toName(ReceiptBlock block);
// The block whose name is exactly `name`.
std::optional<ReceiptBlock> receiptBlockFromName(std::string_view name);

struct ReceiptCustomLine {
  std::string text;
  bool isBlankToFill = false;  // a blank to fill in by hand; printed like any line
  bool emphasise = false;      // printed in bold

  static Result<ReceiptCustomLine> fromJson(const Json& object);
  bool operator==(const ReceiptCustomLine&) const = default;
};

struct ReceiptTemplate {
  std::vector<ReceiptBlock> blocks;
  std::vector<ReceiptCustomLine> customLines;
  std::optional<std::string> headerNote;
  std::optional<std::string> footerNote;
  ReceiptPaper paper = ReceiptPaper::a4;

  // storeDetails, receiptMeta, customerName, items, totals, paymentMethod,
  // thanks, branding on A4; no lines, no notes.
  static const ReceiptTemplate& defaults();
  // Reads a JSON object by the rules above; InvalidInput on a value of a
  // failing type (or when `object` is not an object).
  static Result<ReceiptTemplate> fromJson(const Json& object);

  bool shows(ReceiptBlock block) const;
  bool operator==(const ReceiptTemplate&) const = default;
};

}  // namespace qiro::settings
