#pragma once
// What the photo views need of the application: the backend's signer of
// uploads, the current store, the bare client of the image host and the
// folder of picked-photo copies. The shell registers one; tests put their
// own in force (ScopedService).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "features/inventory/data/photos/signed_image_upload.h"

namespace qiro {

class HttpClient;

struct ProductPhotoServices {
  ImageUploadParamsSource uploadParams;
  // The current store's id; empty: none.
  std::function<std::string()> currentStoreId;
  HttpClient* imageHost = nullptr;
  std::filesystem::path cacheFolder;
  // Keeps `imageHost` alive when these services own it.
  std::shared_ptr<HttpClient> imageHostOwner;
};

}  // namespace qiro
