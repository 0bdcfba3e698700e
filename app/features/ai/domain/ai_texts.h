/*
 * One compile-time table pairs each text key with its English and then its French wording. It is
 * registered under "ai" for lookups by key, and AiAdvisorState also reads it directly.
 */
#pragma once
// The texts of the AI advisor's screen, in English and French. Texts
// followed by a value end where the value goes.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::ai {

// The array sizes itself, so a new entry needs no count. Some keys are spelled again as strings in
// ai_advisor_state.cpp, where the compiler does not notice a renamed one. "aiApology" is followed
// there by a blank line and the failure's own text.
inline constexpr auto kAiTexts = std::to_array<l10n::FeatureText>({
    {"aiTitle", {"AI Advisor", "Conseiller IA"}},
    {"aiClearChat", {"Clear chat", "Effacer la conversation"}},
    {"aiEmptyPrompt",
     {"Ask Qiro anything about your business.", "Posez à Qiro n'importe quelle question sur votre activité."}},
    {"aiSuggestion1", {"How can I increase sales?", "Comment augmenter mes ventes ?"}},
    {"aiSuggestion2", {"What products should I restock?", "Quels produits dois-je réapprovisionner ?"}},
    {"aiSuggestion3", {"How is my business doing?", "Comment se porte mon activité ?"}},
    {"aiSuggestion4", {"Tips to reduce expenses", "Conseils pour réduire les dépenses"}},
    {"aiSuggestion5", {"Best pricing strategy", "Meilleure stratégie de prix"}},
    {"aiInputHint", {"Ask a question...", "Poser une question..."}},
    {"aiNoStore", {"No active store selected.", "Aucune boutique active sélectionnée."}},
    {"aiNoAnswer", {"No answer returned. Please retry.", "Aucune réponse reçue. Veuillez réessayer."}},
    {"aiApology",
     {"I could not answer right now. Please try again in a moment.",
      "Je ne peux pas répondre maintenant. Réessayez dans un instant."}},
});

}  // namespace qiro::ai
