// Loading controllers and clips from the resources folder, the template field that names the
// controller, and bad files refused with the file and the field.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/json/JsonUtility.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace sc::test {
namespace {

using engine::AnimationResources;
using engine::Animator;

const char* kClip = R"({"name": "Idle", "length": 1.5, "loop": true, "curves": []})";
const char* kLifterController = R"({"name": "Lifter",
  "parameters": [{"name": "Crouch", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Crouch", "length": 1, "speed": 2}],
    "transitions": [{"from": "Idle", "to": "Crouch",
                     "conditions": [{"parameter": "Crouch", "mode": "If"}]}]}]})";

class AnimationResourcesTest : public AnimationTest {
 protected:
  AnimationResourcesTest() {
    WriteFile("Animation/Clips/Idle.json", kClip);
    WriteFile("Animation/Lifter.json", kLifterController);
  }
  // Loads `json` as Animation/Bad.json and returns the logged error.
  std::string Refusal(const std::string& json) {
    WriteFile("Animation/Bad.json", json);
    AnimationResources::UnloadAll();
    engine::LogCapture capture;
    EXPECT_EQ(AnimationResources::LoadController("Bad"), nullptr);
    const auto errors = capture.Texts(engine::LogType::Error);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(errors.empty() ? "" : errors.back(), AnimationResources::lastError());
    return AnimationResources::lastError();
  }
};

TEST_F(AnimationResourcesTest, LoadsOnceAndTakesLengthAndLoopFromTheClip) {
  auto controller = AnimationResources::LoadController("Lifter");
  ASSERT_TRUE(controller) << AnimationResources::lastError();
  // The second load returns the same object, so animators that name one controller share it.
  EXPECT_EQ(AnimationResources::LoadController("Lifter"), controller);
  EXPECT_EQ(controller->name(), "Lifter");
  const auto& idle = controller->layers()[0].states[0];
  // The controller file gives no length for Idle; the 1.5 and the loop flag come from Idle.json.
  EXPECT_EQ(idle.length, 1.5f);
  EXPECT_TRUE(idle.loop);
  ASSERT_TRUE(idle.clip);
  // Clips are shared in the same way: the state holds the very object a direct load returns.
  EXPECT_EQ(idle.clip, AnimationResources::LoadClip("Idle"));
  EXPECT_EQ(controller->layers()[0].states[1].speed, 2);
  EXPECT_EQ(AnimationResources::lastError(), "");
}

TEST_F(AnimationResourcesTest, TemplateFieldNamesTheControllerLoadedOnAwake) {
  // Created by its type name, without a game object, so that its fields can be filled in before it
  // is attached.
  auto component = engine::ComponentRegistry::Create("Animator");
  ASSERT_TRUE(component);
  auto* animator = dynamic_cast<Animator*>(component.get());
  ASSERT_TRUE(animator);
  // The name has to be set before AddComponent, because the controller is already expected right
  // after that call, with no frame run in between.
  animator->SetControllerName("Lifter");
  // Ownership moves to the game object here; from now on the test uses the returned reference.
  auto& added = static_cast<Animator&>(
      engine::GameObject::Create("Lifter").AddComponent(std::move(component)));
  EXPECT_EQ(added.runtimeAnimatorController(), AnimationResources::LoadController("Lifter"));
  Frames(1);
  // Setting the trigger only records it. The frame that follows evaluates the transition from
  // Idle, after which Crouch is the current state.
  added.SetTrigger("Crouch");
  Frames(1);
  EXPECT_TRUE(added.GetCurrentAnimatorStateInfo(0).IsName("Crouch"));

  // Instantiate copies the authored fields: the copy loads the same controller.
  auto& copy = engine::Object::Instantiate(added);
  EXPECT_EQ(copy.controllerName(), "Lifter");
  EXPECT_EQ(copy.runtimeAnimatorController(), added.runtimeAnimatorController());
}

