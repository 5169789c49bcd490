// The news header, clickable links and the first-run data notice.

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/services/application.h"
#include "engine/storage/preferences.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/data_settings.h"
#include "game/menu/news_header.h"
#include "game/menu/open_hyperlinks.h"

// ---- NewsHeader ----

namespace {

// The header has room for one line: the news is cut at its first line break and at a
// length that fits a wide screen, on a character boundary, marked with an ellipsis.
std::string NewsLine(std::string_view text) {
    // The limit counts bytes, not characters, so text in a multi-byte script is cut after fewer
    // letters.
    constexpr std::size_t kMaxBytes = 240;
    bool cut = false;
    // A break counts as a cut only if something other than blanks follows it: "Sale\r\n" stays
    // "Sale", while "Sale\nToday" becomes "Sale" with the ellipsis.
    if (const auto end = text.find_first_of("\r\n"); end != std::string_view::npos) {
        cut = text.find_first_not_of(" \t\r\n", end) != std::string_view::npos;  // more than a trailing break
        text = text.substr(0, end);
    }
    if (text.size() > kMaxBytes) {
        // text[n] is the first byte dropped. If it continues a character, n steps back to that
        // character's lead byte, which is dropped too: a three-byte character at 239 to 241 leaves
        // 239 bytes. The ellipsis comes on top of the limit.
        std::size_t n = kMaxBytes;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // UTF-8 continuation byte
        text = text.substr(0, n);
        cut = true;
    }
    std::string line(text);
    if (cut) line += "\u2026";
    return line;
}

}  // namespace

// Subscribes before it starts the fetch, so a completion cannot arrive with nobody listening.
// Without a remote configuration the handler stays unregistered and the header stays hidden.
void NewsHeader::Awake() {
    onFetchCompleted.Set([this](const engine::ConfigResponse& response) { UpdateUI(response); });
    if (engine::RemoteConfig* config = engine::RemoteConfig::Current()) {
        config->FetchCompleted.Add(onFetchCompleted);
        config->FetchConfigs(userAttributes{}.values, appAttributes{}.values);
    }
    showNewsButton = false;
    showNews = false;
    Hide();
}

// The handler captures this, so it must leave the event before the component goes. It is
// registered only if Awake found a configuration, and that configuration may be gone by now, hence
// both checks.
void NewsHeader::OnDestroy() {
    if (!onFetchCompleted.IsRegistered()) return;
    if (engine::RemoteConfig* config = engine::RemoteConfig::Current()) config->FetchCompleted.Remove(onFetchCompleted);
}

// Takes the values from the current configuration rather than from the response. Both flags must
// be stored before Show runs, because Show reads them; an absent key falls back to false or to
// empty text.
void NewsHeader::UpdateUI(const engine::ConfigResponse&) {
    engine::RemoteConfig* config = engine::RemoteConfig::Current();
    if (!config) return;
    showNewsButton = config->GetBool(showNewsButtonKey, false);
    showNews = config->GetBool(showNewsKey, false);
    if (engine::Label* text = newsText.Get()) text->SetText(NewsLine(config->GetString(newsTextKey, "")));
    if (engine::Label* label = newsLinkLabel.Get()) label->SetText(NewsLine(config->GetString(newsLinkLabelKey, "")));
    newsUrl = config->GetString(newsLinkKey, "");
    engine::Log::Info("News updated");
    if (showNews)
        Show();
    else
        Hide();
}

void NewsHeader::Show() {
    if (engine::Label* text = newsText.Get()) text->gameObject().SetActive(showNews);
    // The button needs both flags: with showNews true and showNewsButton false, the text and
    // backdrop appear without it.
    if (engine::Button* button = newsLinkButton.Get()) button->gameObject().SetActive(showNews && showNewsButton);
    if (engine::Object* backdrop = background.Get()) backdrop->SetActive(showNews);
}

void NewsHeader::Hide() {
    if (engine::Label* text = newsText.Get()) text->gameObject().SetActive(false);
    if (engine::Button* button = newsLinkButton.Get()) button->gameObject().SetActive(false);
    if (engine::Object* backdrop = background.Get()) backdrop->SetActive(false);
}

// newsUrl is empty until an update delivers an address, and a click then does nothing.
void NewsHeader::OnOpenNews() {
    if (!newsUrl.empty()) engine::Application::OpenURL(newsUrl);
}

// ---- OpenHyperlinks ----

void OpenHyperlinks::Awake() { label = gameObject().GetComponent<engine::Label>(); }

void OpenHyperlinks::OnPointerClick(engine::PointerEventData& e) {
    engine::Label* text = label.Get();
    if (!text) return;
    // Where the finger is now; the event's own position is only the fallback for pointers
    // that did not come through the input system.
    const engine::Vec2 position = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : e.position;
    const int link = text->FindIntersectingLink(position);
    // A negative index means no link lies under the pointer, so linkId must not be asked for it.
    if (link < 0) return;
    engine::Application::OpenURL(text->linkId(link));
}

// ---- DataSettings ----

void DataSettings::Awake() {
    // A key that was never stored reads as 0, which shows the dialog; the 1 written by Confirm
    // keeps it hidden at later starts.
    if (engine::Preferences::GetInt(viewedDialogKey, 0) <= 0) {
        EnableDialog();
    } else {
        engine::Log::Info("Already seen dialog");
        DisableDialog();
    }
}

void DataSettings::Confirm() {
    engine::Preferences::SetInt(viewedDialogKey, 1);
    FadeOutDialog();
}

void DataSettings::FadeInDialog() {
    // The root is activated before the trigger is set, so the animation has an active object to
    // play on.
    EnableDialog();
    Fire("in");
}

void DataSettings::ShowMoreInformation() { Fire("infoIn"); }

// The fade-out leaves the root active, so being active is not enough: a pose that is hidden or on
// its way out also counts as not showing. A root without a RectTransform is judged by its active
// state alone.
bool DataSettings::Showing() const {
    const engine::Object* root = dialogRoot.Get();
    if (!root || !root->activeInHierarchy()) return false;
    const auto* rt = root->GetComponent<engine::RectTransform>();
    return !rt || (!rt->poseHidden() && !rt->poseLeaving());
}

// Unlike Confirm, this stores nothing, so a dialog that was never confirmed comes up again at the
// next Awake.
void DataSettings::Dismiss() { FadeOutDialog(); }

void DataSettings::FadeOutDialog() { Fire("out"); }

void DataSettings::EnableDialog() {
    if (engine::Object* root = dialogRoot.Get()) root->SetActive(true);
}

void DataSettings::DisableDialog() {
    if (engine::Object* root = dialogRoot.Get()) root->SetActive(false);
}

// Without a root or an animator on it the trigger is dropped silently.
void DataSettings::Fire(const char* trigger) {
    engine::Object* root = dialogRoot.Get();
    if (!root) return;
    if (engine::Animator* animator = root->GetComponent<engine::Animator>()) animator->SetTrigger(trigger);
}
