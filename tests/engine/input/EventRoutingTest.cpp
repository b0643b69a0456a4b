/*
 * Feeds pointer input to the event system over small canvases and checks which objects hear about
 * it, and in what order. Recorder components on the images append to one shared log, so the order
 * across objects shows as well as the order on one object. The helpers of the fixture queue an
 * input and then run a frame, in which it is routed; Take then returns the log and empties it, so
 * a check covers what happened since the one before. The drag tests add recorders that also handle
 * dragging and keep the movement they were given.
 */
#include "engine/input/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventInterfaces.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::EventSystem;
using engine::GameObject;
using engine::PointerEventData;
using engine::PointerInput;
using engine::Vector2;

using Log = std::vector<std::string>;

// Records every pointer event it gets as "<object>:<event>".
class Recorder : public engine::MonoBehaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler {
 public:
  explicit Recorder(Log& log) : _log(log) {}
  void OnPointerDown(PointerEventData& e) override { Add("down", e); }
  void OnPointerUp(PointerEventData& e) override { Add("up", e); }
  void OnPointerClick(PointerEventData& e) override { Add("click", e); }
  void OnPointerEnter(PointerEventData& e) override { Add("enter", e); }
  void OnPointerExit(PointerEventData& e) override { Add("exit", e); }

 protected:
  // Finger 0 gets no suffix, so its press reads "A:down", while the same press by finger 1 reads
  // "A:down#1".
  void Add(const char* what, const PointerEventData& e) {
    _log.push_back(gameObject().name() + ":" + what +
                   (e.pointerId ? "#" + std::to_string(e.pointerId) : ""));
  }

 private:
  Log& _log;
};

// Only a click handler.
class ClickOnly : public engine::MonoBehaviour, public engine::IPointerClickHandler {
 public:
  // Without a press handler next to the click handler, tests can tell the object that takes a
  // press from the one that would take the click.
  explicit ClickOnly(Log& log) : _log(log) {}
  void OnPointerClick(PointerEventData&) override {
    _log.push_back(gameObject().name() + ":click");
  }

 private:
  Log& _log;
};

// A recorder that also drags; optionally without the drag threshold.
class DragRecorder : public Recorder,
                     public engine::IInitializePotentialDragHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  DragRecorder(Log& log, bool threshold = true) : Recorder(log), _threshold(threshold) {}
  // Sent at the press, before any movement, which makes it the place to switch the threshold off
  // for the drag that may follow.
  void OnInitializePotentialDrag(PointerEventData& e) override {
    Add("init", e);
    e.useDragThreshold = _threshold;
  }
  void OnBeginDrag(PointerEventData& e) override { Add("begin", e); }
  void OnDrag(PointerEventData& e) override {
    Add("drag", e);
    deltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData& e) override { Add("end", e); }
  // One entry for each OnDrag call, so its size also tells how many calls there were.
  std::vector<Vector2> deltas;

 private:
  bool _threshold;
};

class EventRoutingTest : public EngineTest {
 protected:
  // By default the targets share one place and size and so cover each other fully, which leaves
  // the choice between them to stacking order.
  GameObject& Target(const std::string& name, engine::Transform& parent, Vector2 at = {0, 0},
                     Vector2 size = {200, 200}) {
    GameObject& object = MakeImage(name, parent, at, size).gameObject();
    object.AddComponent<Recorder>(log);
    return object;
  }
  // Input is only queued by the first call; the frame after it delivers the events. Tests that
  // need several inputs in one frame use input directly.
  void Down(Vector2 at, int id = 0) {
    input.Down(id, at);
    Frames(1);
  }
  void Move(Vector2 at, int id = 0) {
    input.Move(id, at);
    Frames(1);
  }
  void Up(Vector2 at, int id = 0) {
    input.Up(id, at);
    Frames(1);
  }
  // Hands the log over and leaves an empty one behind in a single step.
  Log Take() { return std::exchange(log, {}); }

  Log log;
  PointerInput& input = PointerInput::For(engine());
  GameObject& canvas = MakeCanvas("Canvas");
};

TEST_F(EventRoutingTest, ATapGoesToTheTopmostTargetInUnityOrder) {
  Target("Below", canvas.transform());
  Target("Above", canvas.transform());  // later sibling: on top
  Down(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Above:enter", "Above:down"}));
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Above:up", "Above:click", "Above:exit"}));
}

TEST_F(EventRoutingTest, HigherCanvasWinsOverLaterSibling) {
  // The popup canvas has order 10, which outweighs the fact that Later is made afterwards.
  Target("OnTop", MakeCanvas("Popup", 10).transform());
  Target("Later", canvas.transform());
  Down(Screen({0, 0}));
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"OnTop:enter", "OnTop:down", "OnTop:up", "OnTop:click", "OnTop:exit"}));
}

