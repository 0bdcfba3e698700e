// The assistant orders screen's texts for the views.
#include "features/pos/presentation/agent/agent_orders_texts.h"

namespace qiro::pos {

const l10n::FeatureTextRegistration kAgentOrderTextRegistration{"agent_orders", kAgentOrderTexts};

}  // namespace qiro::pos
