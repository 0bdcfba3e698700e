#pragma once
// The interpretation call: the whole recording goes, Base64-encoded in one
// JSON body, to POST /stores/<store id>/voice-intake with the store's
// category catalogue; the answer's `data.draft` is read into a VoiceDraft.
// Made where needed, one per interpretation.
//
// Failures: an empty store id is refused before anything is read or sent
// (InvalidInput); a file that cannot be read fails with its own error; every
// failure after that (transport, status, an answer of the wrong shape) is
// the one voiceIntakeFailed() error.
#include <filesystem>
#include <string>

#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/task.h"
#include "features/voice_intake/domain/voice_draft.h"

namespace qiro {

class ApiClient;

// The single failure of an interpretation that got as far as the request.
Error voiceIntakeFailed();
bool isVoiceIntakeFailed(const Error& error);

class VoiceIntakeApi {
 public:
  explicit VoiceIntakeApi(ApiClient& api) : api_(api) {}

  // `mimeType` is "audio/wav" for the capture tools, "audio/mp4" for m4a;
  // `catalogue` is the store's voiceCategoryCatalogue.
  Task<Result<VoiceDraft>> interpret(std::filesystem::path audio, Json catalogue, std::string mimeType,
                                     int seconds, std::string storeId);

  // The answer's draft object read for the store. Never fails: lines without
  // a product name are dropped, numbers that are not whole (or not positive;
  // money may be 0) become absent, the confidence is clamped to 0..1 (0 when
  // unreadable), odd attributes give none; ids are new, recordedAt is now.
  static VoiceDraft parseDraft(const Json& draft, std::string storeId);

 private:
  ApiClient& api_;
};

}  // namespace qiro
