/*
 * Keeps one store's listing switch and rating in step with a local cache and the server.
 * setStoreId() shows the cached value and starts load(); toggle() starts runToggle(), which
 * changes the switch before the server has answered. Both coroutines copy the store id and
 * counters before they wait and compare them afterwards, so generation_ exposes a change of store
 * and toggles_ a newer choice. The shared alive_ flag has to be checked before any member is read
 * after a wait.
 */
#include "features/settings/presentation/agent_listing/agent_listing_state.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/palette.h"
#include "core/error/http_failure.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/storage/cache/hive_cache.h"
#include "core/sync/sync_error.h"
#include "core/utils/log.h"
#include "features/settings/presentation/store_settings/store_settings_rules.h"

namespace qiro::settings {

namespace agent_listing_detail {

constexpr const char* kLogTag = "AgentListing";

// The defaults are what a missing or null member leaves: not listed, no average, a count of zero.
struct ListingAnswer {
  bool listed = false;
  std::optional<double> average;
  std::int64_t count = 0;
};

std::string listingPath(const std::string& storeId) { return apiPath({"stores", storeId, "agent-listing"}); }

// `data` of a GET answer: {listed, rating: {average, count}}; throws for a
// member of the wrong kind.
ListingAnswer readListing(const Json& body) {
  if (!body.is_object() || !body.contains("data") || !body["data"].is_object()) {
    throw std::runtime_error("the listing answer has no data object");
  }
  const Json& data = body["data"];
  ListingAnswer answer;
  if (const auto listed = data.find("listed"); listed != data.end() && !listed->is_null()) {
    if (!listed->is_boolean()) throw std::runtime_error("listed is not a boolean");
    answer.listed = listed->get<bool>();
  }
  const auto rating = data.find("rating");
  // A store without a rating is a valid answer, and the listed value read above is kept.
  if (rating == data.end() || rating->is_null()) return answer;
  if (!rating->is_object()) throw std::runtime_error("rating is not an object");
  if (const auto average = rating->find("average"); average != rating->end() && !average->is_null()) {
    if (!average->is_number()) throw std::runtime_error("rating.average is not a number");
    answer.average = average->get<double>();
  }
  if (const auto count = rating->find("count"); count != rating->end() && !count->is_null()) {
    if (!count->is_number()) throw std::runtime_error("rating.count is not a number");
    // The count is read as a double, so 12 and 12.0 both give 12, and a fraction such as 12.9 is
    // cut to 12.
    answer.count = static_cast<std::int64_t>(std::trunc(count->get<double>()));
  }
  return answer;
}

// With no response at all, the status and body are both written as null, which leaves the kind to
// tell the failures apart.
std::string describe(const HttpFailure& failure) {
  const std::optional<HttpResponse>& response = failure.response();
  return "status=" + (response ? std::to_string(response->statusCode) : std::string("null")) +
         " type=" + std::string(toText(failure.kind())) + " body=" + (response ? response->body.dump() : "null");
}

// The device's copy, written without anyone waiting for it.
Task<> storeCopy(std::string storeId, bool listed) {
  // The id is a parameter by value because this coroutine runs detached and may outlast the
  // caller's string. A failed write is logged and goes no further.
  try {
    co_await HiveCache::saveBool(AgentListingState::cacheKey(storeId), BoxValue(listed));
  } catch (const std::exception& e) {
    logLine(kLogTag, std::string("local copy not stored: ") + e.what());
  }
}

}  // namespace agent_listing_detail

AgentListingState::AgentListingState(QObject* parent) : AgentListingState(SettingsServices::inForce(), parent) {}

AgentListingState::AgentListingState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The rating texts depend on the language and canToggle() on the store list, so both sources
  // raise the one signal that those properties share.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &AgentListingState::listingChanged);
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &AgentListingState::listingChanged);
}

AgentListingState::~AgentListingState() { *alive_ = false; }

Language AgentListingState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

void AgentListingState::setStoreId(const QString& storeId) {
  const std::string id = storeId.toStdString();
  if (id == storeId_) return;
  storeId_ = id;
  // This must come before load() starts, since load() remembers the new number and runs for the
  // earlier store are recognised by the old one.
  ++generation_;
  listed_ = !id.empty() && HiveCache::getBool(cacheKey(id));
  average_.reset();
  count_ = 0;
  loaded_ = false;
  // A change still on its way for the earlier store returns before it clears this flag, so it has
  // to be cleared here.
  saving_ = false;
  emit storeIdChanged();
  emit listingChanged();
  if (!id.empty()) detach(load());
}

