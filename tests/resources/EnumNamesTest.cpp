// Enum fields by name: what the reader takes, what it refuses, what the writer writes, for
// every enum the resource files author by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/ik/InteractionObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonFieldWriter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextAnchor.h"
#include "game/characters/BodyType.h"
#include "game/characters/CharacterData.h"
#include "game/flow/InputType.h"
#include "game/minigames/eating/FoodType.h"
#include "game/minigames/lifting/Side.h"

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

namespace sc::test {
namespace {

// One enum field of type E, read from or written to {"_value": ...}.
template <class E>
struct One {
  E value{};
  void Fields(engine::FieldVisitor& f) { f("_value", value); }
};

struct NamedCase {
  std::string name;                                              // as authored
  int value;                                                     // the enumerator it names
  std::function<std::pair<int, std::string>(const Json&)> read;  // value and error
  std::function<Json(int)> write;
};

template <class E>
NamedCase Named(const char* name, E value) {
  auto read = [](const Json& json) {
    One<E> one;
    const Json fields{{"_value", json}};  // the reader keeps a reference
    engine::JsonFieldReader reader(
        fields, [](const std::string&, engine::RefField&, std::string&) { return false; });
    one.Fields(reader);
    return std::pair{int(one.value), reader.Finish()};
  };
  auto write = [](int value) {
    One<E> one{E(value)};
    engine::JsonFieldWriter writer([](const engine::Object&) { return std::string(); });
    one.Fields(writer);
    return writer.result()["_value"];
  };
  return {name, int(value), read, write};
}

class EnumByName : public ::testing::TestWithParam<NamedCase> {};

TEST_P(EnumByName, ReadsTheNameAndTheNumberAndWritesTheName) {
  const NamedCase& c = GetParam();
  EXPECT_EQ(c.read(Json(c.name)), std::pair(c.value, std::string()));
  EXPECT_EQ(c.read(Json(c.value)), std::pair(c.value, std::string()));
  EXPECT_EQ(c.write(c.value), Json(c.name));
}

// The last value of each table too, so that a table cut short or shifted shows.
INSTANTIATE_TEST_SUITE_P(
    Values, EnumByName,
    ::testing::Values(
        Named("Lifting", game::BodyType::Lifting), Named("SlamDunk", game::BodyType::SlamDunk),
        Named("OpponentCharacter", game::CharacterData::CharacterTypes::OpponentCharacter),
        Named("Pizza", game::FoodType::Pizza), Named("Glass", game::FoodType::Glass),
        Named("Right", game::Side::Right), Named("ScreenSpace", game::InputType::ScreenSpace),
        Named("ScaledScreenSpace", game::InputType::ScaledScreenSpace),
        Named("Filled", engine::Image::Type::Filled),
        Named("Vertical", engine::Image::FillMethod::Vertical),
        Named("Radial360", engine::Image::FillMethod::Radial360),
        Named("ScreenSpaceOverlay", engine::Canvas::RenderMode::ScreenSpaceOverlay),
        Named("WorldSpace", engine::Canvas::RenderMode::WorldSpace),
        Named("MiddleLeft", engine::TextAnchor::MiddleLeft),
        Named("LowerRight", engine::TextAnchor::LowerRight), Named("Bold", engine::FontStyle::Bold),
        Named("BoldAndItalic", engine::FontStyle::BoldAndItalic),
        Named("Center", engine::TextAlignment::Center),
        Named("Right", engine::TextAlignment::Right),
        Named("BottomToTop", engine::Slider::Direction::BottomToTop),
        Named("TopToBottom", engine::Slider::Direction::TopToBottom),
        Named("Normal", engine::AnimatorUpdateMode::Normal),
        Named("UnscaledTime", engine::AnimatorUpdateMode::UnscaledTime),
        Named("RotationWeight", engine::InteractionObject::WeightCurveType::RotationWeight)));

TEST(EnumByName, ANameOfAnotherEnumIsRefusedWithTheAcceptedOnes) {
  const auto [value, error] = Named("", game::Side::Left).read(Json("Center"));
  EXPECT_EQ(value, int(game::Side::Left));
  EXPECT_EQ(error, "field '_value': unknown name \"Center\"; expected one of Left, Right");
}

struct Origin {
  const char* fields;
  int origin;         // after the read
  std::string error;  // "" when the read succeeds
  const char* written;
};

class ImageFillOrigin : public ::testing::TestWithParam<Origin> {};

// The fill origin's names are those of the fill method read before it.
TEST_P(ImageFillOrigin, TakesTheNamesOfItsFillMethod) {
  engine::Image image;
  const Json fields = Json::parse(GetParam().fields);
  engine::JsonFieldReader reader(
      fields, [](const std::string&, engine::RefField&, std::string&) { return false; });
  image.Fields(reader);
  EXPECT_EQ(reader.Finish(), GetParam().error);
  EXPECT_EQ(image.fillOrigin(), GetParam().origin);
  engine::JsonFieldWriter writer([](const engine::Object&) { return std::string(); });
  image.Fields(writer);
  EXPECT_EQ(writer.result()["_fillOrigin"].dump(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ImageFillOrigin,
    ::testing::Values(
        Origin{R"({"_fillMethod": "Horizontal", "_fillOrigin": "Right"})", 1, "", R"("Right")"},
        Origin{R"({"_fillMethod": "Vertical", "_fillOrigin": "Top"})", 1, "", R"("Top")"},
        Origin{R"({"_fillMethod": "Radial90", "_fillOrigin": "BottomRight"})", 3, "",
               R"("BottomRight")"},
        Origin{R"({"_fillMethod": "Radial180", "_fillOrigin": "Right"})", 3, "", R"("Right")"},
        Origin{R"({"_fillOrigin": "Left"})", 3, "", R"("Left")"},  // Radial360 by default
        Origin{R"({"_fillMethod": "Horizontal", "_fillOrigin": 1})", 1, "", R"("Right")"},
        Origin{R"({"_fillMethod": "Vertical", "_fillOrigin": "Right"})", 0,
               "field '_fillOrigin': unknown name \"Right\"; expected one of Bottom, Top",
               R"("Bottom")"},
        // A number no name stands for stays a number.
        Origin{R"({"_fillMethod": "Horizontal", "_fillOrigin": 7})", 7, "", "7"}));

}  // namespace
}  // namespace sc::test
