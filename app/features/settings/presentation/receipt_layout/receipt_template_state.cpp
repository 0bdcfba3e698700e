/*
 * Holds the receipt layout being edited and carries it between the view, the template repository
 * and the store's logo. load() takes the current store, awaits its stored template and only then
 * sets storeId_, which the writing methods require. Every edit builds a changed copy of layout_
 * and passes it to setLayout(), whose signal refreshes both the rows and the preview inputs; the
 * two notes live apart as typed text until a save. Saving, resetting and the logo calls check
 * ownership, raise a busy flag, await the server side and check alive_ before touching members
 * again.
 */
#include "features/settings/presentation/receipt_layout/receipt_template_state.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/design/palette.h"
#include "core/di/service_locator.h"
#include "core/error/error_presentation.h"
#include "core/network/api_client.h"
#include "core/services/store_logo.h"
#include "core/utils/currency.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/settings/data/receipt_template_repository.h"
#include "features/settings/data/store_logo_repository.h"
#include "features/settings/presentation/receipt_layout/receipt_layout_texts.h"

namespace qiro::settings {

namespace receipt_layout_detail {

// Material icon code points of the block rows, in declaration order.
constexpr char32_t kBlockIcons[] = {
    0xE3F4,  // image
    0xEA12,  // storefront
    0xEF6E,  // receipt_long
    0xEA67,  // badge
    0xE7FD,  // person
    0xE0CD,  // phone
    0xE0C8,  // location_on
    0xE896,  // list
    0xEF6B,  // qr_code
    0xE8E8,  // verified_user
    0xEA5F,  // calculate
    0xEF63,  // payments
    0xE850,  // account_balance_wallet
    0xE26C,  // notes
    0xE87E,  // favorite_border
    0xE65F,  // auto_awesome
};

std::optional<std::filesystem::path> pickedPath(const QVariant& file) {
  QString path;
  if (file.canConvert<QUrl>() && file.toUrl().isLocalFile()) {
    path = file.toUrl().toLocalFile();
  } else {
    path = file.toString();
    if (path.startsWith(QStringLiteral("file:"))) path = QUrl(path).toLocalFile();
  }
  if (path.isEmpty()) return std::nullopt;
  return std::filesystem::path(path.toStdString());
}

std::optional<ReceiptBlock> blockNamed(const QString& name) { return receiptBlockFromName(name.toStdString()); }

}  // namespace receipt_layout_detail

using namespace receipt_layout_detail;

ReceiptLayoutServices ReceiptLayoutServices::inForce() {
  ReceiptLayoutServices s;
  s.stores = serviceInForce<StoreBloc>();
  s.locale = serviceInForce<LocaleCubit>();
  s.templates = serviceInForce<ReceiptTemplateRepository>();
  if (ApiClient* api = serviceInForce<ApiClient>()) s.api = &api->http();
  return s;
}

ReceiptTemplateState::ReceiptTemplateState(QObject* parent)
    : ReceiptTemplateState(ReceiptLayoutServices::inForce(), parent) {
  // Only this constructor starts load(); with the one that takes services, the caller has to run
  // it.
  detach(load());
}

ReceiptTemplateState::ReceiptTemplateState(ReceiptLayoutServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Layout, notes and store all feed previewInputs(), so each of their signals is passed on as one
  // that the preview can follow.
  connect(this, &ReceiptTemplateState::layoutChanged, this, &ReceiptTemplateState::previewInputsChanged);
  connect(this, &ReceiptTemplateState::notesChanged, this, &ReceiptTemplateState::previewInputsChanged);
  connect(this, &ReceiptTemplateState::storeChanged, this, &ReceiptTemplateState::previewInputsChanged);
  if (services_.locale) {
    // Block labels and the preview's language depend on the locale, so a language change is
    // announced as a layout change.
    connect(services_.locale, &LocaleCubit::localeChanged, this, &ReceiptTemplateState::layoutChanged);
  }
}

ReceiptTemplateState::~ReceiptTemplateState() { *alive_ = false; }

Language ReceiptTemplateState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

QString ReceiptTemplateState::text(std::string_view key) const {
  return l10n::featureText(kReceiptLayoutTexts, key, language());
}

bool ReceiptTemplateState::ownerWrites() const {
  // The id is empty until load() has read the template, which keeps a save or reset from running
  // on a layout that was never loaded.
  if (storeId_.empty()) return false;
  // The role of the store as StoreBloc holds it now: a membership changed
  // since the screen opened counts.
  if (services_.stores) {
    const StoreState& state = services_.stores->state();
    for (const StoreModel& s : state.stores) {
      if (s.id() == storeId_) return s.role() == std::optional<std::string>("owner");
    }
  }
  // Reached only without a StoreBloc or when its list lacks this store; then the copy taken by
  // load() decides. A store without a role does not count as owned.
  return store_ && store_->role() == std::optional<std::string>("owner");
}

void ReceiptTemplateState::setLayout(ReceiptTemplate layout) {
  layout_ = std::move(layout);
  emit layoutChanged();
}

// The flag is a pointer to one of the busy members, which all share busyChanged; an unchanged
// value emits nothing.
void ReceiptTemplateState::setBusy(bool* flag, bool value) {
  if (*flag == value) return;
  *flag = value;
  emit busyChanged();
}

// ---- reading ----

QString ReceiptTemplateState::paper() const {
  switch (layout_.paper) {
    case ReceiptPaper::mm80:
      return QStringLiteral("mm80");
    case ReceiptPaper::mm58:
      return QStringLiteral("mm58");
    case ReceiptPaper::a4:
      break;
  }
  return QStringLiteral("a4");
}

QVariantMap ReceiptTemplateState::blockRow(ReceiptBlock block, bool active) const {
  // The enum value is the index into kBlockIcons, so a block inserted in the middle of
  // ReceiptBlock needs its icon at the same place or all later rows shift. An index of 16 or more,
  // past the table, gives an empty icon.
  const auto index = static_cast<std::size_t>(block);
  return QVariantMap{
      {"name", QString::fromUtf8(toName(block).data(), static_cast<qsizetype>(toName(block).size()))},
      {"label", receiptBlockLabel(language(), block)},
      {"icon", index < std::size(kBlockIcons) ? design::glyphText(kBlockIcons[index]) : QString()},
      {"locked", isAlwaysPrinted(block)},
      {"active", active},
  };
}

QVariantList ReceiptTemplateState::activeBlocks() const {
  QVariantList rows;
  // The order of layout_.blocks is the order that moveBlock() changes, so the row positions are
  // the indexes it expects.
  for (ReceiptBlock block : layout_.blocks) rows.push_back(blockRow(block, true));
  return rows;
}

QVariantList ReceiptTemplateState::inactiveBlocks() const {
  QVariantList rows;
  // Blocks that are switched off have no position in the layout, so they follow the order of
  // selectableReceiptBlocks().
  for (ReceiptBlock block : selectableReceiptBlocks()) {
    if (!layout_.shows(block)) rows.push_back(blockRow(block, false));
  }
  return rows;
}

QVariantList ReceiptTemplateState::customLines() const {
  QVariantList rows;
  for (const ReceiptCustomLine& line : layout_.customLines) {
    rows.push_back(QVariantMap{{"text", QString::fromStdString(line.text)},
                               {"emphasise", line.emphasise},
                               {"blank", line.isBlankToFill}});
  }
  return rows;
}

QString ReceiptTemplateState::logoUrl() const {
  if (!store_ || !store_->logoUrl()) return {};
  return QString::fromStdString(text::trimmed(*store_->logoUrl()));
}

ReceiptPreviewInputs ReceiptTemplateState::previewInputs() const {
  ReceiptPreviewInputs in;
  in.layout = layout_;
  in.currencySymbol = std::string(currencyOf(services_.stores).symbol);
  // Taken from the typed text, not from layout_, whose notes change only on load, save and reset.
  in.headerText = headerText_.toStdString();
  in.footerText = footerText_.toStdString();
  if (store_) {
    in.storeName = store_->name();
    in.storeCity = store_->city();
    in.storePhone = store_->ownerPhone();
  }
  in.language = language();
  return in;
}

// ---- opening ----

Task<> ReceiptTemplateState::load() {
  const auto alive = alive_;
  if (services_.stores && services_.stores->state().kind == StoreStateKind::loaded) {
    store_ = services_.stores->state().currentStore;
  }
  const std::string storeId = store_ ? store_->id() : std::string();
  // Sent before the wait, so the store's name and logo can show while the template is still being
  // read.
  emit storeChanged();
  if (storeId.empty() || !services_.templates) {
    setBusy(&loading_, false);
    co_return;
  }
  const ReceiptTemplate stored = co_await services_.templates->forStore(storeId);
  if (!*alive) co_return;
  // Set only now that the stored template is here; from this point on ownerWrites() can allow
  // changes.
  storeId_ = storeId;
  headerText_ = QString::fromStdString(stored.headerNote.value_or(""));
  footerText_ = QString::fromStdString(stored.footerNote.value_or(""));
  emit notesChanged();
  setLayout(stored);
  setBusy(&loading_, false);
}

// ---- edits ----

// The notes are kept as typed, whatever their length: Save refuses one that
// is too long rather than cut it.
void ReceiptTemplateState::setHeaderText(const QString& value) {
  if (value == headerText_) return;
  headerText_ = value;
  emit notesChanged();
}

void ReceiptTemplateState::setFooterText(const QString& value) {
  if (value == footerText_) return;
  footerText_ = value;
  emit notesChanged();
}

void ReceiptTemplateState::setPaper(const QString& name) {
  ReceiptPaper paper = ReceiptPaper::a4;
  if (name == QStringLiteral("mm80")) {
    paper = ReceiptPaper::mm80;
  } else if (name == QStringLiteral("mm58")) {
    paper = ReceiptPaper::mm58;
  } else if (name != QStringLiteral("a4")) {
    // An unknown name leaves the layout alone; the accepted names are the ones paper() returns.
    return;
  }
  ReceiptTemplate::Changes change;
  change.paper = paper;
  setLayout(layout_.copyWith(std::move(change)));
}

void ReceiptTemplateState::toggleBlock(const QString& name) {
  const auto block = blockNamed(name);
  // Unknown names and blocks that must print are ignored before the haptic, so the user feels
  // nothing for a tap without effect.
  if (!block || isAlwaysPrinted(*block)) return;
  design::haptics().perform(design::HapticKind::selection);
  std::vector<ReceiptBlock> blocks = layout_.blocks;
  const auto it = std::find(blocks.begin(), blocks.end(), *block);
  if (it != blocks.end()) {
    blocks.erase(it);
  } else {
    // A block switched on goes to the end; switching one off and on again therefore loses its
    // former place.
    blocks.push_back(*block);
  }
  ReceiptTemplate::Changes change;
  change.blocks = std::move(blocks);
  setLayout(layout_.copyWith(std::move(change)));
}

void ReceiptTemplateState::moveBlock(int from, int to) {
  std::vector<ReceiptBlock> blocks = layout_.blocks;
  const int count = static_cast<int>(blocks.size());
  if (from < 0 || from >= count || to < 0 || to > count) return;
  design::haptics().perform(design::HapticKind::light);
  // The target is a gap in the list as it was before the removal, from 0 to count. Taking out an
  // earlier row shifts the later ones down by one: in A B C D, moving 0 to gap 3 makes the target
  // 2 and gives B C A D. Moving 0 to gap 1 becomes 0 to 0, which changes nothing.
  if (from < to) --to;
  if (from == to) return;
  const ReceiptBlock moved = blocks[static_cast<std::size_t>(from)];
  blocks.erase(blocks.begin() + from);
  blocks.insert(blocks.begin() + to, moved);
  ReceiptTemplate::Changes change;
  change.blocks = std::move(blocks);
  setLayout(layout_.copyWith(std::move(change)));
}

bool ReceiptTemplateState::addCustomLine(const QString& lineText, bool blankToFill, bool emphasise) {
  const QString trimmed = lineText.trimmed();
  // The length is measured after trimming, in UTF-16 units as QString counts them. A line meant to
  // be filled in by hand needs text too. False means that nothing was changed.
  if (trimmed.isEmpty() || trimmed.size() > ReceiptTemplate::kMaxTextLength || !canAddLine()) return false;
  std::vector<ReceiptCustomLine> lines = layout_.customLines;
  lines.push_back({.text = trimmed.toStdString(), .isBlankToFill = blankToFill, .emphasise = emphasise});
  ReceiptTemplate::Changes change;
  change.customLines = std::move(lines);
  // A line added while the customNotes block is off switches that block on at the end. Both
  // changes go into one copy, so the view and the preview see a single layout change.
  if (!layout_.shows(ReceiptBlock::customNotes)) {
    std::vector<ReceiptBlock> blocks = layout_.blocks;
    blocks.push_back(ReceiptBlock::customNotes);
    change.blocks = std::move(blocks);
  }
  setLayout(layout_.copyWith(std::move(change)));
  return true;
}

void ReceiptTemplateState::removeCustomLine(int index) {
  if (index < 0 || index >= static_cast<int>(layout_.customLines.size())) return;
  std::vector<ReceiptCustomLine> lines = layout_.customLines;
  lines.erase(lines.begin() + index);
  ReceiptTemplate::Changes change;
  // Only the lines are replaced; the customNotes block is not switched off here, even when the
  // last line goes.
  change.customLines = std::move(lines);
  setLayout(layout_.copyWith(std::move(change)));
}

// ---- save and reset ----

void ReceiptTemplateState::save() { detach(saveNow()); }

Task<> ReceiptTemplateState::saveNow() {
  // saving_ is shared with resetNow(), so a save and a reset cannot overlap, and a second tap
  // during either does nothing.
  if (storeId_.empty() || saving_ || !services_.templates || !ownerWrites()) co_return;
  if (!fits(headerText_) || !fits(footerText_)) {
    emit message(l10n::SnackText::key("receiptLayoutTooLong", {QString::number(ReceiptTemplate::kMaxTextLength)}),
                 QColor::fromRgba(design::palette::error));
    co_return;
  }
  const auto alive = alive_;
  setBusy(&saving_, true);
  const std::string header = text::trimmed(headerText_.toStdString());
  const std::string footer = text::trimmed(footerText_.toStdString());
  ReceiptTemplate::Changes change;
  // A field left unset in Changes keeps its old value, as the single-field edits rely on, so an
  // emptied note needs its own flag to be removed. A note of spaces only is trimmed to empty and
  // is cleared as well.
  if (header.empty()) {
    change.clearHeaderNote = true;
  } else {
    change.headerNote = header;
  }
  if (footer.empty()) {
    change.clearFooterNote = true;
  } else {
    change.footerNote = footer;
  }
  change.updatedAt = DateTime::now();
  // Built before the wait, so the value sent to the repository is exactly the one that becomes
  // layout_ on success.
  const ReceiptTemplate stored = layout_.copyWith(std::move(change));
  std::exception_ptr failure;
  try {
    co_await services_.templates->save(storeId_, stored);
  } catch (...) {
    // The exception is kept instead of being handled here, because the alive check has to come
    // before any member is used or signal sent. The message then words it once per language.
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  setBusy(&saving_, false);
  if (failure) {
    logLine("ReceiptLayout", "save failed");
    emit message(l10n::SnackText::inEach([&](Language l) { return friendlyError(failure, l); }), QColor::fromRgba(design::palette::error));
    co_return;
  }
  setLayout(stored);
  design::haptics().perform(design::HapticKind::medium);
  emit message(l10n::SnackText::key("receiptLayoutSaved"), QColor::fromRgba(design::palette::success));
}

void ReceiptTemplateState::confirmReset() { detach(resetNow()); }

Task<> ReceiptTemplateState::resetNow() {
  if (storeId_.empty() || saving_ || !services_.templates || !ownerWrites()) co_return;
  const auto alive = alive_;
  setBusy(&saving_, true);
  std::exception_ptr failure;
  try {
    co_await services_.templates->resetToDefault(storeId_);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  setBusy(&saving_, false);
  if (failure) {
    logLine("ReceiptLayout", "reset failed");
    emit message(l10n::SnackText::inEach([&](Language l) { return friendlyError(failure, l); }), QColor::fromRgba(design::palette::error));
    co_return;
  }
  // Reached only after the repository has succeeded; a failed reset leaves the typed notes and the
  // layout as they were.
  headerText_.clear();
  footerText_.clear();
  emit notesChanged();
  setLayout(ReceiptTemplate::defaults());
}

// ---- the logo ----

void ReceiptTemplateState::pickLogo() {
  if (logoBusy_ || !ownerWrites()) return;
  // The view shows the file chooser and hands its answer to logoChosen(). uploadLogo() repeats the
  // checks, since the role or the busy flag may have changed while the chooser was open.
  emit chooseLogoRequested();
}

void ReceiptTemplateState::logoChosen(const QVariant& file) {
  const auto picked = pickedPath(file);
  if (!picked) return;
  detach(uploadLogo(*picked));
}

void ReceiptTemplateState::setStoreLogo(std::optional<std::string> url) {
  if (!store_) return;
  // The model is rebuilt from a changed copy of its fields. The url is copied into them first and
  // moved only into the event at the end; nullopt stands for no logo.
  StoreModel::Fields fields = store_->fields();
  fields.logoUrl = url;
  store_.emplace(std::move(fields));
  emit storeChanged();
  // Tells StoreBloc as well, so that its stores and the copy held here do not drift apart.
  if (services_.stores) services_.stores->add(UpdateStoreLogo{storeId_, std::move(url)});
}

Task<> ReceiptTemplateState::uploadLogo(std::filesystem::path picked) {
  if (logoBusy_ || !ownerWrites() || !services_.api) co_return;
  const auto alive = alive_;
  const std::filesystem::path folder =
      services_.logoFolder.empty() ? photo_files::cacheFolder() : services_.logoFolder;
  // The upload works on a prepared copy, so the picked file itself is never deleted below. Nothing
  // is awaited up to the busy flag, so no second upload can slip in between.
  const Result<std::filesystem::path> copy = StoreLogoRepository::prepareLogoFile(picked, folder);
  if (!copy) {
    emit message(l10n::SnackText::key("receiptLayoutLogoFailed"), QColor());
    co_return;
  }
  setBusy(&logoBusy_, true);
  auto repository = std::make_unique<StoreLogoRepository>(*services_.api, services_.imageHost);
  const std::optional<std::string> address = co_await repository->upload(*copy, storeId_);
  std::error_code ignored;
  // Done before the alive check, so the copy is deleted even when the screen was closed during the
  // upload. The error_code form keeps a failed removal from throwing.
  std::filesystem::remove(*copy, ignored);
  if (!*alive) co_return;
  setBusy(&logoBusy_, false);
  if (!address) {
    emit message(l10n::SnackText::key("receiptLayoutLogoFailed"), QColor());
    co_return;
  }
  // Has to come before setStoreLogo(), which announces the address to the view.
  StoreLogo::forget(*address);
  setStoreLogo(*address);
}

void ReceiptTemplateState::removeLogo() { detach(removeLogoNow()); }

Task<> ReceiptTemplateState::removeLogoNow() {
  if (logoBusy_ || !ownerWrites() || !services_.api) co_return;
  const auto alive = alive_;
  setBusy(&logoBusy_, true);
  auto repository = std::make_unique<StoreLogoRepository>(*services_.api, services_.imageHost);
  const bool removed = co_await repository->remove(storeId_);
  if (!*alive) co_return;
  setBusy(&logoBusy_, false);
  // A failed removal leaves the logo in place and shows no message.
  if (removed) setStoreLogo(std::nullopt);
}

}  // namespace qiro::settings
