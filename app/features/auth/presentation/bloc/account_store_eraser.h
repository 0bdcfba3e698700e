#pragma once
// The service that forgets what the device keeps of a deleted account's
// stores, as the authentication holder finds it: a feature that keeps such
// data registers one (the settings feature does), and without it the
// holder forgets the session only.
#include <functional>
#include <vector>

#include "core/models/store_model.h"
#include "core/utils/task.h"

namespace qiro::auth {

struct AccountStoreEraser {
  std::function<Task<>(std::vector<StoreModel> stores)> forget;
};

}  // namespace qiro::auth
