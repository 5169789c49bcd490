#include "engine/services/application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

extern char** environ;

namespace engine {
namespace {

Application::Launcher& CurrentLauncher() {
    static Application::Launcher launcher;
    return launcher;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The characters of RFC 3986 (unreserved, reserved and '%'). Everything outside, including
// spaces, quotes, backslashes and all control and non-ASCII bytes, must be percent-encoded
// in a real address, and is refused here.
bool IsAddressCharacter(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != 0;
}

const char* Refusal(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "http://")) rest = 7;
    else if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "mailto:")) rest = 7;
    else return "only http, https and mailto addresses are opened";
    if (url.size() == rest) return "the address is empty";
    for (unsigned char c : url)
        if (!IsAddressCharacter(c)) return "the address holds characters an address cannot hold";
    return nullptr;
}

}  // namespace

void Application::Quit() {
    if (Engine::Exists()) Engine::Current().Quit();
}

bool Application::IsOpenableURL(std::string_view url) { return Refusal(url) == nullptr; }

bool Application::OpenURL(std::string_view url) {
    if (const char* why = Refusal(url)) {
        // The address is outside input: show it escaped, never raw.
        std::string shown;
        for (unsigned char c : url.substr(0, 200)) {
            if (c >= 0x20 && c < 0x7F) {
                shown += static_cast<char>(c);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02X", c);
                shown += buf;
            }
        }
        Log::Warning("Application: refused to open \"" + shown + "\": " + why);
        return false;
    }
    const std::vector<std::string> argv = {"xdg-open", std::string(url)};
    const Launcher& launcher = CurrentLauncher();
    const bool started = launcher ? launcher(argv) : SpawnDetached(argv);
    if (!started) Log::Warning("Application: could not start xdg-open");
    return started;
}

void Application::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

bool Application::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
#if defined(__EMSCRIPTEN__)
    // No programs to start in a browser: the page opens the address in a new tab, cut off
    // from this page (noopener). The tap that asked for it is recent enough for the
    // browser to allow the new tab.
    if (argv.size() < 2) return false;
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); }, argv[1].c_str());
    return true;
#else
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // The opener usually hands over to the browser and exits; reap it so no zombie stays.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace engine
