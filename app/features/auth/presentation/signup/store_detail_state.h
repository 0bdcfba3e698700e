#pragma once
// The store-details step: store name and city, both required (trimmed).
// "Create Store" (medium haptic) then either
//   - completes the sign-up: AuthCompleteSetupEvent {setupToken, fullName,
//     email (null when skipped), storeCategory, storeName and storeCity
//     trimmed}; on AuthAuthenticated the answer's stores go to StoreBloc
//     (LoadStores) and the app goes to /dashboard, replacing every sign-up
//     page; on AuthError its message shows in a red snack and the fields
//     stay; or
//   - in add-store mode, creates the store (POST /stores) for the signed-in
//     owner: StoreBloc adds it and makes it current, then /dashboard; a
//     refusal shows its message in a red snack.
// An answer that arrives after the screen went away changes nothing.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/l10n/snack_text.h"
#include "core/utils/task.h"

namespace qiro {
class ApiClient;
class StoreBloc;
}  // namespace qiro

namespace qiro::auth {

class AuthBloc;

class StoreDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)
  Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
  Q_PROPERTY(QVariant email MEMBER email_ NOTIFY changed)  // a text, or null
  Q_PROPERTY(QString category MEMBER category_ NOTIFY changed)
  Q_PROPERTY(bool isAddingNewStore MEMBER isAddingNewStore_ NOTIFY changed)
  Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY changed)
  Q_PROPERTY(QString city READ city WRITE setCity NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool valid READ isValid NOTIFY changed)

 public:
  // The registry's AuthBloc, StoreBloc and ApiClient unless given.
  explicit StoreDetailState(QObject* parent = nullptr);
  StoreDetailState(AuthBloc* bloc, StoreBloc* stores, ApiClient* api, QObject* parent);
  ~StoreDetailState() override;

  QString storeName() const { return storeName_; }
  void setStoreName(const QString& text);
  QString city() const { return city_; }
  void setCity(const QString& text);
  bool loading() const { return loading_; }
  bool isValid() const { return !storeName_.trimmed().isEmpty() && !city_.trimmed().isEmpty(); }

  Q_INVOKABLE void submit();
  Q_INVOKABLE void back();

 signals:
  void changed();
  void snack(const qiro::l10n::SnackText& message, bool error);

 private:
  void onAuthState();
  Task<> addStore();

  AuthBloc* bloc_ = nullptr;
  StoreBloc* stores_ = nullptr;
  ApiClient* api_ = nullptr;
  QString setupToken_;
  QString name_;
  QVariant email_;
  QString category_ = QStringLiteral("general");
  bool isAddingNewStore_ = false;
  QString storeName_;
  QString city_;
  bool loading_ = false;
  bool awaiting_ = false;  // AuthBloc's next answer is this screen's
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::auth
