/*
 * Builds the owner's More entries from the current store, the employee id and the answer whether
 * the store sells phones. The last two are read by detached coroutines that share a flag with the
 * page: the destructor clears it, and a coroutine that resumes later ends without calling back.
 * The id of the store last asked about is kept, so repeated store states do not ask again; a
 * finished pull or a failed question clears it.
 */
#include "features/dashboard/presentation/more/owner_more_state.h"

#include <QTimer>

#include <exception>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/utils/task.h"
#include "features/dashboard/presentation/more/home_navigation.h"

namespace qiro::dashboard {

namespace owner_more_detail {

// Takes its arguments by value, as the coroutine can outlive the page. A failed read is applied as
// no id; without a source, apply is not called at all.
Task<> readEmployee(std::shared_ptr<bool> alive, HomeSources sources,
                    std::function<void(std::optional<std::string>)> apply) {
  if (!sources.employeeId) co_return;
  std::optional<std::string> id;
  try {
    id = co_await sources.employeeId();
  } catch (const std::exception&) {
    id.reset();
  }
  if (!*alive) co_return;
  apply(std::move(id));
}

Task<> askPhones(std::shared_ptr<bool> alive, HomeSources sources, std::string storeId,
                 std::function<void(std::optional<bool>)> apply) {
  std::optional<bool> answer;
  try {
    answer = co_await sources.sellsPhones(storeId);
  } catch (const std::exception&) {
    answer.reset();
  }
  if (!*alive) co_return;
  apply(answer);
}

}  // namespace owner_more_detail

OwnerMoreState::OwnerMoreState(QObject* parent) : OwnerMoreState(locate<StoreBloc>(), applicationHomeSources(), parent) {}

OwnerMoreState::OwnerMoreState(StoreBloc* stores, HomeSources sources, QObject* parent)
    : QObject(parent), stores_(stores), sources_(std::move(sources)) {
  if (stores_) connect(stores_, &StoreBloc::stateChanged, this, &OwnerMoreState::onStoreState);
  if (sources_.followPulls) {
    pulls_ = sources_.followPulls([this](const std::string& storeId) {
      // Pulls of other stores are ignored. Clearing lastAsked_ is what lets the same id past the
      // check in loadSellsPhones.
      if (storeId != currentStoreId()) return;
      lastAsked_.reset();
      loadSellsPhones(storeId);
    });
  }
  detach(owner_more_detail::readEmployee(alive_, sources_, [this](std::optional<std::string> id) {
    employeeId_ = std::move(id);
    emit changed();
  }));
  loadSellsPhones();
}

OwnerMoreState::~OwnerMoreState() { *alive_ = false; }

std::string OwnerMoreState::currentStoreId() const {
  if (!stores_) return {};
  const auto& current = stores_->state().currentStore;
  return current ? current->id() : std::string();
}

QVariantList OwnerMoreState::entries() const {
  // Points into the bloc's state, so it is used only within this call.
  const StoreModel* store = nullptr;
  if (stores_ && stores_->state().currentStore) store = &*stores_->state().currentStore;
  return menuEntryMaps(ownerMoreEntries(store, sellsPhones_, employeeId_));
}

void OwnerMoreState::open(const QString& route) {
  design::haptics().perform(design::HapticKind::light);
  pushHomeRoute(route.toStdString());
}

void OwnerMoreState::onStoreState() {
  emit changed();
  const std::string id = currentStoreId();
  if (id.empty() || lastAsked_ == id) return;
  // After the frame, while the page is still there.
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(0, this, [this, alive, id] {
    if (!alive.expired()) loadSellsPhones(id);
  });
}

void OwnerMoreState::loadSellsPhones(std::optional<std::string> storeId) {
  const std::string id = storeId ? *storeId : currentStoreId();
  if (id.empty() || lastAsked_ == id || !sources_.sellsPhones) return;
  // Recorded before the question goes out, so a second call for this id during the wait returns
  // early.
  lastAsked_ = id;
  detach(owner_more_detail::askPhones(alive_, sources_, id, [this, id](std::optional<bool> answer) {
    // A failure clears the mark only if it is still this id's: when B was asked while A was
    // waiting, A's failure leaves B marked.
    if (!answer) {
      // Asked again on the next build; the flag stays as it was.
      if (lastAsked_ == id) lastAsked_.reset();
      return;
    }
    sellsPhones_ = *answer;
    emit changed();
  }));
}

}  // namespace qiro::dashboard
