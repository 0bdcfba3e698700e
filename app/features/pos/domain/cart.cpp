/*
 * Works out what a sale costs and how far its price may be cut. Line totals are summed under the
 * money bound into the subtotal; the grand total and the discount room are both clamped between 0
 * and that subtotal. A typed discount is read by readDiscountInput, then decideDiscount weighs it
 * against the cart's room without changing the cart, so storing the accepted discount is left to
 * the caller.
 */
#include "features/pos/domain/cart.h"

#include <algorithm>
#include <cstdint>

#include <QString>

#include "core/storage/database/stores/invoice_store.h"
#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"
#include "core/utils/text.h"

namespace qiro::pos {

std::string_view toText(DiscountType type) { return type == DiscountType::Fixed ? "fixed" : "percent"; }
std::string_view toText(CartItemType type) { return type == CartItemType::Service ? "service" : "product"; }

CartLine CartLine::withQuantity(std::int64_t newQuantity, std::optional<std::int64_t> newUnitPrice) const {
  CartLine copy = *this;
  copy.quantity = newQuantity;
  if (newUnitPrice) copy.unitPrice = *newUnitPrice;
  return copy;
}

// Division and rounding follow the sign of the product: 10 % of -1,005 gives product -10,050,
// whole -100 and rest -50, and so -101.
std::int64_t percentOf(std::int64_t percent, std::int64_t amount) {
  // 128 bits: a nine-digit percentage of a bounded amount does not fit 64.
  const __int128 product = static_cast<__int128>(percent) * amount;
  __int128 whole = product / 100;
  const __int128 rest = product % 100;  // carries the sign of product
  if (rest >= 50) whole += 1;
  if (rest <= -50) whole -= 1;
  return static_cast<std::int64_t>(std::clamp<__int128>(whole, INT64_MIN, INT64_MAX));
}

std::int64_t sellableQuantity(bool tracksStock, std::int64_t quantity, std::int64_t held) {
  if (!tracksStock) return kUnlimitedQuantity;
  return freeQuantity(quantity, held);
}

namespace {

money::Sum lineSum(const std::vector<CartLine>& lines) {
  money::Sum sum;
  for (const CartLine& line : lines) {
    sum.addProduct(line.unitPrice, line.quantity);
  }
  return sum;
}

}  // namespace

std::int64_t Cart::subtotal() const { return lineSum(lines).valueOr(money::kMaxAmount); }

bool Cart::amountsInBounds() const {
  if (!lineSum(lines).ok()) return false;
  // A percentage needs no bound of its own: percentOf caps its result to 64 bits and grandTotal
  // clamps what remains.
  return discountType == DiscountType::Percent || money::inBounds(discountValue);
}

std::int64_t Cart::discountAmount() const {
  return discountType == DiscountType::Percent ? percentOf(discountValue, subtotal()) : discountValue;
}

std::int64_t Cart::grandTotal() const {
  const std::int64_t sub = subtotal();
  // The inner max keeps the upper limit at 0 or more, as std::clamp needs. A fixed discount of
  // 1,500 on a subtotal of 1,000 leaves 0.
  return std::clamp<std::int64_t>(sub - discountAmount(), 0, std::max<std::int64_t>(sub, 0));
}

money::Total Cart::shownSubtotal() const { return lineSum(lines).total(); }

money::Total Cart::shownGrandTotal() const {
  const money::Sum sum = lineSum(lines);
  if (!sum.ok()) return sum.total();
  return money::Total{grandTotal(), false};
}

// Two products at 1,000 with a minimum of 800, plus a service at 500, give floor 1,600, subtotal
// 2,500 and room 900. A product line without a usable minimum counts in full and adds no room.
std::int64_t Cart::discountFloor() const {
  std::int64_t floor = 0;
  for (const CartLine& line : lines) {
    if (line.itemType == CartItemType::Service) continue;
    const std::int64_t price = line.minPrice && *line.minPrice >= 1 ? *line.minPrice : line.unitPrice;
    floor += price * line.quantity;
  }
  return floor;
}

std::int64_t Cart::discountRoom() const {
  const std::int64_t sub = subtotal();
  return std::clamp<std::int64_t>(sub - discountFloor(), 0, std::max<std::int64_t>(sub, 0));
}

void Cart::updateQuantity(std::size_t index, std::int64_t quantity) {
  if (index >= lines.size()) return;
  // Removal comes before the maximum is looked at, so a line whose maximum is below 1 can still be
  // taken out.
  if (quantity <= 0) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
    if (lines.empty()) {
      showCart = false;
      collapsed = false;
    }
    return;
  }
  CartLine& line = lines[index];
  if (line.maxQuantity < 1) return;
  line = line.withQuantity(std::clamp<std::int64_t>(quantity, 1, line.maxQuantity));
}

void Cart::clear() {
  lines.clear();
  clearDiscount();
  customerName.reset();
  showCart = false;
  collapsed = false;
}

void Cart::clearDiscount() {
  discountType = DiscountType::Percent;
  discountValue = 0;
  belowMinAmount = 0;
}

DiscountDecision decideDiscount(const Cart& cart, DiscountType type, std::int64_t value, bool mayGoBelowMinimum) {
  DiscountDecision d;
  d.requested = type == DiscountType::Percent ? percentOf(value, cart.subtotal()) : value;
  d.room = cart.discountRoom();
  // A request equal to the room still applies. With room 900 and 1,000 requested, the excess is
  // 100.
  if (d.room >= d.requested) return d;
  d.excess = d.requested - d.room;
  if (mayGoBelowMinimum) {
    d.outcome = DiscountDecision::Outcome::ConfirmExcess;
  } else {
    d.outcome = d.room > 0 ? DiscountDecision::Outcome::TooLarge : DiscountDecision::Outcome::NoRoom;
  }
  return d;
}

std::int64_t readDiscountInput(DiscountType type, std::string_view typed) {
  if (type == DiscountType::Fixed) return parseMoneyInput(typed).value_or(0);
  const std::string digits = text::trimmed(typed);
  // Nine digits at most, leading zeros included, so std::stoll stays in range; a ten-digit entry
  // reads 0.
  if (digits.empty() || digits.size() > 9) return 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
  }
  return std::stoll(digits);
}

std::vector<std::string> customerSuggestions(const std::vector<std::string>& names, std::string_view typed) {
  constexpr std::size_t kMaxSuggestions = 8;
  const QString needle = QString::fromStdString(text::trimmed(typed)).toLower();
  std::vector<std::string> out;
  for (const std::string& name : names) {
    if (out.size() == kMaxSuggestions) break;
    // QString lower-cases accented letters as well; the name is returned in its own spelling.
    if (needle.isEmpty() || QString::fromStdString(name).toLower().contains(needle)) out.push_back(name);
  }
  return out;
}

}  // namespace qiro::pos
