/*
 * Follows the current store, loads its engagement record and turns it into values for the QML
 * view. Store switches, the ticker, a return to the foreground and reload all lead to loadData,
 * which replaces the record or sets the error. The getters keep no results: they compute from
 * shown() when read, and the one changed signal tells the bindings to read again. Code that alters
 * the shown state therefore has to emit changed afterwards.
 */
#include "features/gamification/presentation/achievements/gamification_screen_state.h"

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <chrono>

#include "core/bloc/store_bloc.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/task.h"
#include "features/gamification/data/gamification_repository.h"
#include "features/gamification/domain/achievements.h"
#include "features/gamification/domain/gamification_texts.h"

namespace qiro::gamification {

namespace gamification_screen_detail {

constexpr std::chrono::milliseconds kPollInterval{60'000};

QColor toneColour(BadgeTone tone) {
  switch (tone) {
    case BadgeTone::green:
      return QColor(0x10, 0xB9, 0x81);
    case BadgeTone::amber:
      return QColor(0xF5, 0x9E, 0x0B);
    case BadgeTone::accent:
      return QColor(0xE9, 0x45, 0x60);
    case BadgeTone::blue:
      return QColor(0x3B, 0x82, 0xF6);
  }
  return QColor(0x10, 0xB9, 0x81);
}

// The locale's medium date: "Mar 5, 2026", "5 mars 2026".
QString mediumDay(const DateTime& day, Language language) {
  // The instant is moved to local time before its day is read: a badge earned at 23:30 UTC on
  // March 5 shows March 6 at UTC+1.
  const DateTime::Parts p = day.toLocal().parts();
  const QDate date(p.year, p.month, p.day);
  if (language == Language::french) return QLocale(QLocale::French, QLocale::France).toString(date, "d MMM yyyy");
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, "MMM d, yyyy");
}

bool inForeground(Qt::ApplicationState state) {
  return state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
}

// The icon lookup is given keys in lower case, so FIRST_SALE is passed as first_sale.
QString lowerKey(std::string_view key) { return QString::fromUtf8(key.data(), qsizetype(key.size())).toLower(); }

}  // namespace gamification_screen_detail

GamificationScreenState::GamificationScreenState(QObject* parent)
    : GamificationScreenState(serviceInForce<GamificationRepository>(), serviceInForce<StoreBloc>(), parent) {}

// Both services may be null: without stores no store is followed, and without a repository
// loadData ends before any request.
GamificationScreenState::GamificationScreenState(GamificationRepository* repository, StoreBloc* stores,
                                                 QObject* parent)
    : QObject(parent), repository_(repository), stores_(stores) {
  // The cast gives null when the process has no QGuiApplication; foreground_ then keeps its
  // initial true.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    foreground_ = gamification_screen_detail::inForeground(app->applicationState());
    connect(app, &QGuiApplication::applicationStateChanged, this,
            &GamificationScreenState::onApplicationState);
  }
  if (stores_) {
    connect(stores_, &StoreBloc::stateChanged, this, &GamificationScreenState::onStoreState);
    // The signal reports only later changes, so the present state is read once by hand. Otherwise
    // a store chosen before this object existed would go unnoticed until the next change.
    onStoreState();
  }
  ticker_ = clock().periodic(gamification_screen_detail::kPollInterval, [this] { detach(loadData()); });
}

GamificationScreenState::~GamificationScreenState() = default;

void GamificationScreenState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // language_ is empty until the first call, and an empty optional equals no language, so the
  // first call emits changed even if it picks the device's language.
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

Language GamificationScreenState::language() const { return language_.value_or(deviceLanguage()); }

QString GamificationScreenState::text(const char* key) const {
  return l10n::featureText(kGamificationTexts, key, language());
}

void GamificationScreenState::onStoreState() {
  const StoreState& s = stores_->state();
  std::string id;
  if (s.kind != StoreStateKind::initial && s.currentStore) id = s.currentStore->id();
  // lastSeenStore_ is kept apart from activeStore_, which setActiveStore can also change from QML.
  // Store state changes that keep the same current store therefore do not undo such a choice. An
  // empty id is remembered here but ignored by setActiveStore, so the active store stays when the
  // current one disappears.
  if (id == lastSeenStore_) return;
  lastSeenStore_ = id;
  setActiveStore(QString::fromStdString(id));
}

void GamificationScreenState::setActiveStore(const QString& storeId) {
  const std::string id = storeId.toStdString();
  if (id.empty() || id == activeStore_) return;
  // This has to precede the load, because loadData drops an answer whose id is not the active
  // store's.
  activeStore_ = id;
  detach(loadData(id));
}

void GamificationScreenState::reload() { detach(loadData()); }

void GamificationScreenState::onApplicationState(Qt::ApplicationState state) {
  // The old foreground_ is needed here, so it is overwritten only on the next line.
  const bool returned = !foreground_ && gamification_screen_detail::inForeground(state);
  foreground_ = gamification_screen_detail::inForeground(state);
  if (returned && !activeStore_.empty()) detach(loadData());
}

