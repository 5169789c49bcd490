// The shot file: what is written reads back (to the quantum), a thinned file keeps each
// path's end, and damage of any kind is recognised, moved aside and never stops the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/storage/atomic_file.h"
#include "game/replay/shot_record.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// Builds the book that the tests below encode, damage or save. Naming track 4 makes the book five
// tracks long, so tracks 1 and 2, never touched here, show what an unplayed track reads back as.
ShotBook SampleBook() {
    ShotBook book;
    ShotRecord shot;
    shot.start = {40.25f, 0.05f, -3.5f};
    shot.cameraRotation = engine::math::Euler(0, 37, 0);
    shot.direction = engine::math::Forward(shot.cameraRotation);
    shot.strength = 0.42f;
    // The distance covered is 0.03 * i * (1 - i / 600), so the steps shrink from about 3 cm to
    // almost nothing: sample 100 lies 2.5 m along and sample 299 about 4.5 m. Samples 101 to 109
    // are lifted by 2 cm.
    for (int i = 0; i < 300; ++i)  // a rolling ball that slows down, with a small hop
        shot.samples.push_back(shot.start + shot.direction * (0.03f * static_cast<float>(i) * (1 - static_cast<float>(i) / 600)) +
                               Vec3(0, i > 100 && i < 110 ? 0.02f : 0.0f, 0));
    book.At(0) = {2, {shot, shot}};
    book.At(3).strokes = 5;  // a track finished without shots on record (skipped)
    book.At(4).shots.push_back(shot);  // a track in progress
    return book;
}

TEST(ShotFile, ReadsBackWhatWasWrittenToHalfAMillimetre) {
    const ShotBook book = SampleBook();
    const auto decoded = shotfile::Decode(shotfile::Encode(book));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->tracks.size(), 5u);
    EXPECT_EQ(decoded->tracks[0].strokes, 2);
    // Track 1 was never filled in: -1 strokes keeps it apart from a track with a real count.
    EXPECT_EQ(decoded->tracks[1].strokes, -1);
    EXPECT_EQ(decoded->tracks[3].strokes, 5);
    EXPECT_TRUE(decoded->tracks[3].shots.empty());
    ASSERT_EQ(decoded->tracks[4].shots.size(), 1u);
    // The second shot is compared because it decodes properly only if the first one was read to
    // exactly its own end.
    const ShotRecord& a = book.tracks[0].shots[1];
    const ShotRecord& b = decoded->tracks[0].shots[1];
    // Start, rotation, direction and strength must come back exactly; only the path samples may
    // differ, by up to one quantum.
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.cameraRotation, b.cameraRotation);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.strength, b.strength);
    // Asserted before the loop, which indexes both paths with the same counter.
    ASSERT_EQ(a.samples.size(), b.samples.size());
    for (std::size_t i = 0; i < a.samples.size(); ++i)
        ASSERT_LE(glm::distance(a.samples[i], b.samples[i]), shotfile::kQuantum) << "sample " << i;
}

TEST(ShotFile, AThinnedFileIsSmallAndKeepsEveryPathsEnd) {
    const ShotBook book = SampleBook();
    const auto full = shotfile::Encode(book);
    const auto thin = shotfile::Encode(book, 4);
    EXPECT_LT(full.size(), 3 * 300 * 3 * 4u) << "well under 4 bytes a sample";
    EXPECT_LT(thin.size(), full.size() / 2);
    const auto decoded = shotfile::Decode(thin);
    ASSERT_TRUE(decoded);
    const ShotRecord& shot = decoded->tracks[0].shots[0];
    EXPECT_EQ(shot.samples.size(), 76u);  // 0, 4, ..., 296 and the last, 299
    // 299 is no multiple of 4, so the end survives only because the last sample is kept as well.
    // It is measured against the original path, not against the full file's rounded one.
    EXPECT_LE(glm::distance(shot.End(), book.tracks[0].shots[0].End()), shotfile::kQuantum);
}

TEST(ShotFile, DamageOfAnyKindIsRecognised) {
    const auto good = shotfile::Encode(SampleBook());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    auto flipped = good;
    // The length stays right here, so a check of the size alone would miss this damage.
    flipped[good.size() - 7] ^= 0x10;
    cases.push_back({"a flipped bit", flipped});
    auto longer = good;
    // Everything before the extra byte is valid, so the decoder has to notice that input is left
    // over.
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    cases.push_back({"another file", std::vector<std::uint8_t>{'{', '"', 'a', '"', ':', '1', '}'}});
    for (const Case& c : cases) EXPECT_FALSE(shotfile::Decode(c.bytes)) << c.what;
}

TEST(ShotFile, ABrokenFileIsMovedAsideWithAWarningAndAMissingOneIsEmpty) {
    engine::testing::TempDataFolder folder;
    engine::LogCapture log;
    EXPECT_TRUE(shotfile::Load("park.round").tracks.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "a missing file is the normal case";

    // A good file is saved and read first, so the empty book further down can only come from the
    // rubbish that replaces it.
    ASSERT_TRUE(shotfile::Save("park.round", SampleBook()));
    EXPECT_EQ(shotfile::Load("park.round").tracks.size(), 5u);

    ASSERT_TRUE(engine::WriteFileAtomic(folder.File("park.round"), std::string_view("MGSHOTS1 and then rubbish")));
    EXPECT_TRUE(shotfile::Load("park.round").tracks.empty());
    EXPECT_TRUE(log.Contains("moved aside"));
    // The bad file is renamed, not copied: its old name is free again and its bytes are kept under
    // the .corrupt name.
    EXPECT_FALSE(std::filesystem::exists(folder.File("park.round")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("park.round.corrupt")));
}

}  // namespace
