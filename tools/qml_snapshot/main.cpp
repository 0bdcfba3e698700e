// qml_snapshot <qml url or file> <out.png> [--size WxH] [--bundle DIR] [--expect-content]
//
// Renders one QML view offscreen, with the application library loaded (its
// views, types and bundled fonts), and saves it as a PNG for visual review.
// --expect-content fails (exit 1) when the picture is a single colour.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QSize size(1280, 720);
  QString bundle = QStringLiteral(QIRO_BUNDLE_DIR);
  bool expectContent = false;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (args[i] == QLatin1String("--bundle") && i + 1 < args.size()) {
      bundle = args[++i];
    } else if (args[i] == QLatin1String("--expect-content")) {
      expectContent = true;
    } else {
      positional << args[i];
    }
  }
  if (positional.size() != 2 || size.isEmpty()) {
    std::fprintf(stderr, "usage: qml_snapshot <qml url or file> <out.png> [--size WxH] [--bundle DIR]\n");
    return 2;
  }

  QLibrary appLibrary(bundle + QStringLiteral("/data/app.so"));
  if (!appLibrary.load()) {
    std::fprintf(stderr, "cannot load the application library: %s\n", qPrintable(appLibrary.errorString()));
    return 1;
  }
  const QDir fonts(bundle + QStringLiteral("/data/assets/fonts"));
  for (const QString& f : fonts.entryList(QDir::Files)) QFontDatabase::addApplicationFont(fonts.filePath(f));

  const QString source = positional[0];
  const QUrl url = source.contains(QLatin1String(":/")) ? QUrl(source) : QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());

  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/"));  // where the application's QML modules live
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(size);
  view.setSource(url);
  if (view.status() != QQuickView::Ready) {
    for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  view.show();
  const QImage image = view.grabWindow();
  if (image.isNull() || !image.save(positional[1])) {
    std::fprintf(stderr, "cannot render or save %s\n", qPrintable(positional[1]));
    return 1;
  }
  if (expectContent) {
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
      for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
    if (!varied) {
      std::fprintf(stderr, "the picture holds a single colour\n");
      return 1;
    }
  }
  std::printf("%s %dx%d\n", qPrintable(positional[1]), image.width(), image.height());
  return 0;
}
