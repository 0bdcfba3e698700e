#pragma once
// The receipt layout editor: the current store's layout with the notes as
// typed, the paper, which blocks print and in what order, the store's own
// lines and the store logo, saved or reset through ReceiptTemplateRepository.
//
// Opening: the store is read once from StoreBloc (its current store while
// loaded, else none); without one the editor shows the default layout and
// Save and the reset do nothing. Edits stay here until Save; Save stores the
// trimmed notes (blank: removed) with updatedAt now and shows "Receipt
// layout saved". A note or a line holds at most maxTextLength characters
// once trimmed: longer text is kept as typed, never cut; the fields count
// it, and Save (or the "Add a line" dialog's Save) refuses it with the
// sentence "receiptLayoutTooLong". A failed save or reset shows the failure's text, clears
// the busy state and keeps the edits.
//
// Only an owner of the current store writes: save, reset and the logo
// operations do nothing for any other role.
//
// The logo: a picked picture is copied to fit 600 × 600 (JPEG quality 90),
// uploaded, and the new address (or none after a removal) reaches StoreBloc
// at once, so that receipts print it; the screen's store copy follows.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/models/store_model.h"
#include "core/utils/language.h"
#include "core/utils/task_fwd.h"
#include "features/settings/domain/receipt_template.h"
#include "features/settings/presentation/receipt_layout/receipt_preview_state.h"

namespace qiro {
class HttpClient;
class LocaleCubit;
class StoreBloc;
}  // namespace qiro

namespace qiro::settings {

class ReceiptTemplateRepository;

struct ReceiptLayoutServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;
  ReceiptTemplateRepository* templates = nullptr;
  HttpClient* api = nullptr;        // the REST client for the logo calls
  HttpClient* imageHost = nullptr;  // none: a bare client per upload
  std::filesystem::path logoFolder;  // where picked logos are copied; empty: the photo cache

  // The registry's services; nulls for what it lacks.
  static ReceiptLayoutServices inForce();
};

class ReceiptTemplateState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY busyChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY busyChanged)
  Q_PROPERTY(bool logoBusy READ logoBusy NOTIFY busyChanged)
  // "a4", "mm80" or "mm58".
  Q_PROPERTY(QString paper READ paper NOTIFY layoutChanged)
  // [{name, label, icon, locked, active}] in print order / declaration order.
  Q_PROPERTY(QVariantList activeBlocks READ activeBlocks NOTIFY layoutChanged)
  Q_PROPERTY(QVariantList inactiveBlocks READ inactiveBlocks NOTIFY layoutChanged)
  // [{text, emphasise, blank}].
  Q_PROPERTY(QVariantList customLines READ customLines NOTIFY layoutChanged)
  Q_PROPERTY(bool canAddLine READ canAddLine NOTIFY layoutChanged)
  Q_PROPERTY(bool showReset READ showReset NOTIFY layoutChanged)
  Q_PROPERTY(QString headerText READ headerText WRITE setHeaderText NOTIFY notesChanged)
  Q_PROPERTY(QString footerText READ footerText WRITE setFooterText NOTIFY notesChanged)
  Q_PROPERTY(int maxTextLength READ maxTextLength CONSTANT)
  Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY storeChanged)
  Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY storeChanged)

 public:
  static constexpr double kWideFrom = 900;

  explicit ReceiptTemplateState(QObject* parent = nullptr);
  ReceiptTemplateState(ReceiptLayoutServices services, QObject* parent);
  ~ReceiptTemplateState() override;

  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  bool logoBusy() const { return logoBusy_; }
  QString paper() const;
  QVariantList activeBlocks() const;
  QVariantList inactiveBlocks() const;
  QVariantList customLines() const;
  bool canAddLine() const { return layout_.customLines.size() < ReceiptTemplate::kMaxCustomLines; }
  bool showReset() const { return !layout_.isDefault(); }
  QString headerText() const { return headerText_; }
  void setHeaderText(const QString& text);
  QString footerText() const { return footerText_; }
  void setFooterText(const QString& text);
  int maxTextLength() const { return static_cast<int>(ReceiptTemplate::kMaxTextLength); }
  // The length that counts against maxTextLength: the text trimmed.
  Q_INVOKABLE static int lengthOf(const QString& text) { return static_cast<int>(text.trimmed().size()); }
  Q_INVOKABLE static bool fits(const QString& text) { return text.trimmed().size() <= ReceiptTemplate::kMaxTextLength; }
  QString logoUrl() const;
  bool hasLogo() const { return !logoUrl().isEmpty(); }

  const ReceiptTemplate& layout() const { return layout_; }
  const std::string& storeId() const { return storeId_; }
  ReceiptPreviewInputs previewInputs() const;

  // The preview sits beside the editor from 900 px on, inside it below.
  Q_INVOKABLE static bool previewBeside(double windowWidth) { return windowWidth >= kWideFrom; }

  Q_INVOKABLE void setPaper(const QString& name);
  // storeDetails, items and totals are never toggled.
  Q_INVOKABLE void toggleBlock(const QString& name);
  // Drag from `from` to `to` among the active rows (`to` counts the dragged
  // row as still in place).
  Q_INVOKABLE void moveBlock(int from, int to);
  // The "Add a line" dialog answered Save: a blank text, or one longer than
  // maxTextLength, adds nothing. Answers whether the line was added.
  Q_INVOKABLE bool addCustomLine(const QString& text, bool blankToFill, bool emphasise);
  Q_INVOKABLE void removeCustomLine(int index);
  Q_INVOKABLE void save();
  // The reset dialog may open: there is a store to reset.
  Q_INVOKABLE bool canReset() const { return !storeId_.empty(); }
  // The reset dialog answered yes.
  Q_INVOKABLE void confirmReset();
  // "Add a logo" / "Change": asks the view for a picture (chooseLogoRequested).
  Q_INVOKABLE void pickLogo();
  // The view's answer: a file URL or a path; empty: nothing picked.
  Q_INVOKABLE void logoChosen(const QVariant& file);
  Q_INVOKABLE void removeLogo();

  // The steps as tasks, for tests to await.
  Task<> load();
  Task<> saveNow();
  Task<> resetNow();
  Task<> uploadLogo(std::filesystem::path picked);
  Task<> removeLogoNow();

 signals:
  void busyChanged();
  void layoutChanged();
  void notesChanged();
  void storeChanged();
  void previewInputsChanged();
  void chooseLogoRequested();
  // A snack bar: the text and its background (invalid: the neutral one).
  void message(const qiro::l10n::SnackText& text, const QColor& background);

 private:
  Language language() const;
  QString text(std::string_view key) const;
  bool ownerWrites() const;
  void setLayout(ReceiptTemplate layout);
  void setBusy(bool* flag, bool value);
  void setStoreLogo(std::optional<std::string> url);
  QVariantMap blockRow(ReceiptBlock block, bool active) const;

  ReceiptLayoutServices services_;
  std::optional<StoreModel> store_;
  std::string storeId_;
  ReceiptTemplate layout_ = ReceiptTemplate::defaults();
  QString headerText_;
  QString footerText_;
  bool loading_ = true;
  bool saving_ = false;
  bool logoBusy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
