/*
 * Supplies the customer screens' states with all they depend on and keeps what they do where a
 * test can read it. A test calls loadStore(), builds a state from services(), runs its tasks, then
 * looks at the book, the navigator and the recorded documents. The services point back into the
 * fixture's members, so a state must not outlive the fixture, and a change to the secure map is
 * seen by the next read.
 */
#pragma once
// The customer screens' states over a real book: a store state holding one
// store (the owner's, or a salesperson's with chosen rights), a recording
// navigator, a fake secure store, an in-memory receipt counter and a
// recording document preview.
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/utils/receipt_id_generator.h"
#include "features/customers/presentation/common/customer_screen.h"
#include "features/customers/ledger_fixture.h"

namespace qiro::test {

// Starts empty with each test's fixture, so receipt numbers begin again at 0001 whatever ran
// before.
class MemoryReceiptBox : public ReceiptCounterStore {
 public:
  bool isOpen() const override { return true; }
  Task<> open() override { co_return; }
  std::optional<std::int64_t> counter(const std::string& key) const override {
    const auto it = values.find(key);
    // An unknown key gives no value rather than zero, so the caller can tell a counter never set
    // from one set to 0.
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
  Task<> setCounter(const std::string& key, std::int64_t value) override {
    values[key] = value;
    co_return;
  }
  std::map<std::string, std::int64_t> values;
};

class CustomerScreensTest : public LedgerTest {
 protected:
  // The store "st" ("Boutique Akwa", XAF) with the given role and rights.
  void loadStore(const std::string& role = "owner", Json rights = Json::object()) {
    // A second call in the same test changes the role and rights by loading the same store id
    // again.
    StoreModel::Fields f;
    f.id = "st";
    f.name = "Boutique Akwa";
    f.city = "Douala";
    f.role = role;
    f.employeeSettings = std::move(rights);
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    // Lets pending events run before the test builds a state on the loaded store.
    drainEvents();
  }

  customers::CustomerScreenServices services() {
    customers::CustomerScreenServices s;
    s.book = &book();
    s.stores = &stores;
    // The key is taken by value so that the coroutine owns its copy. The captured pointer stays in
    // the lambda, which must therefore outlive the task.
    s.readSecure = [this](std::string key) -> Task<std::optional<std::string>> {
      const auto it = secure.find(key);
      co_return it == secure.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    s.language = [] { return Language::english; };
    s.present = [this](QByteArray bytes, QString name, QString subject) -> Task<> {
      presented.push_back({std::move(bytes), std::move(name), std::move(subject)});
      co_return;
    };
    s.documents.counters = &receipts;
    s.homeRoute = [] { return std::string("/salesperson"); };
    return s;
  }

  struct Presented {
    QByteArray bytes;
    QString name;
    QString subject;
  };

  // The order of these members matters: the box store needs the directory's path, and the store
  // state opens its settings from the box store. Destruction runs the other way, so the directory
  // goes after its users.
  QTemporaryDir boxDir;
  BoxStore boxes{boxDir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  qiro::testing::RecordingNavigator navigator{"/customers"};
  ScopedService<Navigator> scopedNavigator{navigator};
  std::map<std::string, std::string> secure{{"current_store_id", "st"}, {"employee_id", "emp-1"}};
  MemoryReceiptBox receipts;
  std::vector<Presented> presented;
  // Filled by tests that connect to a state's message signal; services() does not write here.
  std::vector<std::pair<QString, QString>> messages;  // text, tone
};

}  // namespace qiro::test