TEST_F(AnimationResourcesTest, MissingControllerIsReportedByTheAnimator) {
  engine::LogCapture capture;
  auto& animator = engine::GameObject::Create("Actor").AddComponent<Animator>();
  animator.SetControllerName("Nothing");
  // The name was set only after the component had been added, so Awake is called by hand to load
  // it. Two errors follow in this order: the loader names the file, then the animator names its
  // game object and the controller. The exact comparison also shows that adding an animator with
  // no name logs no error.
  animator.Awake();
  EXPECT_EQ(capture.Texts(engine::LogType::Error),
            (std::vector<std::string>{
                "AnimatorController: Animation/Nothing.json: no such file",
                "Animator: 'Actor': the controller 'Nothing' could not be loaded"}));
}

TEST_F(AnimationResourcesTest, BadControllersNameTheFileAndTheField) {
  const std::string prefix = "AnimatorController: Animation/Bad.json: ";
  struct Case {
    std::string json;
    std::string error;
  };
  // The cases go from broken JSON, through unknown fields and wrong types, to rules between
  // records. The path in each message counts from zero and points at the offending entry: of two
  // states named A, the second is blamed, as states[1]. 'Base Layer' appears in a message though
  // the JSON names no layer, so it is the default name. RecordingBehaviour must be registered for
  // its case to get as far as the label's type. For a missing clip, the clip's own error follows
  // the path of the field that names it.
  const std::vector<Case> cases = {
      {"{", "not valid JSON"},
      {"[]", "the top level: expected an object, found array"},
      {R"({"layers": [{"sates": []}]})", "field 'layers[0].sates': unknown field"},
      {R"({"layers": [{"states": [{"name": "A", "length": "long"}]}]})",
       "field 'layers[0].states[0].length': expected a number, found string"},
      {R"({"layers": []})", "field 'layers': a controller needs at least one layer"},
      {R"({"layers": [{"states": [{"name": "A"}]}]})",
       "field 'layers[0].states[0].length': a state without a clip needs a length"},
      {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})",
       "field 'layers[0].states[0].length': the length must be a positive number of seconds"},
      {R"({"layers": [{"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]}]})",
       "field 'layers[0].states[1].name': the state 'A' is declared twice"},
      {R"({"layers": [{"defaultState": "B", "states": [{"name": "A", "length": 1}]}]})",
       "field 'layers[0].defaultState': no state 'B'"},
      {R"({"parameters": [{"name": "P", "type": "Trig"}], "layers": [{"states": [{"name": "A", "length": 1}]}]})",
       "field 'parameters[0].type': expected \"Trigger\", \"Bool\", \"Float\" or \"Int\", found "
       "\"Trig\""},
      {R"({"layers": [{"states": [{"name": "A", "length": 1}],
           "transitions": [{"from": "A", "to": "Jump", "hasExitTime": true}]}]})",
       "field 'layers[0].transitions[0].to': no state 'Jump' in layer 'Base Layer'"},
      {R"({"layers": [{"states": [{"name": "A", "length": 1}], "transitions": [{"from": "A", "to": "A"}]}]})",
       "field 'layers[0].transitions[0]': a transition needs conditions or an exit time"},
      {R"({"layers": [{"states": [{"name": "A", "length": 1}],
           "transitions": [{"from": "Any State", "to": "A", "conditions": [{"parameter": "Go"}]}]}]})",
       "field 'layers[0].transitions[0].conditions[0].parameter': no parameter 'Go'"},
      {R"({"parameters": [{"name": "F", "type": "Float"}], "layers": [{"states": [{"name": "A", "length": 1}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "mode": "If"}]}]}]})",
       "field 'layers[0].transitions[0].conditions[0].mode': the mode \"If\" does not apply to the "
       "parameter 'F'"},
      {R"({"layers": [{"states": [{"name": "A", "length": 1, "behaviours": [{"type": "Ghost"}]}]}]})",
       "field 'layers[0].states[0].behaviours[0].type': 'Ghost' is not a registered state "
       "behaviour"},
      {R"({"layers": [{"states": [{"name": "A", "length": 1,
           "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": false}}]}]}]})",
       "field 'layers[0].states[0].behaviours[0].fields.label': expected a string, found boolean"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})",
       "field 'layers[0].states[0].clip': AnimationClip: Animation/Clips/Nope.json: no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The whole text is compared, so rewording a message or changing the order of the checks can
    // fail a case here.
    EXPECT_EQ(Refusal(c.json), prefix + c.error);
  }
}