TEST_F(EventRoutingTest, TargetsThatDoNotCatchRaysLetThemThrough) {
  Target("Below", canvas.transform());
  GameObject& ghost = Target("Ghost", canvas.transform());
  // Ghost and Hidden both lie over Below. One is shut out by its raycast flag, the other by being
  // inactive, so the press must fall through both.
  ghost.GetComponent<engine::Image>()->SetRaycastTarget(false);
  GameObject& hidden = Target("Hidden", canvas.transform());
  hidden.SetActive(false);
  Down(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Below:enter", "Below:down"}));
  // The targets reach 100 units from the centre, so 300 is outside. The release still goes to the
  // object that took the press, but there is no click.
  Up(Screen({300, 0}));  // released off every target
  EXPECT_EQ(Take(), (Log{"Below:up", "Below:exit"}));
}

TEST_F(EventRoutingTest, FullyTransparentImagesStillCatchTouches) {
  Target("Below", canvas.transform());
  GameObject& dim = Target("Dim", canvas.transform(), {0, 0}, {1080, 1920});
  // An alpha of 0 hides the image but does not stop it from catching the press, so Below hears
  // nothing.
  dim.GetComponent<engine::Image>()->SetColor(engine::Color::clear());
  Down(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Dim:enter", "Dim:down"}));
}

TEST_F(EventRoutingTest, EventsBubbleToTheNearestParentWithAHandler) {
  GameObject& panel = Target("Panel", canvas.transform(), {0, 0}, {600, 600});
  GameObject& icon = MakeImage("Icon", panel.transform()).gameObject();  // no handlers
  Down(Screen({0, 0}));
  // Enter goes to every object entered, deepest first; only Panel listens.
  EXPECT_EQ(Take(), (Log{"Panel:enter", "Panel:down"}));
  // The raw press is the object that was hit, Icon; pointerPress is the parent whose handler took
  // the press, Panel.
  EXPECT_EQ(EventSystem::current()->pointerData(0)->rawPointerPress.get(), &icon);
  EXPECT_EQ(EventSystem::current()->pointerData(0)->pointerPress.get(), &panel);
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Panel:up", "Panel:click", "Panel:exit"}));
}

TEST_F(EventRoutingTest, ClickNeedsTheSameObjectThatTookThePress) {
  // Panel takes the press (down handler); Label only clicks: the click handler up from the
  // release target is Label, not the press handler, so there is no click.
  GameObject& panel = Target("Panel", canvas.transform(), {0, 0}, {600, 600});
  GameObject& label = MakeImage("Label", panel.transform()).gameObject();
  label.AddComponent<ClickOnly>(log);
  Down(Screen({0, 0}));
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Panel:enter", "Panel:down", "Panel:up", "Panel:exit"}));

  // Without a down handler above it, the click handler takes the press and gets the click.
  Target("Free", canvas.transform(), {0, 500}).GetComponent<Recorder>()->SetEnabled(false);
  // The label has to be a child of Free, and the lookup counts on Free, the newest image, being
  // last in the list. Placed at its parent's centre, the label then lies at (0, 500), where the
  // press goes.
  engine::GameObject& freeLabel =
      MakeImage("FreeLabel", engine::Object::FindObjectsOfType<engine::Image>().back()->transform())
          .gameObject();
  freeLabel.AddComponent<ClickOnly>(log);
  Down(Screen({0, 500}));
  Up(Screen({0, 500}));
  // The disabled recorder on Free is passed over as a press handler and hears no enter or exit
  // either.
  EXPECT_EQ(Take(), (Log{"FreeLabel:click"}));
}

TEST_F(EventRoutingTest, EnterAndExitFollowTheFingerThroughTheHierarchy) {
  // Group is 800 by 300 around the centre. A covers x from -300 to -100 and B from 100 to 300, so
  // x = 0 meets Group alone, and y = 400 is beyond its edge at 150.
  GameObject& group = Target("Group", canvas.transform(), {0, 0}, {800, 300});
  Target("A", group.transform(), {-200, 0});
  Target("B", group.transform(), {200, 0});
  Down(Screen({-200, 0}));
  EXPECT_EQ(Take(), (Log{"A:enter", "Group:enter", "A:down"}));
  // Group stays entered while the finger moves between its children, so neither an exit nor a
  // second enter is sent to it.
  Move(Screen({0, 0}));  // between A and B: still in Group
  EXPECT_EQ(Take(), (Log{"A:exit"}));
  Move(Screen({200, 0}));
  EXPECT_EQ(Take(), (Log{"B:enter"}));
  Move(Screen({200, 400}));  // outside everything
  EXPECT_EQ(Take(), (Log{"B:exit", "Group:exit"}));
  Move(Screen({200, 0}));
  EXPECT_EQ(Take(), (Log{"B:enter", "Group:enter"}));
  Up(Screen({200, 0}));
  // A pressed, B released: no click; lifting leaves both.
  EXPECT_EQ(Take(), (Log{"A:up", "B:exit", "Group:exit"}));
}

TEST_F(EventRoutingTest, FingerZeroHoversWhileUpLikeAMouse) {
  Target("A", canvas.transform());
  // Finger 1 has no hover, so a move without a press leaves no trace of it.
  Move(Screen({0, 0}), 1);  // another finger that is not down: nothing
  EXPECT_TRUE(Take().empty());
  Move(Screen({0, 0}), 0);
  EXPECT_EQ(Take(), (Log{"A:enter"}));
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject());
  EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(0));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(1));
  Move(Screen({400, 0}), 0);
  EXPECT_EQ(Take(), (Log{"A:exit"}));
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

