#pragma once
// The salesperson's home: the point of sale as its first tab, and a More tab
// listing the few areas the owner's grants open. The permissions are the
// `permissions` member of the signed-in user's record (empty in any other
// session state), re-read on every session state. A pull of the current
// store is started after the first frame and asked for again at the upload
// worker's cadence while the home lives: a salesperson's window may stay open
// all day, and what the owner grants or withdraws comes with the pulls.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/utils/clock.h"
#include "features/dashboard/data/home_sources.h"



namespace qiro {
class StoreBloc;
}
namespace qiro::auth {
class AuthBloc;
}

namespace qiro::dashboard {

class SalespersonHomeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int currentTab READ currentTab NOTIFY changed)
  // One map per entry: labelKey, route, glyph, colour.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

 public:
  explicit SalespersonHomeState(QObject* parent = nullptr);
  SalespersonHomeState(auth::AuthBloc* session, StoreBloc* stores, HomeSources sources, QObject* parent);

  int currentTab() const { return tab_; }
  QVariantList entries() const;

  // The view's root: the pull starts after its first frame, and is asked for
  // again every `repullEvery` of the sources while the home lives.
  Q_INVOKABLE void attach(QObject* view);
  // The first frame is drawn.
  Q_INVOKABLE void firstFrame();
  // Rail or bottom bar: a light tick, then the tab.
  Q_INVOKABLE void selectTab(int index);
  Q_INVOKABLE void open(const QString& route);

 signals:
  void changed();

 private:
  void repull();

  auth::AuthBloc* session_;
  StoreBloc* stores_;
  HomeSources sources_;
  int tab_ = 0;
  bool pulled_ = false;
  QMetaObject::Connection waitForStore_;
  Timer repull_;  // last: it stops before what it calls goes
};

}  // namespace qiro::dashboard
