/*
 * Uploads a store's logo in three requests: the API gives the upload parameters, the image host
 * takes the file, and the API records the resulting address. Each step needs the answer of the one
 * before, and a failure at any of them ends the upload with nullopt. Separately, a picture can be
 * turned into an opaque JPEG copy in a given folder.
 */
#include "features/settings/data/store_logo_repository.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <atomic>
#include <exception>
#include <system_error>

#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/signed_image_upload.h"

namespace qiro::settings {

namespace store_logo_detail {

// Keeps file names apart when two copies are made in the same millisecond: at 5000 ms the first
// two become logo_5000_1.jpg and logo_5000_2.jpg. Being atomic, it gives concurrent calls
// different numbers.
std::atomic<int> logoCopies{0};

QString qtPathOf(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

std::string logoPath(const std::string& storeId) { return apiPath({"stores", storeId, "logo"}); }

}  // namespace store_logo_detail

StoreLogoRepository::StoreLogoRepository(HttpClient& api, HttpClient* imageHost) : api_(api), imageHost_(imageHost) {
  // Without a client from the caller, one is made and owned here; imageHost_ is the pointer used
  // in either case. A client passed in stays the caller's and must outlive the uploads.
  if (!imageHost_) {
    ownImageHost_ = image_host::makeClient();
    imageHost_ = ownImageHost_.get();
  }
}

StoreLogoRepository::~StoreLogoRepository() = default;

Task<std::optional<std::string>> StoreLogoRepository::upload(std::filesystem::path file, std::string storeId) {
  // A blank id stops here, before a path is built from it.
  if (text::trimmed(storeId).empty()) co_return std::nullopt;
  try {
    const std::string path = store_logo_detail::logoPath(storeId);
    const HttpResult answer = co_await api_.get(path);
    if (!answer) co_return std::nullopt;
    const Json* data = nullptr;
    if (answer->data.is_object()) {
      const auto it = answer->data.find("data");
      // The parameters must sit in an object under "data"; an answer holding uploadUrl and params
      // at its top level is refused.
      if (it != answer->data.end() && it->is_object()) data = &*it;
    }
    if (!data) co_return std::nullopt;
    const auto url = data->find("uploadUrl");
    const auto params = data->find("params");
    if (url == data->end() || !url->is_string() || params == data->end() || !params->is_object()) {
      co_return std::nullopt;
    }
    // The whole object is handed on, not just the two members checked above.
    const Json uploadParams = *data;
    const Result<ImageHostAnswer> hosted = co_await image_host::post(*imageHost_, uploadParams, file);
    if (!hosted || !hosted->body.is_object()) co_return std::nullopt;
    const auto secure = hosted->body.find("secure_url");
    if (secure == hosted->body.end() || !secure->is_string() || secure->get_ref<const std::string&>().empty()) {
      co_return std::nullopt;
    }
    const std::string address = secure->get<std::string>();
    Json body = Json::object();
    body["logoUrl"] = address;
    const auto publicId = hosted->body.find("public_id");
    // The member is always sent: a missing or non-text public_id goes out as null.
    body["logoPublicId"] = publicId != hosted->body.end() && publicId->is_string() ? *publicId : Json(nullptr);
    const HttpResult recorded = co_await api_.post(path, RequestBody{std::move(body)});
    // The address is returned only once the API has recorded it, so nullopt can also mean that the
    // host already holds the picture.
    if (!recorded) co_return std::nullopt;
    co_return address;
  } catch (const std::exception& e) {
    logLine("StoreLogo", std::string("upload failed: ") + e.what());
    co_return std::nullopt;
  }
}

Task<bool> StoreLogoRepository::remove(std::string storeId) {
  if (text::trimmed(storeId).empty()) co_return false;
  try {
    const std::string path = store_logo_detail::logoPath(storeId);
    const HttpResult answer = co_await api_.del(path);
    // A failed request and an exception both come back as false, so the caller cannot tell them
    // apart.
    co_return answer.has_value();
  } catch (const std::exception&) {
    co_return false;
  }
}

Result<std::filesystem::path> StoreLogoRepository::prepareLogoFile(const std::filesystem::path& source,
                                                                   const std::filesystem::path& folder) {
  using namespace store_logo_detail;
  Result<QImage> read = photo_files::readPictureWithin(source, kMaxSide);
  if (!read) return fail(read.error());
  const QImage image = std::move(*read);
  QImage flat(image.size(), QImage::Format_RGB888);
  // A new QImage has undefined pixels and RGB888 has no alpha channel, so the white fill is what
  // shows through transparent parts of the source.
  flat.fill(QColor(Qt::white));
  {
    // The inner block ends the painter before the image is written.
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
  }
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  // A folder that already exists sets no error, so repeated calls pass.
  if (made) return fail(ErrorKind::Permanent, "cannot create the logo folder: " + made.message());
  const std::filesystem::path target =
      folder / ("logo_" + std::to_string(clock().nowMillis()) + "_" + std::to_string(++logoCopies) + ".jpg");
  QImageWriter writer(qtPathOf(target), "jpeg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(flat)) {
    return fail(ErrorKind::Permanent, "cannot write the logo copy: " + writer.errorString().toStdString());
  }
  return target;
}

}  // namespace qiro::settings
