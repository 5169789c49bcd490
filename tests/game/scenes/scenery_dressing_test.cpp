// The scenery round each track: what every track shows alike is built and held once.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"
#include "game/scenes/scenery_dressing.h"
#include "tests/support/file_remote_config.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

std::shared_ptr<engine::Mesh> CloudsOf(engine::Object* layer) {
    const auto* r = layer ? layer->GetComponent<engine::MeshRenderer>() : nullptr;
    return r ? r->mesh() : nullptr;
}

// The meshes drawn under an object, active or not.
std::vector<std::shared_ptr<engine::Mesh>> MeshesUnder(const engine::Object* o) {
    std::vector<std::shared_ptr<engine::Mesh>> out;
    for (const auto* r : o->GetComponentsInChildren<engine::MeshRenderer>(true)) out.push_back(r->mesh());
    return out;
}

}  // namespace

// Out of season the decorations are an empty object; the season's first show makes them,
// as they would have been made at once, and only that once.
TEST(SceneryDressing, ChristmasDecorationsAreMadeTheFirstTimeTheSeasonShowsThem) {
    engine::testing::TempDataFolder folder;
    engine::testing::TestWorld world;
    engine::testing::FileRemoteConfig remote(world, folder, R"({"christmas": false})");

    const engine::Bounds slab{{-2, 0, -1}, {2, 0.3f, 1.5f}};
    engine::Object* later = nullptr;
    world.Build([&] { later = game::scenery::AddChristmasDecorations(engine::Object::Create("Track1"), slab, 7); });
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->activeSelf());
    EXPECT_EQ(later->childCount(), 0) << "nothing made out of season";

    ASSERT_TRUE(remote.Fetch(R"({"christmas": true})"));
    ASSERT_TRUE(later->activeSelf());
    const auto made = MeshesUnder(later);
    ASSERT_EQ(made.size(), 3u) << "lights, presents and snow";
    for (const auto& mesh : made) EXPECT_FALSE(mesh->vertices.empty());

    // Made in season from the start: the same decorations, flake for flake.
    engine::Object* atOnce = game::scenery::AddChristmasDecorations(engine::Object::Create("Track2"), slab, 7);
    ASSERT_TRUE(atOnce->activeSelf());
    const auto expected = MeshesUnder(atOnce);
    ASSERT_EQ(expected.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i) {
        ASSERT_EQ(made[i]->vertices.size(), expected[i]->vertices.size()) << i;
        for (std::size_t v = 0; v < made[i]->vertices.size(); ++v)
            ASSERT_EQ(made[i]->vertices[v].position, expected[i]->vertices[v].position) << i << ": vertex " << v;
    }

    // The season off and on again shows what was made the first time.
    ASSERT_TRUE(remote.Fetch(R"({"christmas": false})"));
    EXPECT_FALSE(later->activeSelf());
    ASSERT_TRUE(remote.Fetch(R"({"christmas": true})"));
    EXPECT_TRUE(later->activeSelf());
    EXPECT_EQ(MeshesUnder(later), made);
}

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
