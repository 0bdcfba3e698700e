/*
 * Holds the state behind the service catalogue and the form that edits one service. The catalogue
 * loads the store's list through ServiceRepository, sorts it, filters it by name and turns it into
 * maps for the view; the editor takes such a map in start, turns typed text into JSON fields and
 * sends them to create or update. Both classes run their repository calls as detached coroutines,
 * report through signals and keep a shared alive flag that is tested after each of those calls.
 * The editor does not touch the catalogue's list: a saved change shows up there after another
 * load.
 */
#include "features/services/presentation/catalog/services_state.h"

#include <algorithm>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/services/data/service_repository.h"
#include "features/services/domain/job_model.h"
#include "features/services/presentation/common/services_texts.h"

namespace qiro::services {

namespace services_state_detail {

// Blank text becomes nullopt, which fieldsOf writes as null so that updateService clears the
// stored value.
std::optional<std::string> presentOrNone(const QString& typed) {
  std::string t = text::trimmed(typed.toStdString());
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace services_state_detail

// ---- the catalogue ----------------------------------------------------------------

ServicesState::ServicesState(QObject* parent) : ServicesState(ServicesScreenServices::inForce(), parent) {}

ServicesState::ServicesState(ServicesScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Translated texts are built on request, so a language change just has to tell the view to read
  // them again.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &ServicesState::changed);
  reload();
}

// Running coroutines hold their own reference to the flag, so they can still read it once this
// object is gone.
ServicesState::~ServicesState() { *alive_ = false; }

// Filters what is already loaded; no new request is made, and a trailing space changes nothing.
void ServicesState::setSearchText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed == search_) return;
  search_ = trimmed;
  emit changed();
}

std::vector<StoreServiceModel> ServicesState::visible() const {
  if (search_.isEmpty()) return list_;
  std::vector<StoreServiceModel> out;
  for (const StoreServiceModel& s : list_) {
    if (QString::fromStdString(s.name).contains(search_, Qt::CaseInsensitive)) out.push_back(s);
  }
  return out;
}

QVariantList ServicesState::services() const {
  QVariantList out;
  for (const StoreServiceModel& s : visible()) {
    // Category "Repair" and 30 minutes give "Repair · 30" plus the translated unit; with one of
    // them missing the separator is left out too.
    QString detail;
    const QString category = QString::fromStdString(s.category.value_or(""));
    if (!category.isEmpty()) detail = category;
    if (s.durationMinutes) {
      const QString minutes = QString::number(*s.durationMinutes) + services_.text("svcMinutes");
      detail = detail.isEmpty() ? minutes : detail + QStringLiteral(" · ") + minutes;
    }
    // A price of 0 or less shows the on-request text, while "price" still carries the raw number.
    out.append(QVariantMap{{"id", QString::fromStdString(s.id)},
                           {"name", QString::fromStdString(s.name)},
                           {"detail", detail},
                           {"hasDetail", !detail.isEmpty()},
                           {"price", QVariant::fromValue(s.price)},
                           {"priceText", s.price > 0 ? services_.money(s.price) : services_.text("svcPriceOnRequest")},
                           {"active", s.isActive},
                           {"inactiveText", s.isActive ? QString() : services_.text("svcInactive")}});
  }
  return out;
}

// Searches the full list, so the current filter cannot hide the service. Absent optional values
// get no key, because ServiceEditorState::start tells "none" from "set" by contains(); an unknown
// id gives an empty map, which start takes as a new service.
QVariantMap ServicesState::serviceFor(const QString& id) const {
  for (const StoreServiceModel& s : list_) {
    if (QString::fromStdString(s.id) != id) continue;
    QVariantMap m{{"id", id}, {"name", QString::fromStdString(s.name)}, {"price", QVariant::fromValue(s.price)}};
    if (s.description) m["description"] = QString::fromStdString(*s.description);
    if (s.durationMinutes) m["durationMinutes"] = QVariant::fromValue(*s.durationMinutes);
    if (s.category) m["category"] = QString::fromStdString(*s.category);
    m["isActive"] = s.isActive;
    return m;
  }
  return {};
}

void ServicesState::reload() { detach(load()); }
void ServicesState::deleteService(const QString& id) {
  if (!services_.managesCatalogue()) {
    emit notice(l10n::SnackText::key("svcNoPermission"), QStringLiteral("error"));
    return;
  }
  detach(runDelete(id.toStdString()));
}
bool ServicesState::canManage() const { return services_.managesCatalogue(); }

Task<> ServicesState::load() {
  const std::shared_ptr<bool> alive = alive_;
  // Numbers this read. If a second load starts while the first waits, reads_ is 2 and the answer
  // of read 1 is dropped, even when it arrives last.
  const std::uint64_t read = ++reads_;
  const std::string storeId = services_.currentStoreId();
  // The read was counted above even for this case, so an answer still under way for an earlier
  // store is discarded.
  if (storeId.empty() || !services_.catalogue) {
    loading_ = false;
    noStore_ = true;
    error_.clear();
    emit changed();
    co_return;
  }
  loading_ = true;
  noStore_ = false;
  error_.clear();
  emit changed();
  const auto answer = co_await services_.catalogue->getServices(storeId);
  // The alive flag has to be tested first: reads_ belongs to this object and may not be read once
  // it is destroyed.
  if (!*alive || read != reads_) co_return;
  loading_ = false;
  if (answer) {
    // By name, so that an edit, which the server may list last, never moves a card.
    list_ = *answer;
    // Stable, so names that differ just in case keep the order of the answer.
    std::stable_sort(list_.begin(), list_.end(), [](const StoreServiceModel& a, const StoreServiceModel& b) {
      return QString::fromStdString(a.name).compare(QString::fromStdString(b.name), Qt::CaseInsensitive) < 0;
    });
  } else {
    // The list of the last good read stays in place beside the error.
    error_ = QString::fromStdString(answer.error());
  }
  emit changed();
}

Task<> ServicesState::runDelete(std::string id) {
  const std::shared_ptr<bool> alive = alive_;
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty() || !services_.catalogue) co_return;
  const auto answer = co_await services_.catalogue->deleteService(storeId, std::move(id));
  // Nothing of this object, signals included, may be used below if it was destroyed during the
  // wait.
  if (!*alive) co_return;
  if (!answer) {
    emit notice(l10n::SnackText::failure(answer.error()), QStringLiteral("error"));
    co_return;
  }
  emit notice(l10n::SnackText::key("svcDeleted"), QStringLiteral("success"));
  // Reads the list again rather than erasing the entry from list_, so the view follows what the
  // repository now answers.
  co_await load();
}

