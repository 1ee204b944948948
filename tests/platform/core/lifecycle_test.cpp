/*
 * Checks how objects and components wake, switch on and off, die and move under new parents. The
 * hook tests attach labelled recorders, clear the shared event list and compare what one change
 * sets off. A doomed object stays reachable until the frame ends, so the destruction tests run a
 * frame before they expect empty handles. The transform tests compare positions and rotations
 * instead of events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Lifecycle : public ::testing::Test {
 protected:
  FixtureEngine fixture;
  Scene& scene = fixture.Load("Menu");

  GameObject& Object(const std::string& name, Transform* parent = nullptr) {
    return scene.CreateGameObject(name, parent);
  }
  Recorder& Record(GameObject& object, const std::string& label) {
    // On an active object AddComponent wakes the recorder at once, before the label is set, so
    // Awake and OnEnable go under "recorder:". On an inactive one they come later and carry the
    // given label.
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.label = label;
    return recorder;
  }
};

TEST_F(Lifecycle, ActivationCascadesAndFiresOncePerChange) {
  GameObject& parent = Object("parent");
  GameObject& child = Object("child", &parent.transform());
  GameObject& grandchild = Object("grandchild", &child.transform());
  Record(parent, "p");
  Record(child, "c");
  Record(grandchild, "g");
  Events().clear();

  parent.SetActive(false);
  // Repeats the same value: no second round of OnDisable may follow.
  parent.SetActive(false);
  EXPECT_THAT(Events(), ElementsAre("p:OnDisable", "c:OnDisable", "g:OnDisable"));
  EXPECT_FALSE(grandchild.activeInHierarchy());
  EXPECT_TRUE(grandchild.activeSelf());

  Events().clear();
  child.SetActive(false);  // below an inactive parent: nothing changes in the hierarchy
  // The child was switched off by itself, so the parent's return stops there: the grandchild stays
  // inactive although its own flag is on.
  parent.SetActive(true);
  EXPECT_THAT(Events(), ElementsAre("p:OnEnable"));
  EXPECT_FALSE(grandchild.activeInHierarchy());

  Events().clear();
  child.SetActive(true);
  EXPECT_THAT(Events(), ElementsAre("c:OnEnable", "g:OnEnable"));
}

TEST_F(Lifecycle, DisabledComponentAndInactiveObjectRunNoHooks) {
  GameObject& object = Object("object");
  Recorder& recorder = Record(object, "r");
  recorder.SetEnabled(false);
  Events().clear();
  fixture.Frames(2);
  EXPECT_THAT(Events(), ::testing::Not(::testing::Contains(::testing::HasSubstr("r:"))));

  recorder.SetEnabled(true);
  object.SetActive(false);
  Events().clear();
  fixture.Frames(2);
  EXPECT_THAT(Events(), ::testing::Not(::testing::Contains(::testing::HasSubstr("r:"))));
}

TEST_F(Lifecycle, AwakeWaitsForTheFirstActivation) {
  GameObject& object = Object("sleeper");
  object.SetActive(false);
  Events().clear();
  Record(object, "s");
  EXPECT_THAT(Events(), IsEmpty());
  object.SetActive(true);
  EXPECT_THAT(Events(), ElementsAre("s:Awake", "s:OnEnable"));
  // Awake happens once per component; a second activation repeats only OnEnable.
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_THAT(Events(), ElementsAre("s:Awake", "s:OnEnable", "s:OnDisable", "s:OnEnable"));
}

TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndHandlesThenReadAsNone) {
  GameObject& parent = Object("parent");
  GameObject& child = Object("child", &parent.transform());
  Recorder& parentRecorder = Record(parent, "p");
  Record(child, "c");
  Handle<GameObject> parentHandle(&parent);
  Handle<GameObject> childHandle(&child);
  Handle<Recorder> recorderHandle(&parentRecorder);
  fixture.Frames(1);

  Recorder& killer = Record(Object("killer"), "k");
  bool stillThereInTheSameFrame = false;
  killer.onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    // Dooms the child along with the parent but removes neither yet, so the handles read on the
    // next line still resolve.
    scene.Destroy(parent);
    stillThereInTheSameFrame = parentHandle && childHandle && recorderHandle;
  };
  Events().clear();
  fixture.Frames(1);
  EXPECT_TRUE(stillThereInTheSameFrame);
  EXPECT_FALSE(parentHandle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(recorderHandle);
  EXPECT_EQ(recorderHandle.get(), nullptr);
  // The doomed objects still ran this frame's hooks up to the kill, then went away in order.
  EXPECT_THAT(Events(), ::testing::IsSupersetOf({"p:OnDisable", "p:OnDestroy", "c:OnDisable", "c:OnDestroy"}));
  const auto disable = std::find(Events().begin(), Events().end(), "p:OnDisable");
  const auto destroy = std::find(Events().begin(), Events().end(), "p:OnDestroy");
  EXPECT_LT(disable, destroy);
  // The kill falls in Update, so the doomed parent is already left out of this frame's LateUpdate.
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "p:LateUpdate"), 0);
  EXPECT_EQ(scene.objects().size(), 2u);  // the menu's recorder and the killer; the keeper lives in the kept scene
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  GameObject& object = Object("object");
  Recorder& recorder = Record(object, "r");
  Handle<Recorder> handle(&recorder);
  scene.Destroy(recorder);
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);  // not found from the moment it is doomed
  // The recorder was doomed before its first frame, so it gets no Update at all; the component
  // list is checked only once this frame has ended.
  fixture.Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(object.components().empty());
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "r:Update"), 0);
}

TEST_F(Lifecycle, IdentitiesAreUniqueAndIncreasing) {
  int64_t previous = 0;
  for (int i = 0; i < 5; ++i) {
    GameObject& object = Object("o" + std::to_string(i));
    // Objects and components draw from one rising sequence: each recorder's id lies above that of
    // the object made just before it.
    EXPECT_GT(object.GetInstanceID(), previous);
    previous = object.GetInstanceID();
    Recorder& recorder = Record(object, "r");
    EXPECT_GT(recorder.GetInstanceID(), previous);
    previous = recorder.GetInstanceID();
  }
}

TEST_F(Lifecycle, FindByTagSeesOnlyActiveObjects) {
  GameObject& a = Object("a");
  GameObject& b = Object("b");
  GameObject& c = Object("c");
  a.SetTag("ItemBox");
  b.SetTag("ItemBox");
  c.SetTag("Terrain");
  b.SetActive(false);
  EXPECT_THAT(fixture.engine.FindGameObjectsWithTag("ItemBox"), ElementsAre(&a));
  EXPECT_EQ(fixture.engine.FindWithTag("Terrain"), &c);
  EXPECT_EQ(fixture.engine.FindWithTag("Drone"), nullptr);
}

TEST_F(Lifecycle, ReparentingKeepsTheWorldPlacement) {
  GameObject& parent = Object("parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  GameObject& child = Object("child");
  child.transform().SetPosition({10, 0, 5});
  // The offset from the parent is (0, 0, 5) in the world; undoing the parent's 90 degree yaw turns
  // it into (-5, 0, 0) locally.
  child.transform().SetParent(&parent.transform());
  EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);
  EXPECT_NEAR(child.transform().localPosition().x, -5.0f, 1e-4f);  // 5 forward of the world is to the left of a right-facing parent
  parent.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child.transform().position().x, 0.0f, 1e-4f);
  child.transform().SetParent(nullptr);
  EXPECT_NEAR(child.transform().position().z, 5.0f, 1e-4f);

  parent.SetActive(false);
  child.transform().SetParent(&parent.transform());
  EXPECT_FALSE(child.activeInHierarchy());
}

// World poses are kept until something up the chain changes; whatever was read, moved or
// re-parented in between, a read must give what the local values compose to.
TEST_F(Lifecycle, WorldPosesFollowEveryChangeUpTheChain) {
  std::vector<Transform*> nodes;
  for (int i = 0; i < 7; ++i) {
    // Builds a binary tree: nodes 1 and 2 hang under 0, 3 and 4 under 1, 5 and 6 under 2.
    Transform* parent = i == 0 ? nullptr : nodes[static_cast<size_t>((i - 1) / 2)];
    nodes.push_back(&Object("node" + std::to_string(i), parent).transform());
  }
  // Recomputes the pose from local values alone, walking from the node up to its root. Each parent
  // scales first, then rotates, then moves, so the result owes nothing to a pose the transforms
  // have kept.
  const auto expected = [](const Transform& t) {
    Vector3 position = t.localPosition();
    Quaternion rotation = t.localRotation();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
      position = p->localPosition() + p->localRotation() * Scale(p->localScale(), position);
      rotation = p->localRotation() * rotation;
    }
    return std::pair{position, rotation};
  };
  uint32_t state = 7;
  const auto next = [&state](uint32_t below) {
    // The fixed seed repeats the same walk in each run of a build. The product wraps at 32 bits;
    // the shift drops the low bits, which repeat soonest in a generator of this kind.
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  for (int step = 0; step < 2000; ++step) {
    Transform& node = *nodes[next(7)];
    const float amount = static_cast<float>(next(100)) * 0.1f - 5.0f;
    switch (next(5)) {
      case 0: node.SetLocalPosition({amount, -amount, amount * 0.5f}); break;
      case 1: node.SetLocalRotation(Quaternion::Euler(amount * 9.0f, amount * 20.0f, 0.0f)); break;
      // About one time in four the node becomes a root. Otherwise the pick may be the node itself
      // or one below it; the test counts on SetParent making no loop, since the walk in expected
      // ends only at a null parent.
      case 2: node.SetParent(next(4) == 0 ? nullptr : nodes[next(7)], next(2) == 0); break;
      default: {
        const auto [position, rotation] = expected(node);
        const Vector3 read = node.position();
        ASSERT_NEAR(read.x, position.x, 1e-3f) << "step " << step;
        ASSERT_NEAR(read.y, position.y, 1e-3f) << "step " << step;
        ASSERT_NEAR(read.z, position.z, 1e-3f) << "step " << step;
        // A quaternion and its negation are the same rotation, so a dot product of -1 agrees as
        // well as 1.
        ASSERT_NEAR(std::fabs(Dot(node.rotation(), rotation)), 1.0f, 1e-4f) << "step " << step;
      }
    }
  }

  // A child that read its pose, moved to another parent and went away is forgotten by both
  // (the sanitizer build sees any that is not).
  Transform& first = *nodes[0];
  Transform& second = *nodes[1];
  // As a root its world position equals its local one, which the last check reads as 3.
  second.SetParent(nullptr);
  GameObject& leaver = Object("leaver", &first);
  leaver.transform().position();
  leaver.transform().SetParent(&second);
  leaver.transform().position();
  scene.Destroy(leaver);
  fixture.Frames(1);
  first.SetLocalPosition({1, 2, 3});
  second.SetLocalPosition({3, 2, 1});
  EXPECT_NEAR(second.position().x, 3.0f, 1e-6f);
}

}  // namespace
}  // namespace engine::testing
