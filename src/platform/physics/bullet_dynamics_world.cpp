#include "platform/physics/bullet_dynamics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace engine {
namespace {

bool Same(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

}  // namespace

void SweptOnceWorld::createPredictiveContacts(btScalar timeStep) {
  // The stock pass predicts every body's motion before it asks whether the body sweeps at
  // all; a body that does not sweep only has its hit fraction reset. The sweeping ones go
  // through the stock pass in their order, so the contacts come out as before.
  releasePredictiveContacts();
  sweeping_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getCcdSquareMotionThreshold() != 0.0f) {
      sweeping_.push_back(body);
    } else {
      body->setHitFraction(1.0f);
    }
  }
  if (!sweeping_.empty()) createPredictiveContactsInternal(sweeping_.data(), static_cast<int>(sweeping_.size()), timeStep);
  clear_.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->getCcdMotionThreshold() <= 0.0f) continue;
    bool struck = false;
    for (int m = 0; m < m_predictiveManifolds.size() && !struck; ++m) struck = m_predictiveManifolds[m]->getBody0() == body;
    if (!struck) clear_.push_back({body, body->getLinearVelocity(), body->getAngularVelocity(), body->getCcdMotionThreshold()});
  }
}

void SweptOnceWorld::integrateTransforms(btScalar timeStep) {
  std::vector<ClearPath*>& skipped = skipped_;
  skipped.clear();
  for (ClearPath& path : clear_) {
    if (!Same(path.body->getLinearVelocity(), path.linear) || !Same(path.body->getAngularVelocity(), path.angular)) continue;
    path.body->setCcdMotionThreshold(0.0f);
    skipped.push_back(&path);
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  for (ClearPath* path : skipped) path->body->setCcdMotionThreshold(path->threshold);
  clear_.clear();
}

}  // namespace engine
