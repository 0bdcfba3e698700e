/*
 * Holds the terms of service and the privacy policy as fixed English and French texts, and picks
 * one by kind and language. A caller with a textual name first turns it into a kind with
 * legalDocumentKind, which can fail, and then asks legalDocument, which has an answer for whatever
 * kind and language it is given. The four texts are private to this file and leave it through
 * legalDocument, together with a title and a written date. Nothing is loaded or translated at run
 * time, so a change of wording means a new build.
 */
#include "core/router/legal_texts.h"

namespace qiro::router {

namespace {

// A raw literal, so the quotes around "as is" need no escaping and the line breaks are part of the
// text. It starts right after the opening parenthesis and ends right before the closing one, which
// leaves no blank line at either end. Indenting the lines to match the code would put the spaces
// into the text, and a closing parenthesis directly followed by a double quote would end the
// literal early. Sections are plain numbered lines, with no markup for headings.
constexpr std::string_view kTermsEn = R"(Terms of Service for Qiro

1. AGREEMENT TO TERMS
By creating an account or using Qiro you agree to these Terms of Service and to our Privacy Policy. If you do not agree, do not use the app.

2. WHO CAN USE QIRO
You must be at least 18 years old, or of legal age in your country, to use Qiro. You confirm that the information you give us is accurate and kept up to date.

3. YOUR ACCOUNT
You are responsible for keeping your PIN, your phone number and every device left signed in safe. You answer for all actions taken under your account.
• Tell our support team at once about any unauthorised use so that we can lock the account.
• As an owner, you answer for the access you give to salespeople and staff, and you revoke it when they leave.

4. WHAT THE SERVICE PROVIDES
Qiro provides software tools to manage inventory, record over-the-counter sales, follow what customers owe, issue change IOU notes, follow employee activity, read analytics, receive AI advice and record the payment method of a sale. Qiro does not move or hold money between your shop and your customers.

5. ACCEPTABLE USE
You agree not to:
• use Qiro for anything unlawful, including fraud, money laundering or the sale of prohibited goods;
• interfere with other accounts or with our infrastructure;
• reverse engineer the app;
• resell or repackage the service;
• upload content that infringes the rights of others or is malicious.
A breach may lead to suspension without notice.

6. YOUR DATA AND CONTENT
You own the business data you enter. We host, process and back it up only to provide the service. You can export or delete it at any time.

7. SERVICE AVAILABILITY
We do not guarantee that the service will be uninterrupted. Qiro works offline first and syncs your changes once you are back online.

8. INTELLECTUAL PROPERTY
The Qiro name, logo, software and content belong to us and our licensors. We grant you a non-exclusive, non-transferable licence to use Qiro to run your own business.

9. THIRD-PARTY SERVICES
Qiro relies on outside services for authentication, messaging and crash reporting, product-image hosting and database hosting. They are governed by their own terms, and we are not responsible for their failures.

10. DISCLAIMERS
Qiro is provided "as is". We disclaim all implied warranties. You are responsible for checking that your use of Qiro complies with the law that applies to your business.

11. LIMITATION OF LIABILITY
Our total liability is limited to the amount you paid us for the service in the twelve months before the claim. We are not liable for indirect damages, lost profits or lost data.

12. TERMINATION
You may delete your account in Settings at any time. We may suspend access for a breach of these terms, after more than 24 months of inactivity, or when the law requires it. Your data is deleted within 30 days, except records that the law requires us to keep.

13. GOVERNING LAW AND DISPUTES
These terms are governed by the law of the country where we are established, and its competent courts decide disputes. Mandatory consumer-protection rights remain unaffected.

14. CHANGES TO THESE TERMS
We post updates with a new last-updated date and announce material changes in the app beforehand. Continuing to use Qiro means that you accept the updated terms.

15. CONTACT US
Questions about these terms can be sent to our contact e-mail address or through the Support screen in the app.)";

// Follows the English terms section by section, with the same fifteen numbers and the same bullets
// in sections 3 and 5. Nothing in the code compares the two, so a section added, removed or
// renumbered in one has to be carried over by hand. The figures must agree as well: the minimum
// age of 18 in section 2, the twelve months in section 11, and the 24 months and 30 days in
// section 12. Section 15 names the Support screen by its French label, Assistance.
constexpr std::string_view kTermsFr = R"(Conditions d'Utilisation de Qiro

1. ACCEPTATION DES CONDITIONS
En créant un compte ou en utilisant Qiro, vous acceptez les présentes Conditions d'utilisation ainsi que notre Politique de confidentialité. Si vous ne les acceptez pas, n'utilisez pas l'application.

2. QUI PEUT UTILISER Qiro
Vous devez avoir au moins 18 ans, ou l'âge de la majorité dans votre pays, pour utiliser Qiro. Vous confirmez que les informations que vous nous fournissez sont exactes et à jour.

3. VOTRE COMPTE
Vous êtes responsable de la protection de votre code PIN, de votre numéro de téléphone et de tout appareil resté connecté. Vous répondez de toutes les actions effectuées avec votre compte.
• Signalez immédiatement toute utilisation non autorisée à notre équipe d'assistance afin que nous puissions verrouiller le compte.
• En tant que propriétaire, vous répondez des accès accordés aux vendeurs et au personnel, et vous les retirez lorsqu'ils partent.

4. CE QUE LE SERVICE PROPOSE
Qiro fournit des outils logiciels pour gérer le stock, enregistrer les ventes au comptoir, suivre ce que doivent les clients, émettre des bons de monnaie, suivre l'activité des employés, consulter des analyses, recevoir des conseils de l'IA et enregistrer le mode de paiement d'une vente. Qiro ne transfère ni ne détient aucun argent entre votre boutique et vos clients.

5. USAGE ACCEPTABLE
Vous vous engagez à ne pas :
• utiliser Qiro à des fins illégales, notamment la fraude, le blanchiment d'argent ou la vente de produits interdits ;
• perturber d'autres comptes ou notre infrastructure ;
• procéder à l'ingénierie inverse de l'application ;
• revendre ou reconditionner le service ;
• téléverser des contenus portant atteinte aux droits d'autrui ou malveillants.
Tout manquement peut entraîner une suspension sans préavis.

6. VOS DONNÉES ET CONTENUS
Vous êtes propriétaire des données commerciales que vous saisissez. Nous les hébergeons, les traitons et les sauvegardons uniquement pour fournir le service. Vous pouvez les exporter ou les supprimer à tout moment.

7. DISPONIBILITÉ DU SERVICE
Nous ne garantissons pas un service ininterrompu. Qiro fonctionne d'abord hors ligne et synchronise vos modifications dès que vous êtes de nouveau en ligne.

8. PROPRIÉTÉ INTELLECTUELLE
Le nom Qiro, son logo, le logiciel et les contenus nous appartiennent, ainsi qu'à nos concédants. Nous vous accordons une licence non exclusive et non transférable pour utiliser Qiro dans la gestion de votre propre commerce.

9. SERVICES TIERS
Qiro s'appuie sur des services externes pour l'authentification, la messagerie et le signalement des plantages, l'hébergement des images de produits et l'hébergement de la base de données. Ils sont régis par leurs propres conditions, et nous ne sommes pas responsables de leurs défaillances.

10. EXCLUSIONS DE GARANTIE
Qiro est fourni « en l'état ». Nous excluons toute garantie implicite. Il vous appartient de vérifier que votre utilisation de Qiro respecte la loi applicable à votre activité.

11. LIMITATION DE RESPONSABILITÉ
Notre responsabilité totale est limitée au montant que vous nous avez payé pour le service au cours des douze mois précédant la réclamation. Nous ne sommes pas responsables des dommages indirects, des pertes de bénéfices ou des pertes de données.

12. RÉSILIATION
Vous pouvez supprimer votre compte dans les Paramètres à tout moment. Nous pouvons suspendre l'accès en cas de manquement aux présentes conditions, après plus de 24 mois d'inactivité ou lorsque la loi l'exige. Vos données sont supprimées sous 30 jours, à l'exception des documents que la loi nous oblige à conserver.

13. LOI APPLICABLE ET RÈGLEMENT DES DIFFÉRENDS
Les présentes conditions sont régies par la loi du pays où nous sommes établis, et ses tribunaux compétents tranchent les différends. Les droits impératifs de protection des consommateurs demeurent.

14. MODIFICATIONS DES CONDITIONS
Nous publions les mises à jour avec une nouvelle date de mise à jour et annonçons à l'avance dans l'application les changements importants. Continuer à utiliser Qiro vaut acceptation des conditions mises à jour.

15. CONTACTEZ-NOUS
Vos questions sur ces conditions peuvent être envoyées à notre adresse e-mail de contact ou via l'écran Assistance de l'application.)";

