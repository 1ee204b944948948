/*
 * Sets off explosions at chosen places and checks how loud, and on which side, they are heard.
 * WorldSound creates the effect, steps the range and hands back its audio source, whose heard
 * volume and pan are compared with the source's own settings. The three tests cover one player's
 * camera, two players on a shared screen, and the spectator's camera after the match.
 */
#include <gtest/gtest.h>

#include "platform/audio/scene/audio_source.h"
#include "platform/audio/scene/audio_system.h"
#include "platform/audio/spatial_audio.h"
#include "platform/render/scene/camera.h"
#include "presentation/cine_camera.h"
#include "support/drone_range.h"

namespace game {
namespace {

using testsupport::DroneRange;

// A drone's explosion, as the map's effects make it, and what its sound is mixed at.
class WorldSound {
 public:
  explicit WorldSound(DroneRange& range) : range_(range) {}

  // The step comes before the return so that the heard values belong to the new source. The source
  // is part of the effect in the scene, so the reference is good only while that effect exists.
  engine::AudioSource& ExplodeAt(const engine::Vector3& position) {
    engine::GameObject* effect = engine::Instantiate(range_.engine().assets().GetTemplate("effects/death"), range_.scene(),
                                                     position, engine::Quaternion());
    range_.Step();
    return *effect->GetComponentInChildren<engine::AudioSource>();
  }

 private:
  DroneRange& range_;
};

// Only for drones that have a player camera; the pointer is dereferenced unchecked.
engine::Vector3 CameraOf(const DroneController& drone) { return drone.playerCamera->transform().position(); }

TEST(WorldSounds, FadeWithTheDistanceFromThePlayersCameraAndPanToTheirSide) {
  DroneRange range;
  range.Step(3);
  WorldSound sound(range);
  const engine::Transform& camera = range.player->playerCamera->transform();
  const engine::Vector3 eye = camera.position();

  engine::AudioSource& near = sound.ExplodeAt(eye + camera.forward() * 3.0f);
  EXPECT_NEAR(near.heardVolume(), near.volume, 1e-5f) << "inside its minimum distance";
  EXPECT_NEAR(near.heardPan(), 0.0f, 1e-3f);

  engine::AudioSource& right = sound.ExplodeAt(eye + camera.right() * 50.0f);
  // The exact value comes from the gain function itself, so the next line adds an independent
  // bound: 50 units away, less than a fifth of the volume may remain.
  EXPECT_NEAR(right.heardVolume(), right.volume * engine::DistanceGain(50.0f, right.minDistance, right.maxDistance), 1e-4f);
  EXPECT_LT(right.heardVolume(), 0.2f * right.volume);
  EXPECT_GT(right.heardPan(), 0.3f);

  EXPECT_EQ(sound.ExplodeAt(eye - camera.right() * 200.0f).heardVolume(), 0.0f) << "across the map: silent";
}

TEST(WorldSounds, OnASharedScreenEachPlayerHearsWhatIsNearThem) {
  DroneRange range([] {
    GameEngine::Gamemode = Gamemode::TwoPlayers;
    GameEngine::P2Owner = Owner::Joystick1;
  });
  std::vector<DroneController*> players;
  for (DroneController* drone : range.Drones()) {
    // Only the drones of human players have a camera here, which leaves two out of all the drones
    // on the range.
    if (drone->playerCamera) players.push_back(drone);
  }
  ASSERT_EQ(players.size(), 2u);
  DroneRange::Place(*players[0], {-50.0f, 60.0f, -50.0f});
  DroneRange::Place(*players[1], {50.0f, 60.0f, 50.0f});
  range.Step(3);
  WorldSound sound(range);

  for (DroneController* player : players) {
    engine::AudioSource& boom = sound.ExplodeAt(CameraOf(*player) + engine::Vector3(0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(boom.heardVolume(), boom.volume, 1e-5f) << "beside player " << player->PlayerName;
    EXPECT_EQ(boom.heardPan(), 0.0f) << "whose left would it be";
  }
  // The middle is about 71 units from where each player was placed, so the sound must be faint but
  // not silent.
  engine::AudioSource& between = sound.ExplodeAt({0.0f, 60.0f, 0.0f});
  EXPECT_GT(between.heardVolume(), 0.0f);
  EXPECT_LT(between.heardVolume(), 0.1f * between.volume) << "far from both";
}

TEST(WorldSounds, AfterTheMatchTheyAreHeardFromTheSpectatorsCamera) {
  DroneRange range([] {
    GameEngine::Gamemode = Gamemode::TwoPlayers;
    GameEngine::P2Owner = Owner::Joystick1;
  });
  range.Step(3);
  engine::AudioSystem& audio = *range.engine().GetService<engine::AudioSystem>();
  EXPECT_EQ(audio.Ears(range.engine()).size(), 2u) << "one per player during the match";
  range.match().EndGame();
  range.Seconds(1.0f, DroneRange::kStep);
  const auto ears = audio.Ears(range.engine());
  ASSERT_EQ(ears.size(), 1u) << "the hidden player cameras no longer listen";
  // Read after the second has passed, from the same moment as the ears it is compared with.
  const engine::Vector3 spectator = range.match().cineCamera->transform().position();
  EXPECT_NEAR(engine::Distance(ears.front().position, spectator), 0.0f, 1e-3f);
  WorldSound sound(range);
  engine::AudioSource& boom = sound.ExplodeAt(spectator + engine::Vector3(0.0f, 0.0f, 4.0f));
  EXPECT_NEAR(boom.heardVolume(), boom.volume, 1e-5f);
}

}  // namespace
}  // namespace game
