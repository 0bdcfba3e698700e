#pragma once
// The cart of the point of sale: its lines, the discount and the customer,
// with the totals and the rules of the discount's minimum-price floor.
// Amounts are whole currency units.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/money_bound.h"

namespace qiro::pos {

enum class CartItemType { Product, Service };
enum class DiscountType { Percent, Fixed };

std::string_view toText(DiscountType type);  // "percent", "fixed"
std::string_view toText(CartItemType type);  // "product", "service"

// Quantity limit of a line that has none from stock: untracked products, services.
inline constexpr std::int64_t kUnlimitedQuantity = 9999;

// One line; lines are replaced by copies, never changed in place.
struct CartLine {
  std::string productId;  // "" on a service line
  std::string name;       // shown, and kept as the sale item's name
  std::int64_t unitPrice = 0;
  std::int64_t quantity = 1;
  std::int64_t maxQuantity = 1;  // fixed when the line is made
  std::optional<std::int64_t> minPrice;
  std::optional<std::string> storeServiceId;
  CartItemType itemType = CartItemType::Product;
  bool tracksStock = true;
  std::optional<std::string> unitId;  // handset lines only
  std::optional<std::string> unitLabel;
  std::optional<std::int64_t> unitCostPrice;

  std::int64_t lineTotal() const { return unitPrice * quantity; }
  // A copy with this quantity and, when given, this unit price.
  CartLine withQuantity(std::int64_t newQuantity, std::optional<std::int64_t> newUnitPrice = std::nullopt) const;

  bool operator==(const CartLine&) const = default;
};

// `percent` per cent of `amount`, rounded to the nearest integer with halves
// away from zero: 10 % of 1,005 is 101, of 1,004 is 100.
std::int64_t percentOf(std::int64_t percent, std::int64_t amount);

// What a product line may reach: kUnlimitedQuantity for a product that does
// not track stock, else the stock less what unpaid invoices hold, within
// 0..stock (0 for a stock below 0).
std::int64_t sellableQuantity(bool tracksStock, std::int64_t quantity, std::int64_t held);

struct Cart {
  std::vector<CartLine> lines;
  DiscountType discountType = DiscountType::Percent;
  std::int64_t discountValue = 0;   // per cent, or whole units
  std::int64_t belowMinAmount = 0;  // the part confirmed below the floor
  std::optional<std::string> customerName;
  bool showCart = false;
  bool collapsed = false;

  // The sum of the line totals; the bound (money::kMaxAmount) when a line or
  // the sum is beyond it, and then amountsInBounds is false.
  std::int64_t subtotal() const;
  // Whether every line total, the subtotal and a fixed discount are within
  // the money bound: a cart beyond it is not sold.
  bool amountsInBounds() const;
  // Percent: the value per cent of the subtotal (percentOf); fixed: the value.
  std::int64_t discountAmount() const;
  // Subtotal less the discount, within 0..subtotal.
  std::int64_t grandTotal() const;
  // The subtotal and grand total as shown: marked as exceeded when the lines
  // pass the money bound, never the bound shown as if exact.
  money::Total shownSubtotal() const;
  money::Total shownGrandTotal() const;
  // What the lines may not go below: each product line at its minimum price
  // when that is at least 1, else at its unit price; services count 0.
  std::int64_t discountFloor() const;
  // Subtotal less the floor, within 0..subtotal.
  std::int64_t discountRoom() const;

  // A quantity above 0 sets the line's, within 1..its maximum (a line whose
  // maximum is below 1 stays as it is); 0 or less removes the line, and an
  // emptied cart hides and unfolds its panel. An index out of range does nothing.
  void updateQuantity(std::size_t index, std::int64_t quantity);
  // Clear Cart: no lines, no discount, no customer, panel hidden and unfolded.
  void clear();
  // The discount sheet's Clear: no discount; lines and customer stay.
  void clearDiscount();

  bool operator==(const Cart&) const = default;
};

// The answer to Apply in the discount sheet.
struct DiscountDecision {
  enum class Outcome {
    Apply,         // within the room: belowMinAmount 0
    ConfirmExcess, // beyond the room, the user may: ask, then apply with `excess`
    TooLarge,      // beyond the room, the user may not; some room exists
    NoRoom,        // beyond the room, the user may not; no room at all
  };
  Outcome outcome = Outcome::Apply;
  std::int64_t requested = 0;
  std::int64_t room = 0;
  std::int64_t excess = 0;  // requested - room when beyond the room
};

DiscountDecision decideDiscount(const Cart& cart, DiscountType type, std::int64_t value, bool mayGoBelowMinimum);

// A typed discount: percent takes whole numbers only (digits, surrounding
// blanks allowed; anything else, a sign included, reads 0); fixed reads as
// a money amount. Unreadable text reads 0.
std::int64_t readDiscountInput(DiscountType type, std::string_view text);

// The customer sheet's suggestions: the first 8 names (in list order) whose
// lower-case form contains the trimmed, lower-cased text; all while it is empty.
std::vector<std::string> customerSuggestions(const std::vector<std::string>& names, std::string_view typed);

}  // namespace qiro::pos
