// The baseline: the least a Qt Quick program does to put one drawn frame in
// a hidden 1280x720 window and then show it. It reports its first frame the
// way qiro_app does, with the CPU time the process has used until then.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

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
    timespec cpu{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "[host] first frame drawn (cpu %.1f ms)\n",
                 static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6);
  });
  return app.exec();
}
