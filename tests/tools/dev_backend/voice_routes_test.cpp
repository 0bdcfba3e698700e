// Voice intake: what a recording request must carry, the draft that fits
// each demo store, every call kept, the next answer set through the admin
// path, and faults on the route.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using VoiceRoutesTest = BackendTest;

// A 48-byte WAV file and the start of an MP4 file, padded Base64.
constexpr const char* kWav = "UklGRigAAABXQVZFZm10IBAAAAABAAEAgD4AAAB9AAACABAAZGF0YQQAAAABAgME";
constexpr const char* kMp4 = "AAAAGGZ0eXBtcDQyAAAAAG1wNDJpc29t";

// Seconds is a Json value so that a case can send 0, 2.5 or 3.0 with its number type intact; the
// defaults make a request that is accepted.
Json recording(const char* audio = kWav, const char* mimeType = "audio/wav", Json seconds = 2) {
  return {{"audioBase64", audio}, {"mimeType", mimeType}, {"seconds", std::move(seconds)},
          {"categories", Json::array({{{"id", "qiro.builtin.phones"}, {"name", "Phones & Electronics"}}})}};
}

// Draft order is kept, so comparing the vector checks the count and the order as well as the
// names.
std::vector<std::string> lineNames(const Answer& a) {
  std::vector<std::string> out;
  for (const Json& line : a.data()["draft"]["lines"]) out.push_back(line["product_name"].get<std::string>());
  return out;
}

