#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/application.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

// Records what would have been started, instead of starting it.
class RecordingLauncher {
public:
    RecordingLauncher() {
        Application::SetLauncher([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    ~RecordingLauncher() { Application::SetLauncher({}); }
    std::vector<std::vector<std::string>> calls;
};

TEST(Application, OpensOnlyWellFormedWebAndMailAddresses) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.com/news?id=3&lang=en#top", true},
        {"http://example.com/", true},
        {"HTTPS://EXAMPLE.COM/", true},                              // schemes are case-blind
        {"mailto:team@example.com?subject=Hello%20there", true},
        {"https://example.com/a;b=$(id)&c='x'*!", true},             // legal address characters, no shell
        {"https://example.com/a b", false},                         // space
        {"https://example.com/\"quoted\"", false},                  // double quote
        {"https://example.com/`id`", false},                        // backtick
        {"https://example.com/|cat", false},                        // pipe
        {"https://example.com/<script>", false},                    // angle brackets
        {"https://example.com/\\\\share", false},                   // backslash
        {"https://example.com/\nrm -rf", false},                    // control character
        {"https://example.com/caf\xC3\xA9", false},                 // raw non-ASCII
        {std::string("https://example.com/\0x", 21), false},        // embedded NUL
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"-https://example.com/", false},
        {"https://", false},
        {"mailto:", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RecordingLauncher launcher;
        LogCapture log;
        EXPECT_EQ(Application::OpenURL(c.url), c.opened);
        EXPECT_EQ(Application::IsOpenableURL(c.url), c.opened);
        if (c.opened) {
            ASSERT_EQ(launcher.calls.size(), 1u);
            EXPECT_EQ(launcher.calls[0], (std::vector<std::string>{"xdg-open", c.url}));  // intact, one argument
            EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        } else {
            EXPECT_TRUE(launcher.calls.empty());
            EXPECT_EQ(log.Count(LogLevel::Warning), 1);
            ASSERT_FALSE(log.Lines().empty());
            EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);  // the line stays one line
        }
    }
}

// The real launcher, with a stand-in xdg-open first on PATH that writes its arguments to
// a file: the address must arrive as one argument, byte for byte, with nothing run by a
// shell along the way.
TEST(Application, DefaultLauncherPassesTheAddressAsOneArgument) {
    const auto dir = std::filesystem::temp_directory_path() / ("minigolf-open-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto out = dir / "args";
    const auto marker = dir / "pwned";
    ASSERT_TRUE(WriteFileAtomic(dir / "xdg-open",
                                "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + out.string() + ".tmp'\nmv '" +
                                    out.string() + ".tmp' '" + out.string() + "'\n"));
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // Were a shell to see it, $IFS would become a space and both commands would run.
    const std::string url =
        "https://example.com/?q=$(touch$IFS" + marker.string() + ")&x=';touch$IFS" + marker.string() + ";'";
    const bool opened = Application::OpenURL(url);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    std::optional<std::string> args;
    for (int i = 0; i < 500 && !(args = ReadFileText(out)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(args) << "the stand-in xdg-open never ran";
    EXPECT_EQ(*args, "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
}

TEST(Application, QuitEndsTheFrameLoop) {
    Engine engine;
    EXPECT_FALSE(engine.quitRequested());
    Application::Quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace engine
