// The voice intake screen's texts for the views.
#include "features/voice_intake/presentation/screens/voice_intake_texts.h"

namespace qiro::voice {

const l10n::FeatureTextRegistration kVoiceIntakeTextRegistration{"voice_intake", kVoiceIntakeTexts};

}  // namespace qiro::voice
