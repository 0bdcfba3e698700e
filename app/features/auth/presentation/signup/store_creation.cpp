/*
 * Creates a store through StoreRepository and fills in the owner role when the answer has none.
 */
#include "features/auth/presentation/signup/store_creation.h"

#include <utility>

#include "features/auth/domain/auth_answers.h"
#include "features/dashboard/data/store_repository.h"

namespace qiro::auth::signup {

Task<Either<StoreModel>> createStore(ApiClient& api, std::string category, std::string city, std::string name) {
  StoreRepository repository(api, nullptr);
  // The repository takes the name first, this function last. All three are strings, so the
  // compiler would not notice a swap.
  auto created = co_await repository.createStore(std::move(name), std::move(category), std::move(city));
  if (!created) co_return left(std::move(created.error()));
  // The creator owns the new store unless the server named another role.
  if (created->role()) co_return std::move(*created);
  StoreModel::Fields fields = created->fields();
  fields.role = kOwnerRole;
  co_return StoreModel(std::move(fields));
}

}  // namespace qiro::auth::signup
