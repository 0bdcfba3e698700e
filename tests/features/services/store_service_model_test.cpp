/*
 * Checks the conversion of a service between JSON and the model in both directions: lenient about
 * absent and null fields, strict about types, and explicit about nulls when a payload is written.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "features/services/domain/store_service_model.h"

namespace qiro::services {
namespace {

TEST(StoreServiceModelTest, ReadsServerObjects) {
  struct Case {
    const char* json;
    StoreServiceModel expected;
  };
  // Fractions are cut, so 1500.9 gives 1500 and 30.7 gives 30. A null reads like an absent field.
  // The price of -200 passes unchanged, so the conversion checks types but not ranges.
  const Case cases[] = {
      {R"({"id":"s1","name":"Screen repair","price":1500.9,"durationMinutes":30.7,"category":"Phones",
           "description":"Glass","imageUrl":"http://x/y.png","isActive":false})",
       {.id = "s1", .name = "Screen repair", .description = "Glass", .price = 1500, .durationMinutes = 30,
        .category = "Phones", .isActive = false}},
      {R"({"id":"s2"})", {.id = "s2", .name = "", .price = 0, .isActive = true}},
      {R"({"id":"s3","name":null,"price":null,"durationMinutes":null,"isActive":null,"description":null})",
       {.id = "s3", .name = "", .price = 0, .isActive = true}},
      {R"({"id":"s4","price":-200})", {.id = "s4", .price = -200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreServiceModel::fromJson(Json::parse(c.json)), c.expected) << c.json;
  }
}

// The id is the one field that must be present. imageUrl is checked for its type although the
// expected models carry no such value.
TEST(StoreServiceModelTest, AFieldOfAnotherTypeFailsTheConversion) {
  for (const char* json : {R"({"name":"No id"})", R"({"id":7})", R"({"id":"s1","price":"1500"})",
                           R"({"id":"s1","name":3})", R"({"id":"s1","isActive":"yes"})",
                           R"({"id":"s1","imageUrl":5})", R"({"id":"s1","durationMinutes":true})", R"("s1")"}) {
    EXPECT_THROW(StoreServiceModel::fromJson(Json::parse(json)), std::invalid_argument) << json;
  }
}

TEST(StoreServiceModelTest, ThePayloadNamesEveryFieldWithAbsentOnesNull) {
  // Only three fields are set: the optional ones must appear in the payload as null keys, and
  // isActive defaults to true.
  const StoreServiceModel s{.id = "s1", .name = "Unlock", .price = 5000};
  EXPECT_EQ(s.toPayload("st1"), Json::parse(R"({"storeId":"st1","id":"s1","name":"Unlock","description":null,
      "price":5000,"durationMinutes":null,"category":null,"isActive":true})"));
}

}  // namespace
}  // namespace qiro::services
