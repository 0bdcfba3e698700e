/*
 * Turns a photo's address into a source QML can load, and serves the web ones through an
 * asynchronous image provider. `source` packs a web address into the provider's id, the provider
 * unpacks it and starts a `CachedPhotoResponse`, and that response decodes the reply and signals
 * the engine. The packing and unpacking must stay exact inverses.
 */
#include "features/inventory/presentation/photos/photo_images.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickAsyncImageProvider>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QStandardPaths>

#include "core/design/icons.h"

namespace qiro {
namespace photo_images_detail {

// One fetch of a web picture, answered from the disk cache when it holds it.
class CachedPhotoResponse : public QQuickImageResponse {
 public:
  CachedPhotoResponse(QNetworkAccessManager& network, const QUrl& url, QSize requestedSize)
      : requestedSize_(requestedSize) {
    QNetworkRequest request(url);
    // Takes a cached copy even when it is stale, where Qt's default would first check with the
    // server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    // Redirects are followed, except from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    reply_ = network.get(request);
    QObject::connect(reply_, &QNetworkReply::finished, this, [this] { onFinished(); });
  }
  ~CachedPhotoResponse() override {
    // A finished reply has already been released and cleared, so this concerns only a response
    // destroyed while its fetch is running.
    if (reply_) reply_->deleteLater();
  }

  QQuickTextureFactory* textureFactory() const override { return QQuickTextureFactory::textureFactoryForImage(image_); }
  QString errorString() const override { return error_; }
  void cancel() override {
    // Aborting makes the reply emit `finished`, so a cancelled fetch also ends in `onFinished`,
    // with an error, and the engine still gets its signal.
    if (reply_) reply_->abort();
  }

 private:
  void onFinished() {
    if (reply_->error() != QNetworkReply::NoError) {
      error_ = reply_->errorString();
    } else {
      QImageReader reader(reply_);
      // Applies the orientation stored in the picture, as phone cameras write it.
      reader.setAutoTransform(true);
      if (requestedSize_.isValid() && requestedSize_.width() > 0 && requestedSize_.height() > 0) {
        const QSize full = reader.size();
        // Decoding straight to a reduced size saves memory. The result covers the requested box
        // and keeps its proportions: 4000×2000 asked for at 200×200 is read as 400×200.
        if (full.isValid()) reader.setScaledSize(full.scaled(requestedSize_, Qt::KeepAspectRatioByExpanding));
      }
      image_ = reader.read();
      if (image_.isNull()) error_ = QStringLiteral("not a picture");
    }
    // The image or error is set and the reply released before `finished` is emitted, since the
    // engine reads the result on that signal and may then dispose of the response.
    reply_->deleteLater();
    reply_ = nullptr;
    emit finished();
  }

  QPointer<QNetworkReply> reply_;
  QSize requestedSize_;
  QImage image_;
  QString error_;
};

class CachedPhotoProvider : public QQuickAsyncImageProvider {
 public:
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override {
    // Called on the image loader's thread: one network access and cache per thread.
    thread_local std::unique_ptr<QNetworkAccessManager> network;
    if (!network) {
      network = std::make_unique<QNetworkAccessManager>();
      auto* cache = new QNetworkDiskCache(network.get());
      cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                               QStringLiteral("/photo-images"));
      // The network access takes ownership of the cache, and both last as long as the thread.
      network->setCache(cache);
    }
    const QUrl url(QUrl::fromPercentEncoding(id.toUtf8()));
    return new CachedPhotoResponse(*network, url, requestedSize);
  }
};

}  // namespace photo_images_detail

PhotoImages* PhotoImages::create(QQmlEngine* engine, QJSEngine*) {
  // The test keeps a second call on the same engine from replacing a provider already in use. The
  // engine owns the provider it is given.
  if (engine && !engine->imageProvider(QString::fromLatin1(kProviderId))) {
    engine->addImageProvider(QString::fromLatin1(kProviderId), new photo_images_detail::CachedPhotoProvider());
  }
  return new PhotoImages();
}

bool PhotoImages::isRemote(const QString& url) {
  return url.startsWith(QStringLiteral("http://")) || url.startsWith(QStringLiteral("https://"));
}

QUrl PhotoImages::source(const QString& url, int) {
  if (url.isEmpty()) return {};
  if (isRemote(url)) {
    // The whole address is encoded because a bare "?" or "#" would be read as the query or
    // fragment of the image address; "?" travels as "%3F".
    return QUrl(QStringLiteral("image://") + QString::fromLatin1(kProviderId) + QLatin1Char('/') +
                QString::fromLatin1(QUrl::toPercentEncoding(url)));
  }
  // Accepts both a file URL and a plain path, since `QFileInfo` needs a path.
  const QString path = url.startsWith(QStringLiteral("file:")) ? QUrl(url).toLocalFile() : url;
  const QFileInfo file(path);
  if (!file.exists() || !file.isFile()) return {};
  return QUrl::fromLocalFile(file.absoluteFilePath());
}

QString PhotoImages::closeGlyph() { return design::glyphText(0xE5CD); }
QString PhotoImages::addPhotoGlyph() { return design::glyphText(0xE439); }
QString PhotoImages::editGlyph() { return design::glyphText(0xE3C9); }
QString PhotoImages::deleteGlyph() { return design::glyphText(0xE872); }
QString PhotoImages::photoLibraryGlyph() { return design::glyphText(0xE413); }
QString PhotoImages::noImageGlyph() { return design::glyphText(0xF116); }

}  // namespace qiro
