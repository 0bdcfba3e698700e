// The point of sale's services: the carts, one per store, for the life of the
// process.
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "features/pos/data/cart_book.h"

namespace qiro::pos {

namespace pos_services_detail {

void registerPosServices(ServiceLocator& sl) {
  sl.registerLazySingleton<CartBook>([](ServiceLocator&) { return std::make_unique<CartBook>(); });
}

}  // namespace pos_services_detail

const FeatureServiceRegistration kPosServices{"pos", &pos_services_detail::registerPosServices};

}  // namespace qiro::pos