TEST_F(VoiceRoutesTest, ARecordingIsRefusedUnlessItIsPaddedBase64OfAudioWithWholeSecondsAndCategories) {
  const Session owner = signInOwner();
  const std::string path = "/stores/" + owner.storeId + "/voice-intake";
  struct Case {
    const char* what;
    Json body;
    int status;
  };
  Json noCategories = recording();
  noCategories.erase("categories");
  Json categoriesAsText = recording();
  categoriesAsText["categories"] = "phones";
  // The unpadded text has 18 characters, two short of a full group of 4. The line break replaces
  // one character, so that text is still 64 long and its length alone does not give it away. The
  // text that is not audio is correctly padded, so it has to be refused for its content.
  const std::vector<Case> cases = {
      {"WAV", recording(), 200},
      {"MP4", recording(kMp4, "audio/mp4"), 200},
      {"a real number of whole seconds", recording(kWav, "audio/wav", 3.0), 200},
      {"no categories", noCategories, 400},
      {"categories that are no list", categoriesAsText, 400},
      {"0 seconds", recording(kWav, "audio/wav", 0), 400},
      {"2.5 seconds", recording(kWav, "audio/wav", 2.5), 400},
      {"another audio type", recording(kWav, "audio/ogg"), 400},
      {"WAV sent as MP4", recording(kWav, "audio/mp4"), 400},
      {"not audio", recording("aGVsbG8gd29ybGQsIG5vdCBhdWRpbw=="), 400},
      {"unpadded", recording("UklGRgAAAABXQVZFeA"), 400},
      {"with a line break", recording("UklGRigAAABXQVZFZm10IBAAAAABAAEAgD4AAAB9\nAACABAAZGF0YQQAAAABAgME"), 400},
      {"outside the alphabet", recording("UklGRigAAABXQVZFZm10IBAAAAABAAEAgD4AAAB9AAACABAAZGF0YQQAAAABAg-_"), 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(as(owner, "POST", path, c.body).status, c.status);
  }
  // Only the accepted ones are kept, without the audio.
  const auto calls = backend->storedRecords("voice_intake_calls", owner.storeId);
  // Three rows above expect 200 and their calls add up in the one store, so another accepted row
  // changes this count. ASSERT ends the test on a mismatch, as the next lines index the records.
  ASSERT_EQ(calls.size(), 3);
  EXPECT_EQ(calls[0]["mimeType"], "audio/wav");
  EXPECT_EQ(calls[0]["seconds"], 2);
  // The size is that of the decoded audio: 64 characters / 4 * 3 = 48 bytes.
  EXPECT_EQ(calls[0]["audioBytes"], 48);
  EXPECT_EQ(calls[0]["categories"][0]["id"], "qiro.builtin.phones");
  EXPECT_FALSE(calls[0].contains("audioBase64"));
  EXPECT_EQ(calls[1]["mimeType"], "audio/mp4");
}

TEST_F(VoiceRoutesTest, TheDraftFitsTheStoreAndTheAdminPathSetsTheNextAnswerOnce) {
  const Session owner = signInOwner();
  const Answer akwa = as(owner, "POST", "/stores/" + owner.storeId + "/voice-intake", recording());
  ASSERT_EQ(akwa.status, 200) << akwa.body.dump();
  EXPECT_EQ(lineNames(akwa), (std::vector<std::string>{"Tecno Spark 10", "Chargeur USB-C"}));
  const Json& phone = akwa.data()["draft"]["lines"][0];
  EXPECT_EQ(phone["category"], "téléphone");
  EXPECT_EQ(phone["attributes"],
            Json::parse(R"([{"key":"storage","value":"128"},{"key":"cond_screen","value":"rayé"},)"
                        R"({"key":"imei","value":"352910112345677"}])"));

  // Only the store id changes: the copy keeps the owner's sign-in, and session and path name the
  // same store.
  Session second = owner;
  second.storeId = owner.secondStoreId;
  const Answer bastos = as(second, "POST", "/stores/" + owner.secondStoreId + "/voice-intake", recording());
  ASSERT_EQ(bastos.status, 200) << bastos.body.dump();
  EXPECT_EQ(lineNames(bastos), (std::vector<std::string>{"Malta", "Sucre 1 kg"}));
  const Json& malta = bastos.data()["draft"]["lines"][0];
  EXPECT_EQ(malta["purchase_unit"], "carton");
  // 12 cartons of 24 make 288 units, and 9000 a carton comes to 375 a unit, against a selling
  // price of 500.
  EXPECT_EQ(malta["purchase_quantity"], 12);
  EXPECT_EQ(malta["units_per_purchase_unit"], 24);
  EXPECT_EQ(malta["purchase_unit_cost_xaf"], 9000);
  EXPECT_EQ(malta["selling_unit_price_xaf"], 500);
  EXPECT_EQ(bastos.data()["draft"]["unparsed_spans"].size(), 1);

  httplib::Client admin("127.0.0.1", backend->port());
  auto set = admin.Post("/__admin/voice-draft", R"({"draft": {"transcript": "rien", "lines": []}})",
                        "application/json");
  // Without a reply httplib gives an empty result with no response to read a status from, so the
  // test stops here.
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200);
  const Answer next = as(second, "POST", "/stores/" + owner.secondStoreId + "/voice-intake", recording());
  EXPECT_EQ(next.data()["draft"], Json::parse(R"({"transcript": "rien", "lines": []})"));
  // The draft that was set is used up by the call before, so the same request gets the store's own
  // draft again.
  const Answer after = as(second, "POST", "/stores/" + owner.secondStoreId + "/voice-intake", recording());
  EXPECT_EQ(lineNames(after), (std::vector<std::string>{"Malta", "Sucre 1 kg"}));
  EXPECT_EQ(admin.Post("/__admin/voice-draft", R"({"draft": []})", "application/json")->status, 400);

  // The same recording was accepted for this store at the start of the test, so the 503 comes from
  // the injected fault and not from the body.
  backend->injectFault("POST", "/stores/" + owner.storeId + "/voice-intake", Fault{.status = 503, .times = 1});
  EXPECT_EQ(as(owner, "POST", "/stores/" + owner.storeId + "/voice-intake", recording()).status, 503);
}

}  // namespace
}  // namespace qiro::devbackend::testing
