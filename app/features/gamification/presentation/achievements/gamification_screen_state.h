#pragma once
// The achievements screen: the engagement record of the active store with
// everything the view shows of it as ready values (the XP card, the two
// chips, the streak card and calendar, the badge summary and the four badge
// categories), the loading skeleton and the error panel.
//
// The active store is the current store of the store state, followed across
// switches. Every load (at a switch, every 60 s, on return to the
// foreground, from Retry or a pull) shows the skeleton until its answer.
// Only the newest load applies, and only while its store is still the
// active one: an answer of store A that arrives after a switch to B, or an
// older answer overtaken by a newer one, changes nothing. Without a store
// the skeleton stays until the first tick, which shows the empty record.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include "core/models/gamification_model.h"
#include "core/utils/clock.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::gamification {

class GamificationRepository;

class GamificationScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(QString storeId READ storeId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
  Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
  // XP card
  Q_PROPERTY(QString level READ level NOTIFY changed)
  Q_PROPERTY(QString levelIcon READ levelIcon NOTIFY changed)
  Q_PROPERTY(QString levelLine READ levelLine NOTIFY changed)
  Q_PROPERTY(QString xpText READ xpText NOTIFY changed)
  Q_PROPERTY(double levelProgress READ levelProgress NOTIFY changed)
  Q_PROPERTY(QString xpSpanText READ xpSpanText NOTIFY changed)
  // Chips and the streak card
  Q_PROPERTY(QString streakValue READ streakValue NOTIFY changed)
  Q_PROPERTY(QString healthValue READ healthValue NOTIFY changed)
  Q_PROPERTY(bool soldToday READ soldToday NOTIFY changed)
  Q_PROPERTY(QString streakTitle READ streakTitle NOTIFY changed)
  Q_PROPERTY(QString streakText READ streakText NOTIFY changed)
  // Seven maps {label, sold, today}, oldest first.
  Q_PROPERTY(QVariantList days READ days NOTIFY changed)
  // Badge summary
  Q_PROPERTY(int badgeCount READ badgeCount NOTIFY changed)
  Q_PROPERTY(double badgeRatio READ badgeRatio NOTIFY changed)
  Q_PROPERTY(QString badgeCountText READ badgeCountText NOTIFY changed)
  Q_PROPERTY(QString badgeLine READ badgeLine NOTIFY changed)
  // Four maps {title, colour, countText, complete, badges: [{key, icon,
  // label, description, earned, earnedDate}]}.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)

 public:
  explicit GamificationScreenState(QObject* parent = nullptr);
  GamificationScreenState(GamificationRepository* repository, StoreBloc* stores, QObject* parent = nullptr);
  ~GamificationScreenState() override;

  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  Language language() const;
  QString storeId() const { return QString::fromStdString(activeStore_); }
  bool loading() const { return loading_; }
  bool hasError() const { return error_.has_value(); }
  QString errorMessage() const { return error_ ? QString::fromStdString(*error_) : QString(); }

  QString level() const;
  QString levelIcon() const;
  QString levelLine() const;
  QString xpText() const;
  double levelProgress() const;
  QString xpSpanText() const;
  QString streakValue() const;
  QString healthValue() const;
  bool soldToday() const { return shown().soldToday; }
  QString streakTitle() const;
  QString streakText() const;
  QVariantList days() const;
  int badgeCount() const;
  double badgeRatio() const;
  QString badgeCountText() const;
  QString badgeLine() const;
  QVariantList categories() const;

  // The record shown: the last one received, else the empty record.
  const GamificationModel& shown() const;

  // An empty id or the active one is ignored; any other becomes the active
  // store and is loaded at once.
  Q_INVOKABLE void setActiveStore(const QString& storeId);
  // Retry and pull to refresh: loads the active store.
  Q_INVOKABLE void reload();
  // The platform's application state; a return to the foreground (from
  // hidden or suspended to active or inactive, as the upload worker counts
  // it: a window that merely lost the focus stays in the foreground) with
  // an active store reloads.
  void onApplicationState(Qt::ApplicationState state);

  // Loads `storeId` (the active store when none is given).
  Task<> loadData(std::optional<std::string> storeId = std::nullopt);

 signals:
  void changed();
  // A record has just been applied: the view fills the progress bar anew.
  void recordReceived();

 private:
  void onStoreState();
  QString text(const char* key) const;

  GamificationRepository* repository_;
  StoreBloc* stores_;
  std::optional<Language> language_;
  std::string activeStore_;
  std::string lastSeenStore_;
  bool loading_ = true;
  std::optional<std::string> error_;
  std::optional<GamificationModel> record_;
  std::uint64_t loadSeq_ = 0;
  bool foreground_ = true;
  Timer ticker_;
  LifeToken life_;
};

}  // namespace qiro::gamification
