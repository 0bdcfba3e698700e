#pragma once
// Where the photo views take a picture from. A web address goes through the
// "qiro-photo" image provider, which fetches it once and keeps it in a disk
// cache (the application's cache location, "photo-images"), preferring the
// cached copy afterwards; a local path is tested at every call (a photo not
// uploaded yet may be deleted or come back) and gives its file URL only
// while the file exists. Anything else gives an empty source: the views
// then show their fallback box.
//
// The engine builds the singleton through `create`, which installs the
// provider; the type has no public constructor, since QML would otherwise
// build it with that and leave the provider out.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro {

class PhotoImages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // Glyphs (Material icon font) of the photo views.
  Q_PROPERTY(QString closeGlyph READ closeGlyph CONSTANT)
  Q_PROPERTY(QString addPhotoGlyph READ addPhotoGlyph CONSTANT)
  Q_PROPERTY(QString editGlyph READ editGlyph CONSTANT)
  Q_PROPERTY(QString deleteGlyph READ deleteGlyph CONSTANT)
  Q_PROPERTY(QString photoLibraryGlyph READ photoLibraryGlyph CONSTANT)
  Q_PROPERTY(QString noImageGlyph READ noImageGlyph CONSTANT)

 public:
  static constexpr const char* kProviderId = "qiro-photo";

  // Installs the image provider on `engine` (once per engine).
  static PhotoImages* create(QQmlEngine* engine, QJSEngine* js);

  // True for an address starting with "http://" or "https://".
  Q_INVOKABLE static bool isRemote(const QString& url);
  // The source for an Image; `draw` is unused and only makes a binding
  // that passes a changing value test the file again.
  Q_INVOKABLE static QUrl source(const QString& url, int draw = 0);

  static QString closeGlyph();
  static QString addPhotoGlyph();
  static QString editGlyph();
  static QString deleteGlyph();
  static QString photoLibraryGlyph();
  static QString noImageGlyph();

 private:
  PhotoImages() = default;
};

}  // namespace qiro
