// What static colliders cost a physics step: the same world of static boxes
// (a grid of crates, a few dynamic boxes at rest on some of them) built once
// in a bare Bullet world, configured as ours is, and once through our physics
// layer. Both are stepped in the same run, one step of each per iteration;
// the iteration time is our step (thread CPU time), and the counters give
// both and their ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "engine/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpacing = 3.0f;
constexpr int kDynamicBoxes = 8;
// Long enough for the dynamic boxes to come to rest and sleep in both worlds.
constexpr int kSettleSteps = 200;

// Centre of static box `i` of `count` on a square grid around the origin.
btVector3 StaticSpot(int i, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const float x = (static_cast<float>(i % side) - side * 0.5f) * kSpacing;
    const float z = (static_cast<float>(i / side) - side * 0.5f) * kSpacing;
    return {x, 0.5f, z};
}

// CPU time of this thread: on a loaded shared machine the wall clock also
// counts the time other processes had the core.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A dynamic box resting on static box `i`.
btVector3 DynamicSpot(int i, int count) {
    return StaticSpot(i * 7 % count, count) + btVector3(0, 1.0f, 0);
}

class BareBulletWorld {
public:
    explicit BareBulletWorld(int statics)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_),
          box_(btVector3(0.5f, 0.5f, 0.5f)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        box_.setMargin(0.04f);
        for (int i = 0; i < statics; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&box_);
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->forceActivationState(ISLAND_SLEEPING);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), StaticSpot(i, statics)));
            world_.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
            statics_.push_back(std::move(o));
        }
        btVector3 inertia;
        box_.calculateLocalInertia(10, inertia);
        for (int i = 0; i < kDynamicBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(10, nullptr, &box_, inertia);
            info.m_startWorldTransform.setOrigin(DynamicSpot(i, statics));
            auto b = std::make_unique<btRigidBody>(info);
            world_.addRigidBody(b.get());
            dynamics_.push_back(std::move(b));
        }
    }
    ~BareBulletWorld() {
        for (auto& b : dynamics_) {
            world_.removeRigidBody(b.get());
        }
        for (auto& o : statics_) {
            world_.removeCollisionObject(o.get());
        }
    }
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    void Step() { world_.stepSimulation(kStep, 0, kStep); }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape box_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> dynamics_;
};

class LayerWorld {
public:
    explicit LayerWorld(int statics) {
        for (int i = 0; i < statics; ++i) {
            const btVector3 p = StaticSpot(i, statics);
            engine::GameObject& o = engine_.CreateObject(bench::Numbered("Crate", i));
            o.transform().SetPosition({p.x(), p.y(), p.z()});
            o.AddComponent<engine::BoxCollider>();
        }
        for (int i = 0; i < kDynamicBoxes; ++i) {
            const btVector3 p = DynamicSpot(i, statics);
            engine::GameObject& o = engine_.CreateObject(bench::Numbered("Box", i));
            o.transform().SetPosition({p.x(), p.y(), p.z()});
            o.AddComponent<engine::BoxCollider>();
            o.AddComponent<engine::Rigidbody>().SetMass(10);
        }
        engine_.Frame(kStep); // wakes the components
        world_ = engine_.GetSystem<engine::PhysicsWorld>();
    }

    void Step() { world_->FixedStep(kStep); }
    std::uint64_t steps() const { return world_->stepCount(); }

private:
    engine::Engine engine_;
    engine::PhysicsWorld* world_ = nullptr;
};

void StaticColliders(benchmark::State& state) {
    bench::QuietLog();
    const int statics = static_cast<int>(state.range(0));
    BareBulletWorld bare(statics);
    LayerWorld layer(statics);
    for (int i = 0; i < kSettleSteps; ++i) {
        bare.Step();
        layer.Step();
    }
    double bareSeconds = 0, layerSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        bare.Step();
        const double t1 = ThreadSeconds();
        layer.Step();
        const double t2 = ThreadSeconds();
        const double b = t1 - t0;
        const double l = t2 - t1;
        bareSeconds += b;
        layerSeconds += l;
        state.SetIterationTime(l);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bulletUs"] = bareSeconds / n * 1e6;
    state.counters["layerUs"] = layerSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? layerSeconds / bareSeconds : 0;
}
// Repeated so that the median is printed: timings on a shared machine wander.
BENCHMARK(StaticColliders)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
