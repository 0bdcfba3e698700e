// The secure store against a real Secret Service (see run_with_keyring.sh).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "core/storage/secure/keychain_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::run;

// A value found nowhere else, not even in this program's own bytes.
std::string freshSecret() {
  return "qiro-secret-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// True when some file below `dir` holds `needle` as plain bytes.
bool anyFileContains(const std::filesystem::path& dir, const std::string& needle) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec || !it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    if (content.find(needle) != std::string::npos) return true;
  }
  return false;
}

// The value read; an error fails the test.
std::optional<std::string> readOk(SecureStore& store, std::string key) {
  auto r = run(store.read(std::move(key)));
  EXPECT_TRUE(r.has_value()) << r.error().message;
  return r ? *r : std::nullopt;
}

void ok(const Result<>& r) { EXPECT_TRUE(r.has_value()) << r.error().message; }

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QIRO_KEYRING_HOME")) GTEST_SKIP() << "run through run_with_keyring.sh";
    home_ = qEnvironmentVariable("QIRO_KEYRING_HOME").toStdString();
  }

  // Runs the KeyringChild test `name` in a child process, started through
  // `wrapper` (a program and its arguments, empty for none) with a fresh
  // home and the given environment changes, and checks that it passed and
  // never printed or stored `secret`.
  void runChild(const char* name, QStringList wrapper, const std::map<QString, QString>& env,
                const std::string& secret) {
    test::TempDir childHome;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QIRO_KEYRING_CHILD", QString::fromStdString(secret));
    environment.remove("DISPLAY");
    const QString home = QString::fromStdString(childHome.path().string());
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("XDG_CACHE_HOME", home + "/.cache");
    // A runtime folder of its own, so that no keyring daemon of this session
    // is found through its control socket.
    const auto runtime = childHome.path() / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    for (const auto& [k, v] : env) environment.insert(k, v);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = wrapper;
    arguments << QCoreApplication::applicationFilePath() << QStringLiteral("--gtest_filter=KeyringChild.") + name;
    const QString program = arguments.takeFirst();
    child.start(program, arguments);
    ASSERT_TRUE(child.waitForFinished(60000));
    const auto output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find(secret), std::string::npos) << "the secret was printed";
    EXPECT_FALSE(anyFileContains(childHome.path(), secret));
  }

  std::filesystem::path home_;
};

TEST_F(KeyringTest, ValuesRoundTripThroughTheSecretService) {
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  EXPECT_FALSE(readOk(store, "absent").has_value());
  ok(run(store.write("access_token", "tok-1")));
  EXPECT_EQ(readOk(store, "access_token"), "tok-1");
  ok(run(store.write("access_token", "tok-2 é")));
  EXPECT_EQ(readOk(store, "access_token"), "tok-2 é");
  ok(run(store.remove("access_token")));
  EXPECT_FALSE(readOk(store, "access_token").has_value());
  ok(run(store.remove("access_token")));  // absent: no error

  // Another service name is another set of entries.
  KeychainSecureStore other(QStringLiteral("QiroOther"));
  ok(run(store.write("k", "mine")));
  EXPECT_FALSE(readOk(other, "k").has_value());
  ok(run(store.removeAll({"k", "never-written"})));
  EXPECT_FALSE(readOk(store, "k").has_value());
}

TEST_F(KeyringTest, TheServiceCopiesLegacyTokensAndSignOutClearsEverything) {
  auto keychain = std::make_shared<KeychainSecureStore>(QStringLiteral("QiroTest"));
  SecureStorageService service(keychain);
  ok(run(keychain->write("token", " legacy-access ")));
  ok(run(keychain->write("refreshToken", "legacy-refresh")));
  run(service.write("user_data", R"({"id":"u1","role":"owner"})"));
  run(service.write("current_store_id", "s1"));

  EXPECT_EQ(run(service.readAccessToken()), "legacy-access");
  EXPECT_EQ(readOk(*keychain, "access_token"), "legacy-access");
  EXPECT_EQ(run(service.readRefreshToken()), "legacy-refresh");

  run(service.clearAll());
  for (const auto& key : SecureStorageService::allKeys()) {
    EXPECT_FALSE(readOk(*keychain, key).has_value()) << key;
  }
}

