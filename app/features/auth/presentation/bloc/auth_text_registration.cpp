// The authentication feature's texts for the views. Kept with the session's
// state holders, a module linked whole wherever the feature is, so that the
// tables are registered whenever the feature is there.
#include "features/auth/presentation/auth_texts.h"
#include "features/auth/presentation/sign_in_texts.h"
#include "features/auth/presentation/sign_up_texts.h"

namespace qiro::auth {

const l10n::FeatureTextRegistration kAuthTextRegistration{"auth", kAuthTexts};
const l10n::FeatureTextRegistration kSignInTextRegistration{"auth.signIn", kSignInTexts};
const l10n::FeatureTextRegistration kSignUpTextRegistration{"auth.signUp", kSignUpTexts};

}  // namespace qiro::auth
