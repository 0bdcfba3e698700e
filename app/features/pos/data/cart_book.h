#pragma once
// The carts of the point of sale, one per store id, for the life of the
// process (never written to disk). A point-of-sale screen works on the cart
// of the store it is bound to, so leaving the screen, refreshing it or
// binding it again keeps that cart, and a store never shows another's.
//
// The book also runs checkouts: from the moment a payment method is chosen
// until the sale is stored (or has failed) the store's cart is frozen, and at
// the commit the book itself empties it, whether a screen still shows it or
// not.
#include <map>
#include <set>
#include <string>

#include "core/error/result.h"
#include "core/utils/task_fwd.h"
#include "features/pos/domain/cart.h"
#include "features/pos/data/sale_checkout.h"

namespace qiro::pos {

class CartBook {
 public:
  // The store's cart, made empty on first use.
  Cart& cartFor(const std::string& storeId) { return carts_[storeId]; }
  // The store's cart, or nullptr when it has none yet.
  const Cart* find(const std::string& storeId) const {
    const auto it = carts_.find(storeId);
    return it == carts_.end() ? nullptr : &it->second;
  }

  // Whether a checkout of the store's cart is being written.
  bool checkingOut(const std::string& storeId) const { return checkingOut_.contains(storeId); }

  // Records the store's cart as a sale (see sale_checkout.h). Refused
  // (InvalidInput) when the cart is empty or a checkout of the store runs
  // already. On success the cart is empty (no lines, discount or customer,
  // panel hidden, its folding kept) and a sync pass was asked for; on a
  // failure nothing is stored and the cart is as it was (Permanent, with the
  // database's message).
  Task<Result<CompletedSale>> checkout(CheckoutRequest request, CheckoutServices services);

 private:
  std::map<std::string, Cart> carts_;
  std::set<std::string> checkingOut_;
};

}  // namespace qiro::pos
