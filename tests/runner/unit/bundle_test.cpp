// Runs the real bundle as a process on the offscreen platform.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "support/test_support.h"

namespace {

const QString kBundle = QStringLiteral(QIRO_BUNDLE_DIR);

// Offscreen, with a home and a runtime folder of this test's own: one Qiro
// runs per data folder, the tests of the suite start theirs side by side,
// and none may touch the files of the home the tests run in.
QProcessEnvironment offscreen() {
  static const QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("HOME"), home.path());
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const QString folder = home.path() + QLatin1Char('/') + QString::fromLatin1(variable);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QString::fromLatin1(variable), folder);
  }
  return env;
}

// Copies the bundle (without following it elsewhere) so that a test may break it.
bool copyTree(const QString& from, const QString& to) {
  QDir src(from);
  if (!QDir().mkpath(to)) return false;
  for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = to + QLatin1Char('/') + fi.fileName();
    if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target)) return false;
  }
  return true;
}

}  // namespace

TEST(BundleTest, DrawsFirstFrameAndExitsWithZeroWhenClosed) {
  QProcess app;
  app.setProcessEnvironment(offscreen());
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(kBundle + QStringLiteral("/qiro_app"), {QStringLiteral("--some"), QString()});
  ASSERT_TRUE(app.waitForStarted());
  QByteArray out;
  ASSERT_TRUE(qiro::test::spinUntil(
      [&] {
        app.waitForReadyRead(20);
        out += app.readAll();
        return out.contains("[host] first frame drawn");
      },
      std::chrono::seconds(30)))
      << out.toStdString();
  ::kill(static_cast<pid_t>(app.processId()), SIGTERM);  // closes the window
  ASSERT_TRUE(app.waitForFinished(30000));
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0);
}

TEST(BundleTest, MissingApplicationLibraryExitsWithOneAndNoFrame) {
  qiro::test::TempDir tmp;
  const QString copy = QString::fromStdString(tmp.file("bundle").string());
  ASSERT_TRUE(copyTree(kBundle, copy));
  ASSERT_TRUE(QFile::remove(copy + QStringLiteral("/data/app.so")));

  QProcess app;
  app.setProcessEnvironment(offscreen());
  app.setProcessChannelMode(QProcess::MergedChannels);
  // Started from another working directory: paths are the executable's.
  app.setWorkingDirectory(QDir::tempPath());
  app.start(copy + QStringLiteral("/qiro_app"), {});
  ASSERT_TRUE(app.waitForFinished(30000));
  const QByteArray out = app.readAll();
  EXPECT_EQ(app.exitCode(), 1) << out.toStdString();
  EXPECT_FALSE(out.contains("first frame")) << out.toStdString();
}

// What the splash screen, the A4 documents and the country chips need from
// the bundle: the launcher image (shown in the splash's logo tile), the
// documents' brand image (else their brand box prints a stand-in word) and
// the colour emoji face that draws country flags.
TEST(BundleTest, ShipsTheLauncherIconTheBrandImageAndTheFlagFont) {
  const QImage icon(kBundle + QStringLiteral("/data/assets/launcher/icon.png"));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(512, 512));
  EXPECT_FALSE(QImage(kBundle + QStringLiteral("/data/assets/graphics/logo_dark.png")).isNull());
  const int id = QFontDatabase::addApplicationFont(kBundle + QStringLiteral("/data/assets/fonts/NotoColorEmoji.ttf"));
  ASSERT_GE(id, 0);
  EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Noto Color Emoji")));
}
