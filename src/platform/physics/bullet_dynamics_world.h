#pragma once

// Bullet types appear here; only the .cpp files of this folder include this header.

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <vector>

namespace engine {

// Bullet's world, sweeping a fast body once a step where the stock world sweeps it twice.
// Bullet sweeps each fast body before solving (to place a contact where it will strike) and
// again while moving it. When the first sweep found nothing and the solver left the body's
// velocities exactly as they were, the second sweep would cover the same path and find
// nothing either, so it is left out.
class SweptOnceWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  struct ClearPath {
    btRigidBody* body;
    btVector3 linear;
    btVector3 angular;
    btScalar threshold;
  };
  std::vector<ClearPath> clear_;
  std::vector<btRigidBody*> sweeping_;
  std::vector<ClearPath*> skipped_;
};

}  // namespace engine
