#pragma once
// NewsHeader: the news line at the top of the menu and its optional link button, switched
// by the remote configuration ("ShowNews", "ShowNewsButton", "NewsText", "NewsLinkLabel",
// "NewsLink"). Hidden at creation; every fetch-completed notification reads all five keys
// anew, whatever its origin or status, so the bundled defaults keep it hidden.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/services/remote_config.h"

namespace engine {
class Button;
class Label;
class Object;
}  // namespace engine

class NewsHeader : public engine::Component {
public:
    /// Sent with the fetch; both stay empty (nothing about the player or the application
    /// leaves the device).
    struct userAttributes {
        engine::ConfigAttributes values;
    };
    struct appAttributes {
        engine::ConfigAttributes values;
    };

    // [SECTION] scene values
    engine::Ref<engine::Label> newsText;
    engine::Ref<engine::Button> newsLinkButton;
    engine::Ref<engine::Label> newsLinkLabel;
    engine::Ref<engine::Object> background;

    void Awake() override;
    void OnDestroy() override;
    /// Bound to the link button: opens the news address, when there is one.
    void OnOpenNews();

    bool ShowsNews() const { return showNews; }
    bool ShowsNewsButton() const { return showNewsButton; }
    const std::string& NewsUrl() const { return newsUrl; }

private:
    void UpdateUI(const engine::ConfigResponse& response);
    void Show();
    void Hide();

    const std::string newsTextKey = "NewsText";
    const std::string newsLinkKey = "NewsLink";
    const std::string newsLinkLabelKey = "NewsLinkLabel";
    const std::string showNewsKey = "ShowNews";
    const std::string showNewsButtonKey = "ShowNewsButton";

    bool showNewsButton = false;
    bool showNews = false;
    std::string newsUrl;
    engine::Handler<const engine::ConfigResponse&> onFetchCompleted;
};
