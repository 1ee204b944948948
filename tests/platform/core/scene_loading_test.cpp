/*
 * Loads the fixture scenes by name, by position and asynchronously, and checks what the manager
 * accepts, when the active scene changes and how references inside the loaded objects resolve.
 * LoadSceneNow swaps at once and sets the starting point; LoadScene only takes a request that the
 * end of the frame carries out, so a frame has to run before the result shows. The later tests
 * find objects by name and compare handles with the objects they should reach, down into template
 * instances.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/content/instantiate.h"
#include "test_components.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class SceneLoading : public ::testing::Test {
 protected:
  FixtureEngine fixture;
  SceneManager& scenes = fixture.engine.scenes();

  // Looked up on each call, since a load replaces the active scene; one must have been loaded
  // first.
  Scene& Active() { return *scenes.activeScene(); }
  GameObject* Named(const std::string& name) {
    // Gives the first match in the active scene, or null. Objects moved to the kept scene are not
    // searched.
    for (const auto& object : Active().objects()) {
      if (object->name() == name) return object.get();
    }
    return nullptr;
  }
};

TEST_F(SceneLoading, LoadsByNameOrPositionAtTheEndOfTheFrame) {
  ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
  // True means the request was accepted, not that the scene is in place: Menu stays active until
  // the frame ends.
  EXPECT_TRUE(scenes.LoadScene("Arena"));
  EXPECT_EQ(Active().name(), "Menu");
  fixture.Frames(1);
  EXPECT_EQ(Active().name(), "Arena");
  EXPECT_EQ(Active().buildIndex(), 1);
  EXPECT_TRUE(scenes.LoadScene(0));
  fixture.Frames(1);
  EXPECT_EQ(Active().name(), "Menu");
}

TEST_F(SceneLoading, NamesOutsideTheListAreRefusedAndNeverBecomePaths) {
  ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
  LogCapture log;
  // A name has to match an entry of the scene list, so file names and paths fail like an unknown
  // word.
  for (const char* name : {"Nowhere", "menu.json", "../scenes/menu", "/etc/passwd", ""}) {
    EXPECT_FALSE(scenes.LoadScene(name)) << name;
    EXPECT_EQ(scenes.LoadSceneAsync(name), nullptr) << name;
  }
  EXPECT_FALSE(scenes.LoadScene(3));
  EXPECT_FALSE(scenes.LoadScene(-1));
  fixture.Frames(1);
  EXPECT_EQ(Active().name(), "Menu");
  EXPECT_TRUE(log.Contains("Scene \"Nowhere\" is not in the scene list"));
  EXPECT_TRUE(log.Contains("There is no scene at position 3 of the scene list"));
}

TEST_F(SceneLoading, AsynchronousLoadReportsRisingProgress) {
  ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
  const auto operation = scenes.LoadSceneAsync("Arena");
  ASSERT_NE(operation, nullptr);
  std::vector<float> progress{operation->progress()};
  while (!operation->isDone()) {
    EXPECT_EQ(Active().name(), "Menu");
    fixture.Frames(1);
    progress.push_back(operation->progress());
    // Ends the test at ten readings, should the operation never finish.
    ASSERT_LT(progress.size(), 10u);
  }
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Three readings or more, the first taken before a frame has run, so the load spans at least two
  // frames.
  EXPECT_GT(progress.size(), 2u);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_FALSE(operation->failed());
  EXPECT_EQ(Active().name(), "Arena");
}

TEST_F(SceneLoading, AMalformedSceneIsRefusedWithItsFileObjectAndField) {
  ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
  LogCapture log;
  // The name is in the list, so the request is accepted; the failure comes with the frame and
  // leaves the old scene active.
  EXPECT_TRUE(scenes.LoadScene("Broken"));
  fixture.Frames(1);
  EXPECT_EQ(Active().name(), "Menu");
  EXPECT_TRUE(log.Contains(
      "scenes/broken.json: object \"Thing\": component \"Recorder\": field \"lable\": unknown field"));
}

TEST_F(SceneLoading, KeptObjectsSurviveAndASecondSingletonDestroysItsOwnObject) {
  ASSERT_TRUE(scenes.LoadSceneNow("Menu"));
  KeptSingleton* first = KeptSingleton::Instance;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(&first->scene(), &fixture.engine.keptScene());
  scenes.LoadScene("Arena");
  // The first frame ends with the swap to Arena; the second gives a duplicate keeper, doomed on
  // waking, its end of frame.
  fixture.Frames(2);
  EXPECT_EQ(KeptSingleton::Instance, first);
  EXPECT_EQ(Named("Keeper"), nullptr);
  EXPECT_EQ(fixture.engine.keptScene().objects().size(), 1u);
  EXPECT_EQ(fixture.engine.FindObjectsOfType<KeptSingleton>().size(), 1u);
}

TEST_F(SceneLoading, ReferencesAndTemplateInstancesResolveInsideTheirFile) {
  ASSERT_TRUE(scenes.LoadSceneNow("Arena"));
  GameObject* controller = Named("Controller");
  GameObject* crateA = Named("Crate A");
  GameObject* crateB = Named("Crate B");
  ASSERT_TRUE(controller && crateA && crateB);
  const Linker* linker = controller->GetComponent<Linker>();
  EXPECT_EQ(linker->target.get(), crateA);
  EXPECT_EQ(linker->peer.get(), Named("Recorder")->GetComponent<Recorder>());
  EXPECT_THAT(linker->values, ElementsAre(1, 2, 3));
  EXPECT_EQ(Named("Recorder")->layer(), 9);

  // The instance's values go on top of the template's: one Recorder, relabelled.
  EXPECT_EQ(crateA->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(crateA->GetComponent<Recorder>()->label, "crate A");
  EXPECT_EQ(crateA->tag(), "ItemBox");
  EXPECT_EQ(crateA->transform().position(), Vector3(1, 2, 3));
  // Two instances of one template must each point at their own lid. A handle carried over
  // unchanged from the template would miss both.
  EXPECT_EQ(crateA->GetComponent<Linker>()->target.get(), &crateA->transform().GetChild(0)->gameObject());
  EXPECT_EQ(crateB->GetComponent<Linker>()->target.get(), &crateB->transform().GetChild(0)->gameObject());
  // "instance id/inner id" reaches into a template instance.
  const Linker* watcher = Named("Lid Watcher")->GetComponent<Linker>();
  EXPECT_EQ(watcher->target.get(), &crateA->transform().GetChild(0)->gameObject());
  EXPECT_EQ(watcher->peer.get(), crateA->GetComponent<Recorder>());
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "crate:Awake"), 0) << "Crate B is inactive and has not woken";
  // "inner" values move one instance's lid, not the template's.
  EXPECT_EQ(crateA->transform().GetChild(0)->localPosition(), Vector3(0, 2, 0));
  EXPECT_EQ(crateB->transform().GetChild(0)->localPosition(), Vector3(0, 1, 0));

  // Run-time instances are fresh objects with their own references.
  GameObject* made = Instantiate(linker->prefab, Active(), Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, crateA);
  // No scene entry sets values on this instance, so it shows the template's own name and tag,
  // unlike Crate A with its ItemBox tag.
  EXPECT_EQ(made->name(), "Crate");
  EXPECT_EQ(made->tag(), "Crate");
  EXPECT_EQ(made->GetComponent<Linker>()->target.get(), &made->transform().GetChild(0)->gameObject());
  // A turn about the y axis leaves heights alone: the lid's local height of 1 stays 1 in the
  // world.
  EXPECT_NEAR(made->transform().GetChild(0)->position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(made->transform().position().x, 5.0f, 1e-5f);
  // The instance wakes inside Instantiate, with the template's label already set.
  EXPECT_EQ(Events().back(), "crate:OnEnable");
}

TEST_F(SceneLoading, ATemplateWithSeveralRootsPlacesThemAllInOrderWithTheFilesInnerValues) {
  ASSERT_TRUE(scenes.LoadSceneNow("Arena"));
  GameObject* left = Named("Left");
  GameObject* right = Named("Right");
  GameObject* lamp = Named("Arena Lamp");
  ASSERT_TRUE(left && right && lamp);
  // The roots stand at the top of the scene, in the template's order, where the entry stands.
  EXPECT_EQ(left->transform().parent(), nullptr);
  EXPECT_EQ(right->transform().parent(), nullptr);
  EXPECT_EQ(lamp->transform().parent(), &right->transform());
  // Children stand in the scene's list too: the lamp follows its parent Right, and the next entry
  // comes after the whole template.
  std::vector<std::string> order;
  for (const auto& object : Active().objects()) order.push_back(object->name());
  const auto first = std::find(order.begin(), order.end(), "Left");
  ASSERT_LE(first + 4, order.end());
  EXPECT_THAT(std::vector<std::string>(first, first + 4), ElementsAre("Left", "Right", "Arena Lamp", "Duo Watcher"));

  // Every root wakes, with the values the scene set on it and inside it.
  EXPECT_EQ(right->GetComponents<Recorder>().size(), 1u);
  // The scene's label is in place before Awake runs, and the count of one shows that the root woke
  // just once.
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "right in arena:Awake"), 1);
  EXPECT_EQ(std::count(Events().begin(), Events().end(), "lamp:Awake"), 1);
  EXPECT_EQ(right->transform().position(), Vector3(4, 0, 0));
  EXPECT_EQ(lamp->transform().position(), Vector3(4, 1, 0));

  // References cross the template's roots, and the scene reaches inside by "instance id/inner id",
  // including a component only its inner values added.
  EXPECT_EQ(left->GetComponent<Linker>()->target.get(), lamp);
  EXPECT_EQ(left->GetComponent<Linker>()->peer.get(), right->GetComponent<Recorder>());
  const Linker* watcher = Named("Duo Watcher")->GetComponent<Linker>();
  EXPECT_EQ(watcher->target.get(), left);
  EXPECT_EQ(watcher->peer.get(), lamp->GetComponent<Recorder>());
}

}  // namespace
}  // namespace engine::testing