class DragTest : public EventRoutingTest {
 protected:
  // Made without a Recorder of its own, as DragRecorder already records the plain pointer events.
  DragRecorder& Draggable(const std::string& name, bool threshold = true) {
    GameObject& object = MakeImage(name, canvas.transform(), {0, 0}, {600, 600}).gameObject();
    return object.AddComponent<DragRecorder>(log, threshold);
  }
};

TEST_F(DragTest, DragBeginsAtTheThreshold) {
  DragRecorder& drag = Draggable("D");
  EXPECT_EQ(EventSystem::current()->pixelDragThreshold(), 10);
  Down(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"D:enter", "D:down", "D:init"}));
  Move(Screen({6, 7}));  // 9.2 px: below the threshold
  EXPECT_TRUE(Take().empty());
  Move(Screen({6, 8}));  // exactly 10 px from the press
  EXPECT_EQ(Take(), (Log{"D:begin", "D:drag"}));
  Frames(2);  // no movement: no drag calls
  Move(Screen({20, 8}));
  EXPECT_EQ(Take(), (Log{"D:drag"}));
  // A delta runs from the previous position, not from the press: (6, 7) to (6, 8) gives (0, 1),
  // then x from 6 to 20 gives (14, 0). The movement made below the threshold is not added to the
  // first drag.
  EXPECT_EQ(drag.deltas, (std::vector<Vector2>{{0, 1}, {14, 0}}));
  Up(Screen({20, 8}));
  // The drag handler also took the press, so the click survives the drag.
  EXPECT_EQ(Take(), (Log{"D:up", "D:click", "D:end", "D:exit"}));
}

TEST_F(DragTest, ThresholdIsSettableAndHandlersMaySkipIt) {
  EventSystem::current()->SetPixelDragThreshold(30);
  Draggable("D");
  Down(Screen({0, 0}));
  // With the old threshold of 10 this move would have begun a drag. Now it takes the 30 px of the
  // next move, which meet the threshold exactly.
  Move(Screen({20, 20}));  // 28 px
  Take();
  Move(Screen({0, 30}));
  EXPECT_EQ(Take(), (Log{"D:begin", "D:drag"}));
  Up(Screen({0, 30}));
  Take();

  // E is gone before any input arrives and must not appear in the log. F is made later than D and
  // so lies on top of it.
  engine::Object::DestroyImmediate(&Draggable("E", false).gameObject());
  Draggable("F", false);
  Down(Screen({0, 0}));
  // A single pixel is enough, since F switched the threshold off at the press.
  Move(Screen({1, 0}));
  EXPECT_EQ(Take(), (Log{"F:enter", "F:down", "F:init", "F:begin", "F:drag"}));
}

