#pragma once
// What the swap and trade-in states read when they open, for the current
// store: the phones template, then the list the form offers beside it (the
// units to swap out, the products to file a phone under).
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/life_token.h"
#include "core/utils/task.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro::inventory {

template <class Item>
struct PhonesFormLoad {
  std::optional<CategoryTemplate> templ;
  std::vector<Item> items;
  // A read threw; what it said is logged as "loading failed: ...".
  bool failed = false;
};

// Reads the template, then the items, for `storeId`. Once `alive` has ended
// nothing more is read, and the caller, which checks it too, drops the
// answer. The task holds its own copies of the functions: the state may go
// while they run.
template <class Item>
Task<PhonesFormLoad<Item>> loadPhonesForm(
    std::function<Task<std::optional<CategoryTemplate>>(std::string storeId)> readTemplate,
    std::function<Task<std::vector<Item>>(std::string storeId)> readItems, std::string storeId,
    std::function<void(std::string_view line)> log, LifeToken::Watch alive) {
  PhonesFormLoad<Item> out;
  try {
    out.templ = co_await readTemplate(storeId);
    if (!alive) co_return out;
    out.items = co_await readItems(storeId);
  } catch (const std::exception& error) {
    out.failed = true;
    if (log) log(std::string("loading failed: ") + error.what());
  }
  co_return out;
}

}  // namespace qiro::inventory
