// The legal documents: titles, dates and the numbered sections of both
// languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/router/legal_texts.h"

namespace qiro::router {
namespace {

// The section heading lines ("<n>. <HEADING>") of a body, in order.
std::vector<std::string> headingsOf(std::string_view body) {
  // Takes a non-empty line that follows a blank one as a heading, without looking for a number, so
  // a body must keep blank lines for the breaks before headings. "T\n\n1. A\ntext\n\n2. B" gives
  // "1. A" and "2. B"; the first line is passed over because afterBlank starts false.
  std::vector<std::string> headings;
  std::size_t start = 0;
  bool afterBlank = false;
  // The loop also runs with start equal to the size, for an empty last line. Without a further
  // newline end is size(), and end + 1 then passes it and stops the loop.
  while (start <= body.size()) {
    const std::size_t end = std::min(body.find('\n', start), body.size());
    const std::string_view line = body.substr(start, end - start);
    // Copies the line, so the result does not depend on the body, which may belong to a temporary
    // document.
    if (afterBlank && !line.empty()) headings.emplace_back(line);
    afterBlank = line.empty();
    start = end + 1;
  }
  return headings;
}

TEST(LegalTexts, TitlesDatesAndFirstLinesInBothLanguages) {
  struct Case {
    LegalDocumentKind kind;
    Language language;
    std::string_view title, date, firstLine;
  };
  const Case cases[] = {
      {LegalDocumentKind::terms, Language::english, "Terms of Service", "15 May 2026", "Terms of Service for Qiro"},
      {LegalDocumentKind::terms, Language::french, "Conditions d'utilisation", "15 mai 2026",
       "Conditions d'Utilisation de Qiro"},
      {LegalDocumentKind::privacy, Language::english, "Privacy Policy", "9 June 2026", "Privacy Policy for Qiro"},
      {LegalDocumentKind::privacy, Language::french, "Politique de confidentialité", "9 juin 2026",
       "Politique de Confidentialité de Qiro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title));
    const LegalDocument doc = legalDocument(c.kind, c.language);
    EXPECT_EQ(doc.title, c.title);
    EXPECT_EQ(doc.lastUpdated, c.date);
    // The empty line after the title is also what lets headingsOf pick up the first section's
    // heading.
    EXPECT_TRUE(doc.body.starts_with(std::string(c.firstLine) + "\n\n")) << doc.body.substr(0, 60);
  }
  EXPECT_EQ(legalDocumentKind("terms"), LegalDocumentKind::terms);
  EXPECT_EQ(legalDocumentKind("privacy"), LegalDocumentKind::privacy);
  // An unknown name gives no kind rather than a default document.
  EXPECT_FALSE(legalDocumentKind("cookies").has_value());
}

TEST(LegalTexts, SectionsAreNumberedFromOneWithTheirFrenchHeadings) {
  const std::vector<std::string> termsFr = {
      "ACCEPTATION DES CONDITIONS", "QUI PEUT UTILISER Qiro", "VOTRE COMPTE", "CE QUE LE SERVICE PROPOSE",
      "USAGE ACCEPTABLE", "VOS DONNÉES ET CONTENUS", "DISPONIBILITÉ DU SERVICE", "PROPRIÉTÉ INTELLECTUELLE",
      "SERVICES TIERS", "EXCLUSIONS DE GARANTIE", "LIMITATION DE RESPONSABILITÉ", "RÉSILIATION",
      "LOI APPLICABLE ET RÈGLEMENT DES DIFFÉRENDS", "MODIFICATIONS DES CONDITIONS", "CONTACTEZ-NOUS",
  };
  const std::vector<std::string> privacyFr = {
      "INTRODUCTION", "INFORMATIONS QUE NOUS COLLECTONS", "INFORMATIONS QUE NOUS NE COLLECTONS PAS",
      "COMMENT NOUS UTILISONS VOS INFORMATIONS", "PRESTATAIRES TIERS", "STOCKAGE ET SÉCURITÉ DES DONNÉES",
      "PARTAGE DES DONNÉES", "CONSERVATION DES DONNÉES", "VOS DROITS EN MATIÈRE DE PROTECTION DES DONNÉES",
      "ENFANTS", "MODIFICATIONS DE CETTE POLITIQUE", "CONTACTEZ-NOUS",
  };
  struct Case {
    LegalDocumentKind kind;
    // Refers to the lists above, which outlive the loop; their 15 and 12 entries also set how many
    // English headings are expected.
    const std::vector<std::string>& french;
  };
  for (const Case& c : {Case{LegalDocumentKind::terms, termsFr}, Case{LegalDocumentKind::privacy, privacyFr}}) {
    const auto french = headingsOf(legalDocument(c.kind, Language::french).body);
    const auto english = headingsOf(legalDocument(c.kind, Language::english).body);
    ASSERT_EQ(french.size(), c.french.size());
    ASSERT_EQ(english.size(), c.french.size());
    for (std::size_t i = 0; i < french.size(); ++i) {
      // Section numbers count from 1, so index 0 expects "1. ".
      const std::string number = std::to_string(i + 1) + ". ";
      EXPECT_EQ(french[i], number + c.french[i]);
      ASSERT_TRUE(english[i].starts_with(number)) << english[i];
      // English headings are checked for form rather than wording: a letter from a to z after the
      // number fails, so even the name "Qiro" would have to be in capitals there.
      for (char ch : english[i].substr(number.size())) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << english[i];
    }
  }
}

}  // namespace
}  // namespace qiro::router
