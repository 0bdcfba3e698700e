/*
 * Hands the router's text table to the l10n registration under "router".
 */
#include "core/router/router_texts.h"

namespace qiro::router {

const l10n::FeatureTextRegistration kRouterTextRegistration{"router", kRouterTexts};

}  // namespace qiro::router