TEST_F(DragTest, ADragTakesThePressAwayFromAButton) {
  Draggable("List");
  engine::Image& image = MakeImage("Item", canvas.transform(), {0, 0}, {200, 200});
  // The drag has to find its handler up from the button, so the item becomes a child of the list.
  // The button takes the press itself, which is why the log has no "List:down".
  image.transform().SetParent(&engine::Object::FindObjectOfType<DragRecorder>()->transform(),
                              false);
  engine::Button& button = image.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  auto counting = button.onClick.Add([&] { ++clicks; });

  Down(Screen({0, 0}));
  EXPECT_TRUE(button.isPointerDown());
  Move(Screen({0, 40}));
  EXPECT_FALSE(button.isPointerDown());  // the button got its pointer-up at the drag start
  // Back over the button before the release, so the missing click is due to the drag and not to
  // where the finger was lifted.
  Move(Screen({0, 0}));
  Up(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  // The first move begins the drag and drags, the second drags back. The list is not the object
  // that took the press, so it gets no up or click.
  EXPECT_EQ(Take(), (Log{"List:enter", "List:init", "List:begin", "List:drag", "List:drag",
                         "List:end", "List:exit"}));

  // Without moving, the button clicks as usual.
  Down(Screen({0, 0}));
  Up(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(DragTest, MovesInOneFrameMergeIntoOneDrag) {
  DragRecorder& drag = Draggable("D", false);
  Down(Screen({0, 0}));
  // Queued directly, because the Move helper would run a frame for each. The three moves give one
  // OnDrag with the whole way from the press, (12, 3).
  input.Move(0, Screen({5, 0}));
  input.Move(0, Screen({9, 0}));
  input.Move(0, Screen({12, 3}));
  Frames(1);
  EXPECT_EQ(drag.deltas, (std::vector<Vector2>{{12, 3}}));
}

TEST_F(EventRoutingTest, CancelEndsWithoutAClick) {
  Target("A", canvas.transform());
  Down(Screen({0, 0}));
  Take();
  input.Cancel(0);
  Frames(1);
  // The pressed object still gets its pointer-up, so it is not left held down, but no click
  // follows although the finger never left it.
  EXPECT_EQ(Take(), (Log{"A:up", "A:exit"}));
}

TEST_F(EventRoutingTest, DisabledEventSystemRoutesNothing) {
  Target("A", canvas.transform());
  Down(Screen({0, 0}));
  Take();
  EventSystem::current()->SetEnabled(false);
  // No frame has run since SetEnabled, so the up and exit are sent from within that call.
  EXPECT_EQ(Take(), (Log{"A:up", "A:exit"}));  // the held press ends without a click
  Up(Screen({0, 0}));
  Down(Screen({0, 0}));
  Up(Screen({0, 0}));
  // Input that arrives while the system is off is dropped. After it is enabled again, the log
  // starts with a fresh enter and holds nothing of the earlier taps.
  EXPECT_TRUE(Take().empty());
  EventSystem::current()->SetEnabled(true);
  Down(Screen({0, 0}));
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

TEST_F(EventRoutingTest, QuickSecondTapCountsAsADoubleClick) {
  Target("A", canvas.transform());
  // Asks for the pointer data anew on every call, so each check sees the state after the latest
  // press.
  const auto clickCount = [] { return EventSystem::current()->pointerData(0)->clickCount; };
  Down(Screen({0, 0}));
  EXPECT_EQ(clickCount(), 1);
  Up(Screen({0, 0}));
  Down(Screen({0, 0}));  // 2 frames (1/30 s) later
  EXPECT_EQ(clickCount(), 2);
  Up(Screen({0, 0}));
  // Half a second between taps is too long for a double click, so the count starts again at 1.
  Seconds(0.5);
  Down(Screen({0, 0}));
  EXPECT_EQ(clickCount(), 1);
}

TEST_F(EventRoutingTest, HandlersThatDestroyTargetsEndQuietly) {
  // The press handler destroys its own object: release, click and exit find nothing.
  class SelfDestroying : public Recorder {
   public:
    using Recorder::Recorder;
    // The event is recorded first, because Add reads the object's name and the object is destroyed
    // right after.
    void OnPointerDown(PointerEventData& e) override {
      Recorder::OnPointerDown(e);
      engine::Object::DestroyImmediate(&gameObject());
    }
  };
  GameObject& object = MakeImage("Doomed", canvas.transform()).gameObject();
  object.AddComponent<SelfDestroying>(log);
  Down(Screen({0, 0}));
  // The release comes when the pressed object no longer exists, so neither up, click nor exit may
  // be recorded.
  Up(Screen({0, 0}));
  EXPECT_EQ(Take(), (Log{"Doomed:enter", "Doomed:down"}));
}

}  // namespace
}  // namespace sc::test
