#pragma once
// PhotoUploadQueue: uploads the condition photos that could not go when they
// were taken. The sync worker drains it after each pass over the sync queue.
//
// One drain looks at the 20 oldest waiting photos, in order. A photo with
// fewer than 6 failed tries whose file still exists is sent through the
// signed upload (with its slot; any 2xx answer carrying `secure_url` counts);
// its address then replaces the local path in the product's or unit's
// attribute values, which are queued for upload in the same transaction. The
// first failure adds one try to that photo and ends the drain: the photos
// after it wait for a later pass. A photo uploaded, tried 6 times, or whose
// file is gone leaves the queue; the latter two keep their local path.
//
// Upload failures never escape; database errors and a failing file test do.
#include <filesystem>
#include <optional>
#include <string>

#include "features/inventory/data/photos/signed_image_upload.h"

namespace qiro {

class HttpClient;
class PhotoUploadStore;

class PhotoUploadQueue {
 public:
  static constexpr int kMaxAttempts = 6;

  // `imageHost`: the bare client of image_host::makeClient(); all three must
  // outlive the queue.
  PhotoUploadQueue(PhotoUploadStore& store, ImageUploadParamsSource uploadParams, HttpClient& imageHost);

  // The number of photos uploaded by this call.
  Task<int> drain();

  // The stored image's address, or nothing on any failure.
  Task<std::optional<std::string>> upload(std::filesystem::path file, std::string productId, std::string slot,
                                          std::string storeId);

 private:
  PhotoUploadStore& store_;
  ImageUploadParamsSource uploadParams_;
  HttpClient& imageHost_;
};

}  // namespace qiro
