// The store's listing on the shopping assistant: whether buyers' questions
// may be answered with the store's goods, and the rating buyers gave it.
// Kept per store in the "agent_listings" collection (record id = store id);
// a store without a record is not listed and has no rating. Only the owner
// reads or changes it.
#include "routes.h"

namespace qiro::devbackend {

namespace {

Json presentListing(const std::optional<Record>& record) {
  const Json body = record ? record->body : Json::object();
  return Json{{"listed", body.value("listed", false)},
              {"rating",
               Json{{"average", body.contains("ratingAverage") ? body["ratingAverage"] : Json(nullptr)},
                    {"count", body.value("ratingCount", std::int64_t{0})}}}};
}

Reply agentListing(Ctx& c) {
  requireStore(c, c.param(0), permission::kOwner);
  return ok(presentListing(c.state.record(kAgentListings, c.param(0))));
}

Reply setAgentListing(Ctx& c) {
  requireStore(c, c.param(0), permission::kOwner);
  checkFields(c.body, {{"listed", Kind::Bool, Need::Required}});
  std::optional<Record> existing = c.state.record(kAgentListings, c.param(0));
  Record record = existing ? *existing : Record{kAgentListings, c.param(0), c.param(0), Json::object()};
  record.body["listed"] = c.body["listed"].get<bool>();
  c.state.saveRecord(record);
  return ok(presentListing(record));
}

constexpr Route kStoreSettingsRoutes[] = {
    {"GET", "/stores/{}/agent-listing", Access::Store, agentListing},
    {"PUT", "/stores/{}/agent-listing", Access::Store, setAgentListing},
};

}  // namespace

std::span<const Route> storeSettingsRoutes() { return kStoreSettingsRoutes; }

}  // namespace qiro::devbackend
