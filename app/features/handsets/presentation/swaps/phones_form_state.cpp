/*
 * Keeps the access right and language common to the swap forms. The constructor reads the right
 * once, then store changes can only lock the form, while language changes just make views read
 * again.
 */
#include "features/handsets/presentation/swaps/phones_form_state.h"

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "features/handsets/presentation/swaps/handset_check.h"

namespace qiro::inventory {

PhonesFormState::PhonesFormState(StoreBloc* stores, LocaleCubit* locale, std::string_view right, QObject* parent)
    : QObject(parent), stores_(stores), locale_(locale), right_(right) {
  allowed_ = mayAct();
  followStoreAndLanguage(this, stores_, locale_, [this] { emit changed(); }, [this] { storeChanged(); });
  if (!allowed_) loading_ = false;
}

PhonesFormState::~PhonesFormState() = default;

Language PhonesFormState::language() const { return locale_ ? locale_->language() : Language::english; }

bool PhonesFormState::mayAct() const { return storeGrants(stores_, right_); }

void PhonesFormState::lock() {
  allowed_ = false;
  emit changed();
}

void PhonesFormState::storeChanged() {
  // An already locked form returns early, so a later store that grants the right does not reopen
  // it.
  if (!allowed_ || mayAct()) return;
  lock();
}

}  // namespace qiro::inventory
