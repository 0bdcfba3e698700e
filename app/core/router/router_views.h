#pragma once
// What the router's views read from C++: the adaptive layout rule (one
// breakpoint at 900 px of window width), the sizes of the desktop chrome,
// the not-found page's background, the friendly error text, and the legal
// documents. `RouterViews` in QML.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qiro::router {

// centeredContentPadding: the left and right inset that centres a column of
// `maxWidth` on a wide window wider than it; `phone` otherwise.
double centeredInset(double windowWidth, double maxWidth = 640, double phone = 16);

class RouterViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(qreal wideBreakpoint READ wideBreakpoint CONSTANT)
  Q_PROPERTY(qreal sidebarWidth READ sidebarWidth CONSTANT)
  // How long a sidebar item's background takes to follow its selection (ms).
  Q_PROPERTY(int navItemColorMs READ navItemColorMs CONSTANT)
  // How long a page taken off the stack waits before it is deleted (ms), so
  // that its deletion has a turn of its own after the next page's first frame
  // instead of lengthening the turn that builds that page.
  Q_PROPERTY(int pageDisposalMs READ pageDisposalMs CONSTANT)
  Q_PROPERTY(QColor notFoundBackground READ notFoundBackground CONSTANT)
  Q_PROPERTY(QString friendlyError READ friendlyError CONSTANT)
  // Material glyphs of the not-found page (outlined error) and the error panel.
  Q_PROPERTY(QString errorOutlineGlyph READ errorOutlineGlyph CONSTANT)
  Q_PROPERTY(QString errorGlyph READ errorGlyph CONSTANT)

 public:
  using QObject::QObject;

  static qreal wideBreakpoint();
  static qreal sidebarWidth() { return 250; }
  static int navItemColorMs() { return 200; }
  static int pageDisposalMs() { return 20; }
  static QColor notFoundBackground() { return QColor(0x07, 0x07, 0x0F); }
  // "Something went wrong.\nPlease try again." in the device's language.
  static QString friendlyError();
  static QString errorOutlineGlyph();
  static QString errorGlyph();

  // isWideContext: `windowWidth` >= 900.
  Q_INVOKABLE static bool isWide(qreal windowWidth);
  Q_INVOKABLE static qreal contentInset(qreal windowWidth, qreal maxWidth = 640, qreal phone = 16) {
    return centeredInset(windowWidth, maxWidth, phone);
  }
  // {title, lastUpdated, body} of "terms" or "privacy" in the language of
  // `languageCode` ("fr": French, else English); empty for another document.
  Q_INVOKABLE static QVariantMap legalDocument(const QString& document, const QString& languageCode);
};

}  // namespace qiro::router
