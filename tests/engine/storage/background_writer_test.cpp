// Writes handed to the writer thread: in order, each file whole whenever it is read, the
// last one queued stays, and a failure reaches SaveHealth with its kind and the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/background_writer.h"
#include "engine/storage/save_health.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(BackgroundWriter, KeepsTheOrderAndEveryReadFindsAWholeSave) {
    testing::TempDataFolder folder;
    const auto file = folder.path() / "game.dat";
    SaveHealth::Reset();
    // Long saves, so a torn one would show as a short or mixed text.
    auto save = [](int n) { return "save " + std::to_string(n) + " " + std::string(20000, static_cast<char>('a' + n % 26)); };
    int lastSeen = -1;
    for (int n = 0; n < 40; ++n) {
        BackgroundWriter::Write(file, Bytes(save(n)));
        if (const auto text = ReadFileText(file)) {
            const int seen = std::stoi(text->substr(5));
            EXPECT_EQ(*text, save(seen)) << "a whole save";
            EXPECT_GE(seen, lastSeen) << "never an older save after a newer one";
            lastSeen = seen;
        }
    }
    BackgroundWriter::Wait();
    EXPECT_EQ(BackgroundWriter::Pending(), 0u);
    EXPECT_EQ(ReadFileText(file), save(39)) << "the last one queued stays";
    EXPECT_FALSE(SaveHealth::Failing());
}

TEST(BackgroundWriter, AFailureReachesSaveHealthWithItsKindAndTheLog) {
    testing::TempDataFolder folder;
    std::ofstream(folder.path() / "not-a-folder") << "x";
    SaveHealth::Reset();
    LogCapture log;
    Log::SetEchoToStderr(false);
    BackgroundWriter::Write(folder.path() / "not-a-folder" / "game.dat", Bytes("lost"));
    BackgroundWriter::Wait();
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(SaveHealth::Failing());
    EXPECT_EQ(SaveHealth::TakeNotice(), WriteError::ReadOnly);
    EXPECT_TRUE(log.Contains("cannot save")) << "logged on the waiting thread";

    BackgroundWriter::Write(folder.path() / "game.dat", Bytes("kept"));
    BackgroundWriter::Wait();
    EXPECT_FALSE(SaveHealth::Failing()) << "the next good save clears it";
    SaveHealth::Reset();
}

}  // namespace
}  // namespace engine