Task<> GamificationScreenState::loadData(std::optional<std::string> storeId) {
  // The object may be destroyed while the request runs, so the watch is taken before the wait and
  // checked before a member is touched again.
  const auto alive = life_.watch();
  const std::string id = storeId.value_or(activeStore_);
  // With loads 4 and 5 under way, the answer to 4 finds loadSeq_ at 5 and is dropped, leaving
  // loading_ for load 5 to clear.
  const std::uint64_t seq = ++loadSeq_;
  loading_ = true;
  error_.reset();
  emit changed();
  // The sequence number is already taken at this point, so an earlier load still under way is
  // discarded even though this one sends nothing.
  if (id.empty() || !repository_) {
    loading_ = false;
    emit changed();
    co_return;
  }
  Either<GamificationModel> answer = co_await repository_->getStatus(id);
  if (!alive) co_return;
  // A newer load, or a switch to another store, has overtaken this one.
  if (seq != loadSeq_ || id != activeStore_) co_return;
  loading_ = false;
  if (!answer) {
    // record_ is not touched on failure, so the getters go on reading the last record received.
    error_ = answer.error();
    emit changed();
    co_return;
  }
  record_ = std::move(*answer);
  emit changed();
  emit recordReceived();
}

// The reference may point into record_, whose content the next applied answer replaces, so it
// should not be held across a co_await.
const GamificationModel& GamificationScreenState::shown() const {
  static const GamificationModel empty;
  return record_ ? *record_ : empty;
}

QString GamificationScreenState::level() const { return QString::fromStdString(shown().level); }
QString GamificationScreenState::levelIcon() const { return design::Icons::gamificationLevel(level()); }
QString GamificationScreenState::levelLine() const { return text("gamLevelPrefix") + level(); }
QString GamificationScreenState::xpText() const { return QString::number(shown().xp) + QStringLiteral(" XP"); }
double GamificationScreenState::levelProgress() const { return shown().levelProgress(); }

// Both numbers count from the start of the level: for a level from 500 to 1000 and 650 XP the text
// is "150 / 500 XP".
QString GamificationScreenState::xpSpanText() const {
  const GamificationModel& r = shown();
  const std::int64_t floor = r.xpForCurrentLevel();
  return QString::number(r.xp - floor) + QStringLiteral(" / ") + QString::number(r.xpForNextLevel() - floor) +
         QStringLiteral(" XP");
}

QString GamificationScreenState::streakValue() const {
  return text("gamStreakDays").arg(shown().streakDays);
}

QString GamificationScreenState::healthValue() const {
  return QString::number(shown().healthScore) + QStringLiteral("/100");
}

QString GamificationScreenState::streakTitle() const {
  return text(shown().soldToday ? "gamStreakSecured" : "gamStreakAtRisk");
}

QString GamificationScreenState::streakText() const { return QString::fromStdString(streakExplanation(shown())); }

QVariantList GamificationScreenState::days() const {
  QVariantList out;
  // The marks follow the clock only when the view reads them again, that is after a changed
  // signal.
  for (const DayMark& m : streakCalendar(shown(), DateTime::fromTimePoint(clock().now()))) {
    QVariantMap day;
    day.insert(QStringLiteral("label"), QString::fromStdString(m.label));
    day.insert(QStringLiteral("sold"), m.sold);
    day.insert(QStringLiteral("today"), m.today);
    out.push_back(day);
  }
  return out;
}

int GamificationScreenState::badgeCount() const { return distinctBadgeTypes(shown()); }
double GamificationScreenState::badgeRatio() const {
  // Types outside the tables count as well, so 14 types would give 14 / 13; the clamp holds the
  // ratio at 1.
  return std::clamp(double(badgeCount()) / kShownBadgeCount, 0.0, 1.0);
}
QString GamificationScreenState::badgeCountText() const {
  return QString::number(badgeCount()) + QStringLiteral("/") + QString::number(kShownBadgeCount);
}
QString GamificationScreenState::badgeLine() const { return QString::fromStdString(badgeSummaryLine(badgeCount())); }

QVariantList GamificationScreenState::categories() const {
  using namespace gamification_screen_detail;
  const GamificationModel& r = shown();
  const Language lang = language();
  QVariantList out;
  for (const BadgeCategory& category : badgeCategories()) {
    QVariantList badges;
    int earned = 0;
    for (const BadgeInfo& b : category.badges) {
      const bool has = badgeEarned(r, b.key);
      earned += has ? 1 : 0;
      const auto at = badgeEarnedAt(r, b.key);
      QVariantMap tile;
      tile.insert(QStringLiteral("key"), QString::fromUtf8(b.key.data(), qsizetype(b.key.size())));
      tile.insert(QStringLiteral("icon"), design::Icons::gamificationBadge(lowerKey(b.key)));
      const std::string_view label = lang == Language::french ? b.labelFrench : b.labelEnglish;
      tile.insert(QStringLiteral("label"), QString::fromUtf8(label.data(), qsizetype(label.size())));
      tile.insert(QStringLiteral("description"), QString::fromUtf8(b.description.data(), qsizetype(b.description.size())));
      tile.insert(QStringLiteral("earned"), has);
      // The date is an empty string for a badge not yet earned.
      tile.insert(QStringLiteral("earnedDate"), has && at ? mediumDay(*at, lang) : QString());
      badges.push_back(tile);
    }
    const int total = int(category.badges.size());
    QVariantMap entry;
    // A string_view need not end in a zero byte, which text() expects, so the key is copied; the
    // temporary lives until the call returns.
    entry.insert(QStringLiteral("title"), text(std::string(category.titleKey).c_str()));
    entry.insert(QStringLiteral("colour"), toneColour(category.tone));
    entry.insert(QStringLiteral("countText"), QString::number(earned) + QStringLiteral("/") + QString::number(total));
    // Counted against this category alone: 3 of the 5 sales badges give "3/5" and false.
    entry.insert(QStringLiteral("complete"), earned == total);
    entry.insert(QStringLiteral("badges"), badges);
    out.push_back(entry);
  }
  return out;
}

}  // namespace qiro::gamification