TEST_F(KeyringTest, SecretsNeverReachAFileInTheClear) {
  const std::string secret = freshSecret();
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  ok(run(store.write("refresh_token", secret)));
  EXPECT_EQ(readOk(store, "refresh_token"), secret);
  EXPECT_FALSE(anyFileContains(home_, secret));
  EXPECT_FALSE(anyFileContains(std::filesystem::current_path(), secret));
  ok(run(store.remove("refresh_token")));
}

// Child side of the tests below: without a keyring to keep values in, every
// operation fails as unavailable; a read never answers "absent" and a
// removal never "done", so a caller can tell this machine from a signed-out
// user.
TEST(KeyringChild, EveryOperationIsUnavailable) {
  if (qEnvironmentVariableIsEmpty("QIRO_KEYRING_CHILD")) GTEST_SKIP() << "started by the no-keyring tests";
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  const std::string secret = qEnvironmentVariable("QIRO_KEYRING_CHILD").toStdString();
  const struct Case {
    const char* name;
    std::function<Task<Result<>>()> op;
  } cases[] = {
      {"read", [&]() -> Task<Result<>> {
         auto r = co_await store.read("access_token");
         if (!r) co_return fail(r.error());
         co_return Result<>{};
       }},
      {"write", [&] { return store.write("access_token", secret); }},
      {"delete", [&] { return store.remove("employee_id"); }},
      {"delete all", [&] { return store.removeAll({"access_token", "refresh_token"}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<> r = run(c.op());
    ASSERT_FALSE(r.has_value());
    std::printf("%s: %s\n", c.name, r.error().message.c_str());
    EXPECT_EQ(r.error().kind, ErrorKind::Unavailable);
    EXPECT_NE(r.error().message.find('"'), std::string::npos) << "names the key";
  }
}

TEST_F(KeyringTest, NoSessionBusIsUnavailable) {
  runChild("EveryOperationIsUnavailable", {}, {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qiro-no-bus"}},
           freshSecret());
}

// The configuration of a D-Bus session whose bus can start no service at all.
std::filesystem::path writeBareSessionConfig(const test::TempDir& conf) {
  std::ofstream out(conf.file("session.conf"));
  out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  return conf.file("session.conf");
}

// A D-Bus session whose bus can start no service at all.
TEST_F(KeyringTest, ASessionWithoutSecretServiceIsUnavailable) {
  test::TempDir conf;
  const auto config = writeBareSessionConfig(conf);
  runChild("EveryOperationIsUnavailable",
           {"dbus-run-session", "--config-file=" + QString::fromStdString(config.string()), "--"}, {}, freshSecret());
}

// KDE sessions keep values in KWallet; the same rule holds there: no bus, or
// a bus with neither a KWallet nor (for Plasma's fallback) a Secret Service,
// is unavailable, never "absent" or "removed".
TEST_F(KeyringTest, OnKdeNoBusOrNoWalletIsUnavailable) {
  test::TempDir conf;
  const auto config = writeBareSessionConfig(conf);
  const QStringList bareSession = {"dbus-run-session", "--config-file=" + QString::fromStdString(config.string()),
                                   "--"};
  const struct Case {
    const char* name;
    QStringList wrapper;
    std::map<QString, QString> env;
  } cases[] = {
      {"no session bus", {}, {{"XDG_CURRENT_DESKTOP", "KDE"}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qiro-no-bus"}}},
      {"KDE 4 session without KWallet", bareSession, {{"XDG_CURRENT_DESKTOP", "KDE"}}},
      {"Plasma 5 session without KWallet or Secret Service", bareSession,
       {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runChild("EveryOperationIsUnavailable", c.wrapper, c.env, freshSecret());
  }
}

// A session with a Secret Service that has no login keyring (never unlocked,
// and no prompt to create one).
TEST_F(KeyringTest, ASecretServiceWithoutLoginKeyringIsUnavailable) {
  runChild("EveryOperationIsUnavailable",
           {"dbus-run-session", "--", "sh", "-c",
            "gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1; exec \"$@\"", "sh"},
           {}, freshSecret());
}

}  // namespace
}  // namespace qiro
