// Contact and trigger pairs after each step: a pair new since the last step
// becomes one event, delivered to both sides once the step is over.

#include <algorithm>

#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Maps a Bullet object and a contact's child index back to one collider record. An owner with its
// own collider or a body with a single direct shape ignores the index; only a compound body needs
// it to pick the child. Returns nullptr when the index fits no child, and the caller then drops
// that manifold.
PhysicsColliderRecord* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int index) {
  const auto* owner = static_cast<const PhysicsOwner*>(o->getUserPointer());
  if (owner->collider) return owner->collider;
  const PhysicsBodyRecord* b = owner->body;
  if (!b) return nullptr;
  if (b->direct) return b->direct;
  if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[static_cast<size_t>(index)];
  return nullptr;
}

// Collects the touching collider pairs of this step, sorts them by key and compares them with the
// sorted keys of the previous step, so that only pairs not touching before become events.
void PhysicsWorld::Impl::GatherPairs() {
  pairs.clear();
  const int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    // Bullet keeps a manifold while two bounds overlap, so one without contact points is not a
    // touch yet.
    if (m->getNumContacts() == 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(0);
    PhysicsColliderRecord* a = Resolve(m->getBody0(), pt.m_index0);
    PhysicsColliderRecord* b = Resolve(m->getBody1(), pt.m_index1);
    if (!a || !b || a == b) continue;
    // The smaller id goes in the high half, so both orders give one key: ids 7 and 3 always make 3
    // << 32 | 7.
    const uint64_t lo = std::min(a->id, b->id), hi = std::max(a->id, b->id);
    pairs.push_back({lo << 32 | hi, m, a, b});
  }
  // Sorting puts all manifolds of one pair side by side, which the grouping below relies on.
  std::sort(pairs.begin(), pairs.end(), [](const PairEntry& x, const PairEntry& y) {
    return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
  });

  currentKeys.clear();
  events.clear();
  contacts.clear();
  size_t prev = 0;
  for (size_t i = 0; i < pairs.size();) {
    const uint64_t key = pairs[i].key;
    size_t end = i;
    while (end < pairs.size() && pairs[end].key == key) ++end;
    currentKeys.push_back(key);
    while (prev < previousKeys.size() && previousKeys[prev] < key) ++prev;
    // Both key lists ascend, so `prev` only moves forward. With previous keys {10, 30} and current
    // keys {10, 20}, 10 is known and 20 becomes an event.
    const bool known = prev < previousKeys.size() && previousKeys[prev] == key;
    if (!known) AddEvent(i, end);
    i = end;
  }
  // Every current key is kept, not just the new ones, or a lasting touch would be reported again
  // on the next step.
  previousKeys.swap(currentKeys);
}

// Turns the pairs [begin, end), all of one key, into one event. Its contact points are appended to
// the shared `contacts` and found again through `first` and `count`; a trigger event has a count
// of 0.
void PhysicsWorld::Impl::AddEvent(size_t begin, size_t end) {
  const PairEntry& first = pairs[begin];
  PendingEvent e;
  e.a = first.a->collider;
  e.b = first.b->collider;
  if (first.a->body) e.bodyA = first.a->body->body;
  if (first.b->body) e.bodyB = first.b->body->body;
  e.trigger = first.a->trigger || first.b->trigger;
  e.first = static_cast<uint32_t>(contacts.size());
  if (!e.trigger) {
    for (size_t i = begin; i < end; ++i) {
      const btPersistentManifold* m = pairs[i].manifold;
      // Pairs sort by collider id, so a manifold may list the colliders either way round.
      const bool flipped = pairs[i].a != first.a;
      for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ContactPoint cp;
        cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal points from its second object towards its first; the flip makes every
        // normal of the event point towards `first.a`.
        cp.normal = FromBt(flipped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
        cp.separation = pt.getDistance();
        contacts.push_back(cp);
      }
    }
  }
  e.count = static_cast<uint32_t>(contacts.size()) - e.first;
  events.push_back(std::move(e));
}

bool PhysicsWorld::Impl::Live(const Ref<Collider>& c) { return c && c->IsActiveAndEnabled(); }

template <class Call>
void PhysicsWorld::Impl::DeliverTo(SceneObject& object, const PendingEvent& e, Call call) {
  const auto& components = object.Components();
  for (size_t i = 0; i < components.size(); ++i) {
    // Tested before each component, since the handler just called may have disabled or destroyed
    // either collider.
    if (!Live(e.a) || !Live(e.b)) return;
    Component* c = components[i].get();
    if (c->IsActiveAndEnabled()) call(*c);
  }
}

// Calls the handlers on the collider's own object and then on its body's object, if that is
// another one.
void PhysicsWorld::Impl::DeliverSide(const PendingEvent& e, bool sideA) {
  Collider* self = sideA ? e.a.Get() : e.b.Get();
  Collider* other = sideA ? e.b.Get() : e.a.Get();
  RigidBody* selfBody = sideA ? e.bodyA.Get() : e.bodyB.Get();
  RigidBody* otherBody = sideA ? e.bodyB.Get() : e.bodyA.Get();
  if (!self || !other) return;
  SceneObject* objects[2] = {&self->GetObject(), selfBody ? &selfBody->GetObject() : nullptr};
  // A body on the same object as its collider must not get the event twice.
  if (objects[1] == objects[0]) objects[1] = nullptr;
  if (e.trigger) {
    for (SceneObject* o : objects)
      if (o) DeliverTo(*o, e, [other](Component& c) { c.OnTriggerEnter(*other); });
    return;
  }
  // `collision` is one member refilled for each side, so handlers see its contents only for the
  // length of the call.
  collision.collider = other;
  collision.rigidbody = otherBody;
  collision.transform = otherBody ? &otherBody->GetTransform() : &other->GetTransform();
  collision.contacts.clear();
  for (uint32_t i = 0; i < e.count; ++i) {
    ContactPoint cp = contacts[e.first + i];
    // Stored normals point towards side A, so side B gets them reversed, pointing towards itself.
    if (!sideA) cp.normal = -cp.normal;
    collision.contacts.push_back(cp);
  }
  for (SceneObject* o : objects)
    if (o) DeliverTo(*o, e, [this](Component& c) { c.OnCollisionEnter(collision); });
}

void PhysicsWorld::Impl::DeliverEvents() {
  // Handlers may add colliders (and so events) no earlier than the next step; index loop anyway.
  for (size_t i = 0; i < events.size(); ++i) {
    const PendingEvent& e = events[i];
    if (!Live(e.a) || !Live(e.b)) continue;
    DeliverSide(e, true);
    // Side A's handlers may have disabled a collider, in which case side B hears nothing.
    if (!Live(e.a) || !Live(e.b)) continue;
    DeliverSide(e, false);
  }
  events.clear();
}

}  // namespace engine