// False also when the store is not in the list or has no role. The role comes from the store list
// at each call, so a changed role counts at once.
bool AgentListingState::canToggle() const {
  if (saving_ || storeId_.empty() || !services_.stores || !services_.http) return false;
  for (const StoreModel& store : services_.stores->state().stores) {
    if (store.id() == storeId_) return store.role() == std::optional<std::string>("owner");
  }
  return false;
}

QString AgentListingState::ratingText() const {
  // The qualification is needed: inside the class the plain name finds this method, not the free
  // function.
  return QString::fromStdString(settings::ratingText(loaded_, average_, language()));
}

QString AgentListingState::countText() const {
  return QString::fromStdString(ratingCountText(loaded_, count_, language()));
}

Task<> AgentListingState::load() {
  using namespace agent_listing_detail;
  HttpClient* http = services_.http;
  if (!http || storeId_.empty()) co_return;
  // From here the run works on its own copies, because storeId_ may change or vanish during the
  // wait.
  const std::string storeId = storeId_;
  const std::uint64_t generation = generation_;
  const std::uint64_t toggles = toggles_;
  const auto alive = alive_;
  std::optional<ListingAnswer> answer;
  try {
    HttpResult result = co_await http->get(listingPath(storeId));
    if (!result) {
      logLine(kLogTag, "GET failed " + describe(result.error()));
    } else {
      answer = readListing(result->data);
    }
  } catch (const std::exception& e) {
    logLine(kLogTag, std::string("GET failed: ") + e.what());
  }
  // A toggle made since the read started is the newer word on the listing.
  const bool toggledMeanwhile = *alive ? toggles != toggles_ : false;
  // A destroyed card has no counters to compare, so the answer is still stored under the copied
  // id. A living card that now shows another store does not store it.
  if (answer && !toggledMeanwhile && (!*alive || generation == generation_)) detach(storeCopy(storeId, answer->listed));
  if (!*alive || generation != generation_) co_return;
  if (answer) {
    if (!toggledMeanwhile) listed_ = answer->listed;
    average_ = answer->average;
    count_ = answer->count;
  }
  // Set after a failed read too: it means the read has ended, while the switch keeps its cached
  // value and the rating stays as it was.
  loaded_ = true;
  emit listingChanged();
}

void AgentListingState::toggle(bool value) {
  if (!canToggle()) {
    emit listingChanged();  // the switch goes back to what is shown
    return;
  }
  detach(runToggle(value));
}

Task<> AgentListingState::runToggle(bool value) {
  using namespace agent_listing_detail;
  // Checked again because this method is public and can be called without toggle(). It also
  // guarantees the client used below is not null.
  if (!canToggle()) co_return;
  design::haptics().perform(design::HapticKind::light);
  const std::string storeId = storeId_;
  const std::uint64_t generation = generation_;
  const auto alive = alive_;
  // Raised before the wait, so that a load() already under way finds the difference when it
  // resumes.
  ++toggles_;
  listed_ = value;
  saving_ = true;
  emit listingChanged();
  bool saved = false;
  try {
    Json body = Json::object();
    body["listed"] = value;
    HttpResult result = co_await services_.http->put(listingPath(storeId), RequestBody{std::move(body)});
    if (result) {
      saved = true;
    } else {
      const HttpFailure& failure = result.error();
      logLine(kLogTag, "PUT failed " + describe(failure) + " msg=" + failure.what());
    }
  } catch (const std::exception& e) {
    logLine(kLogTag, std::string("toggle failed: ") + e.what());
  }
  // Done before the check below: the server has accepted the value, so it belongs in this store's
  // copy even if the card has closed or moved on.
  if (saved) detach(storeCopy(storeId, value));
  if (!*alive || generation != generation_) co_return;
  if (!saved) {
    // The switch goes to the opposite of what was asked: a failed toggle(true) leaves it at false.
    listed_ = !value;
    emit message(l10n::SnackText::key("agentListingSaveFailed"),
                 QColor::fromRgba(design::palette::error));
  }
  saving_ = false;
  emit listingChanged();
}

}  // namespace qiro::settings
