#include "game/menu/menu_layout.h"

#include <mutex>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/menu/main_menu_controller.h"
#include "game/menu/scroll_snap_rect.h"

namespace menu_layout {

using engine::Vec2;

namespace {
// The card's white body never gets shorter: its title and par keep their type, and a short
// card gives up picture instead.
constexpr float kCardBody = 150;
// A narrow card's body holds three lines: title, par, record.
constexpr float kNarrowCardBody = 180;
// The card's "Practice" button: its size and type, and the least height it takes on a short picture.
constexpr float kPracticeWidth = 200, kPracticeHeight = 64, kPracticeType = 26, kPracticeLeast = 52;
}  // namespace

Metrics For(Vec2 units) {
    Metrics m;
    m.units = units;
    m.portrait = units.y > units.x * 1.05f;
    m.beside = !m.portrait && units.y < 600 && units.x > units.y * 1.6f;
    if (m.portrait) {
        m.card.x = std::min(540.0f, units.x - 40);
        m.card.y = std::clamp(units.y - 560, 300.0f, 560.0f);
        m.carouselHeight = m.card.y + 40;
        m.carouselY = 60;
        m.arrowX = m.card.x * 0.5f + 4;
        m.arrowY = m.carouselY;
        m.pageDotsY = m.carouselY - m.carouselHeight * 0.5f - 6;
        if (units.x < m.card.x + 100) {
            // No room for the arrows beside the card: they flank the page dots under it, and
            // the card takes what is left between the corner buttons and Continue.
            const float top = units.y * 0.5f - 232, bottom = -units.y * 0.5f + 306 + 16 + 84 + 8;
            m.card.y = std::clamp(top - bottom, 260.0f, 560.0f);
            m.carouselHeight = m.card.y + 40;
            m.carouselY = top - m.card.y * 0.5f;
            m.arrowX = m.card.x * 0.5f - 42;
            m.arrowY = m.pageDotsY = bottom - 8 - 42;
        }
        m.playSize = {std::min(480.0f, units.x - 120), 100};
        m.playAt = {0, 206};
        m.newAt = {0, 86};
        m.newsWidth = units.x - 60;
        m.newsAt = {0, -236};
        m.dataNotice = {units.x - 60, std::min(720.0f, units.y - 80)};
    } else if (m.beside) {
        // Left to right: a margin, an arrow, the card, an arrow, the buttons' column, a
        // margin; the card takes the height under the title row, less the page dots.
        constexpr float kMargin = 20, kArrow = 96, kGap = 24, kRight = 40, kTitleRow = 132;
        const float column = std::min(300.0f, units.x * 0.3f);
        m.card.x = std::min(600.0f, units.x - kMargin - 2 * kArrow - kGap - column - kRight);
        m.card.y = std::clamp(units.y - kTitleRow - 54, 200.0f, 420.0f);
        m.carouselX = -units.x * 0.5f + kMargin + kArrow + m.card.x * 0.5f;
        // Only as wide as the card and its arrows (the neighbouring cards stay hidden, the
        // carousel clips them), tall enough for the card's shadow.
        m.carouselInset = m.card.x + 2 * kArrow - units.x;
        m.carouselHeight = m.card.y + 80;
        m.carouselY = m.arrowY = units.y * 0.5f - kTitleRow - m.card.y * 0.5f;
        m.pageDotsY = m.carouselY - m.card.y * 0.5f - 24;
        m.arrowX = m.card.x * 0.5f + 54;
        m.playSize = {column, 96};
        const float columnX = units.x * 0.5f - kRight - column * 0.5f;
        const float middle = units.y * 0.5f + m.carouselY;  // the card's centre from the bottom
        m.playAt = {columnX, middle + 12};
        m.newAt = {columnX, middle - 12 - m.playSize.y};
        m.newsWidth = std::min(620.0f, units.x - 760);
        m.dataNotice = {std::min(780.0f, units.x - 60), std::min(520.0f, units.y - 60)};
    } else {
        m.carouselHeight = std::clamp(units.y - 290, 240.0f, 420.0f);
        m.card.y = m.carouselHeight - 36;
        m.card.x = std::min(600.0f, m.card.y * 1.5f);
        m.carouselY = m.arrowY = 14;
        m.pageDotsY = m.carouselY - m.carouselHeight * 0.5f - 6;
        m.arrowX = m.card.x * 0.5f + 70;
        m.newsWidth = std::min(620.0f, units.x - 760);
        m.dataNotice = {std::min(780.0f, units.x - 60), std::min(520.0f, units.y - 60)};
    }
    m.narrowCard = m.card.x < 480;
    m.pictureHeight = m.card.y - std::max(m.card.y * (m.portrait ? 0.42f : 0.4f), m.narrowCard ? kNarrowCardBody : kCardBody);
    // Beside the other round buttons when there is room, under the sign-in button on a narrow
    // phone; when even the game's title and the sign-in button do not fit side by side, all
    // three round buttons take the row under the title.
    m.infoAt = units.x < 760 ? Vec2(-28, -128) : Vec2(-244, -28);
    if (units.x < 500) {
        m.signInAt = {-36, -128};
        m.infoAt = {-136, -128};
        m.achievementsAt = {-236, -128};
    }
    m.newGameDialog = {std::min(760.0f, units.x - 60), 380};
    m.narrowDialog = m.newGameDialog.x < 480;
    if (m.narrowDialog) m.newGameDialog = {units.x - 40, 520};
    m.loadingBar = std::min(640.0f, units.x - 120);
    return m;
}

namespace {

void FontSize(const engine::Ref<engine::RectTransform>& ref, float size) {
    if (engine::RectTransform* rt = ref.Get())
        if (auto* label = rt->gameObject().GetComponent<engine::Label>()) label->fontSize = size;
}

void Align(const engine::Ref<engine::RectTransform>& ref, Vec2 pivot, engine::TextAlignment alignment) {
    if (engine::RectTransform* rt = ref.Get()) {
        rt->pivot = pivot;
        if (auto* label = rt->gameObject().GetComponent<engine::Label>()) label->alignment = alignment;
    }
}

// A pill-shaped button (engine::ui::CreateButton) keeps its round ends and its type in
// proportion to its height.
void PlaceButton(const engine::Ref<engine::RectTransform>& ref, Vec2 position, Vec2 size) {
    engine::PlaceRect(ref, position, size);
    engine::RectTransform* rt = ref.Get();
    if (!rt) return;
    if (auto* fill = rt->gameObject().GetComponent<engine::Image>()) fill->cornerRadius = size.y * 0.5f;
    if (auto* label = rt->gameObject().GetComponentInChildren<engine::Label>()) label->fontSize = size.y * 0.4f;
}

void PaintPicture(Card& c, const Metrics& m, float pixelsPerUnit) {
    engine::RectTransform* picture = c.picture.Get();
    if (!picture || !c.paint || !c.store) return;
    const Vec2 pixels(std::max(8.0f, std::floor(m.card.x * pixelsPerUnit)),
                      std::max(8.0f, std::floor(m.pictureHeight * pixelsPerUnit)));
    if (pixels == c.painted) return;
    const int width = static_cast<int>(pixels.x), height = static_cast<int>(pixels.y);
    const float corner = 28 * pixelsPerUnit;
    engine::Bitmap bitmap;
    if (c.sketch) {
        bitmap = c.sketch(width, height, corner);
        // A picture of an earlier size still on its way is waited for here and dropped.
        c.painting = std::make_shared<engine::BackgroundTask<engine::Bitmap>>([paint = c.paint, width, height, corner] {
            // One at a time: each holds a supersampled raster of several MB while it paints.
            static std::mutex oneAtATime;
            std::lock_guard lock(oneAtATime);
            return paint(width, height, corner);
        });
    } else {
        bitmap = c.paint(width, height, corner);
    }
    if (engine::Bitmap* existing = c.store->Get(c.texture); existing && c.painted != Vec2(0, 0)) {
        bitmap.version = existing->version + 1;  // the uploader sees the change
        *existing = std::move(bitmap);
    } else {
        c.texture = c.store->Add(std::move(bitmap));
    }
    c.painted = pixels;
    if (auto* image = picture->gameObject().GetComponent<engine::Image>()) {
        engine::Sprite s = image->sprite().value_or(engine::Sprite{});
        s.texture = c.texture;
        s.pixelSize = pixels;
        s.pixelsPerUnit = pixelsPerUnit;
        image->SetSprite(s);
    }
}

void TakePainted(Card& c) {
    if (!c.painting || !c.painting->Ready()) return;
    engine::Bitmap bitmap = c.painting->Take();
    c.painting.reset();
    engine::Bitmap* existing = c.store ? c.store->Get(c.texture) : nullptr;
    if (!existing) return;
    bitmap.version = existing->version + 1;  // the uploader sees the change
    *existing = std::move(bitmap);
}

// The width a label's text takes on one line at `fontSize`, in canvas units.
float LineWidth(const engine::Ref<engine::RectTransform>& ref, float fontSize) {
    engine::RectTransform* rt = ref.Get();
    auto* label = rt ? rt->gameObject().GetComponent<engine::Label>() : nullptr;
    if (!label) return 0;
    const Vec2 box = rt->sizeDelta;
    const float size = label->fontSize;
    rt->sizeDelta = {1e5f, box.y};
    label->fontSize = fontSize;
    const float width = label->preferredSize().x;
    rt->sizeDelta = box;
    label->fontSize = size;
    return width;
}

// A one-line label's type: `largest`, or as much smaller as keeps it within `width` (a long
// course name, a long caption), never below `least`.
void FitFontSize(const engine::Ref<engine::RectTransform>& ref, float largest, float least, float width) {
    const float needs = LineWidth(ref, largest);
    FontSize(ref, needs > width && needs > 0 ? std::max(least, 0.98f * largest * width / needs) : largest);
}

// The card's white body under the picture holds the title and par on the left, the record
// on the right; their type shrinks with a short card. Every line stays one line: a course
// not played yet has no total, so its caption takes the total's place beside the par.
void LayOutCard(Card& c, const Metrics& m, float pixelsPerUnit, bool paint) {
    const float w = m.card.x, h = m.card.y;
    engine::ResizeRect(c.page, {w + 40, m.carouselHeight});
    engine::ResizeRect(c.card, m.card);
    engine::ResizeRect(c.picture, {w, m.pictureHeight});
    if (paint) PaintPicture(c, m, pixelsPerUnit);

    const float body = h - m.pictureHeight;
    const float bodyY = -h * 0.5f + body * 0.5f;
    const float pad = 30, gap = 16, room = w - 2 * pad, scoreBox = 150;
    if (m.narrowCard) {
        // Three lines from the body's top: the title, the par, the record (caption and total).
        const float top = bodyY + body * 0.5f;
        engine::PlaceRect(c.title, {-w * 0.5f + pad, top - 12 - 25}, {room, 50});
        FitFontSize(c.title, 44, 30, room);
        engine::PlaceRect(c.par, {-w * 0.5f + pad, top - 12 - 50 - 6 - 17}, {room, 34});
        FontSize(c.par, 24);
        const float record = top - 12 - 50 - 6 - 34 - 6 - 30;
        engine::PlaceRect(c.score, {w * 0.5f - pad, record}, {scoreBox, 60});
        FontSize(c.score, 54);
        // The caption starts the line; the total ends it.
        const float caption = c.recorded ? room - scoreBox - gap : room;
        engine::PlaceRect(c.best, {-w * 0.5f + pad, record}, {caption, 34});
        FitFontSize(c.best, 20, 14, caption);
        Align(c.best, {0, 0.5f}, engine::TextAlignment::Left);
    } else {
        Align(c.best, {1, 0.5f}, engine::TextAlignment::Right);
        const float titleSize = std::min(44.0f, body * 0.3f), parSize = std::min(24.0f, body * 0.17f),
                    captionSize = std::min(20.0f, body * 0.14f);
        const float titleY = bodyY + body * 0.17f, parY = bodyY - body * 0.2f;
        if (c.recorded) {
            // "BEST" over the total, on the right of the title and of the par; the total's
            // figures reach up beside the title.
            const float title = room - std::max(scoreBox, LineWidth(c.best, captionSize)) - gap;
            engine::PlaceRect(c.title, {-w * 0.5f + pad, titleY}, {title, 50});
            FitFontSize(c.title, titleSize, 0.7f * titleSize, title);
            engine::PlaceRect(c.best, {w * 0.5f - pad, bodyY + body * 0.22f}, {170, 52});
            FontSize(c.best, captionSize);
        } else {
            // The caption ends the par's line where it fits there, else the title's, the two
            // made smaller together as far as they need to share it.
            const float titleWidth = LineWidth(c.title, titleSize), captionWidth = LineWidth(c.best, captionSize);
            const float besidePar = room - LineWidth(c.par, parSize) - gap;
            if (captionWidth <= besidePar) {
                engine::PlaceRect(c.title, {-w * 0.5f + pad, titleY}, {room, 50});
                FitFontSize(c.title, titleSize, 0.7f * titleSize, room);
                engine::PlaceRect(c.best, {w * 0.5f - pad, parY}, {besidePar, 34});
                FontSize(c.best, captionSize);
            } else {
                // Type does not scale quite in proportion (glyphs snap to pixels): a little slack.
                const float share = std::clamp((room - gap - 8) / (titleWidth + captionWidth), 0.7f, 1.0f);
                const float caption = std::min(room, LineWidth(c.best, captionSize * share) + 1);
                const float title = std::max(room - caption - gap, 0.0f);
                engine::PlaceRect(c.title, {-w * 0.5f + pad, titleY}, {title, 50});
                FitFontSize(c.title, titleSize * share, 0.7f * titleSize, title);
                engine::PlaceRect(c.best, {w * 0.5f - pad, titleY}, {caption, 34});
                FontSize(c.best, captionSize * share);
            }
        }
        engine::PlaceRect(c.par, {-w * 0.5f + pad, parY}, {c.recorded ? room - scoreBox - gap : room, 34});
        FontSize(c.par, parSize);
        engine::PlaceRect(c.score, {w * 0.5f - pad, bodyY - body * 0.12f}, {scoreBox, 60});
        FontSize(c.score, std::min(54.0f, body * 0.4f));
    }
    if (engine::RectTransform* pill = c.inProgress.Get()) pill->anchoredPosition = {pad * 0.6f, -m.pictureHeight + 16};
    // The "Practice" button stays on the picture: a short picture (large text on a short
    // screen) makes it a little smaller, then the menu's text steps down (see Clear).
    if (engine::RectTransform* practice = c.practice.Get()) {
        const float margin = std::clamp((m.pictureHeight - kPracticeHeight) * 0.5f, 8.0f, 16.0f);
        const float height = std::clamp(m.pictureHeight - 2 * margin, kPracticeLeast, kPracticeHeight);
        engine::PlaceRect(c.practice, {margin, -margin}, {kPracticeWidth * height / kPracticeHeight, height});
        if (auto* fill = practice->gameObject().GetComponent<engine::Image>()) fill->cornerRadius = height * 0.5f;
        if (auto* label = practice->gameObject().GetComponentInChildren<engine::Label>())
            label->fontSize = kPracticeType * height / kPracticeHeight;
    }
}

}  // namespace

namespace {

// The canvas's size in units at 100 % for the screen now.
Vec2 UnitsAt100(Vec2 reference) {
    engine::CanvasScaler scaler;
    scaler.referenceResolution = reference;
    scaler.matchWidthOrHeight = 0.5f;
    const float scale = scaler.ScaleFor(engine::UiScreen::size);
    return scale > 0 ? engine::UiScreen::size / scale : engine::UiScreen::size;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() - 0.5f && b.x < a.xMax() - 0.5f && a.y < b.yMax() - 0.5f && b.y < a.yMax() - 0.5f;
}

bool TextFits(const engine::RectTransform* rt) {
    if (!rt || !rt->gameObject().activeInHierarchy()) return true;
    for (const engine::Label* l : rt->gameObject().GetComponentsInChildren<engine::Label>()) {
        if (l->text().empty() || !l->gameObject().activeInHierarchy()) continue;
        const engine::Rect box = l->gameObject().GetComponent<engine::RectTransform>()->rect();
        const Vec2 needs = l->preferredSize();
        if (needs.x > box.width + 1 || needs.y > box.height + 1) return false;
    }
    return true;
}

// Whether the menu as laid out now keeps its controls and the card clear and on screen, with
// the card's and the buttons' text inside their boxes.
bool Clear(const Parts& p) {
    const Vec2 screen = engine::UiScreen::size;
    std::vector<engine::Rect> rects;
    for (const auto& ref : p.apart)
        if (const engine::RectTransform* rt = ref.Get(); rt && rt->gameObject().activeInHierarchy())
            rects.push_back(rt->ScreenRect());
    if (!p.cards.empty())
        if (const engine::RectTransform* card = p.cards.front().card.Get()) {
            engine::Rect r = card->ScreenRect();  // as it sits once its page is shown: centred
            const engine::RectTransform* view = p.carousel.Get();
            r.x = (view ? view->ScreenRect().center().x : screen.x * 0.5f) - r.width * 0.5f;
            rects.push_back(r);
        }
    for (const auto& ref : {p.prev, p.next, p.pageIcons})
        if (const engine::RectTransform* rt = ref.Get()) rects.push_back(rt->ScreenRect());
    const std::size_t separate = rects.size() - 3;  // the arrows and dots may lie on the card's edge
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const engine::Rect& a = rects[i];
        if (a.x < -0.5f || a.y < -0.5f || a.xMax() > screen.x + 0.5f || a.yMax() > screen.y + 0.5f) return false;
        for (std::size_t j = i + 1; j < separate; ++j)
            if (Overlap(a, rects[j])) return false;
    }
    for (const Card& c : p.cards) {
        if (!TextFits(c.card.Get())) return false;
        const engine::RectTransform *practice = c.practice.Get(), *picture = c.picture.Get();
        if (practice && picture && practice->gameObject().activeInHierarchy()) {
            const engine::Rect in = practice->ScreenRect(), on = picture->ScreenRect();
            if (in.x < on.x - 0.5f || in.y < on.y - 0.5f || in.xMax() > on.xMax() + 0.5f || in.yMax() > on.yMax() + 0.5f)
                return false;
        }
    }
    return TextFits(p.continueButton.Get()) && TextFits(p.newGame.Get()) && TextFits(p.newGamePanel.Get());
}

void Apply(Parts& p, Vec2 units, bool paint);

}  // namespace