// Shares facts with the terms, so some edits touch both documents in both languages: the 30 days
// for deletion stand here in section 8 and there in section 12, the age of 18 here in section 10
// and there in section 2, and the kinds of outside provider here in section 5 and there in section
// 9. Other lines describe how the application behaves, such as the PIN kept as a one-way hash
// (sections 2 and 6) and the menu path to account deletion (section 8), and must change when that
// behaviour does.
constexpr std::string_view kPrivacyEn = R"(Privacy Policy for Qiro

1. INTRODUCTION
Qiro is a business-management platform for retailers. This policy explains how we collect, use and protect your personal data.

2. INFORMATION WE COLLECT
• Registration data: your full name, phone number and e-mail address, and your PIN, stored only as a one-way hash.
• Business data: your store, inventory, sales, customers, amounts owed and expenses.
• Product photos that you upload.
• Device data, including the token used for push messages.
• Anonymised crash and performance diagnostics.
• The dates on which you actively use the app, which feed streaks and rewards.

3. INFORMATION WE DO NOT COLLECT
We do not collect your location, contacts, health data, browsing history or advertising identifiers. Qiro shows no advertising and gives no data to advertisers or data brokers.

4. HOW WE USE YOUR INFORMATION
• To run your account and your stores.
• To send push notifications (low stock, new sales, account events).
• To sync your data across devices and back it up.
• To diagnose technical issues.
• To improve the app from anonymised data.
• To answer your support requests.