TEST_F(AnimationResourcesTest, BadClipFilesNameTheFileAndTheField) {
  // A misspelt key is refused rather than skipped; otherwise the curve would load without its
  // rotation and nobody would be told.
  WriteFile("Animation/Clips/Bad.json",
            R"({"length": 1, "curves": [{"bone": "Hips", "rotaton": []}]})");
  // This one has only known fields, but the Euler key holds two numbers instead of three, so the
  // path leads down to the single key.
  WriteFile("Animation/Clips/Worse.json", R"({"length": 1, "curves": [{"bone": "Hips",
      "rotation": [{"time": 0, "euler": [0, 0]}]}]})");
  engine::LogCapture capture;
  EXPECT_EQ(AnimationResources::LoadClip("Bad"), nullptr);
  // lastError() speaks of the latest load, so it is checked before the next one.
  EXPECT_EQ(AnimationResources::lastError(),
            "AnimationClip: Animation/Clips/Bad.json: field 'curves[0].rotaton': unknown field");
  EXPECT_EQ(AnimationResources::LoadClip("Worse"), nullptr);
  EXPECT_EQ(AnimationResources::lastError(),
            "AnimationClip: Animation/Clips/Worse.json: field 'curves[0].rotation[0].euler': "
            "expected 3 numbers");
}

TEST_F(AnimationResourcesTest, NamesThatLeaveTheFolderAreRefused) {
  engine::LogCapture capture;
  // The names cover a step to the parent, an absolute path, no name at all, and a path that starts
  // inside: "a/../../b" goes one folder down and two up, and so ends outside Animation.
  for (const char* name : {"../Lifter", "/etc/passwd", "", "a/../../b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AnimationResources::LoadController(name), nullptr);
    EXPECT_EQ(AnimationResources::lastError(), "AnimatorController: Animation/" +
                                                   std::string(name) +
                                                   ".json: the name leaves the resources folder");
  }
}

TEST_F(AnimationResourcesTest, ControllerRecordsRoundTripThroughJsonUtility) {
  engine::AnimatorControllerData data;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(kLifterController, data));
  EXPECT_EQ(data.layers[0].states[1].speed, 2);
  EXPECT_FALSE(data.layers[0].states[0].length.has_value());
  engine::AnimatorControllerData again;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(engine::JsonUtility::ToJson(data), again));
  EXPECT_EQ(engine::JsonUtility::ToJson(again), engine::JsonUtility::ToJson(data));
  EXPECT_EQ(again.layers[0].transitions[0].conditions[0].parameter, "Crouch");
}

TEST_F(AnimationResourcesTest, SymlinksOutOfTheFolderAreRefused) {
  TempDir outside;
  std::ofstream(outside.file("Secret.json")) << kLifterController;
  std::filesystem::create_symlink(outside.path() / "Secret.json",
                                  _resources.path() / "Animation" / "Linked.json");
  engine::LogCapture capture;
  EXPECT_EQ(AnimationResources::LoadController("Linked"), nullptr);
  EXPECT_EQ(AnimationResources::lastError(),
            "AnimatorController: Animation/Linked.json: the name leaves the resources folder");
}

TEST_F(AnimationResourcesTest, SetRootDropsWhatWasLoaded) {
  auto first = AnimationResources::LoadController("Lifter");
  ASSERT_TRUE(first);
  // Setting the root drops the loaded controllers even when the path is the same as before.
  AnimationResources::SetRoot(_resources.path());
  EXPECT_EQ(AnimationResources::root(), _resources.path());
  auto second = AnimationResources::LoadController("Lifter");
  ASSERT_TRUE(second);
  // Had the second load been answered from what was there before, the two would be equal.
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace sc::test
