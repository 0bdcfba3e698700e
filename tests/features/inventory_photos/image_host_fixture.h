#pragma once
// An image host on loopback for upload tests: POST /upload answers with the
// status and body set per test (by default 200 with a `secure_url` numbered
// by the upload), and a parameter source standing in for the backend's
// signer that records the photoSlots asked for.
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/network/fake_http_server.h"
#include "core/network/http_client.h"
#include "core/utils/task.h"
#include "features/inventory/data/photos/signed_image_upload.h"

namespace qiro::test {

class ImageHost {
 public:
  ImageHost() : client_(image_host::makeClient()) {
    server_.on("POST", "/upload", [this](const httplib::Request&, httplib::Response& res) {
      std::scoped_lock lock(mutex_);
      ++uploads_;
      res.status = status_;
      std::string body = body_;
      if (body.empty()) {
        body = R"({"secure_url":"https://cdn.test/)" + std::to_string(uploads_) + R"(.jpg","public_id":"p)" +
               std::to_string(uploads_) + R"("})";
      }
      res.set_content(body, "application/json");
    });
  }

  // The next answers: this status and body ("" = the numbered default).
  void answer(int status, std::string body = "") {
    std::scoped_lock lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  // Fails the upload of the n-th call (from 1) with a 500.
  void failUpload(int n) {
    server_.on("POST", "/upload", [this, n](const httplib::Request&, httplib::Response& res) {
      std::scoped_lock lock(mutex_);
      ++uploads_;
      res.status = uploads_ == n ? 500 : 200;
      res.set_content(R"({"secure_url":"https://cdn.test/)" + std::to_string(uploads_) + R"(.jpg"})",
                      "application/json");
    });
  }

  std::string uploadUrl() const { return server_.origin() + "/upload"; }

  // The backend's upload parameters for this host.
  Json params() const {
    Json data = Json::object();
    data["uploadUrl"] = uploadUrl();
    data["params"] = Json::parse(R"({"timestamp":"1750000000","signature":"abc123","api_key":"k"})");
    return data;
  }

  ImageUploadParamsSource signer() {
    return [this](std::string storeId, std::string productId, std::string slot) -> Task<Either<ImageUploadParams>> {
      signed_.push_back(storeId + "/" + productId + "/" + slot);
      co_return ImageUploadParams{params()};
    };
  }

  std::size_t uploads() const { return server_.count("POST", "/upload"); }
  std::vector<SeenRequest> requests() const { return server_.requests("POST", "/upload"); }
  const std::vector<std::string>& signedFor() const { return signed_; }
  HttpClient& client() { return *client_; }
  FakeHttpServer& server() { return server_; }

 private:
  FakeHttpServer server_;
  std::unique_ptr<HttpClient> client_;
  std::vector<std::string> signed_;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  int uploads_ = 0;
};

inline std::filesystem::path writeFile(const std::filesystem::path& path, const std::string& bytes = "JPEGDATA") {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace qiro::test