5. THIRD-PARTY PROVIDERS
We work with outside providers for authentication and push messaging, crash reporting, product-image hosting and database hosting. Each of them is bound by its own privacy policy.

6. DATA STORAGE AND SECURITY
Your data is encrypted in transit (TLS) and kept on managed servers. Your PIN is never stored in plain text. No system is completely secure, but we work to protect your data.

7. DATA SHARING
We never sell your personal data. We share it only with the providers listed above, for the purposes stated in this policy, or when the law requires it.

8. DATA RETENTION
We keep your data while your account is active. You can delete your account in the app (Settings, Account, Delete Account) or ask us by e-mail; your data then leaves our active servers within 30 days.

9. YOUR DATA PROTECTION RIGHTS
You have the right to access, correct and delete your data, and to withdraw your consent for optional features. Write to us by e-mail to exercise these rights.

10. CHILDREN
Qiro is meant for adult business owners and their staff. We do not knowingly collect data from anyone under 18, and we delete any such data we find.

11. CHANGES TO THIS POLICY
We post updates with a new last-updated date. Continuing to use Qiro means that you accept the updated policy.

12. CONTACT US
Privacy questions and data requests can be sent to our contact e-mail address.)";

// Keeps the twelve sections of the English policy in the same order, with six bullets each in
// sections 2 and 4. The menu path in section 8 is written with French labels, so it has to follow
// the French interface texts and not the English ones. A string_view counts bytes and not
// characters: in UTF-8 an accented letter such as "é" takes two bytes and a bullet three, so
// cutting this text at an arbitrary index can split a character.
constexpr std::string_view kPrivacyFr = R"(Politique de Confidentialité de Qiro

1. INTRODUCTION
Qiro est une plateforme de gestion commerciale pour les détaillants. Cette politique explique comment nous collectons, utilisons et protégeons vos données personnelles.

2. INFORMATIONS QUE NOUS COLLECTONS
• Données d'inscription : votre nom complet, votre numéro de téléphone et votre adresse e-mail, ainsi que votre code PIN, conservé uniquement sous forme d'empreinte irréversible.
• Données commerciales : votre boutique, votre stock, vos ventes, vos clients, les montants dus et vos dépenses.
• Les photos de produits que vous téléversez.
• Les données de l'appareil, dont le jeton utilisé pour les notifications.
• Des diagnostics anonymisés de plantages et de performances.
• Les dates auxquelles vous utilisez activement l'application, qui alimentent les séries et les récompenses.

3. INFORMATIONS QUE NOUS NE COLLECTONS PAS
Nous ne collectons ni votre position, ni vos contacts, ni vos données de santé, ni votre historique de navigation, ni vos identifiants publicitaires. Qiro n'affiche aucune publicité et ne transmet aucune donnée aux annonceurs ni aux courtiers en données.

4. COMMENT NOUS UTILISONS VOS INFORMATIONS
• Pour gérer votre compte et vos boutiques.
• Pour envoyer des notifications (stock bas, nouvelles ventes, événements du compte).
• Pour synchroniser vos données entre vos appareils et les sauvegarder.
• Pour diagnostiquer les problèmes techniques.
• Pour améliorer l'application à partir de données anonymisées.
• Pour répondre à vos demandes d'assistance.

