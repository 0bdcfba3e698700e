#pragma once
// "Redeem Change Code": four one-character boxes, the store's pending IOU
// with that code, and its settlement.
//
// A route code of exactly four characters fills the boxes and `start()`
// (called by the view after its first frame) looks it up; any other code
// leaves them empty. Typing the fourth character looks up at once. Lookups
// start without waiting for one another, so only the answer of the latest
// one applies: an older answer arriving last is dropped (it would show, and
// settle, another customer's IOU). Not found: the text, a heavy haptic and
// one shake. Codes are drawn per device, so a code may name pending IOUs of
// several customers: the screen then lists them (`choices`) and the user
// picks one. Opened for one IOU (`iouId`, a card of the pending list or of
// a profile), the route's code finds that IOU only. "Mark as Settled" needs
// `can_settle_iou` (refused here too), follows the code shown (inactive
// once the boxes no longer read the found IOU's code) and settles the whole
// IOU by its id; when it was settled meanwhile the screen reads as not
// found and shakes. After settling the screen closes 2 s later when it is
// still shown.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/utils/clock.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/change_iou/presentation/screens/change_iou_services.h"

namespace qiro::change_iou {

class RedeemChangeIouState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's code (text or none), set once.
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  // The route's IOU (empty: any IOU of the code), set once.
  Q_PROPERTY(QString iouId READ iouId WRITE setIouId NOTIFY changed)
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(QStringList boxes READ boxes NOTIFY changed)
  Q_PROPERTY(QString currentCode READ currentCode NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool shake READ shake NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool settled READ settled NOTIFY changed)
  Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
  Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
  Q_PROPERTY(QString issuedText READ issuedText NOTIFY changed)
  Q_PROPERTY(bool canFind READ canFind NOTIFY changed)
  Q_PROPERTY(bool canSettle READ canSettle NOTIFY changed)
  // "Mark as Settled" is enabled.
  Q_PROPERTY(bool settleEnabled READ settleEnabled NOTIFY changed)
  // Why "Mark as Settled" cannot be used while an IOU is shown (no right to
  // settle, or boxes that no longer read its code), else empty.
  Q_PROPERTY(QString settleBlockedText READ settleBlockedText NOTIFY changed)
  // The IOUs the code names when it names more than one, newest first:
  // maps of iouId, customerName, amountText, issuedText.
  Q_PROPERTY(QVariantList choices READ choices NOTIFY changed)

 public:
  static constexpr int kBoxes = 4;
  static constexpr Millis kCloseAfter{2000};

  explicit RedeemChangeIouState(QObject* parent = nullptr);
  RedeemChangeIouState(ChangeIouServices services, QObject* parent = nullptr);
  ~RedeemChangeIouState() override;

  QString code() const { return code_; }
  void setCode(const QString& code);
  QString iouId() const { return QString::fromStdString(iouId_); }
  void setIouId(const QString& id);
  bool french() const { return language() == Language::french; }
  void setFrench(bool french);
  QStringList boxes() const;
  QString currentCode() const;
  bool loading() const { return loading_; }
  QString errorText() const { return errorText_; }
  bool shake() const { return shake_; }
  bool found() const { return found_.has_value(); }
  bool settled() const { return settled_; }
  QString customerName() const;
  QString amountText() const;
  QString issuedText() const;
  // "Find Code" is enabled.
  bool canFind() const { return !loading_ && currentCode().size() == kBoxes; }
  // The member may settle ("Mark as Settled" enabled while not loading).
  bool canSettle() const;
  bool settleEnabled() const;
  QString settleBlockedText() const;
  QVariantList choices() const;

  // After the view's first frame: the prefilled code's lookup.
  Q_INVOKABLE void start();
  // Box `index` (0..3) now reads `text` (its edited text, or "" when its
  // character was deleted). The four boxes read as one field: what follows
  // the character the box held goes on in the next boxes (the last box's
  // character is replaced); a character typed in front of it takes its
  // place; any other text (typed over it, or a paste) fills the boxes from
  // this one on, blanks of a paste left out. A deleted character moves the
  // focus one box back. Returns the box to focus next, or -1 to keep the
  // focus.
  Q_INVOKABLE int enter(int index, const QString& text);
  // Backspace in the empty box `index`: the box before it is emptied and
  // takes the focus (returned; -1 in the first box).
  Q_INVOKABLE int eraseBefore(int index);
  Q_INVOKABLE void lookup();
  Q_INVOKABLE void settle();
  // The IOU of `choices` the user tapped becomes the found one.
  Q_INVOKABLE void choose(const QString& iouId);
  // The shake has played.
  Q_INVOKABLE void shakeDone();

  Task<> lookupTask();
  Task<> settleTask();

 signals:
  void changed();

 private:
  Language language() const;
  QString text(const char* key) const;

  ChangeIouServices services_;
  QString code_;
  std::string iouId_;
  std::optional<Language> language_;
  std::array<QString, kBoxes> boxes_;
  bool prefilled_ = false;
  bool loading_ = false;
  QString errorText_;
  bool shake_ = false;
  std::optional<ChangeIouModel> found_;
  std::vector<ChangeIouModel> choices_;
  bool settled_ = false;
  std::uint64_t lookupGeneration_ = 0;
  Timer closeTimer_;
  LifeToken life_;
};

}  // namespace qiro::change_iou
