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
// A block named twice is kept once, where it first stands (the editor keys
// its rows by block). Custom lines and notes are bounded as the editor
// bounds them: at most kMaxCustomLines lines, each text and note cut to
// kMaxTextLength characters. Unknown keys are ignored.
//
// Writing (toJson) gives the keys in the order blocks, customLines,
// headerNote, footerNote, paper; a note only when present (even empty), a
// line's flags only when true. updatedAt is neither written nor read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "core/error/result.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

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

// The 16 blocks in declaration order: the editor's choices.
std::vector<ReceiptBlock> selectableReceiptBlocks();
// storeDetails, items and totals: every template has them.
bool isAlwaysPrinted(ReceiptBlock block);
// The editor's label of the block ("Shop logo" / "Logo de la boutique").
QString receiptBlockLabel(Language language, ReceiptBlock block);

// The JSON name of a block ("storeDetails").
std::string_view toName(ReceiptBlock block);
// The block whose name is exactly `name`.
std::optional<ReceiptBlock> receiptBlockFromName(std::string_view name);

struct ReceiptCustomLine {
  std::string text;
  bool isBlankToFill = false;  // a blank to fill in by hand; printed like any line
  bool emphasise = false;      // printed in bold

  static Result<ReceiptCustomLine> fromJson(const Json& object);
  Json toJson() const;
  bool operator==(const ReceiptCustomLine&) const = default;
};

struct ReceiptTemplate {
  // What the editor lets a store keep, and what reading keeps of a stored or
  // received template.
  static constexpr std::size_t kMaxCustomLines = 20;
  static constexpr qsizetype kMaxTextLength = 120;  // characters of a note or a line

  std::vector<ReceiptBlock> blocks;
  std::vector<ReceiptCustomLine> customLines;
  std::optional<std::string> headerNote;
  std::optional<std::string> footerNote;
  ReceiptPaper paper = ReceiptPaper::a4;
  // Set by the editor when it saves; not part of the JSON form.
  std::optional<DateTime> updatedAt;

  // storeDetails, receiptMeta, customerName, items, totals, paymentMethod,
  // thanks, branding on A4; no lines, no notes.
  static const ReceiptTemplate& defaults();
  // Reads a JSON object by the rules above; InvalidInput on a value of a
  // failing type (or when `object` is not an object).
  static Result<ReceiptTemplate> fromJson(const Json& object);

  Json toJson() const;

  struct Changes {
    std::optional<std::vector<ReceiptBlock>> blocks;
    std::optional<std::vector<ReceiptCustomLine>> customLines;
    std::optional<std::string> headerNote;
    std::optional<std::string> footerNote;
    std::optional<ReceiptPaper> paper;
    std::optional<DateTime> updatedAt;
    bool clearHeaderNote = false;  // wins over headerNote
    bool clearFooterNote = false;  // wins over footerNote
  };
  // Each given field replaces the current one; a note is removed only
  // through its clear flag.
  ReceiptTemplate copyWith(Changes changes) const;

  // No lines, no notes (an empty note counts), A4 and exactly the default
  // blocks in their order.
  bool isDefault() const;
  bool shows(ReceiptBlock block) const;
  bool operator==(const ReceiptTemplate&) const = default;
};

}  // namespace qiro::settings