5. PRESTATAIRES TIERS
Nous faisons appel à des prestataires externes pour l'authentification et les notifications, le signalement des plantages, l'hébergement des images de produits et l'hébergement de la base de données. Chacun d'eux est lié par sa propre politique de confidentialité.

6. STOCKAGE ET SÉCURITÉ DES DONNÉES
Vos données sont chiffrées en transit (TLS) et conservées sur des serveurs gérés. Votre code PIN n'est jamais stocké en clair. Aucun système n'est totalement sûr, mais nous nous efforçons de protéger vos données.

7. PARTAGE DES DONNÉES
Nous ne vendons jamais vos données personnelles. Nous les partageons uniquement avec les prestataires cités ci-dessus, pour les finalités décrites dans cette politique, ou lorsque la loi l'exige.

8. CONSERVATION DES DONNÉES
Nous conservons vos données tant que votre compte est actif. Vous pouvez supprimer votre compte dans l'application (Paramètres, Compte, Supprimer le compte) ou nous le demander par e-mail ; vos données quittent alors nos serveurs actifs sous 30 jours.

9. VOS DROITS EN MATIÈRE DE PROTECTION DES DONNÉES
Vous avez le droit d'accéder à vos données, de les corriger et de les supprimer, ainsi que de retirer votre consentement aux fonctions facultatives. Écrivez-nous par e-mail pour exercer ces droits.

10. ENFANTS
Qiro est destiné aux propriétaires de commerce adultes et à leur personnel. Nous ne collectons pas sciemment de données concernant des personnes de moins de 18 ans, et nous supprimons toute donnée de ce type que nous découvrons.

11. MODIFICATIONS DE CETTE POLITIQUE
Nous publions les mises à jour avec une nouvelle date de mise à jour. Continuer à utiliser Qiro vaut acceptation de la politique mise à jour.

12. CONTACTEZ-NOUS
Vos questions sur la confidentialité et vos demandes concernant vos données peuvent être envoyées à notre adresse e-mail de contact.)";

}  // namespace

// Chooses in two steps, first the kind and then the language, and builds the result from a title,
// a date and a body. The body constants view string literals, which last as long as the program,
// so a view of the text never dangles. There is no failure result: each combination of arguments
// ends in one of the four documents. For example, privacy with Language::french gives the title
// "Politique de confidentialité" and the body kPrivacyFr.
LegalDocument legalDocument(LegalDocumentKind kind, Language language) {
  // English is the fallback: a language other than french gets the English title, date and body. A
  // further language would need its own texts and a wider choice than this bool allows.
  const bool french = language == Language::french;
  // Only terms is tested for. Any other kind falls through to the privacy policy below, so a new
  // kind needs its own branch here, or it would be shown the privacy text under the privacy title.
  if (kind == LegalDocumentKind::terms) {
    // The date is ready-made text in the language of its document, not formatted from a date
    // value, so the French and English strings have to be edited as a pair. Section 14 of the
    // terms promises a new last-updated date with each update, so a change to the body calls for a
    // change here too.
    return french ? LegalDocument{"Conditions d'utilisation", "15 mai 2026", kTermsFr}
                  : LegalDocument{"Terms of Service", "15 May 2026", kTermsEn};
  }
  // The policy carries its own date, separate from that of the terms, so one document can be
  // updated without touching the other. Section 11 of the policy makes the same promise of a new
  // date. As above, title, date and body come from the same language branch, so a document never
  // mixes the two languages.
  return french ? LegalDocument{"Politique de confidentialité", "9 juin 2026", kPrivacyFr}
                : LegalDocument{"Privacy Policy", "9 June 2026", kPrivacyEn};
}

// Compares the whole name exactly, with no trimming and no case folding: "terms" gives a kind,
// while "Terms", "/terms" and "terms " give nothing. The names are fixed English words that do not
// depend on the display language, which is chosen separately in legalDocument. A new kind needs a
// name here as well as a branch there, since neither function is derived from the other.
std::optional<LegalDocumentKind> legalDocumentKind(std::string_view name) {
  if (name == "terms") return LegalDocumentKind::terms;
  if (name == "privacy") return LegalDocumentKind::privacy;
  // An unknown or empty name yields an empty optional instead of a default document, so the caller
  // must check the result before reading it and decide what to show in that case.
  return std::nullopt;
}

}  // namespace qiro::router
