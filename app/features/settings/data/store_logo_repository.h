#pragma once
// The store's receipt logo on the backend. upload() sends a picture to the
// image host the backend names and records the resulting address as the
// store's logo; remove() drops the store's logo. Neither throws: a failure
// is nothing (upload) or false (remove).
//
// upload(file, storeId):
//   1. GET /stores/<id>/logo; its `data` holds `uploadUrl` and `params` (an
//      object of texts).
//   2. The file goes to `uploadUrl` as a multipart form (the params in their
//      order, then `file`) through the image host's bare client: no base
//      address, no bearer token, no store header; connect 20 s, send 120 s,
//      receive 60 s (signed_image_upload.h).
//   3. The host's `secure_url` (required, not empty) is recorded with
//      POST /stores/<id>/logo {logoUrl, logoPublicId: public_id or null};
//      the address is returned once the backend accepted it.
// A blank store id sends nothing.
//
// The picked picture is never sent as it is: prepareLogoFile() writes a
// JPEG copy that fits in 600 × 600 (smaller pictures keep their size),
// quality 90, transparent parts on white as the receipt's paper.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/error/result.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class HttpClient;
}

namespace qiro::settings {

class StoreLogoRepository {
 public:
  static constexpr int kMaxSide = 600;
  static constexpr int kJpegQuality = 90;

  // `api`: the REST client (ApiClient::http()). `imageHost`: the bare client
  // for the upload; none: one of image_host::makeClient(). Both must outlive
  // the calls.
  explicit StoreLogoRepository(HttpClient& api, HttpClient* imageHost = nullptr);
  ~StoreLogoRepository();
  StoreLogoRepository(const StoreLogoRepository&) = delete;
  StoreLogoRepository& operator=(const StoreLogoRepository&) = delete;

  Task<std::optional<std::string>> upload(std::filesystem::path file, std::string storeId);
  Task<bool> remove(std::string storeId);

  // The copy to upload, written into `folder` (created when missing).
  // Fails (InvalidInput) when `source` is not a readable picture,
  // (Permanent) when the copy cannot be written.
  static Result<std::filesystem::path> prepareLogoFile(const std::filesystem::path& source,
                                                       const std::filesystem::path& folder);

 private:
  HttpClient& api_;
  std::unique_ptr<HttpClient> ownImageHost_;
  HttpClient* imageHost_;
};

}  // namespace qiro::settings
