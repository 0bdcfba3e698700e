// The store's receipt logo: the signed form for the image host (the same
// stand-in that keeps product photos, routes_photos.cpp) and the recorded
// address, which /stores/mine returns as `logoUrl`. Owners only (403 for
// anyone else).
//
//   GET    /stores/{store}/logo   {"data": {"uploadUrl", "params": {timestamp,
//                                  folder, public_id, api_key, signature}}}
//   POST   /stores/{store}/logo   {logoUrl (text), logoPublicId (text or null)}
//   DELETE /stores/{store}/logo   the store prints no logo any more
#include <map>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {
namespace store_logo_routes_detail {

constexpr const char* kStoreLogos = "store_logos";
constexpr const char* kLogoApiKey = "qiro-dev";

// The image host's signature: SHA-256 over the signed fields sorted by
// name, then the host's secret (as routes_photos.cpp checks it).
std::string logoSignature(State& state, const std::map<std::string, std::string>& fields) {
  std::string text;
  for (const auto& [name, value] : fields) {
    if (!text.empty()) text += '&';
    text += name + "=" + value;
  }
  return sha256Hex(text + sha256Hex("image-host:" + state.jwtSecret()));
}

std::string logoOrigin(const httplib::Request& req) {
  const std::string host = req.get_header_value("Host");
  return "http://" + (host.empty() ? std::string("127.0.0.1") : host);
}

Reply logoForm(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kOwner);
  std::map<std::string, std::string> fields{{"timestamp", std::to_string(c.now() / 1000)},
                                            {"folder", "qiro/" + store},
                                            {"public_id", "store_logo"}};
  Json params = Json::object();
  params["timestamp"] = fields["timestamp"];
  params["folder"] = fields["folder"];
  params["public_id"] = fields["public_id"];
  params["api_key"] = kLogoApiKey;
  params["signature"] = logoSignature(c.state, fields);
  return ok({{"uploadUrl", logoOrigin(c.req) + kApiBasePath + "/image-host/upload"}, {"params", std::move(params)}});
}

Reply recordLogo(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kOwner);
  const Json& b = c.body;
  const auto url = b.find("logoUrl");
  if (url == b.end() || !url->is_string() || url->get_ref<const std::string&>().empty()) {
    throw ApiError(400, "MISSING_FIELD", "logoUrl is required", {{"field", "logoUrl"}});
  }
  const auto publicId = b.find("logoPublicId");
  if (publicId != b.end() && !publicId->is_string() && !publicId->is_null()) {
    throw ApiError(400, "INVALID_FIELD", "logoPublicId must be a text or null", {{"field", "logoPublicId"}});
  }
  StoreRow s = *c.state.store(store);
  s.logoUrl = *url;
  s.updatedAt = c.now();
  c.state.saveStore(s);
  Record logo{kStoreLogos, store, store,
              Json{{"logoUrl", *url}, {"logoPublicId", publicId == b.end() ? Json(nullptr) : *publicId}}};
  c.state.saveRecord(logo);
  c.state.log("store logo: " + store + " now prints " + url->get<std::string>());
  return ok({{"logoUrl", *url}});
}

Reply removeLogo(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store, permission::kOwner);
  StoreRow s = *c.state.store(store);
  s.logoUrl = nullptr;
  s.updatedAt = c.now();
  c.state.saveStore(s);
  if (std::optional<Record> logo = c.state.record(kStoreLogos, store)) {
    logo->deleted = true;
    c.state.saveRecord(*logo);
  }
  return ok({{"removed", true}});
}

}  // namespace store_logo_routes_detail

namespace {

constexpr Route kStoreLogoRoutes[] = {
    {"GET", "/stores/{}/logo", Access::Store, store_logo_routes_detail::logoForm},
    {"POST", "/stores/{}/logo", Access::Store, store_logo_routes_detail::recordLogo},
    {"DELETE", "/stores/{}/logo", Access::Store, store_logo_routes_detail::removeLogo},
};

}  // namespace

std::span<const Route> storeLogoRoutes() { return kStoreLogoRoutes; }

}  // namespace qiro::devbackend
