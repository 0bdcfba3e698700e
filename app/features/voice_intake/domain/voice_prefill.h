#pragma once
// What the add-product form is opened with while a voice draft is walked
// through: one line, and its 1-based place among the draft's lines.
#include <QMetaType>

#include <string>

#include "features/voice_intake/domain/voice_draft.h"

namespace qiro {

struct VoicePrefill {
  VoiceLine line;
  int index = 1;
  int total = 1;

  // The selling price of one item, or "" when none was heard.
  std::string priceText() const;
  // The number of items: with a purchase unit, quantity x items per unit
  // ("" when either is missing); without one, the quantity; "" when no
  // quantity was heard.
  std::string quantityText() const;
};

}  // namespace qiro

Q_DECLARE_METATYPE(qiro::VoicePrefill)