// ---- the editor ----------------------------------------------------------------

ServiceEditorState::ServiceEditorState(QObject* parent)
    : ServiceEditorState(ServicesScreenServices::inForce(), parent) {}

ServiceEditorState::ServiceEditorState(ServicesScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &ServiceEditorState::changed);
}

ServiceEditorState::~ServiceEditorState() { *alive_ = false; }

QString ServiceEditorState::title() const { return services_.text(isEdit() ? "svcEditTitle" : "svcAddService"); }
QString ServiceEditorState::priceLabel() const {
  return services_.text("svcPriceLabel") + QString::fromUtf8(services_.currency().symbol.data(),
                                                             static_cast<qsizetype>(services_.currency().symbol.size())) +
         QStringLiteral(")");
}
QString ServiceEditorState::name() const { return service_ ? QString::fromStdString(service_->name) : QString(); }
QString ServiceEditorState::price() const { return service_ ? QString::number(service_->price) : QString(); }
QString ServiceEditorState::description() const {
  return service_ ? QString::fromStdString(service_->description.value_or("")) : QString();
}
QString ServiceEditorState::duration() const {
  return service_ && service_->durationMinutes ? QString::number(*service_->durationMinutes) : QString();
}
QString ServiceEditorState::category() const {
  return service_ ? QString::fromStdString(service_->category.value_or("")) : QString();
}

