// The secure store against a real Secret Service (see run_with_keyring.sh).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUuid>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/storage/secure/keychain_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/storage/secure/task_errors.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::run;

using test::catching;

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

class KeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QIRO_KEYRING_HOME")) GTEST_SKIP() << "run through run_with_keyring.sh";
    home_ = qEnvironmentVariable("QIRO_KEYRING_HOME").toStdString();
  }
  std::filesystem::path home_;
};

TEST_F(KeyringTest, ValuesRoundTripThroughTheSecretService) {
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  EXPECT_FALSE(run(store.read("absent")).has_value());
  run(store.write("access_token", "tok-1"));
  EXPECT_EQ(run(store.read("access_token")), "tok-1");
  run(store.write("access_token", "tok-2 é"));
  EXPECT_EQ(run(store.read("access_token")), "tok-2 é");
  run(store.remove("access_token"));
  EXPECT_FALSE(run(store.read("access_token")).has_value());
  run(store.remove("access_token"));  // absent: no error

  // Another service name is another set of entries.
  KeychainSecureStore other(QStringLiteral("QiroOther"));
  run(store.write("k", "mine"));
  EXPECT_FALSE(run(other.read("k")).has_value());
  run(store.remove("k"));
}

TEST_F(KeyringTest, TheServiceCopiesLegacyTokensAndSignOutClearsEverything) {
  auto keychain = std::make_shared<KeychainSecureStore>(QStringLiteral("QiroTest"));
  SecureStorageService service(keychain);
  run(keychain->write("token", " legacy-access "));
  run(keychain->write("refreshToken", "legacy-refresh"));
  run(service.write("user_data", R"({"id":"u1","role":"owner"})"));
  run(service.write("current_store_id", "s1"));

  EXPECT_EQ(run(service.readAccessToken()), "legacy-access");
  EXPECT_EQ(run(keychain->read("access_token")), "legacy-access");
  EXPECT_EQ(run(service.readRefreshToken()), "legacy-refresh");

  run(service.clearAll());
  for (const auto& key : SecureStorageService::allKeys()) {
    EXPECT_FALSE(run(keychain->read(key)).has_value()) << key;
  }
}

TEST_F(KeyringTest, SecretsNeverReachAFileInTheClear) {
  const std::string secret = freshSecret();
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  run(store.write("refresh_token", secret));
  EXPECT_EQ(run(store.read("refresh_token")), secret);
  EXPECT_FALSE(anyFileContains(home_, secret));
  EXPECT_FALSE(anyFileContains(std::filesystem::current_path(), secret));
  run(store.remove("refresh_token"));
}

// Child side of the next test: with no reachable credential service, a
// write fails with a clear error. Exit code 0 means it failed as it should.
TEST(KeyringChild, WriteWithoutAService) {
  if (qEnvironmentVariableIsEmpty("QIRO_KEYRING_CHILD")) GTEST_SKIP() << "started by NoServiceFailsClearly";
  KeychainSecureStore store(QStringLiteral("QiroTest"));
  const auto caught = run(catching(store.write("access_token", qEnvironmentVariable("QIRO_KEYRING_CHILD").toStdString())));
  ASSERT_TRUE(caught.error);
  try {
    std::rethrow_exception(caught.error);
  } catch (const SecureStoreError& e) {
    std::printf("kind=%d message=%s\n", static_cast<int>(e.kind()), e.what());
    // The Secret Service client reports an unreachable bus as a plain
    // failure; its cause is in the message.
    EXPECT_NE(e.kind(), SecureStoreError::Kind::AccessDenied);
    EXPECT_NE(std::string(e.what()).find("access_token"), std::string::npos);
  }
}

TEST_F(KeyringTest, NoServiceFailsClearlyAndStoresNothing) {
  const std::string secret = freshSecret();
  test::TempDir childHome;
  QProcess child;
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert("QIRO_KEYRING_CHILD", QString::fromStdString(secret));
  env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qiro-no-bus");
  env.remove("DISPLAY");
  env.insert("HOME", QString::fromStdString(childHome.path().string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((childHome.path() / ".config").string()));
  env.insert("XDG_DATA_HOME", QString::fromStdString((childHome.path() / ".local/share").string()));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=KeyringChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const auto output = child.readAll().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("kind="), std::string::npos) << output;
  EXPECT_EQ(output.find(secret), std::string::npos) << "the secret was printed";
  EXPECT_FALSE(anyFileContains(childHome.path(), secret));
}

}  // namespace
}  // namespace qiro
