/*
 * Converts receipt layouts between JSON and ReceiptTemplate and answers questions about their
 * blocks. Reading goes through small typed helpers that return a Result, and the first failure
 * ends the read, so a caller gets a whole template or an error. Block names, labels, the default
 * order and the mandatory blocks sit in constant tables that the lookups, the reader and the
 * writer share. A new block therefore needs an entry in both the name and the label table, at the
 * place it has in the enum.
 */
#include "features/settings/domain/receipt_template.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/utils/bootstrap_strings.h"

namespace qiro::settings {

namespace receipt_template_detail {

// Read in both directions, by toName() and receiptBlockFromName(), and its order is what
// selectableReceiptBlocks() returns. The names are stored in saved templates: a renamed one would
// no longer be recognised and its block would be dropped on reading.
constexpr std::array<std::pair<ReceiptBlock, std::string_view>, 16> kBlockNames{{
    {ReceiptBlock::logo, "logo"},
    {ReceiptBlock::storeDetails, "storeDetails"},
    {ReceiptBlock::receiptMeta, "receiptMeta"},
    {ReceiptBlock::servedBy, "servedBy"},
    {ReceiptBlock::customerName, "customerName"},
    {ReceiptBlock::customerPhone, "customerPhone"},
    {ReceiptBlock::customerAddress, "customerAddress"},
    {ReceiptBlock::items, "items"},
    {ReceiptBlock::itemIdentifiers, "itemIdentifiers"},
    {ReceiptBlock::warranty, "warranty"},
    {ReceiptBlock::totals, "totals"},
    {ReceiptBlock::paymentMethod, "paymentMethod"},
    {ReceiptBlock::balanceDue, "balanceDue"},
    {ReceiptBlock::customNotes, "customNotes"},
    {ReceiptBlock::thanks, "thanks"},
    {ReceiptBlock::branding, "branding"},
}};

// The order matters: it is the print order of a default receipt, and isDefault() compares against
// it element by element.
const std::vector<ReceiptBlock> kDefaultBlocks{
    ReceiptBlock::storeDetails, ReceiptBlock::receiptMeta,   ReceiptBlock::customerName, ReceiptBlock::items,
    ReceiptBlock::totals,       ReceiptBlock::paymentMethod, ReceiptBlock::thanks,       ReceiptBlock::branding,
};

// Labels in declaration order.
constexpr std::array<BilingualText, 16> kBlockLabels{{
    {"Shop logo", "Logo de la boutique"},
    {"Shop name and contact", "Nom et contact de la boutique"},
    {"Receipt number and date", "Numéro et date du reçu"},
    {"Who served them", "Qui a servi"},
    {"Customer name", "Nom du client"},
    {"Customer phone", "Téléphone du client"},
    {"Customer address", "Adresse du client"},
    {"Items", "Articles"},
    {"Serial or IMEI per item", "Série ou IMEI par article"},
    {"Warranty", "Garantie"},
    {"Totals", "Totaux"},
    {"Payment method", "Mode de paiement"},
    {"Balance still owed", "Solde restant dû"},
    {"Your own lines", "Vos propres lignes"},
    {"Thank you line", "Phrase de remerciement"},
    {"Powered by Qiro", "Propulsé par Qiro"},
}};

// readBlocks() appends the missing ones in this order, after the blocks the template names.
constexpr std::array<ReceiptBlock, 3> kAlwaysPrinted{ReceiptBlock::storeDetails, ReceiptBlock::items,
                                                    ReceiptBlock::totals};

// Names the key and the expected type, as in: receipt template: "paper" is not a string.
std::unexpected<Error> typeError(std::string_view key, std::string_view expected) {
  return fail(ErrorKind::InvalidInput,
              "receipt template: \"" + std::string(key) + "\" is not " + std::string(expected));
}

// The member under `key`, or null when absent.
const Json* member(const Json& object, std::string_view key) {
  // A JSON null is treated like an absent key, so the readers below need one test for both. The
  // pointer returned leads into the object and is valid only while that object lives unchanged.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// At most kMaxTextLength characters; a cut never splits a surrogate pair.
std::string bounded(const std::string& text) {
  // Text never has more UTF-16 units than UTF-8 bytes, so 120 bytes or fewer surely fit and need
  // no conversion. Longer text may still fit, as accented letters take two bytes but one unit,
  // hence the second test.
  if (text.size() <= static_cast<std::size_t>(ReceiptTemplate::kMaxTextLength)) return text;
  const QString wide = QString::fromStdString(text);
  if (wide.size() <= ReceiptTemplate::kMaxTextLength) return text;
  qsizetype cut = ReceiptTemplate::kMaxTextLength;
  // With 119 plain letters followed by an emoji, unit 119 is the first half of the emoji's pair;
  // the cut moves from 120 to 119 and drops the emoji whole.
  if (wide.at(cut - 1).isHighSurrogate()) --cut;
  return wide.left(cut).toStdString();
}

// Three outcomes: an empty optional for missing or null, the bounded text for a string, an error
// for other types. An empty string is kept as present, so an empty note survives reading.
Result<std::optional<std::string>> optionalString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string()) return typeError(key, "a string");
  return std::optional<std::string>{bounded(value->get_ref<const std::string&>())};
}

// Only real booleans are accepted: 1 or "true" is an error, not true.
Result<bool> flag(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return false;
  if (!value->is_boolean()) return typeError(key, "a boolean");
  return value->get<bool>();
}

// Cannot fail: a "blocks" value that is not an array is handled like a missing one. For example,
// ["totals", "thanks", "totals"] gives totals, thanks, storeDetails, items.
std::vector<ReceiptBlock> readBlocks(const Json& object) {
  std::vector<ReceiptBlock> blocks;
  const auto it = object.find("blocks");
  if (it != object.end() && it->is_array()) {
    for (const Json& entry : *it) {
      // Only texts can name a block: null, numbers and the rest match nothing.
      if (!entry.is_string()) continue;
      const auto block = receiptBlockFromName(entry.get_ref<const std::string&>());
      // A repeated name keeps its first place.
      if (block && std::find(blocks.begin(), blocks.end(), *block) == blocks.end()) blocks.push_back(*block);
    }
  }
  // Must come before the mandatory blocks are added. The other way round, the list would no longer
  // be empty and a template without known names would get three blocks instead of the eight
  // defaults.
  if (blocks.empty()) blocks = kDefaultBlocks;
  for (ReceiptBlock always : kAlwaysPrinted) {
    if (std::find(blocks.begin(), blocks.end(), always) == blocks.end()) blocks.push_back(always);
  }
  return blocks;
}

}  // namespace receipt_template_detail

