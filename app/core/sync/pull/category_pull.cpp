// The category-template pull: the store's own templates. No cursor.
//
// The answer must hold the list of categories ({"data": {"categories":
// [...]}}); an answer that does not fails the pull and writes nothing. An entry needs an id, an English name and a
// `template` object. Pulled templates are stored as "synced"; a template
// with unsent local changes is not overwritten (and not counted). A failure
// (a `sortOrder` that is not a number included) keeps the templates saved
// before it.
#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/utils/json.h"
#include "core/utils/json_read.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

Task<> runCategoryTemplates(PullContext& ctx) {
  std::string path = apiPath({"stores", ctx.storeId, "categories"});
  const Json body = co_await fetchJson(ctx, std::move(path));
  const Json& categories = recordsUnderData(body, "categories");

  int count = 0;
  for (const Json& entry : categories) {
    if (!entry.is_object()) continue;
    const JsonReader fields(entry);
    const std::string id = text::trimmed(fields["id"].textForm().value_or(""));
    const std::string nameEn = text::trimmed(fields["nameEn"].textForm().value_or(""));
    const Json* templ = fields["template"].raw();
    if (id.empty() || nameEn.empty() || !templ || !templ->is_object()) continue;
    const PullRecord r(entry, id);
    std::optional<std::string> nameFr = r.textForm("nameFr");
    const std::int64_t sortOrder = r.strictNumber("sortOrder").value_or(0);
    count += co_await ctx.db.catalogue().hydrateCategoryTemplate(id, nameEn, std::move(nameFr), sortOrder,
                                                                 ctx.storeId, json::dump(*templ));
  }
  ctx.log("Pulled " + std::to_string(count) + " categor(y/ies)");
}

}  // namespace

Task<> pullCategoryTemplates(PullContext& ctx) {
  try {
    co_await runCategoryTemplates(ctx);
  } catch (...) {
    ctx.fail("categories", std::current_exception(), "skipped");
  }
}

}  // namespace qiro
