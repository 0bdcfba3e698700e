#pragma once
// The local record of every interpreted draft (voice_drafts and
// voice_draft_lines). Written only: nothing reads these rows back, they are
// never uploaded, and writing them wakes no watched query.
#include "core/utils/task.h"
#include "features/voice_intake/domain/voice_draft.h"

namespace qiro {

class AppDatabase;

class VoiceIntakeRepository {
 public:
  explicit VoiceIntakeRepository(AppDatabase& db) : db_(db) {}

  // In one transaction: the draft upserted as "in_review" (times in epoch
  // milliseconds), then each line inserted or replaced as "pending" with
  // the interpreter's proposal in `proposed_json`. A database error rolls
  // all of it back and reaches the caller as DatabaseError.
  Task<> saveDraft(VoiceDraft draft);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