void LayOutMenu(Parts& p, Vec2 /*units*/) {
    const Vec2 base = UnitsAt100(p.reference);
    const float wanted = p.textScale ? std::clamp(p.textScale(), 1.0f, 2.0f) : 1.0f;
    float s = wanted;
    for (;;) {
        for (const auto& ref : p.scalers)
            if (engine::CanvasScaler* scaler = ref.Get()) scaler->referenceResolution = p.reference / s;
        Apply(p, base / s, false);
        if (s <= 1 || Clear(p)) break;
        s = std::max(1.0f, s - 0.05f);
    }
    p.appliedTextScale = s;
    Apply(p, base / s, true);
}

void TakePaintedPictures(Parts& p) {
    for (Card& card : p.cards) TakePainted(card);
}

namespace {

void Apply(Parts& p, Vec2 units, bool paint) {
    const Metrics m = For(units);
    const float pixelsPerUnit = engine::UiScreen::size.x / units.x;

    engine::PlaceRect(p.carousel, {m.carouselX, m.carouselY}, {m.carouselInset, m.carouselHeight});
    if (engine::RectTransform* rt = p.carousel.Get()) {
        // A carousel narrower than the screen would show its neighbouring cards beside it.
        auto* mask = rt->gameObject().GetComponent<engine::RectMask2D>();
        if (!mask && m.carouselInset < 0) mask = rt->gameObject().AddComponent<engine::RectMask2D>();
        if (mask) mask->SetEnabled(m.carouselInset < 0);
    }
    for (Card& card : p.cards) LayOutCard(card, m, pixelsPerUnit, paint);
    // The pages sit one view width apart: a new width moves them.
    if (ScrollSnapRect* snap = p.snap.Get()) snap->Relayout();
    if (engine::RectTransform* rt = p.prev.Get()) rt->anchoredPosition = {m.carouselX - m.arrowX, m.arrowY};
    if (engine::RectTransform* rt = p.next.Get()) rt->anchoredPosition = {m.carouselX + m.arrowX, m.arrowY};
    if (engine::RectTransform* rt = p.pageIcons.Get()) rt->anchoredPosition = {m.carouselX, m.pageDotsY};

    PlaceButton(p.continueButton, m.playAt, m.playSize);
    PlaceButton(p.newGame, m.newAt, m.playSize);
    if (engine::RectTransform* rt = p.signIn.Get()) rt->anchoredPosition = m.signInAt;
    if (engine::RectTransform* rt = p.achievements.Get()) rt->anchoredPosition = m.achievementsAt;
    if (engine::RectTransform* rt = p.info.Get()) rt->anchoredPosition = m.infoAt;

    engine::PlaceRect(p.news, m.newsAt, {m.newsWidth, 72});
    engine::ResizeRect(p.newsBackdrop, {m.newsWidth, 72});
    engine::ResizeRect(p.newsText, {m.newsWidth - 200, 60});

    // "New Game" over a game in progress: the question, its note and the two answers.
    {
        const Vec2 size = m.newGameDialog;
        engine::ResizeRect(p.newGamePanel, size);
        if (m.narrowDialog) {
            // The question on two lines, the answers one above the other across the panel.
            const float top = size.y * 0.5f;
            engine::PlaceRect(p.newGameTitle, {0, top - 40 - 50}, {size.x - 60, 100});
            engine::PlaceRect(p.newGameNote, {0, top - 40 - 100 - 16 - 45}, {size.x - 80, 90});
            PlaceButton(p.keepGame, {0, -top + 40 + 88 + 16 + 44}, {size.x - 80, 88});
            PlaceButton(p.confirmNewGame, {0, -top + 40 + 44}, {size.x - 80, 88});
        } else {
            engine::PlaceRect(p.newGameTitle, {0, size.y * 0.5f - 64}, {size.x - 60, 64});
            engine::PlaceRect(p.newGameNote, {0, 20}, {size.x - 80, 90});
            const float bw = std::min(300.0f, (size.x - 100) * 0.5f);
            const float by = -size.y * 0.5f + 70;
            PlaceButton(p.keepGame, {-bw * 0.5f - 10, by}, {bw, 88});
            PlaceButton(p.confirmNewGame, {bw * 0.5f + 10, by}, {bw, 88});
        }
    }

    // The first-run data notice.
    {
        const Vec2 size = m.dataNotice;
        engine::ResizeRect(p.noticePanel, size);
        engine::PlaceRect(p.noticeTitle, {0, size.y * 0.5f - 60}, {size.x - 80, 60});
        engine::PlaceRect(p.noticeSummary, {0, 20}, {size.x - 100, size.y - 280});
        engine::PlaceRect(p.noticeDetails, {0, 10}, {size.x - 80, size.y - 250});
        const float by = -size.y * 0.5f + 70;
        const float bw = std::min(280.0f, (size.x - 100) * 0.5f);
        PlaceButton(p.noticeMore, {-bw * 0.5f - 10, by}, {bw, 84});
        PlaceButton(p.noticeOk, {bw * 0.5f + 10, by}, {bw, 84});
    }

    engine::ResizeRect(p.loadingTrack, {m.loadingBar, 22});
    if (MainMenuController* controller = p.controller.Get()) controller->SetLoadingBarWidth(m.loadingBar);
}

}  // namespace

}  // namespace menu_layout
