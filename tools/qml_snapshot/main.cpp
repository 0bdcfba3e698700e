// qml_snapshot <qml url or file> <out.png> [--size WxH] [--bundle DIR] [--expect-content]
//              [--set name=value]... [--settle MS]
//
// Renders one QML view offscreen, with the application library loaded (its
// views, types and bundled fonts), and saves it as a PNG for visual review.
// --expect-content fails (exit 1) when the picture is a single colour.
// --set gives the root object an initial property (true/false and numbers
// are typed, anything else is text); --settle runs the event loop that many
// milliseconds before the picture is taken, so entrance animations finish.
#include <QDir>
#include <QElapsedTimer>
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
  int settleMs = 0;
  QVariantMap initialProperties;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
      const QStringList wh = args[++i].split(QLatin1Char('x'));
      if (wh.size() == 2) size = QSize(wh[0].toInt(), wh[1].toInt());
    } else if (args[i] == QLatin1String("--bundle") && i + 1 < args.size()) {
      bundle = args[++i];
    } else if (args[i] == QLatin1String("--expect-content")) {
      expectContent = true;
    } else if (args[i] == QLatin1String("--settle") && i + 1 < args.size()) {
      settleMs = args[++i].toInt();
    } else if (args[i] == QLatin1String("--set") && i + 1 < args.size()) {
      const QString assignment = args[++i];
      const qsizetype eq = assignment.indexOf(QLatin1Char('='));
      if (eq <= 0) {
        std::fprintf(stderr, "--set wants name=value, got %s\n", qPrintable(assignment));
        return 2;
      }
      const QString value = assignment.mid(eq + 1);
      bool isNumber = false;
      const double number = value.toDouble(&isNumber);
      QVariant typed = value;
      if (value == QLatin1String("true") || value == QLatin1String("false")) {
        typed = value == QLatin1String("true");
      } else if (isNumber) {
        typed = number;
      }
      initialProperties.insert(assignment.left(eq), typed);
    } else {
      positional << args[i];
    }
  }
  if (positional.size() != 2 || size.isEmpty()) {
    std::fprintf(stderr,
                 "usage: qml_snapshot <qml url or file> <out.png> [--size WxH] [--bundle DIR] [--expect-content]"
                 " [--set name=value]... [--settle MS]\n");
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
  view.setInitialProperties(initialProperties);
  view.setSource(url);
  if (view.status() != QQuickView::Ready) {
    for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  view.show();
  if (settleMs > 0) {
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < settleMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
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
