#pragma once
// Application: quitting, and opening an address in the system's browser or mail program.
//
// OpenURL opens only http, https and mailto addresses made of the characters an address
// may hold (RFC 3986: no spaces, control characters, quotes, backslashes, angle brackets,
// braces, carets, backticks or pipes; anything else percent-encoded). Anything else is
// refused with a warning line. An accepted address goes to the launcher as one argument,
// unchanged: the default launcher starts `xdg-open ADDRESS` directly (posix_spawn, no
// shell), so no part of an address can become a command. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
public:
    /// Ends the frame loop after the current frame (Engine::Quit).
    static void Quit();

    /// Opens the address; false (with a warning line) when it is refused or the launcher
    /// could not start.
    static bool OpenURL(std::string_view url);
    /// Whether OpenURL would hand this address to the launcher.
    static bool IsOpenableURL(std::string_view url);

    /// Starts a program with these arguments (argv[0] is the program); true when started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    /// Replaces the launcher (tests); an empty one restores the default.
    static void SetLauncher(Launcher launcher);
    /// The default: posix_spawnp with standard input from /dev/null, reaped in the
    /// background. In the browser: the address (argv[1]) opens in a new tab.
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

}  // namespace engine
