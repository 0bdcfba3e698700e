/*
 * Holds one compile-time table that pairs each text key with its English and French wording. Other
 * code reaches a row only through its key string: the ticket check hands back
 * "supportSubjectRequired" or "supportMessageTooShort", and the bug report's failure rule picks
 * "supportBugRefused" or "supportBugFailed". The compiler does not link those strings to the rows,
 * so a key has to be renamed in both places at once. The registration unit passes the whole table
 * on under one name, so a new row here needs no further registration.
 */
#pragma once
// The texts of the support screens (the ticket list with its new-ticket
// sheet, the chat of one ticket, the bug report and the FAQ), in English and
// French. The bug report's own labels, which go into the report text in the
// language of the moment it is sent, are rows here too. Registered with the
// views' texts as "settings.support" (support_text_registration.cpp).
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::settings {

// In each row the key comes first, then English, then French. std::to_array counts the rows
// itself, so one can be added without touching a size. Long texts are split into adjacent literals
// that the compiler joins with nothing between them, so each piece carries its own space at the
// break. The 10 written in both wordings of "supportMessageTooShort" repeats kMinTicketMessage by
// hand and has to change with it. The form's label for the expected behavior says "(optional)"
// while the report's label does not, which is why the two sets of rows stay separate.
inline constexpr auto kSupportTexts = std::to_array<l10n::FeatureText>({
    // ---- the ticket list and the new-ticket sheet ----
    {"supportContactTitle", {"Contact support", "Contacter le support"}},
    {"supportNewConversation", {"New conversation", "Nouvelle conversation"}},
    {"supportClosedTag", {"Closed", "Fermé"}},
    {"supportEmptyTitle", {"No conversations yet", "Aucune conversation"}},
    {"supportEmptyMessage",
     {"Tap the button below to start a conversation with support.",
      "Touchez le bouton ci-dessous pour démarrer une conversation avec le support."}},
    {"supportEmptyAction", {"Start a conversation", "Démarrer une conversation"}},
    {"supportSubjectField", {"Subject", "Objet"}},
    {"supportMessageField", {"Message", "Message"}},
    {"supportSend", {"Send", "Envoyer"}},
    {"supportSubjectRequired", {"Subject is required", "Le sujet est obligatoire"}},
    {"supportMessageTooShort",
     {"Message must be at least 10 characters", "Le message doit contenir au moins 10 caractères"}},
    {"supportCreateFailed", {"Failed to send. Please try again.", "Échec de l'envoi. Veuillez réessayer."}},
    // ---- the chat ----
    {"supportChatTitle", {"Support", "Support"}},
    {"supportChatSubtitle", {"Qiro Support", "Assistance Qiro"}},
    {"supportChatClosed", {"Closed", "Fermé"}},
    {"supportChatEmpty", {"Start the conversation\u2026", "Démarrer la conversation\u2026"}},
    {"supportChatClosedBanner", {"This conversation is closed.", "Cette conversation est fermée."}},
    {"supportChatHint", {"Type a message\u2026", "Écrivez un message\u2026"}},
    {"supportChatSendFailed", {"Failed to send message", "Échec de l'envoi du message"}},
    // ---- the bug report ----
    {"supportBugTitle", {"Report a bug", "Signaler un bug"}},
    {"supportBugSeverity", {"Severity", "Sévérité"}},
    {"supportBugMinor", {"Minor", "Mineur"}},
    {"supportBugMajor", {"Major", "Majeur"}},
    {"supportBugCritical", {"Critical", "Critique"}},
    {"supportBugSummary", {"Summary", "Résumé"}},
    {"supportBugSteps", {"Steps to reproduce", "Étapes de reproduction"}},
    {"supportBugExpected", {"Expected behavior (optional)", "Comportement attendu (optionnel)"}},
    {"supportBugActual", {"Actual behavior", "Comportement observé"}},
    {"supportBugSubmit", {"Submit bug report", "Envoyer le rapport de bug"}},
    {"supportBugMissing",
     {"Please provide summary, steps to reproduce, and actual result.",
      "Veuillez fournir le résumé, les étapes de reproduction et le résultat observé."}},
    {"supportBugSent", {"Bug report submitted.", "Rapport de bug envoyé."}},
    {"supportBugRefused", {"Unable to submit bug report", "Impossible d'envoyer le rapport de bug"}},
    {"supportBugFailed",
     {"Unable to submit bug report. Please try again.", "Impossible d'envoyer le rapport de bug. Réessayez."}},
    // The labels inside the composed report text.
    {"supportBugTextSeverity", {"Severity", "Sévérité"}},
    {"supportBugTextSteps", {"Steps to reproduce", "Étapes de reproduction"}},
    {"supportBugTextExpected", {"Expected behavior", "Comportement attendu"}},
    {"supportBugTextActual", {"Actual behavior", "Comportement observé"}},
    {"supportBugTextNone", {"N/A", "N/D"}},
    // ---- the FAQ ----
    {"supportFaqTitle", {"Help & FAQ", "Aide et FAQ"}},
    {"supportFaqQuestion1", {"How do I add a salesperson?", "Comment ajouter un vendeur ?"}},
    {"supportFaqAnswer1",
     {"Open Employees and tap \"Invite Employee\", then enter their e-mail address and, if you like, their "
      "name. Pass on the temporary PIN from the invitation: they sign in with it and choose their own.",
      "Ouvrez Employés et touchez « Inviter un employé », puis saisissez son adresse e-mail et, si vous le "
      "souhaitez, son nom. Transmettez-lui le PIN temporaire de l'invitation : il se connecte avec et choisit "
      "le sien."}},
    {"supportFaqQuestion2",
     {"Why are my reports not updating?", "Pourquoi mes rapports ne se mettent-ils pas à jour ?"}},
    {"supportFaqAnswer2",
     {"Check the sync row in Settings for pending or failed items. Stay online for a few seconds so that "
      "everything waiting on this device reaches the server.",
      "Vérifiez la ligne de synchronisation dans les Paramètres : éléments en attente ou en échec. Restez en "
      "ligne quelques secondes pour que tout ce qui attend sur cet appareil parvienne au serveur."}},
    {"supportFaqQuestion3", {"How do I switch stores?", "Comment changer de boutique ?"}},
    {"supportFaqAnswer3",
     {"Use \"Manage Stores\" in Settings, or the store picker at the top of the application, and tap the "
      "store you want.",
      "Utilisez « Gérer les boutiques » dans les Paramètres, ou le sélecteur de boutique en haut de "
      "l'application, puis touchez la boutique voulue."}},
    {"supportFaqQuestion4", {"Can I recover my PIN?", "Puis-je récupérer mon PIN ?"}},
    {"supportFaqAnswer4",
     {"Owners tap \"Forgot PIN?\" on the sign-in screen and confirm their phone number with a code. "
      "Salespeople ask the store owner to reset their temporary PIN.",
      "Les propriétaires touchent « Code oublié ? » sur l'écran de connexion et confirment leur numéro par "
      "un code. Les vendeurs demandent au propriétaire de la boutique de réinitialiser leur PIN temporaire."}},
    {"supportFaqQuestion5",
     {"How do notification alerts work?", "Comment fonctionnent les alertes de notification ?"}},
    {"supportFaqAnswer5",
     {"Choose the alerts you want under Notifications in Settings. They are kept with your account, so every "
      "device you sign in on gets the same alerts.",
      "Choisissez vos alertes sous Notifications dans les Paramètres. Elles sont enregistrées avec votre "
      "compte : chaque appareil où vous vous connectez reçoit les mêmes alertes."}},
});

}  // namespace qiro::settings
