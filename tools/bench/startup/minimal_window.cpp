// The baseline: the least a Qt Quick program does to put one drawn frame in
// a hidden 1280x720 window and then show it.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QQuickWindow window;
  window.setTitle(QStringLiteral("baseline"));
  window.setGeometry(10, 10, 1280, 720);
  window.create();
  auto* item = new QQuickItem(window.contentItem());
  item->setSize(QSizeF(1280, 720));
  QTimer::singleShot(0, [&] {
    window.grabWindow();
    window.showNormal();
    std::fprintf(stderr, "[host] first frame drawn\n");
  });
  return app.exec();
}
