// The scenery round each track: what every track shows alike is built and held once.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/scenery_dressing.h"
#include "tests/support/test_world.h"

namespace {

std::shared_ptr<engine::Mesh> CloudsOf(engine::Object* layer) {
    const auto* r = layer ? layer->GetComponent<engine::MeshRenderer>() : nullptr;
    return r ? r->mesh() : nullptr;
}

}  // namespace

TEST(SceneryDressing, EveryCloudLayerDrawsOneMeshThatGoesWithTheLastLayer) {
    engine::testing::TestWorld world;
    engine::Object* tracks[] = {engine::Object::Create("Track1"), engine::Object::Create("Track2")};
    const engine::Bounds small{{-1, 0, -1}, {1, 0.2f, 1}}, large{{-8, 0, -3}, {8, 0.4f, 12}};
    engine::Object* first = game::scenery::AddCloudLayer(tracks[0], small, 1.5f);
    engine::Object* second = game::scenery::AddCloudLayer(tracks[1], large);
    std::shared_ptr<engine::Mesh> mesh = CloudsOf(first);
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->vertices.size(), 0u);
    EXPECT_EQ(CloudsOf(second), mesh) << "the same clouds, held and uploaded once";
    EXPECT_EQ(mesh->vertices.capacity(), mesh->vertices.size()) << "no room kept beyond the clouds";
    // Each layer still has its own place: it drifts over its own track.
    EXPECT_NE(first->transform().position(), second->transform().position());

    const std::weak_ptr<engine::Mesh> held = mesh;
    mesh.reset();
    engine::Object::Destroy(tracks[0]);
    engine::Object::Destroy(tracks[1]);
    world.Step(1);
    EXPECT_TRUE(held.expired()) << "the clouds go with the last layer";

    // The next course builds them afresh.
    const std::shared_ptr<engine::Mesh> again = CloudsOf(game::scenery::AddCloudLayer(engine::Object::Create("Track3"), small));
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->vertices.size(), 0u);
}