std::vector<ReceiptBlock> selectableReceiptBlocks() {
  std::vector<ReceiptBlock> out;
  out.reserve(receipt_template_detail::kBlockNames.size());
  for (const auto& [block, name] : receipt_template_detail::kBlockNames) out.push_back(block);
  return out;
}

bool isAlwaysPrinted(ReceiptBlock block) {
  const auto& always = receipt_template_detail::kAlwaysPrinted;
  return std::find(always.begin(), always.end(), block) != always.end();
}

// The enum value is the index into the labels, so both must keep the same order. A value outside
// the table gives an empty label.
QString receiptBlockLabel(Language language, ReceiptBlock block) {
  const auto index = static_cast<std::size_t>(block);
  if (index >= receipt_template_detail::kBlockLabels.size()) return {};
  const BilingualText& label = receipt_template_detail::kBlockLabels[index];
  return QString::fromUtf8(language == Language::french ? label.french : label.english);
}

std::string_view toName(ReceiptBlock block) {
  for (const auto& [b, name] : receipt_template_detail::kBlockNames) {
    if (b == block) return name;
  }
  return {};
}

std::optional<ReceiptBlock> receiptBlockFromName(std::string_view name) {
  for (const auto& [b, n] : receipt_template_detail::kBlockNames) {
    if (n == name) return b;
  }
  return std::nullopt;
}

// Stops at the first member of a wrong type, which is the one the error names. Missing members
// leave an empty line without flags, which is valid.
Result<ReceiptCustomLine> ReceiptCustomLine::fromJson(const Json& object) {
  using namespace receipt_template_detail;
  if (!object.is_object()) return typeError("customLines entry", "an object");
  ReceiptCustomLine line;
  auto text = optionalString(object, "text");
  if (!text) return fail(text.error());
  line.text = text->value_or("");
  auto blank = flag(object, "isBlankToFill");
  if (!blank) return fail(blank.error());
  line.isBlankToFill = *blank;
  auto emphasise = flag(object, "emphasise");
  if (!emphasise) return fail(emphasise.error());
  line.emphasise = *emphasise;
  return line;
}

