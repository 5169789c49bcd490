/*
 * Runs LocalRemoteConfig inside a real Engine and checks which values it serves when its source
 * answers well, answers badly or is gone. The fixture points DataFolder at a temporary folder and
 * records the config's events, while LoopbackServer plays the web server on its own thread. A test
 * queues replies first; Fetch then asks and steps frames until the completion handler has added a
 * response. Installing again over the same folder acts as a restart of the game, which starts from
 * the cache file the earlier run left there.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/local_remote_config.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/data_folder.h"

namespace engine {
namespace {

// The cache in the data folder has the same file name but is another file: this one holds the
// bundled defaults.
const std::filesystem::path kDefaults = std::filesystem::path(MINIGOLF_CONTENT_DIR) / "remote-config.json";

// A one-connection-at-a-time HTTP server on 127.0.0.1 that gives the queued replies in
// order. It stops when destroyed, and on its own after a minute at the latest.
class LoopbackServer {
public:
    // Filled as an aggregate in the order status, body, hang. With hang set, the status and body
    // are not sent.
    struct Reply {
        int status = 200;
        std::string body;
        bool hang = false;  // read the request and never answer
    };

    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, so test processes running side by side do not
        // collide; getsockname below reads back the choice.
        addr.sin_port = 0;
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since Serve uses listener_. A client may connect before the thread gets to
        // accept, because the socket is already listening.
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() { Stop(); }
    // Can run twice, as when a test stops the server and the destructor follows: the joinable
    // check and the -1 make the second call do nothing. The join comes before the close, so the
    // thread never polls a closed descriptor. port_ is kept, so Url still gives the old address
    // with nobody listening there.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Queue before the client asks: a request that finds no reply waiting is answered with status
    // 500.
    void Queue(Reply reply) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
    }
    // Gives a copy made under the lock, as the server thread may still be adding to the list. An
    // entry is the request line only, without headers.
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Polls in slices of 20 ms so that Stop is noticed soon, however far away the time limit is.
    // True also when the peer has closed the connection, so a caller that wants data must still
    // check what recv returns.
    bool WaitReadable(int fd, std::chrono::steady_clock::time_point until) {
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (WaitReadable(listener_, end)) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string request;
            char buf[1024];
            // The blank line ends the headers, and a GET has no body after it. The search covers
            // all the text so far, so an end mark split over two reads is still found. The five
            // seconds start again for each read.
            while (request.find("\r\n\r\n") == std::string::npos &&
                   WaitReadable(fd, std::chrono::steady_clock::now() + std::chrono::seconds(5))) {
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            Reply reply{500, "no reply queued"};
            {
                std::lock_guard lock(mutex_);
                // Recorded before the reply goes out, so a test that has seen the response also
                // finds its request here. Without a line end, find gives npos and the whole text
                // is kept.
                requests_.push_back(request.substr(0, request.find("\r\n")));
                if (!replies_.empty()) {
                    reply = replies_.front();
                    replies_.pop_front();
                }
            }
            if (reply.hang) {
                // Keep the connection open until the client gives up (it closes: readable).
                WaitReadable(fd, std::chrono::steady_clock::now() + std::chrono::seconds(30));
            } else {
                // Content-Length counts the bytes of the body, 2 for "{}". The connection closes
                // after one answer, so each request comes on a new connection and takes one reply
                // from the queue.
                const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: "
                                         "application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                         "\r\nConnection: close\r\n\r\n";
                const std::string all = head + reply.body;
                ::send(fd, all.data(), all.size(), MSG_NOSIGNAL);
            }
            ::close(fd);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    // Set by the test thread and read by the server thread outside the mutex, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards replies_ and requests_, the two containers that both threads touch.
    std::mutex mutex_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
};

// Gives each test its own data folder and at most one engine at a time. The handlers are members
// because they stay attached to the config after Install has returned.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run in parallel out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("minigolf-remote-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        DataFolder::SetOverride(folder_);
    }
    // The engine goes first, so its systems shut down while the folder and the override are still
    // in place.
    void TearDown() override {
        engine_.reset();
        DataFolder::SetOverride({});
        std::filesystem::remove_all(folder_);
    }
    // Ends the run before and starts a new one on the same folder, so a reference from an earlier
    // Install dangles afterwards. responses_ and updates_ are not cleared and go on counting
    // across the runs of one test.
    LocalRemoteConfig& Install(const std::string& source, long timeoutMs = 5000) {
        engine_.reset();
        engine_.emplace();
        auto& config = engine_->AddSystem<LocalRemoteConfig>(
            RemoteConfigSettings{.defaultsFile = kDefaults, .source = source, .timeoutMs = timeoutMs});
        engine_->RegisterSystemAs<RemoteConfig>(&config);
        // Attached once the system has been added, so events raised before this point are not
        // counted.
        onFetched_.Set([this](const ConfigResponse& r) { responses_.push_back(r); });
        config.FetchCompleted.Add(onFetched_);
        onUpdated_.Set([this] { ++updates_; });
        config.settings().Updated.Add(onUpdated_);
        return config;
    }
    // Asks for a fetch and runs frames until it completes (bounded).
    ConfigResponse Fetch(LocalRemoteConfig& config) {
        // The list grows during the whole test, so completion shows as growth past this size. With
        // an older fetch still under way, the response returned is that one's.
        const std::size_t before = responses_.size();
        config.FetchConfigs({}, {});
        EXPECT_EQ(responses_.size(), before) << "completed inside the call";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Frames deliver the completion, and the short sleep leaves real time for the transfer.
        // After 30 seconds the test fails instead of hanging.
        while (responses_.size() == before && std::chrono::steady_clock::now() < deadline) {
            engine_->Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(responses_.size(), before + 1);
        // Calling back() on an empty vector is undefined, so a fetch that never completed gives an
        // empty response after the failed check above.
        return responses_.size() > before ? responses_.back() : ConfigResponse{};
    }

    std::filesystem::path folder_;
    // Optional, so that an engine can be destroyed and another built in its place within one test.
    std::optional<Engine> engine_;
    Handler<const ConfigResponse&> onFetched_;
    Handler<> onUpdated_;
    std::vector<ConfigResponse> responses_;
    int updates_ = 0;
};

// ShowNews and christmas are true here and false in the bundled defaults, so checking them tells
// which document is being served.
constexpr const char* kNews =
    R"({"ShowNews": true, "ShowNewsButton": true, "NewsText": "Spring <b>update</b>!",
        "NewsLink": "https://example.com/news", "christmas": true})";

TEST_F(RemoteConfigTest, BundledDefaultsKeepTheNewsHidden) {
    auto& config = Install("");
    EXPECT_EQ(RemoteConfig::Current(), &config);
    for (const char* key : {"ShowNews", "ShowNewsButton", "NewsText", "NewsLinkLabel", "NewsLink", "christmas"})
        EXPECT_TRUE(config.settings().HasKey(key)) << key;
    // The fallback arguments differ from the expected values, so these checks pass only when the
    // key was found in the defaults.
    EXPECT_FALSE(config.GetBool("ShowNews", true));
    EXPECT_FALSE(config.settings().GetBool("christmas", true));
    EXPECT_EQ(config.GetString("NewsText", "x"), "");
    EXPECT_EQ(config.GetString("Missing", "fallback"), "fallback");
    EXPECT_FALSE(config.GetBool("NewsText", false));  // a string is not a bool: the default

    const ConfigResponse r = Fetch(config);
    // A fetch that can only give the defaults still completes with success and raises Updated
    // once, so code waiting for either goes on.
    EXPECT_EQ(r.requestOrigin, ConfigOrigin::Default);
    EXPECT_EQ(r.status, ConfigRequestStatus::Success);
    EXPECT_EQ(updates_, 1);
}

TEST_F(RemoteConfigTest, ServerAnswersInTurnThenTheCacheServesWhenItIsGone) {
    LoopbackServer server;
    // Half a second keeps the timeout case short, and is far below the 30 seconds for which the
    // server holds a hanging connection.
    auto& config = Install(server.Url(), 500);
    LogCapture log;

    struct Case {
        const char* what;
        LoopbackServer::Reply reply;
        ConfigRequestStatus status;
        ConfigOrigin origin;
        bool showNews;  // the value in effect afterwards
    };
    // The order matters, as all cases share one config. The four failures follow a good answer
    // that set ShowNews to true, so a true afterwards shows that a failure leaves the values
    // alone. The last answer turns it to false.
    const Case cases[] = {
        {"good", {200, kNews}, ConfigRequestStatus::Success, ConfigOrigin::Remote, true},
        {"404", {404, "{}"}, ConfigRequestStatus::Failed, ConfigOrigin::Remote, true},
        {"timeout", {200, "", true}, ConfigRequestStatus::Failed, ConfigOrigin::Remote, true},
        {"malformed", {200, R"({"ShowNews": fal)"}, ConfigRequestStatus::Failed, ConfigOrigin::Remote, true},
        {"not an object", {200, "[true]"}, ConfigRequestStatus::Failed, ConfigOrigin::Remote, true},
        {"good again", {200, R"({"ShowNews": false, "NewsText": "Later"})"}, ConfigRequestStatus::Success,
         ConfigOrigin::Remote, false},
    };
    int updates = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        server.Queue(c.reply);
        const ConfigResponse r = Fetch(config);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.requestOrigin, c.origin);
        EXPECT_EQ(config.GetBool("ShowNews", false), c.showNews);
        const bool ok = c.status == ConfigRequestStatus::Success;
        EXPECT_EQ(log.Count(LogLevel::Warning), ok ? 0 : 1);
        if (ok) ++updates;
        EXPECT_EQ(updates_, updates);  // the settings are updated by good answers only
    }
    // The last good answer replaced the first: its keys win, missing keys are the defaults'.
    EXPECT_EQ(config.GetString("NewsText"), "Later");
    EXPECT_EQ(config.GetString("NewsLink", "none"), "");
    // The first answer had set this to true and the last one does not name it: an answer replaces
    // the one before and is not merged into it.
    EXPECT_FALSE(config.settings().GetBool("christmas", true));
    // One request for each of the six cases: a failed fetch is not tried again by itself.
    EXPECT_EQ(server.Requests().size(), 6u);
    // Both maps given to FetchConfigs were empty, so the address gets no query.
    EXPECT_EQ(server.Requests()[0], "GET /config.json HTTP/1.1");

    // The server goes away: a new run starts from the cache and keeps it when the fetch fails.
    server.Stop();
    auto& again = Install(server.Url(), 500);
    EXPECT_EQ(again.origin(), ConfigOrigin::Cached);
    EXPECT_EQ(again.GetString("NewsText"), "Later");
    const ConfigResponse r = Fetch(again);
    EXPECT_EQ(r.status, ConfigRequestStatus::Failed);
    EXPECT_EQ(r.requestOrigin, ConfigOrigin::Cached);
    EXPECT_EQ(again.GetString("NewsText"), "Later");
}

TEST_F(RemoteConfigTest, FileSourceAndBrokenCache) {
    const auto file = folder_ / "news.json";
    // SetUp only removes the folder, so a test that writes into it before Install has to create
    // it.
    std::filesystem::create_directories(folder_);
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view(kNews)));
    auto& config = Install(file.string());
    const ConfigResponse r = Fetch(config);
    EXPECT_EQ(r.status, ConfigRequestStatus::Success);
    EXPECT_EQ(r.requestOrigin, ConfigOrigin::Remote);
    EXPECT_TRUE(config.settings().GetBool("christmas"));
    EXPECT_EQ(config.GetString("NewsText"), "Spring <b>update</b>!");

    // A cache that cannot be read is kept aside; the defaults serve.
    engine_.reset();
    // Cut off in the middle of a value. It replaces the cache of the first fetch, and the engine
    // is gone by now, so the old run cannot write over it.
    ASSERT_TRUE(WriteFileAtomic(folder_ / "remote-config.json", std::string_view("{\"ShowNews\": tr")));
    LogCapture log;
    auto& broken = Install((folder_ / "missing.json").string());
    EXPECT_EQ(broken.origin(), ConfigOrigin::Default);
    EXPECT_FALSE(broken.GetBool("ShowNews", true));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "remote-config.json.corrupt"));
    EXPECT_EQ(Fetch(broken).status, ConfigRequestStatus::Failed);
    // One for the unreadable cache and one for the failed fetch.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    // Other schemes are not fetched.
    auto& ftp = Install("ftp://127.0.0.1/config.json");
    EXPECT_EQ(Fetch(ftp).status, ConfigRequestStatus::Failed);
}

// A file source is read only when it is a regular file of at most 256 KB: a device would
// fill the memory, a FIFO would block the read (and the quit that waits for it).
TEST_F(RemoteConfigTest, HostileFileSourcesFailAndKeepTheValues) {
    std::filesystem::create_directories(folder_);
    // The text alone is 262144 bytes, so the keys and quotes around it push the file over the
    // limit. It is well formed and sets ShowNews to true, so a false later means that the whole
    // file was refused.
    const std::string oversized = "{\"ShowNews\": true, \"NewsText\": \"" + std::string(256 * 1024, 'x') + "\"}";
    ASSERT_TRUE(WriteFileAtomic(folder_ / "oversized.json", std::string_view(oversized)));
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directories(folder_ / "a-folder");
    struct Case {
        const char* what;
        std::filesystem::path source;
        const char* reason;  // in the warning line
    };
    const Case cases[] = {
        {"endless device", "/dev/zero", "not a regular file"},
        {"FIFO without a writer", folder_ / "fifo", "not a regular file"},
        {"folder", folder_ / "a-folder", "not a regular file"},
        {"over 256 KB", folder_ / "oversized.json", "larger than 262144 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& config = Install(c.source.string());
        LogCapture log;
        EXPECT_EQ(Fetch(config).status, ConfigRequestStatus::Failed);
        EXPECT_FALSE(config.GetBool("ShowNews", true));
        EXPECT_TRUE(log.Contains(c.reason)) << "the warning names the reason";
        EXPECT_FALSE(std::filesystem::exists(folder_ / "remote-config.json")) << "nothing is cached";
    }
    // The FIFO once more, and the game quits while the fetch is under way.
    auto& config = Install((folder_ / "fifo").string());
    // No frame runs after this, and there is nothing to check: the test passes by returning.
    // Opening a FIFO to read normally blocks until a writer comes, and a reset that waited for
    // such a read would never end.
    config.FetchConfigs({}, {});
    engine_.reset();
}

// Every value is bounded: one longer than a configuration text should be is dropped (its
// default serves), the others of the same document still count, and nothing oversized
// reaches the cache, which is read under the same bounds as a fetch.
TEST_F(RemoteConfigTest, LongValuesAreDroppedAndTheCacheIsBounded) {
    std::filesystem::create_directories(folder_);
    const std::string longText(ConfigValues::kMaxValueBytes + 1, 'n');
    // Four entries around the bounds: ShowNews is ordinary, NewsText is one byte too long,
    // NewsLink is exactly at the limit, and the last has a key one byte too long. The second and
    // fourth are dropped, which makes the two warnings below.
    const std::string document = "{\"ShowNews\": true, \"NewsText\": \"" + longText + "\", \"NewsLink\": \"" +
                                 std::string(ConfigValues::kMaxValueBytes, 'l') + "\", \"" +
                                 std::string(ConfigValues::kMaxKeyBytes + 1, 'k') + "\": 1}";
    ASSERT_TRUE(WriteFileAtomic(folder_ / "news.json", std::string_view(document)));
    {
        auto& config = Install((folder_ / "news.json").string());
        LogCapture log;
        EXPECT_EQ(Fetch(config).status, ConfigRequestStatus::Success);
        EXPECT_TRUE(config.GetBool("ShowNews"));
        EXPECT_EQ(config.GetString("NewsText", "default"), "");  // the bundled default
        EXPECT_EQ(config.GetString("NewsLink").size(), ConfigValues::kMaxValueBytes) << "at the bound is kept";
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }
    // The engine is still running, so this also expects the cache to be readable once the fetch
    // has completed, not only after shutdown.
    const auto cached = ReadFileText(folder_ / "remote-config.json");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->find(longText), std::string::npos);

    struct Case {
        const char* what;
        std::string cache;
        ConfigOrigin origin;
        bool movedAside;
    };
    // A file over the size limit is refused whole and moved aside. One long value costs only that
    // value, and the rest still counts as a cache.
    const Case cases[] = {
        {"cache over 256 KB", "{\"ShowNews\": true, \"NewsText\": \"" + std::string(300 * 1024, 'c') + "\"}",
         ConfigOrigin::Default, true},
        {"cache with a long value", "{\"ShowNews\": true, \"NewsText\": \"" + longText + "\"}", ConfigOrigin::Cached, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine_.reset();
        // The first case leaves this file behind, and the second expects that there is none.
        std::filesystem::remove(folder_ / "remote-config.json.corrupt");
        ASSERT_TRUE(WriteFileAtomic(folder_ / "remote-config.json", std::string_view(c.cache)));
        auto& config = Install("");
        EXPECT_EQ(config.origin(), c.origin);
        EXPECT_EQ(config.GetString("NewsText", "default"), "");
        EXPECT_EQ(std::filesystem::exists(folder_ / "remote-config.json.corrupt"), c.movedAside);
    }
    // A cache that is a FIFO is kept aside without waiting for a writer.
    engine_.reset();
    // mkfifo fails when the path exists, and the cache of the last case is still there.
    std::filesystem::remove(folder_ / "remote-config.json");
    ASSERT_EQ(::mkfifo((folder_ / "remote-config.json").c_str(), 0600), 0);
    auto& config = Install("");
    EXPECT_EQ(config.origin(), ConfigOrigin::Default);
}

TEST_F(RemoteConfigTest, AFetchAskedDuringAnotherRunsAfterIt) {
    LoopbackServer server;
    server.Queue({200, R"({"NewsText": "one"})"});
    server.Queue({200, R"({"NewsText": "two"})"});
    auto& config = Install(server.Url());
    config.FetchConfigs({{"player", "a b"}}, {{"version", "1.0"}});
    Fetch(config);  // asked while the first is under way
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The Fetch above returned at the first completion, so this waits for the second.
    while (responses_.size() < 2 && std::chrono::steady_clock::now() < deadline) {
        engine_->Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(responses_.size(), 2u);
    EXPECT_EQ(config.GetString("NewsText"), "two");
    ASSERT_EQ(server.Requests().size(), 2u);
    // The first map becomes user. parameters and the second app. parameters, with the space in "a
    // b" sent as %20.
    EXPECT_EQ(server.Requests()[0], "GET /config.json?user.player=a%20b&app.version=1.0 HTTP/1.1");
}

}  // namespace
}  // namespace engine
