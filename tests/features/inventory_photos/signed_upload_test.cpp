/*
 * Follows a product photo from the picked file to the address an image host gives back, mostly
 * over loopback sockets. The upload tests call image_host::post directly and check what the host
 * received or which ErrorKind came back. The picker tests join copying, signing and sending
 * through ProductPhotoServices and watch the two signals of the image box. The last tests cover
 * how a stored address becomes something a view can draw. The work is asynchronous, so a test
 * first runs a task to its end or spins the event loop until a condition holds, and only then
 * looks at the result.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include "core/di/service_registry.h"
#include "core/network/http_client.h"
#include "features/inventory/data/photos/photo_files.h"
#include "features/inventory/data/photos/product_photo_services.h"
#include "features/inventory/presentation/photos/photo_images.h"
#include "features/inventory/presentation/photos/product_image_picker_state.h"
#include "image_host_fixture.h"
#include "support/snack_text.h"
#include "support/test_support.h"

// Qt's build tools generate this function for the QML module Qiro.Inventory at global scope, so it
// is declared outside the namespace. The last test calls it to register the module's types before
// an engine imports them.
void qml_register_types_Qiro_Inventory();

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

TEST(SignedImageUploadTest, OnlyHttpsOrLoopbackHttpAddressesAreUsed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const std::vector<Case> cases{
      {"https://api.cloudinary.example/v1_1/demo/image/upload", true},
      {"HTTPS://images.example/upload", true},
      {"http://127.0.0.1:8787/api/v1/image-host/upload", true},
      {"http://127.8.9.10/upload", true},
      {"http://localhost:9000/upload", true},
      {"http://[::1]:9000/upload", true},
      {"http://images.example/upload", false},
      {"http://192.168.1.20/upload", false},
      {"http://127.0.0.1.evil.example/upload", false},
      {"http://localhost.evil.example/upload", false},
      {"ftp://127.0.0.1/upload", false},
      {"file:///tmp/upload", false},
      {"https:///no-host", false},
      {"not a url", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(image_host::isAllowedUploadUrl(c.url), c.allowed) << c.url;
}

TEST(SignedImageUploadTest, PlainHttpToAnotherHostFailsBeforeSending) {
  ImageHost host;
  TempDir dir;
  Json params = host.params();
  // Only the address is changed in otherwise valid parameters, so it alone can cause the refusal.
  // InvalidInput sets this apart from the Transient error that a silent host gives.
  params["uploadUrl"] = "http://images.example/upload";

  const auto answer = run(image_host::post(host.client(), params, writeFile(dir.file("a.jpg"))));

  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().kind, ErrorKind::InvalidInput);
}

TEST(SignedImageUploadTest, MalformedParametersFailBeforeSending) {
  struct Case {
    const char* name;
    const char* params;  // "<url>" stands for the host's address
  };
  const std::vector<Case> cases{
      {"not an object", R"([])"},
      {"no address", R"({"params":{"a":"1"}})"},
      {"address not a text", R"({"uploadUrl":5,"params":{"a":"1"}})"},
      {"no signed fields", R"({"uploadUrl":"<url>"})"},
      {"signed fields not an object", R"({"uploadUrl":"<url>","params":["a"]})"},
      {"a number among the fields", R"({"uploadUrl":"<url>","params":{"timestamp":1750000000}})"},
  };
  ImageHost host;
  TempDir dir;
  const auto file = writeFile(dir.file("a.jpg"));
  for (const Case& c : cases) {
    std::string text = c.params;
    // Rows that carry the placeholder get the address of a host that really listens. Without a
    // check of the signed fields the form would arrive there, which is what gives the zero count
    // below its meaning. The 5 is the length of "<url>".
    if (const auto at = text.find("<url>"); at != std::string::npos) text.replace(at, 5, host.uploadUrl());
    const auto answer = run(image_host::post(host.client(), Json::parse(text), file));
    ASSERT_FALSE(answer.has_value()) << c.name;
    EXPECT_EQ(answer.error().kind, ErrorKind::InvalidInput) << c.name;
  }
  // One host serves the whole table, so this single count covers the six rows.
  EXPECT_EQ(host.uploads(), 0u);
}

TEST(SignedImageUploadTest, ContentTypeFollowsTheFileNameAndUnknownOnesGoAsBytes) {
  struct Case {
    const char* name;
    const char* type;
  };
  // The name alone decides: no row passes any content to writeFile. The extension is matched
  // without regard to case, and one that is not known still uploads, as plain bytes.
  const std::vector<Case> cases{
      {"photo.jpg", "image/jpeg"},
      {"photo.PNG", "image/png"},
      {"photo.webp", "image/webp"},
      {"photo.qiroraw", "application/octet-stream"},
  };
  ImageHost host;
  TempDir dir;
  for (const Case& c : cases) {
    ASSERT_TRUE(run(image_host::post(host.client(), host.params(), writeFile(dir.file(c.name)))).has_value());
    // The host is shared by the rows and keeps earlier requests, so the last one belongs to this
    // row.
    const auto sent = host.requests().back();
    EXPECT_EQ(sent.files.find("file")->second.filename, c.name);
    EXPECT_EQ(sent.files.find("file")->second.content_type, c.type) << c.name;
  }
}

// A loopback listener that accepts connections and never answers.
class SilentHost {
 public:
  // No port is given, so the system picks a free one and uploadUrl() reads it back. Accepting and
  // reading happen in signal handlers on the test's own event loop: nothing arrives here unless
  // the test spins it. The handlers capture this, so the object has to stay alive while events
  // run.
  SilentHost() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        sockets_.push_back(s);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] { received_ += s->readAll(); });
      }
    });
  }
  std::string uploadUrl() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/upload"; }
  // The whole form has arrived (its closing boundary): the client now waits
  // for an answer, under its receive time-out.
  bool requestReceived() const { return received_.endsWith("--\r\n"); }

 private:
  QTcpServer server_;
  // Not owned: Qt makes a pending socket a child of server_, which deletes it.
  std::vector<QTcpSocket*> sockets_;
  QByteArray received_;
};

TEST(SignedImageUploadTest, AnImageHostSilentForSixtySecondsTimesOut) {
  // The fake clock is installed before the client is made and the request starts, so the time-outs
  // are measured on it and the test need not wait a real minute.
  FakeClock fake;
  ScopedClock scoped(fake);
  SilentHost silent;
  auto client = image_host::makeClient();
  TempDir dir;
  Json params = Json::parse(R"({"params":{"signature":"s"}})");
  params["uploadUrl"] = silent.uploadUrl();

  // Two layers: an empty optional means the call is still running, while a Result inside it may
  // hold an error.
  std::optional<Result<ImageHostAnswer>> answer;
  // The lambda is a coroutine that reaches its captures through the closure object. It is
  // therefore kept in a named variable that outlives the task; called as a temporary, it would
  // leave the running coroutine with dangling references.
  auto call = [&]() -> Task<> { answer = co_await image_host::post(*client, params, writeFile(dir.file("a.jpg"))); };
  // The task starts without being awaited: the request reaches the host long before run() is
  // called on it.
  auto task = call();
  ASSERT_TRUE(spinUntil([&] { return silent.requestReceived(); }));
  // The host may hold the whole form before the client's network thread
  // reports it sent: the silence is timed once the client waits for an
  // answer.
  ASSERT_TRUE(spinUntil([&] { return fake.nextDue() == fake.now() + 60s; }));
  drainEvents();
  // With a limit of 60 s, 59 s must leave the call open, and the one second added below lands
  // exactly on the due time.
  fake.advance(59s);
  drainEvents();
  EXPECT_FALSE(answer.has_value());
  fake.advance(1s);
  run(std::move(task));

  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->has_value());
  EXPECT_EQ(answer->error().kind, ErrorKind::Transient);
}

TEST(SignedImageUploadTest, TheImageHostClientHasItsOwnTimeOutsAndNoApiHeaders) {
  auto client = image_host::makeClient();
  // The three limits are separate: 20 s to connect, 120 s to send, and the 60 s of silence that
  // the test above waits out. No base address is set, since the target comes whole from the signed
  // parameters.
  EXPECT_EQ(client->options().connectTimeout, std::optional(20'000ms));
  EXPECT_EQ(client->options().sendTimeout, std::optional(120'000ms));
  EXPECT_EQ(client->options().receiveTimeout, std::optional(60'000ms));
  EXPECT_TRUE(client->options().defaultHeaders.empty());
  EXPECT_TRUE(client->options().baseUrl.empty());
}

TEST(PhotoFilesTest, PickedPicturesAreCopiedAsJpegOfAtMost1400PixelsASide) {
  struct Case {
    const char* name;
    int width;
    int height;
    int copiedWidth;
    int copiedHeight;
  };
  // The longer side is brought down to 1400 and the other follows in proportion, cut and not
  // rounded: 1000 x 3000 gives 1000 * 1400 / 3000 = 466.67, so 466. Pictures already within the
  // limit keep their size, and small ones are not enlarged.
  const std::vector<Case> cases{
      {"wide.png", 2800, 1400, 1400, 700},
      {"tall.png", 1000, 3000, 466, 1400},
      {"exact.png", 1400, 1400, 1400, 1400},
      {"small.png", 300, 200, 300, 200},
  };
  TempDir dir;
  for (const Case& c : cases) {
    QImage source(c.width, c.height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before saving.
    source.fill(Qt::darkCyan);
    ASSERT_TRUE(source.save(QString::fromStdString(dir.file(c.name).string())));

    // No line here creates the cache folder, so the copy has to do that itself.
    const auto copy = photo_files::writeJpegCopy(dir.file(c.name), dir.file("cache"));

    ASSERT_TRUE(copy.has_value()) << c.name;
    EXPECT_EQ(copy->parent_path(), dir.file("cache"));
    QImageReader reader(QString::fromStdString(copy->string()));
    EXPECT_EQ(reader.format(), "jpeg") << c.name;
    EXPECT_EQ(reader.size(), QSize(c.copiedWidth, c.copiedHeight)) << c.name;
  }
  const auto first = photo_files::writeJpegCopy(dir.file("small.png"), dir.file("cache"));
  const auto second = photo_files::writeJpegCopy(dir.file("small.png"), dir.file("cache"));
  EXPECT_NE(*first, *second);  // every pick its own copy
}

TEST(PhotoFilesTest, AFileThatIsNoPictureIsRefused) {
  TempDir dir;
  // The name ends in .jpg, so the refusal must come from reading the content.
  const auto copy = photo_files::writeJpegCopy(writeFile(dir.file("notes.jpg"), "not a picture"), dir.file("cache"));
  ASSERT_FALSE(copy.has_value());
  EXPECT_EQ(copy.error().kind, ErrorKind::InvalidInput);
}

// The image box over a host on loopback, with a current store "s1" unless
// a test clears it, and a spy on what reaches the parent and the user.
class ProductImagePickerTest : public ::testing::Test {
 protected:
  // The picker holds a pointer to services, and the store callback reads storeId at the time of
  // the call. A test can therefore clear the store or replace uploadParams after construction, and
  // the next pick uses the change.
  ProductImagePickerTest() {
    services.uploadParams = host.signer();
    services.currentStoreId = [this] { return storeId; };
    services.imageHost = &host.client();
    services.cacheFolder = dir.file("cache");
    picker.setProductId("p1");
  }

  // A PNG on purpose: when the host receives image/jpeg, the converted copy was sent and not this
  // file. The path is fixed, so a later call overwrites the earlier picture.
  std::filesystem::path picked() {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    const auto path = dir.file("picked.png");
    image.save(QString::fromStdString(path.string()));
    return path;
  }
  void pickAndWait() {
    picker.fileChosen(QVariant(QUrl::fromLocalFile(QString::fromStdString(picked().string()))));
    // The wait relies on uploading() being set by the time fileChosen returns; otherwise it could
    // end before the upload began. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    ASSERT_TRUE(spinUntil([&] { return !picker.uploading(); }));
    drainEvents();
  }
  QStringList errors() const {
    QStringList out;
    for (const auto& args : errorSpy) out << qiro::test::snackText(args.at(0));
    return out;
  }

  ImageHost host;
  TempDir dir;
  std::string storeId = "s1";
  // Declared before picker, which takes its address, so it is also destroyed after it. The spies
  // come last because they connect to the picker.
  ProductPhotoServices services;
  ProductImagePickerState picker{&services, nullptr};
  QSignalSpy changedSpy{&picker, &ProductImagePickerState::imageChanged};
  QSignalSpy errorSpy{&picker, &ProductImagePickerState::errorOccurred};
};

TEST_F(ProductImagePickerTest, ASuccessfulUploadReportsTheAddressAndShowsIt) {
  pickAndWait();

  // An ASSERT, since the next lines index into the recorded signal. It carries the new address
  // first and the product id second, and the local file is dropped once the address is known.
  ASSERT_EQ(changedSpy.size(), 1);
  EXPECT_EQ(changedSpy.at(0).at(0).toString(), "https://cdn.test/1.jpg");
  EXPECT_EQ(changedSpy.at(0).at(1).toString(), "p1");
  EXPECT_TRUE(errors().isEmpty());
  EXPECT_EQ(picker.mode(), "image");
  EXPECT_EQ(picker.shownUrl(), "https://cdn.test/1.jpg");
  EXPECT_FALSE(picker.localFile().has_value());
  // Asked without a slot; the copy went, not the picked original.
  EXPECT_EQ(host.signedFor(), std::vector<std::string>{"s1/p1/"});
  const auto sent = host.requests().at(0);
  EXPECT_EQ(sent.files.find("file")->second.content_type, "image/jpeg");
  EXPECT_FALSE(sent.hasHeader("Authorization"));
  EXPECT_FALSE(sent.hasHeader("X-Store-Id"));
}

TEST_F(ProductImagePickerTest, FailuresKeepThePickedFileAndTellOnlyTheUser) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* error;
  };
  // Only status 200 with both fields as texts is a success. A 201 fails even with a complete body
  // and has a message of its own; the other rows share the general one, so the host's "Invalid
  // Signature" never reaches the user.
  const std::vector<Case> cases{
      {"201 is not the host's success", 201, R"({"secure_url":"https://cdn.test/x.jpg","public_id":"x"})",
       "Cloudinary upload failed"},
      {"400", 400, R"({"error":{"message":"Invalid Signature"}})", "Could not upload image. Please try again."},
      {"500", 500, "{}", "Could not upload image. Please try again."},
      {"200 without an address", 200, R"({"public_id":"x"})", "Could not upload image. Please try again."},
      {"200 with a number for the id", 200, R"({"secure_url":"https://cdn.test/x.jpg","public_id":5})",
       "Could not upload image. Please try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One picker serves the table, so errors are cleared for each row. changedSpy is left alone
    // because it has to stay empty through the whole loop.
    errorSpy.clear();
    host.answer(c.status, c.body);

    pickAndWait();

    EXPECT_EQ(errors(), QStringList{c.error});
    EXPECT_EQ(changedSpy.size(), 0);
    EXPECT_EQ(picker.mode(), "local");
    EXPECT_TRUE(picker.localFile().has_value());
  }
}

TEST_F(ProductImagePickerTest, WithoutAStoreNothingIsAsked) {
  storeId.clear();

  pickAndWait();

  EXPECT_EQ(errors(), QStringList{"No active store selected"});
  EXPECT_TRUE(host.signedFor().empty());
  EXPECT_EQ(host.uploads(), 0u);
  // The picked picture is shown although neither a signature nor an upload was asked for.
  EXPECT_EQ(picker.mode(), "local");
}

TEST_F(ProductImagePickerTest, ARefusedParameterRequestShowsItsMessage) {
  services.uploadParams = [](std::string, std::string, std::string) -> Task<Either<ImageUploadParams>> {
    co_return left("Access denied");
  };

  pickAndWait();

  // The signer's text is passed on unchanged, unlike a failure of the upload itself, which gets
  // the general message.
  EXPECT_EQ(errors(), QStringList{"Access denied"});
  EXPECT_EQ(host.uploads(), 0u);
}

TEST_F(ProductImagePickerTest, SignedFieldsThatAreNotTextsFailTheUpload) {
  services.uploadParams = [this](std::string, std::string, std::string) -> Task<Either<ImageUploadParams>> {
    Json params = host.params();
    // Signing succeeds here, and image_host::post then refuses the number among the fields. The
    // user sees the same message as for a failed upload, though no form left the client.
    params["params"]["timestamp"] = 1750000000;
    co_return ImageUploadParams{params};
  };

  pickAndWait();

  EXPECT_EQ(errors(), QStringList{"Could not upload image. Please try again."});
  EXPECT_EQ(host.uploads(), 0u);
}

TEST_F(ProductImagePickerTest, CancelledOrUnreadablePicks) {
  // An empty choice counts as a cancelled dialog: no message, and the box stays as it was.
  picker.fileChosen(QVariant(QString()));
  drainEvents();
  EXPECT_TRUE(errors().isEmpty());
  EXPECT_EQ(picker.mode(), "placeholder");

  // The copy step fails before any upload, hence a different message. The pick is a plain path
  // here and a file URL in pickAndWait; the picker takes both.
  picker.fileChosen(QVariant(QString::fromStdString(writeFile(dir.file("broken.jpg"), "no picture").string())));
  drainEvents();
  EXPECT_EQ(errors(), QStringList{"Something went wrong. Please try again."});
  EXPECT_EQ(host.uploads(), 0u);
}

TEST_F(ProductImagePickerTest, WhatTheBoxShowsAndOffers) {
  struct Case {
    const char* name;
    QVariant current;
    const char* mode;
    bool canRemove;
  };
  // No address and an empty address look alike but differ in canRemove: an empty text is still a
  // value that the parent holds and can be told to drop.
  const std::vector<Case> cases{
      {"no address", QVariant(), "placeholder", false},
      {"an empty address", QVariant(QString()), "placeholder", true},
      {"an address", QVariant(QString("https://cdn.test/old.jpg")), "image", true},
  };
  for (const Case& c : cases) {
    picker.setCurrentImageUrl(c.current);
    EXPECT_EQ(picker.mode(), c.mode) << c.name;
    EXPECT_EQ(picker.canRemove(), c.canRemove) << c.name;
  }
}

TEST_F(ProductImagePickerTest, RemovingTellsTheParentAndTheOldAddressShowsAgainWhileItIsPassed) {
  // The parent never changes the address it passes. The uploaded one covers it until removeImage
  // drops that, and then the old one shows through again.
  picker.setCurrentImageUrl(QString("https://cdn.test/old.jpg"));
  pickAndWait();
  ASSERT_EQ(picker.shownUrl(), "https://cdn.test/1.jpg");

  picker.removeImage();

  ASSERT_EQ(changedSpy.size(), 2);
  // Entry 0 is the upload; entry 1 is the removal, which sends null for both the address and the
  // product id.
  EXPECT_TRUE(changedSpy.at(1).at(0).isNull());
  EXPECT_TRUE(changedSpy.at(1).at(1).isNull());
  EXPECT_EQ(picker.shownUrl(), "https://cdn.test/old.jpg");
  EXPECT_EQ(host.uploads(), 1u);  // nothing is deleted at the host
}

TEST_F(ProductImagePickerTest, AnUploadEndingAfterTheBoxIsGoneIsDropped) {
  auto gone = std::make_unique<ProductImagePickerState>(&services, nullptr);
  gone->setProductId("p1");
  QSignalSpy goneChanged(gone.get(), &ProductImagePickerState::imageChanged);
  // Replaces the host's usual answer with one held back until release(), so the box can be
  // destroyed while its request is open.
  host.server().on("POST", "/upload", [this](const httplib::Request&, httplib::Response& res) {
    host.server().waitForRelease();
    res.set_content(R"({"secure_url":"https://cdn.test/late.jpg","public_id":"late"})", "application/json");
  });
  gone->fileChosen(QVariant(QString::fromStdString(picked().string())));
  // The request must have reached the host before the box goes, or the test would not cover an
  // answer that arrives late.
  ASSERT_TRUE(spinUntil([&] { return host.uploads() == 1; }));

  gone.reset();
  host.server().release();
  drainEvents();
  // The condition never holds, so this just runs the event loop for 200 ms; the false result is
  // expected.
  spinUntil([] { return false; }, 200ms);  // the answer arrives to nobody

  EXPECT_EQ(goneChanged.size(), 0);
}

TEST(PhotoImagesTest, LocalPhotosAreLookedForAtEveryDraw) {
  TempDir dir;
  const auto path = dir.file("front.jpg");
  const QString local = QString::fromStdString(path.string());

  // The same path is asked about before, during and after the file's life, so an answer remembered
  // from an earlier call would fail one of the checks.
  EXPECT_TRUE(PhotoImages::source(local).isEmpty());  // deleted: the fallback shows
  writeFile(path);
  EXPECT_EQ(PhotoImages::source(local), QUrl::fromLocalFile(local));  // back again: shown
  std::filesystem::remove(path);
  EXPECT_TRUE(PhotoImages::source(local, 1).isEmpty());

  EXPECT_TRUE(PhotoImages::source("").isEmpty());
  EXPECT_TRUE(PhotoImages::source(QString::fromStdString(dir.path().string())).isEmpty());  // a folder
  // A web address is wrapped in an image: URL whose host is the provider's id, which is how Qt
  // finds the provider to load it.
  const QUrl remote = PhotoImages::source("https://cdn.test/a b.jpg?x=1");
  EXPECT_EQ(remote.scheme(), "image");
  EXPECT_EQ(remote.host(), "qiro-photo");
  EXPECT_TRUE(PhotoImages::isRemote("http://127.0.0.1/x.jpg"));
  EXPECT_FALSE(PhotoImages::isRemote("/data/http://x.jpg"));
}

// A view that names the singleton gets the caching provider on its engine:
// without it every web picture fails with "Invalid image provider".
TEST(PhotoImagesTest, AViewUsingTheSingletonHasTheProviderOnItsEngine) {
  qml_register_types_Qiro_Inventory();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  // Null here and set at the end: creating the view is what adds the provider, not creating the
  // engine.
  EXPECT_EQ(engine.imageProvider(QString::fromLatin1(PhotoImages::kProviderId)), nullptr);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nimport Qiro.Inventory\n"
                    "QtObject { property url source: PhotoImages.source(\"http://127.0.0.1/p.jpg\") }",
                    QUrl(QStringLiteral("qrc:/test/RemotePicture.qml")));
  // create() hands the object to the caller. Declared after the engine, it is destroyed before it.
  // A component that failed to compile gives null, and errorString() then tells why.
  std::unique_ptr<QObject> view(component.create());
  ASSERT_TRUE(view) << component.errorString().toStdString();
  EXPECT_EQ(view->property("source").toUrl().host(), "qiro-photo");
  EXPECT_NE(engine.imageProvider(QString::fromLatin1(PhotoImages::kProviderId)), nullptr);
}

}  // namespace
}  // namespace qiro::test
