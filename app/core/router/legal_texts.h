#pragma once
// The two legal documents, the terms of service and the privacy policy, in
// English and French: a title, the last-updated date and the body. The body
// is plain text: a first line, a blank line, then sections separated by
// blank lines, each opening with "<n>. <HEADING IN CAPITALS>" (numbered from
// 1) and followed by paragraphs; list lines begin with "•".
//
// The wording of the sections (contact address, liability cap, governing
// law) is the operator's to supply; the structure, titles and dates are
// fixed here.
#include <optional>
#include <string_view>

#include "core/utils/language.h"

namespace qiro::router {

enum class LegalDocumentKind { terms, privacy };

struct LegalDocument {
  std::string_view title;
  std::string_view lastUpdated;
  std::string_view body;
};

LegalDocument legalDocument(LegalDocumentKind kind, Language language);

// "terms" or "privacy" (the route's `document`); nothing for another text.
std::optional<LegalDocumentKind> legalDocumentKind(std::string_view name);

}  // namespace qiro::router
