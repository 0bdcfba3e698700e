#pragma once
// What the swap and trade-in states share: the language they give their
// texts in, and the right they need in the current store (`can_swap`,
// `can_trade_in`). Without the right at entry `allowed` is false (the lock
// panel) and the screen loads nothing; the right is read again whenever the
// store state changes (a salesperson's stores load after the sign-in lands),
// and a store that refuses it locks the screen: nothing unlocks it. The
// commits ask again through `mayAct`.
//
// A derived state starts its load in its own constructor when `allowed` is
// true; `loading` is already false when it is not.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <string_view>

#include "core/utils/language.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
}  // namespace qiro

namespace qiro::inventory {

class PhonesFormState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
  Q_PROPERTY(bool french READ french NOTIFY changed)

 public:
  ~PhonesFormState() override;

  bool loading() const { return loading_; }
  bool allowed() const { return allowed_; }
  bool french() const { return language() == Language::french; }

 signals:
  void changed();

 protected:
  // `stores` and `locale` may be absent (tests): no store grants every
  // right, no locale is English.
  PhonesFormState(StoreBloc* stores, LocaleCubit* locale, std::string_view right, QObject* parent);

  Language language() const;
  // Whether the current store grants the right now.
  bool mayAct() const;
  // The right was found refused: the lock panel shows.
  void lock();

  bool loading_ = true;

 private:
  void storeChanged();

  StoreBloc* stores_;
  LocaleCubit* locale_;
  std::string right_;
  bool allowed_ = true;
};

}  // namespace qiro::inventory