// False flags are left out because fromJson() reads a missing flag as false, so the line reads
// back the same.
Json ReceiptCustomLine::toJson() const {
  Json out = Json::object();
  out["text"] = text;
  if (isBlankToFill) out["isBlankToFill"] = true;
  if (emphasise) out["emphasise"] = true;
  return out;
}

// Built on the first call and shared afterwards. Callers that want a variation take a copy, for
// instance through copyWith().
const ReceiptTemplate& ReceiptTemplate::defaults() {
  static const ReceiptTemplate value{.blocks = receipt_template_detail::kDefaultBlocks};
  return value;
}

Result<ReceiptTemplate> ReceiptTemplate::fromJson(const Json& object) {
  using namespace receipt_template_detail;
  if (!object.is_object()) return typeError("template", "an object");
  ReceiptTemplate out;
  out.blocks = readBlocks(object);

  if (const Json* lines = member(object, "customLines")) {
    if (!lines->is_array()) return typeError("customLines", "an array");
    for (const Json& entry : *lines) {
      // Skipped before the count is tested, so entries that are not objects do not use up the
      // limit.
      if (!entry.is_object()) continue;
      // Entries after the twentieth kept line are not looked at, so a wrong type among them does
      // not fail the read.
      if (out.customLines.size() >= kMaxCustomLines) break;
      auto line = ReceiptCustomLine::fromJson(entry);
      // One mistyped member in a line rejects the whole template, not just that line.
      if (!line) return fail(line.error());
      out.customLines.push_back(std::move(*line));
    }
  }

  auto header = optionalString(object, "headerNote");
  if (!header) return fail(header.error());
  out.headerNote = std::move(*header);
  auto footer = optionalString(object, "footerNote");
  if (!footer) return fail(footer.error());
  out.footerNote = std::move(*footer);

  auto paper = optionalString(object, "paper");
  if (!paper) return fail(paper.error());
  // An absent paper is an empty optional, which equals neither name and so ends in the A4 branch
  // with the unknown strings.
  if (*paper == "mm80") {
    out.paper = ReceiptPaper::mm80;
  } else if (*paper == "mm58") {
    out.paper = ReceiptPaper::mm58;
  } else {
    out.paper = ReceiptPaper::a4;
  }
  return out;
}

// The blocks and customLines arrays are written even when empty. The paper is written by name, A4
// included, although reading would fall back to it.
Json ReceiptTemplate::toJson() const {
  Json out = Json::object();
  Json names = Json::array();
  for (ReceiptBlock block : blocks) names.push_back(std::string(toName(block)));
  out["blocks"] = std::move(names);
  Json lines = Json::array();
  for (const ReceiptCustomLine& line : customLines) lines.push_back(line.toJson());
  out["customLines"] = std::move(lines);
  if (headerNote) out["headerNote"] = *headerNote;
  if (footerNote) out["footerNote"] = *footerNote;
  switch (paper) {
    case ReceiptPaper::mm80:
      out["paper"] = "mm80";
      break;
    case ReceiptPaper::mm58:
      out["paper"] = "mm58";
      break;
    case ReceiptPaper::a4:
      out["paper"] = "a4";
      break;
  }
  return out;
}

// Works on a copy, so the current template stays as it was. An empty optional in the changes means
// keep, which is why removing a note needs its own flag.
ReceiptTemplate ReceiptTemplate::copyWith(Changes changes) const {
  ReceiptTemplate out = *this;
  if (changes.blocks) out.blocks = std::move(*changes.blocks);
  if (changes.customLines) out.customLines = std::move(*changes.customLines);
  if (changes.headerNote) out.headerNote = std::move(changes.headerNote);
  if (changes.footerNote) out.footerNote = std::move(changes.footerNote);
  if (changes.paper) out.paper = *changes.paper;
  if (changes.updatedAt) out.updatedAt = changes.updatedAt;
  // The clear flags come after the assignments so that they win when a new note is given as well.
  if (changes.clearHeaderNote) out.headerNote.reset();
  if (changes.clearFooterNote) out.footerNote.reset();
  return out;
}

// updatedAt is not looked at: a saved template whose content equals the defaults still counts as
// default.
bool ReceiptTemplate::isDefault() const {
  return customLines.empty() && !headerNote && !footerNote && paper == ReceiptPaper::a4 &&
         blocks == receipt_template_detail::kDefaultBlocks;
}

bool ReceiptTemplate::shows(ReceiptBlock block) const {
  return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
}

}  // namespace qiro::settings
