// Enum fields by name: what the reader takes, what it refuses, what the writer writes.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonFieldWriter.h"

namespace sc::test {
namespace {

using engine::Json;
using engine::RigidbodyConstraints;

struct Holder {
  RigidbodyConstraints constraints = RigidbodyConstraints::FreezePositionY;
  void Fields(engine::FieldVisitor& f) { f("_constraints", constraints); }
};

struct Case {
  const char* json;
  int value;          // what the field holds after the read
  std::string error;  // "" when the read succeeds
};

class ConstraintsRead : public ::testing::TestWithParam<Case> {};

TEST_P(ConstraintsRead, TakesNamesAndNumbers) {
  const Json fields = Json::parse(std::string(R"({"_constraints": )") + GetParam().json + "}");
  Holder holder;
  engine::JsonFieldReader reader(
      fields, [](const std::string&, engine::RefField&, std::string&) { return false; });
  holder.Fields(reader);
  EXPECT_EQ(reader.Finish(), GetParam().error);
  EXPECT_EQ(int(holder.constraints), GetParam().value);
}

constexpr const char* kAccepted =
    "; expected one of None, FreezeAll, FreezePosition, FreezeRotation, FreezePositionX, "
    "FreezePositionY, FreezePositionZ, FreezeRotationX, FreezeRotationY, FreezeRotationZ";

INSTANTIATE_TEST_SUITE_P(
    Values, ConstraintsRead,
    ::testing::Values(
        Case{"122", 122, ""}, Case{R"("FreezeAll")", 126, ""}, Case{"[]", 0, ""},
        Case{R"(["None"])", 0, ""},
        Case{R"(["FreezePositionX", "FreezePositionZ", "FreezeRotation"])", 122, ""},
        Case{R"(["FreezePositionX", "FreezePositionX"])", 2, ""},
        // A refused read leaves the field as it was (FreezePositionY, 4).
        Case{R"(["FreezePositionX", "FreezPositionZ"])", 4,
             (std::string("field '_constraints[1]': unknown name \"FreezPositionZ\"") + kAccepted)},
        Case{R"([2])", 4,
             (std::string("field '_constraints[0]': expected a name, found number") + kAccepted)},
        Case{"true", 4, "field '_constraints': expected an integer, found boolean"},
        Case{"4294967296", 4, "field '_constraints': 4294967296 is out of range"}));

struct Written {
  int value;
  const char* json;
};

class ConstraintsWrite : public ::testing::TestWithParam<Written> {};

TEST_P(ConstraintsWrite, WritesTheFewestNames) {
  Holder holder;
  holder.constraints = RigidbodyConstraints(GetParam().value);
  engine::JsonFieldWriter writer([](const engine::Object&) { return std::string(); });
  holder.Fields(writer);
  EXPECT_EQ(writer.result()["_constraints"].dump(), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConstraintsWrite,
    ::testing::Values(Written{0, R"(["None"])"}, Written{126, R"(["FreezeAll"])"},
                      Written{122, R"(["FreezeRotation","FreezePositionX","FreezePositionZ"])"},
                      Written{4, R"(["FreezePositionY"])"},
                      // A bit no name stands for: the number, as authored.
                      Written{129, "129"}));

}  // namespace
}  // namespace sc::test
