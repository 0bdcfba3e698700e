#include "features/dashboard/data/store_repository.h"

#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/utils/errors.h"
#include "features/dashboard/domain/dashboard_texts.h"

namespace qiro {

namespace store_repository_detail {

// The `data` member of an answer body; null when the body has none.
const Json& dataOf(const Json& body) {
  static const Json none;
  if (!body.is_object()) return none;
  const auto found = body.find("data");
  return found == body.end() ? none : *found;
}

// The text form of a store's `id`: a text as it is, a number as written;
// nothing for an absent or null id.
std::optional<std::string> idText(const Json& store) {
  const auto id = store.find("id");
  if (id == store.end() || id->is_null()) return std::nullopt;
  if (id->is_string()) return id->get<std::string>();
  return id->dump();
}

// The store object with a numeric id in its text form (the model reads ids as texts).
Json withTextId(const Json& store) {
  const auto id = store.find("id");
  if (id == store.end() || !id->is_number()) return store;
  Json copy = store;
  copy["id"] = id->dump();
  return copy;
}

// `data` of a PATCH answer: an object, or nothing for an absent or null one.
// Anything else is an answer of the wrong shape.
const Json* patchedObject(const Json& body) {
  const Json& data = dataOf(body);
  if (data.is_null()) return nullptr;
  if (!data.is_object()) throw TypeError("the store answer's data is not an object");
  return &data;
}

// `member` of a PATCH answer's data: a text, or nothing when absent or null.
std::optional<std::string> patchedText(const Json* data, const char* member) {
  if (!data) return std::nullopt;
  const auto found = data->find(member);
  if (found == data->end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw TypeError(std::string("the store answer's ") + member + " is not a text");
  return found->get<std::string>();
}

// PATCH /stores/<id>, the id as one encoded segment.
std::string storePath(const std::string& storeId) { return apiPath({"stores", storeId}); }

}  // namespace store_repository_detail

std::string invalidCreatedStoreMessage() {
  // One wording in both languages.
  return l10n::featureText(dashboard::kDashboardTexts, "dashboardInvalidCreatedStore", Language::english)
      .toStdString();
}

StoreRepository::StoreRepository(ApiClient& api, AppDatabase* database, TemplateSaved templateSaved)
    : api_(api), database_(database), templateSaved_(std::move(templateSaved)) {}

Task<Either<std::vector<StoreModel>>> StoreRepository::getMyStores() {
  using namespace store_repository_detail;
  const HttpResult result = co_await api_.http().get("/stores/mine");
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  Json data = dataOf(result->data);
  std::vector<StoreModel> stores;
  try {
    if (!data.is_array()) throw TypeError("the store list is not a list");
    stores.reserve(data.size());
    for (const Json& element : data) {
      if (!element.is_object()) throw TypeError("a store of the list is not an object");
      stores.push_back(StoreModel::fromJson(withTextId(element)));
    }
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
  co_await hydrateReceiptTemplates(std::move(data));
  co_return stores;
}

Task<> StoreRepository::hydrateReceiptTemplates(Json stores) {
  using namespace store_repository_detail;
  if (!database_) co_return;
  try {
    for (const Json& store : stores) {
      if (!store.is_object()) continue;
      const auto storeId = idText(store);
      if (!storeId || storeId->empty()) continue;
      const auto layout = store.find("receiptTemplate");
      if (layout == store.end() || !layout->is_object() || layout->empty()) continue;
      // A layout edited here and not yet uploaded is newer than the server's.
      SqlArgs queued{"receipt_template_" + *storeId};
      const auto waiting = co_await database_->customSelect("SELECT 1 FROM sync_queue WHERE id = ? LIMIT 1",
                                                            std::move(queued));
      if (!waiting.empty()) continue;
      std::string text = layout->dump();
      co_await database_->receiptTemplates().saveReceiptTemplate(*storeId, std::move(text));
      if (templateSaved_) templateSaved_(*storeId);
    }
  } catch (const std::exception&) {
    // The remaining layouts are left as they are; the list still stands.
  }
}

Task<Either<StoreModel>> StoreRepository::createStore(std::string name, std::string category, std::string city) {
  using namespace store_repository_detail;
  Json body = Json::object();
  body["name"] = std::move(name);
  body["category"] = std::move(category);
  body["city"] = std::move(city);
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_.http().post("/stores", std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  const Json& data = dataOf(result->data);
  if (!data.is_object()) co_return left(invalidCreatedStoreMessage());
  const auto nested = data.find("store");
  const Json& record = nested != data.end() && nested->is_object() ? *nested : data;
  try {
    co_return StoreModel::fromJson(record);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

Task<Either<std::string>> StoreRepository::updateBusinessType(std::string storeId, std::string businessType) {
  using namespace store_repository_detail;
  Json body = Json::object();
  body["businessType"] = businessType;
  RequestBody payload = std::move(body);
  std::string path = storePath(storeId);
  const HttpResult result = co_await api_.http().patch(std::move(path), std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    auto answered = patchedText(patchedObject(result->data), "businessType");
    co_return answered ? std::move(*answered) : std::move(businessType);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

Task<Either<std::optional<std::string>>> StoreRepository::updateAddress(std::string storeId,
                                                                        std::optional<std::string> address) {
  using namespace store_repository_detail;
  Json body = Json::object();
  body["address"] = address.value_or("");
  RequestBody payload = std::move(body);
  std::string path = storePath(storeId);
  const HttpResult result = co_await api_.http().patch(std::move(path), std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    co_return patchedText(patchedObject(result->data), "address");
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

}  // namespace qiro
