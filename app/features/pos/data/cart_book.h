#pragma once
// The carts of the point of sale, one per store id, for the life of the
// process (never written to disk). A point-of-sale screen works on the cart
// of the store it is bound to, so leaving the screen, refreshing it or
// binding it again keeps that cart, and a store never shows another's.
#include <map>
#include <string>

#include "features/pos/domain/cart.h"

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

 private:
  std::map<std::string, Cart> carts_;
};

}  // namespace qiro::pos
