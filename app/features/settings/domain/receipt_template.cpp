#include "features/settings/domain/receipt_template.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qiro::settings {

namespace receipt_template_detail {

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

const std::vector<ReceiptBlock> kDefaultBlocks{
    ReceiptBlock::storeDetails, ReceiptBlock::receiptMeta,   ReceiptBlock::customerName, ReceiptBlock::items,
    ReceiptBlock::totals,       ReceiptBlock::paymentMethod, ReceiptBlock::thanks,       ReceiptBlock::branding,
};

constexpr std::array<ReceiptBlock, 3> kAlwaysPrinted{ReceiptBlock::storeDetails, ReceiptBlock::items,
                                                    ReceiptBlock::totals};

std::unexpected<Error> typeError(std::string_view key, std::string_view expected) {
  return fail(ErrorKind::InvalidInput,
              "receipt template: \"" + std::string(key) + "\" is not " + std::string(expected));
}

// The member under `key`, or null when absent.
const Json* member(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

Result<std::optional<std::string>> optionalString(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return std::optional<std::string>{};
  if (!value->is_string()) return typeError(key, "a string");
  return std::optional<std::string>{value->get<std::string>()};
}

Result<bool> flag(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  if (!value) return false;
  if (!value->is_boolean()) return typeError(key, "a boolean");
  return value->get<bool>();
}

std::vector<ReceiptBlock> readBlocks(const Json& object) {
  std::vector<ReceiptBlock> blocks;
  const auto it = object.find("blocks");
  if (it != object.end() && it->is_array()) {
    for (const Json& entry : *it) {
      // Only texts can name a block: null, numbers and the rest match nothing.
      if (!entry.is_string()) continue;
      if (const auto block = receiptBlockFromName(entry.get_ref<const std::string&>())) blocks.push_back(*block);
    }
  }
  if (blocks.empty()) blocks = kDefaultBlocks;
  for (ReceiptBlock always : kAlwaysPrinted) {
    if (std::find(blocks.begin(), blocks.end(), always) == blocks.end()) blocks.push_back(always);
  }
  return blocks;
}

}  // namespace receipt_template_detail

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
      if (!entry.is_object()) continue;
      auto line = ReceiptCustomLine::fromJson(entry);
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
  if (*paper == "mm80") {
    out.paper = ReceiptPaper::mm80;
  } else if (*paper == "mm58") {
    out.paper = ReceiptPaper::mm58;
  } else {
    out.paper = ReceiptPaper::a4;
  }
  return out;
}

bool ReceiptTemplate::shows(ReceiptBlock block) const {
  return std::find(blocks.begin(), blocks.end(), block) != blocks.end();
}

}  // namespace qiro::settings