void ServiceEditorState::start(const QVariantMap& service) {
  // An empty or missing id means a new service, and runSave later picks create or update by
  // whether service_ is set.
  if (service.value("id").toString().isEmpty()) {
    service_.reset();
  } else {
    StoreServiceModel s;
    s.id = service.value("id").toString().toStdString();
    s.name = service.value("name").toString().toStdString();
    s.price = service.value("price").toLongLong();
    if (service.contains("description")) s.description = service.value("description").toString().toStdString();
    if (service.contains("durationMinutes")) s.durationMinutes = service.value("durationMinutes").toLongLong();
    if (service.contains("category")) s.category = service.value("category").toString().toStdString();
    s.isActive = service.value("isActive", true).toBool();
    service_ = std::move(s);
  }
  emit changed();
}

Result<Json> ServiceEditorState::fieldsOf(const QString& name, const QString& price, const QString& description,
                                          const QString& duration, const QString& category,
                                          const QiroCurrency& currency, Language language) {
  namespace d = services_state_detail;
  // isActive is not among the fields, so an edit keeps the stored flag and a new service starts
  // active.
  Json fields = Json::object();
  fields["name"] = text::trimmed(name.toStdString());
  // An empty price is 0 (set at the sale); anything else must read as an amount.
  const std::string typedPrice = price.toStdString();
  if (text::trimmedView(typedPrice).empty()) {
    fields["price"] = 0;
  } else {
    const auto amount = readMoneyInput(typedPrice, currency, language);
    if (!amount) return fail(amount.error());
    fields["price"] = *amount;
  }
  const auto desc = d::presentOrNone(description);
  fields["description"] = desc ? Json(*desc) : Json(nullptr);
  // An empty duration is none (and clears a stored one); else whole minutes.
  const std::string typedMinutes = duration.toStdString();
  if (text::trimmedView(typedMinutes).empty()) {
    fields["durationMinutes"] = nullptr;
  } else {
    // Accepts "90" and "0"; "1.5", "-5" or more than 15 digits end in the translated error.
    const auto minutes = readWholeAmount(typedMinutes);
    if (!minutes) {
      return fail(ErrorKind::InvalidInput, l10n::featureText(kServicesTexts, "svcDurationInvalid", language).toStdString());
    }
    fields["durationMinutes"] = *minutes;
  }
  const auto cat = d::presentOrNone(category);
  fields["category"] = cat ? Json(*cat) : Json(nullptr);
  return fields;
}

void ServiceEditorState::save(const QString& name, const QString& price, const QString& description,
                              const QString& duration, const QString& category) {
  // A second call while a save is running is ignored, as it could create the same service twice.
  if (saving_) return;
  if (!services_.managesCatalogue()) {
    emit notice(l10n::SnackText::key("svcNoPermission"), QStringLiteral("error"));
    return;
  }
  if (name.trimmed().isEmpty()) {
    emit notice(l10n::SnackText::key("svcNameMissing"), QStringLiteral("error"));
    return;
  }
  auto fields = fieldsOf(name, price, description, duration, category, services_.currency(), services_.language());
  if (!fields) {
    emit notice(l10n::SnackText::failure(fields.error().message), QStringLiteral("error"));
    return;
  }
  detach(runSave(std::move(*fields)));
}

Task<> ServiceEditorState::runSave(Json fields) {
  const std::shared_ptr<bool> alive = alive_;
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty() || !services_.catalogue) co_return;
  saving_ = true;
  emit changed();
  // Folds the two answers into one: a default outcome is a success, and just a failure overwrites
  // it.
  Either<void> outcome;
  if (service_) {
    // The id is copied into the call, so a later start() does not change which service is updated.
    const auto answer = co_await services_.catalogue->updateService(storeId, service_->id, std::move(fields));
    if (!answer) outcome = left(answer.error());
  } else {
    const auto answer = co_await services_.catalogue->createService(storeId, std::move(fields));
    if (!answer) outcome = left(answer.error());
  }
  if (!*alive) co_return;
  // Lowered for success and failure alike, so the form can be submitted again after an error.
  saving_ = false;
  emit changed();
  if (!outcome) {
    emit notice(l10n::SnackText::failure(outcome.error()), QStringLiteral("error"));
    co_return;
  }
  emit notice(l10n::SnackText::key("svcSaved"), QStringLiteral("success"));
  emit saved();
}

}  // namespace qiro::services
