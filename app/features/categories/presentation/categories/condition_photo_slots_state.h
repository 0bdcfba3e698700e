#pragma once
// The condition photo slots of one photos field: one slot per option of the
// field, each holding at most one picture reference (a local file path, or
// the address of the uploaded picture). The owner keeps the map of slot to
// reference and hands it in as `slotMap`; every change is a new whole map
// sent through `mapWritten`, built from the map handed in last.
//
// Taking a picture: the view asks for a file (sourceRequested), the chosen
// file is copied as a JPEG into the photo cache folder and the copy's path
// goes into the slot at once; then the copy is uploaded through the signed
// upload under the storage slot ("u" + unit id without "-" + "_" + slot when
// a unit id is given, else the slot). The address then replaces the path. A
// refusal of the signing (HTTP 4xx) shows the backend's text in amber and
// queues nothing; any other failure queues the photo for a later upload
// (grey message); without a product, a store, or when queueing fails, the
// photo stays on the device only (amber message). Messages use the language
// active when the file was chosen. A capture that outlives the slots stops
// at its next step.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/data/repositories/inventory_repository.h"

namespace qiro {

class HttpClient;

struct ConditionPhotoServices {
  // The current store's id; empty: none.
  std::function<std::string()> currentStoreId;
  std::function<Task<SignedPhotoParams>(std::string storeId, std::string productId, std::string slot)> sign;
  HttpClient* imageHost = nullptr;
  std::function<Task<>(std::string fieldKey, std::string localPath, std::string productId, std::string slot,
                       std::string storeId, std::optional<std::string> unitId)>
      queue;
  std::filesystem::path cacheFolder;

  // The registry's inventory calls, photo services and database.
  static ConditionPhotoServices fromRegistry();
};

// An upload's outcome: the address, or the backend's refusal, or neither.
struct ConditionPhotoUpload {
  std::optional<std::string> refusal;
  std::optional<std::string> url;
};

class ConditionPhotoSlotsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString fieldKey READ fieldKey WRITE setFieldKey NOTIFY changed)
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY changed)
  Q_PROPERTY(QString unitId READ unitId WRITE setUnitId NOTIFY changed)
  Q_PROPERTY(QVariantMap slotMap READ slotMap WRITE setSlotMap NOTIFY changed)
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)

 public:
  explicit ConditionPhotoSlotsState(QObject* parent = nullptr);
  ConditionPhotoSlotsState(ConditionPhotoServices services, QObject* parent);
  ~ConditionPhotoSlotsState() override;

  QString fieldKey() const { return fieldKey_; }
  void setFieldKey(const QString& key);
  QString productId() const { return productId_; }
  void setProductId(const QString& id);
  QString unitId() const { return unitId_; }
  void setUnitId(const QString& id);
  QVariantMap slotMap() const { return slotMap_; }
  void setSlotMap(const QVariantMap& map);
  bool french() const { return french_; }
  void setFrench(bool french);

  // The slot's name for the backend and the upload queue.
  Q_INVOKABLE QString storageSlot(const QString& slot) const;
  // Whether a reference is an address (loaded from the network).
  Q_INVOKABLE static bool isRemote(const QString& reference);
  // A local path as a file URL for an image; an address as it is.
  Q_INVOKABLE static QString sourceOf(const QString& reference);

  // A tap on a slot: asks the view for a file.
  Q_INVOKABLE void capture(const QString& slot);
  // The view's answer: a file URL or a path; empty: nothing chosen.
  Q_INVOKABLE void fileChosen(const QString& slot, const QVariant& file);
  // The remove button: the map without the slot (a queued upload stays).
  Q_INVOKABLE void remove(const QString& slot);

  // The capture of `file` (already the JPEG copy) into `slot`.
  Task<> captureFile(std::string slot, std::filesystem::path file);
  Task<ConditionPhotoUpload> upload(std::filesystem::path file, std::string storageSlot);
  Task<bool> queueForLater(std::string slot);

 signals:
  void changed();
  void sourceRequested(const QString& slot);
  void mapWritten(const QVariantMap& map);
  // A snack bar's text and colour.
  void message(const qiro::l10n::SnackText& text, const QColor& color);

 private:
  void write(QVariantMap map);

  ConditionPhotoServices services_;
  QString fieldKey_;
  QString productId_;
  QString unitId_;
  QVariantMap slotMap_;
  bool french_ = false;
  LifeToken life_;
};

}  // namespace qiro
