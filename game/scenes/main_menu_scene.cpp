// Builds "TicketMainMenu": the scene values and wiring of the main menu.

#include "game/scenes/main_menu_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/gamepad_navigation.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_system.h"
#include "engine/storage/content_folder.h"
#include "game/course/extra_courses.h"
#include "game/menu/background_selector.h"
#include "game/menu/data_settings.h"
#include "game/menu/main_menu_controller.h"
#include "game/practice/practice_session.h"
#include "game/practice/track_picker.h"
#include "game/menu/menu_art.h"
#include "game/menu/menu_backdrop.h"
#include "game/menu/card_pictures.h"
#include "game/menu/menu_layout.h"
#include "game/menu/news_header.h"
#include "game/menu/open_hyperlinks.h"
#include "game/menu/play_button.h"
#include "game/menu/scroll_snap_rect.h"
#include "game/menu/selection_scene.h"
#include "game/menu/ticket.h"
#include "game/persistence/comfort_settings.h"
#include "game/persistence/score_manager.h"
#include "game/scenes/save_notice_view.h"
#include "game/ui/notice.h"
#include "game/scenery/ambient_clock.h"
#include "game/scenery/platform_dependent.h"
#include "game/scenery/rotating.h"
#include "game/scenery/sun_control.h"
#include "game/scenes/scenery_dressing.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/track_blueprint.h"

namespace game::scenes {

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
namespace ui = engine::ui;
namespace tk = game::trackkit;

namespace {
// Builds the main menu as a coroutine that hands back a progress value between its heavy steps:
// first the 3D world with a diorama of each built-in course, then the interface with one carousel
// page per course, then the dialogs, the loading screen and the wiring. A course's index is its
// level throughout: looks, parsed courses, backdrop views, backgrounds, pages and the entries of
// DefaultMenuCourses must keep the same order, the two built-in courses first and the player's own
// after them. The rectangles to be placed are gathered in one shared menu_layout::Parts, which
// LayOutMenu sizes once they exist, so many elements are created with size zero.
constexpr const char* kCourseFiles[] = {"park.json", "rooftops.json"};
}  // namespace

// Returns the scene path and par of each course, where the position in the list is the level.
// Build reads it back by page index, so a player's course that cannot be played still takes an
// entry, with an empty path, instead of shifting the ones after it.
std::vector<MainMenuController::CourseData> DefaultMenuCourses() {
    // A course's par is the sum of its tracks' pars (3 a track when its file cannot be read).
    auto parOf = [](const char* file) {
        // The file is parsed here just for its par; Build parses it again for the geometry.
        const tk::CourseResult parsed =
            tk::LoadCourseFile(engine::ContentFolder::File("courses") / file);
        // 54 is 18 tracks at par 3, the same fallback pair that Build uses for a card whose course
        // is missing.
        if (!parsed.ok()) return 54;
        int par = 0;
        for (const tk::TrackDef& t : parsed.course->tracks) par += t.par;
        return par;
    };
    // The order must match kCourseFiles and the two looks at the head of Build's list.
    std::vector<MainMenuController::CourseData> courses{{kParkScenePath, parOf(kCourseFiles[0])},
                                                        {kRooftopsScenePath, parOf(kCourseFiles[1])}};
    // The player's own courses follow; one that cannot be played has no scene.
    for (const game::ExtraCourse& extra : game::ExtraCourses::All())
        courses.push_back({extra.ok() ? extra.ScenePath() : std::string(), extra.Par()});
    return courses;
}

namespace {

// The design size in canvas units. CanvasUnits and the canvases made in Build share it; if they
// differed, the units worked out before the canvases exist would not fit them.
constexpr Vec2 kReference{1280, 720};
const Color kMuted = Color::Hex(0x8D90A6);
const Color kWhite(1, 1, 1, 1);

// Pointer events of a button passed on to the scene's bindings (the pressed look of the
// new-game label). Sits beside the Button, so both see the same events.
class PointerRelay : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Listeners<> onDown, onUp;
    void OnPointerDown(engine::PointerEventData&) override { onDown.Invoke(); }
    void OnPointerUp(engine::PointerEventData&) override { onUp.Invoke(); }
};

// What each course looks like in the menu.
struct CourseLook {
    // For a built-in course this is also the name Build loads from the courses folder. For a
    // player's course it only names the card, since that file is read through its own full path.
    std::string file;
    std::string title;
    std::string tagline;
    // Zero-based. BuildDiorama clamps it to the course's tracks, but the card's painter gets it as
    // it is, so it has to be a track the course really has.
    int dioramaTrack;  // the track shown behind the menu and on the card
    // A template: sky, sun and pitch are set by the look, while Build fills in centre and yaw, and
    // the radius once a diorama has been built.
    MenuBackdrop::View view;
};

// Index 4 shows the fifth track. The empty braces leave the view at its defaults, so fields not
// assigned below keep them.
CourseLook ParkLook() {
    CourseLook look{"park.json", "The Park", "Sunny fairways, chickens and a windmill", 4, {}};
    look.view.skyTop = Color::Hex(0x6FB8EC);
    look.view.skyHorizon = Color::Hex(0xE6F4FF);
    look.view.skyBelow = Color::Hex(0xC9DDEB);
    look.view.sunColor = Color(1.0f, 0.97f, 0.9f, 1);
    look.view.sunIntensity = 1.0f;
    look.view.sunElevation = 55;
    look.view.pitch = 34;
    return look;
}

// The sun stands at 22 degrees here against 55 in the park, which gives the long, warm light of a
// sunset. Build reuses this look for a player's course with the rooftops theme and replaces its
// names and track.
CourseLook RooftopsLook() {
    CourseLook look{"rooftops.json", "The Rooftops", "Tar, chimneys and a city at sunset", 1, {}};
    look.view.skyTop = Color::Hex(0x39468A);
    look.view.skyHorizon = Color::Hex(0xF4A259);
    look.view.skyBelow = Color::Hex(0x6B5B7A);
    look.view.sunColor = Color::Hex(0xFFB070);
    look.view.sunIntensity = 1.1f;
    look.view.sunElevation = 22;
    look.view.pitch = 30;
    return look;
}

// World x of each diorama: far enough apart that one is out of view of the other's camera.
constexpr float kDioramaSpacing = 80;

// ---- 3D ----

std::shared_ptr<engine::Mesh> ToMesh(const tk::MeshData& data) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.reserve(data.positions.size());
    // Normals and colours are read at the position's index without a length check, so both arrays
    // must be at least as long as the positions.
    for (std::size_t i = 0; i < data.positions.size(); ++i)
        mesh->vertices.push_back({data.positions[i], data.normals[i], data.colors[i], {0, 0}});
    mesh->indices = data.indices;
    mesh->MarkChanged();
    return mesh;
}

Object* Solid(const char* name, std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
              Vec3 position, Object* parent) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
    // The position is relative to the parent. RooftopsCity relies on it to place windows in their
    // tower's frame, and BuildDiorama to leave the meshes in blueprint coordinates under a shifted
    // track.
    o->transform().SetLocalPosition(position);
    return o;
}

struct Box3 {
    // Starts inside out, so the first point added sets both corners: after adding (2, 0, 1) alone,
    // min and max are both (2, 0, 1). Until something is added the box stays inverted and bounds()
    // is not usable.
    Vec3 min{1e30f}, max{-1e30f};
    void Add(const tk::MeshData& m) {
        for (const Vec3& p : m.positions) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
    }
    Vec3 center() const { return (min + max) * 0.5f; }
    engine::Bounds bounds() const { return {min, max}; }
};

// A floating island under the park's slab.
void ParkIsland(Object* parent, const Box3& slab) {
    auto plain = engine::Material::Make(kWhite);
    plain->specular = 0.02f;
    const Vec3 size = slab.max - slab.min;
    // With the box's origin at its middle, the 1.4 high rock reaches from 1.3 below the slab's
    // underside to 0.1 above it. That small overlap hides the joint; 80 percent of the slab's
    // width keeps the rock in from the edge.
    Solid("IslandRock", engine::Mesh::RoundedBox({size.x * 0.8f, 1.4f, size.z * 0.8f}, 0.5f, 3, Color::Hex(0x9C7A55)),
          plain, {slab.center().x, slab.min.y - 0.6f, slab.center().z}, parent);
    // Turned 180 degrees about x so the cone hangs upside down and tapers away under the rock. Its
    // radius comes from the shorter side of the slab, so it stays narrower than the rock on a
    // long, thin track.
    Solid("IslandTip", engine::Mesh::Cone(std::min(size.x, size.z) * 0.32f, 1.6f, 7, Color::Hex(0x7E6244)), plain,
          {slab.center().x, slab.min.y - 2.9f, slab.center().z}, parent)
        ->transform()
        .SetLocalEulerAngles({180, 0, 0});
}

// Towers of the city below the rooftops, with fans turning on their air-conditioning units.
void RooftopsCity(Object* parent, const Box3& slab) {
    auto plain = engine::Material::Make(kWhite);
    plain->specular = 0.05f;
    // A fixed seed gives the same skyline each time the menu is built. The layout depends on the
    // order of the draws below, so adding or moving one changes the towers that follow. The
    // generator is shared, so this also restarts the sequence for whoever draws from it next.
    engine::Random::InitState(21);
    const Color walls[] = {Color::Hex(0x4A4E69), Color::Hex(0x5C5F7A), Color::Hex(0x3D405B), Color::Hex(0x6B5B7A)};
    const Vec3 c = slab.center();
    // A box 9 high centred 4.5 below the slab's underside: its top meets the slab exactly.
    Solid("Building", engine::Mesh::Box({slab.max.x - slab.min.x, 9, slab.max.z - slab.min.z}, Color::Hex(0x55586F)),
          plain, {c.x, slab.min.y - 4.5f, c.z}, parent);
    for (int i = 0; i < 16; ++i) {
        // Sixteen towers stand 22.5 degrees apart, each shifted by up to 0.15 radians, about 8.6
        // degrees. Even when two neighbours lean towards each other, some 5 degrees remain between
        // their directions, so they keep their order around the ring.
        const float angle = static_cast<float>(i) / 16.0f * 2 * engine::math::kPi + engine::Random::Range(-0.15f, 0.15f);
        const float r = engine::Random::Range(7.5f, 12.0f);
        const float w = engine::Random::Range(2.0f, 3.4f), d = engine::Random::Range(2.0f, 3.4f);
        const float h = engine::Random::Range(6.0f, 12.0f);
        // The height of the tower's top is drawn first and the centre follows from it. With a top
        // at -1 and h = 8 the centre is at -5 and the foot at -9, so tall towers reach further
        // down and not further up into the view.
        const float topY = slab.min.y + engine::Random::Range(-3.5f, 0.5f);
        Object* tower = Solid("Tower", engine::Mesh::Box({w, h, d}, walls[i % 4]), plain,
                              {c.x + std::cos(angle) * r, topY - h * 0.5f, c.z + std::sin(angle) * r}, parent);
        // A few lit windows on the side that faces the diorama.
        auto lit = engine::Material::Make(Color::Hex(0xFFD27A));
        // Unlit, so the windows keep their full colour whatever the sun and the shading do to the
        // walls.
        lit->unlit = true;
        // Measured from the tower's middle: for h = 8 the rows sit at 3.2, 2.1 and 1.0, and for
        // the lowest tower, h = 6, the last is at 0, still on the wall. The 0.05 thick panes stand
        // 0.045 proud of the -z face and sink 0.005 into it, so the two surfaces do not coincide
        // and flicker.
        for (int k = 0; k < 3; ++k)
            Solid("Window", engine::Mesh::Box({0.3f, 0.4f, 0.05f}), lit,
                  {engine::Random::Range(-w * 0.3f, w * 0.3f), h * 0.5f - 0.8f - 1.1f * static_cast<float>(k), -d * 0.5f - 0.02f},
                  tower);
    }
}

// A three-bladed fan turning on top of a unit.
void Fan(Object* parent, Vec3 at) {
    auto metal = engine::Material::Make(Color::Hex(0xD9DCE1));
    metal->specular = 0.4f;
    Object* fan = Object::Create("Fan", parent);
    fan->transform().SetLocalPosition(at);
    // The rotation is on the empty parent, so hub and blades turn together and the blades can keep
    // fixed local poses.
    auto* turning = fan->AddComponent<Rotating>();
    turning->direction = {0, 1, 0};
    turning->speed = 240;
    Solid("Hub", engine::Mesh::Cylinder(0.04f, 0.03f, 10), metal, {0, 0, 0}, fan);
    for (int b = 0; b < 3; ++b) {
        Object* blade = Solid("Blade", engine::Mesh::Box({0.22f, 0.012f, 0.07f}), metal, {0, 0.01f, 0}, fan);
        // The 12 degrees about x give the blade its pitch; the turn about y spreads the three
        // blades evenly at 0, 120 and 240 degrees.
        blade->transform().SetLocalEulerAngles({12, 120.0f * static_cast<float>(b), 0});
        // Replaces the position Solid set. The offset is turned by the same angle as the blade, so
        // the blade points outwards along its own length: blade 0 is centred 0.12 from the axis
        // and, being 0.22 long, spans 0.01 to 0.23, with its inner end inside the hub of radius
        // 0.04.
        blade->transform().SetLocalPosition(engine::math::Euler(0, 120.0f * static_cast<float>(b), 0) * Vec3(0.12f, 0.01f, 0));
    }
}

struct Diorama {
    // Stays false when the course has no tracks. Build then keeps the view's default centre and
    // yaw instead of framing an empty box.
    bool built = false;
    // Covers the static track meshes, without obstacles or scenery. When BuildDiorama returns a
    // built diorama, the box is in the coordinates of the root it was given.
    Box3 bounds;
};

// One track of the course built from the track kit as a backdrop (no colliders: nothing
// plays here), with its course's ambient scenery.
Diorama BuildDiorama(const tk::CourseDef& course, int trackIndex, Vec3 at, Object* root) {
    Diorama d;
    // Must come before the clamp, whose upper bound would be -1 for an empty course, below its
    // lower bound.
    if (course.tracks.empty()) return d;
    trackIndex = std::clamp(trackIndex, 0, static_cast<int>(course.tracks.size()) - 1);
    const tk::TrackBlueprint bp = tk::BuildTrackBlueprint(course, trackIndex);
    Object* track = Object::Create(course.theme == tk::Theme::Park ? "ParkDiorama" : "RooftopsDiorama", root);
    // The blueprint's coordinates already include the track's own origin, so it is taken off again
    // here. With an origin of (12, 0, 0) and a target of (80, 0, 0) the track moves by 68, and
    // what lay at x = 12 ends up at 80.
    track->transform().SetLocalPosition(at - bp.origin);
    auto plain = engine::Material::Make(kWhite);
    plain->specular = 0.06f;
    for (const auto& [name, mesh] : {std::pair{"Platform", &bp.platform}, std::pair{"Floor", &bp.floor},
                                     std::pair{"Cup", &bp.cup}, std::pair{"Borders", &bp.borders},
                                     std::pair{"Decoration", &bp.decoration}}) {
        // An empty mesh gets no object and adds nothing to the bounds. Platform, floor, cup,
        // borders and decoration are what the camera's framing is measured from.
        if (mesh->empty()) continue;
        Solid(name, ToMesh(*mesh), plain, {0, 0, 0}, track);
        d.bounds.Add(*mesh);
    }
    for (const tk::MovingObstacle& o : bp.obstacles) {
        // Placed at its pivot, so that Rotating turns it about the right point. Obstacles are not
        // added to the bounds, which keeps long sails, for example, from pushing the camera back.
        Object* obstacle = Solid("Obstacle", ToMesh(o.mesh), plain, o.pivot, track);
        obstacle->transform().SetLocalRotation(o.rotation);
        if (o.slides) continue;  // a still block reads fine behind the menu
        auto* turning = obstacle->AddComponent<Rotating>();
        turning->direction = o.axis;
        turning->speed = o.speed;
    }
    // A ball resting at the start, waiting for the first shot.
    auto glossy = engine::Material::Make(kWhite);
    glossy->specular = 0.8f;
    glossy->smoothness = 0.85f;
    Solid("Ball", engine::Mesh::Sphere(course.kit.ballRadius, 20, 14), glossy,
          bp.start.position, track);

    // The scenery is parented to the track and laid out from bounds that are still in blueprint
    // coordinates. The shift at the end of the function therefore has to stay after these calls.
    if (course.theme == tk::Theme::Park) {
        ParkIsland(track, d.bounds);
        game::scenery::AddCloudLayer(track, d.bounds.bounds());
    } else {
        RooftopsCity(track, d.bounds);
        const tk::TrackDef& def = course.tracks[static_cast<std::size_t>(trackIndex)];
        for (const tk::PropDef& prop : def.props)
            if (prop.kind == "ac_box") {
                // MapToLocal answers relative to the track's origin, hence the added bp.origin to
                // get back to the coordinates of the other children. The lift follows the prop's
                // scale: at 1.5 the fan sits 0.54 above the prop's base.
                const Vec3 local = def.MapToLocal(prop.at.x, prop.at.y, 0, course.kit.tileSize);
                Fan(track, bp.origin + local + Vec3(0, 0.36f * prop.scale, 0));
            }
    }
    game::scenery::AddChristmasDecorations(track, d.bounds.bounds(), static_cast<unsigned>(trackIndex) + 3);
    // Moves the box by the same offset as the track object, so the caller can aim the camera with
    // it directly. Doing this earlier would displace the island, city, clouds and decorations a
    // second time, as they already inherit the track's position.
    d.bounds.min += at - bp.origin;
    d.bounds.max += at - bp.origin;
    d.built = true;
    return d;
}

// ---- interface ----

Vec2 CanvasUnits() {
    // A temporary scaler, because this is asked before the menu's canvas exists. Both axes are
    // divided by one scale: if the scaler answers 2 for a screen of 2560 by 1440 pixels, the
    // result is 1280 by 720 units.
    engine::CanvasScaler scaler;
    scaler.referenceResolution = kReference;
    scaler.matchWidthOrHeight = 0.5f;
    const float scale = scaler.ScaleFor(engine::UiScreen::size);
    return engine::UiScreen::size / scale;
}

engine::Label* Text(const char* name, Object* parent, std::string_view text, Vec2 position, Vec2 size, float fontSize,
                    const Color& color, engine::TextAlignment alignment = engine::TextAlignment::Center,
                    bool bold = false, Vec2 anchor = {0.5f, 0.5f}) {
    engine::Label* label = ui::CreateLabel(name, parent, text, position, size, anchor);
    label->fontSize = fontSize;
    label->SetColor(color);
    label->alignment = alignment;
    label->bold = bold;
    // Labels let touches through, so one lying on a button or on the carousel does not swallow the
    // press or the drag. A text with links has to switch this back on, as the data notice does.
    label->raycastTarget = false;
    return label;
}

engine::Button* RoundButton(const char* name, Object* parent, std::string_view glyph, Vec2 position, float size,
                            Vec2 anchor) {
    engine::Button* button = ui::CreateButton(name, parent, glyph, position, {size, size}, ui::kPanelColor, anchor);
    auto* image = button->gameObject().GetComponent<engine::Image>();
    image->shadow = engine::UiShadow{};
    // Relies on CreateButton making a child called "Label", even for an empty glyph: the sign-in
    // button passes one and shows an icon instead.
    engine::Label* label = button->gameObject().FindChild("Label")->GetComponent<engine::Label>();
    label->fontSize = size * 0.5f;
    label->SetColor(ui::kTextColor);
    return button;
}

engine::CanvasGroup* Background(const char* name, Object* parent, engine::TextureStore* store, const Color& bottom,
                                const Color& middle, const Color& top) {
    Object* o = ui::CreateStretched(name, parent);
    // The group's alpha is what BackgroundSelector works with; fading it leaves the image's own
    // colours alone.
    auto* group = o->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* image = o->AddComponent<engine::Image>();
    image->raycastTarget = false;
    // Without a texture store no gradient can be drawn. The flat middle colour stands in, and as
    // the callers pass a fully transparent one, the 3D backdrop simply shows through.
    if (store) {
        image->SetSprite(menu_art::VerticalGradient(*store, bottom, middle, top));
    } else {
        image->SetColor(middle);
    }
    return group;
}

engine::Sprite DotSprite(engine::TextureStore* store, bool selected) {
    if (store)
        return selected ? menu_art::PillSprite(*store, 36, 14, kWhite) : menu_art::PillSprite(*store, 14, 14, kWhite.WithAlpha(0.6f));
    engine::Sprite s;
    // Even without a texture the sprite carries its size, so the selected page's marker is still
    // the longer one.
    s.pixelSize = selected ? Vec2(36, 14) : Vec2(14, 14);
    return s;
}

// The course card: picture, title, par, record total and award. Sizes and places come from
// the menu's layout (menu_layout::LayOutMenu), which also paints the picture.
Ticket* BuildCard(Object* page, menu_layout::Card& parts, int level, const CourseLook& look, int par, int tracks,
                  const std::optional<tk::CourseDef>& course, engine::TextureStore* store) {
    // Created without a size: the card, picture and labels are reached through the rectangles
    // stored in parts, and LayOutMenu sizes them later. Leaving one out of parts would leave it at
    // zero size.
    engine::Image* card = ui::CreatePanel("Ticket", page, {0, 0}, {0, 0}, Color(1, 1, 1, 0.96f), 28);
    card->shadow = engine::UiShadow{Color(0.08f, 0.1f, 0.2f, 0.28f), {0, -10}, 36};
    card->raycastTarget = false;  // drags go through to the carousel
    Object* o = &card->gameObject();
    parts.page = page->GetComponent<engine::RectTransform>();
    parts.card = card->rectTransform();

    engine::Image* picture = ui::CreatePanel("Picture", o, {0, 0}, {0, 0}, kWhite, 0, {0.5f, 1});
    picture->raycastTarget = false;
    parts.picture = picture->rectTransform();
    std::optional<engine::Sprite> sprite;
    if (store && course) {
        // The sprite has just a name at this point. Its pixels are made later through parts.paint
        // and parts.sketch, once the layout knows how large the picture is on this screen.
        engine::Sprite s;
        s.name = look.file;
        picture->SetSprite(s);
        sprite = s;
        parts.store = store;
        // The course is copied into the callback, because the painting can happen after Build has
        // finished and its own list of courses is gone. Capturing a reference would dangle.
        parts.paint = [course = *course, track = look.dioramaTrack](int w, int h, float corner) {
            return menu_art::CoursePicture(course, track, w, h, corner);
        };
        parts.sketch = [course = *course](int w, int h, float corner) { return menu_art::CourseSky(course, w, h, corner); };
    } else {
        // No store or no readable course: the panel becomes a plain block in the look's sky
        // colour, with the rounding that the painter would otherwise draw into the picture.
        picture->SetColor(look.view.skyTop);
        picture->cornerRadius = 28;
    }

    // With the pivot on an edge, a label's position names that edge. The layout can then line
    // texts up on the left or right without knowing how wide they are.
    auto leftPivot = [](engine::Label* label) { label->rectTransform()->pivot = {0, 0.5f}; };
    auto rightPivot = [](engine::Label* label) { label->rectTransform()->pivot = {1, 0.5f}; };
    engine::Label* title = Text("Title", o, look.title, {0, 0}, {0, 0}, 44, ui::kTextColor, engine::TextAlignment::Left, true);
    leftPivot(title);
    // Reads for example "18 holes, Par 54" with a dot between the two; a course with a single
    // track says "1 hole".
    engine::Label* parText = Text("Par", o, "\uE153  " + std::to_string(tracks) + (tracks == 1 ? " hole" : " holes") + "  \u00B7  Par " + std::to_string(par), {0, 0}, {0, 0}, 24,
                                  kMuted, engine::TextAlignment::Left);
    leftPivot(parText);

    // Whether the course was ever finished cannot change while the menu is open.
    const bool finished = ScoreManager::Instance().GetLevelCompleted(level);
    engine::Label* best = Text("BestCaption", o, finished ? "BEST" : "NOT PLAYED YET", {0, 0}, {0, 0}, 20, kMuted,
                               engine::TextAlignment::Right, true);
    rightPivot(best);
    // Left empty here and handed to the Ticket component below, together with the level whose
    // score it belongs to.
    engine::Label* score = Text("Score", o, "", {0, 0}, {0, 0}, 54, ui::kAccentColor, engine::TextAlignment::Right, true);
    rightPivot(score);
    parts.title = title->rectTransform();
    parts.par = parText->rectTransform();
    parts.best = best->rectTransform();
    parts.score = score->rectTransform();
    parts.recorded = finished;

    // A game waiting on this course: which hole it reached, on the picture's lower edge.
    if (const int hole = SavedGameHole(level); hole > 0) {
        const std::string text = "\uE037  in progress: hole " + std::to_string(hole);
        engine::Image* pill = ui::CreatePanel("InProgress", o, {0, 0}, {300, 52}, ui::kAccentColor, 26, {0, 1});
        // The pivot is the lower left corner, so the pill extends up and to the right from where
        // the layout puts it. Without a saved game the pill is not created and parts.inProgress
        // keeps its default.
        pill->rectTransform()->pivot = {0, 0};
        pill->raycastTarget = false;
        Text("Label", &pill->gameObject(), text, {0, 0}, {290, 44}, 24, kWhite, engine::TextAlignment::Center, true);
        parts.inProgress = pill->rectTransform();
    }

    // The award: a gold medal pinned to the picture's corner.
    engine::Image* award = ui::CreatePanel("Award", o, {0, 0}, {92, 92}, Color::Hex(0xF2C94C), 46, {1, 1});
    award->rectTransform()->pivot = {0.5f, 0.5f};
    award->shadow = engine::UiShadow{Color(0.35f, 0.22f, 0.0f, 0.3f), {0, -4}, 16};
    award->raycastTarget = false;
    // A radius of half the size makes both panels circles: 46 on 92 for the medal, 38 on 76 for
    // the lighter disc inside it.
    engine::Image* ring = ui::CreatePanel("Ring", &award->gameObject(), {0, 0}, {76, 76}, Color::Hex(0xF7DA7A), 38);
    ring->raycastTarget = false;
    Text("Cup", &award->gameObject(), "\uEA23", {0, 0}, {80, 80}, 48, Color::Hex(0xB07A1E));
    award->gameObject().transform().SetLocalEulerAngles({0, 0, -8});
    // The anchor is the card's top right corner and the pivot the medal's centre. 62 units in,
    // less the radius of 46, leaves a margin of 16 to both edges before the slight tilt.
    award->rectTransform()->anchoredPosition = {-62, -62};  // the picture's top right corner

    auto* ticket = o->AddComponent<Ticket>();
    ticket->scoreText = score;
    ticket->awardGraphic = award;
    ticket->levelIndex = level;

    // Sits on the page and not on the card, since Build fetches it from the page afterwards to
    // fill in the scene name.
    auto* selection = page->AddComponent<SelectionScene>();
    selection->sceneTitle = look.title;
    selection->image = sprite;
    selection->targetScore = par;
    return ticket;
}

// The card of a course file that cannot be played: its name, and why, where the picture
// would be. It cannot be started (the menu's courseLoads says no).
void BuildBrokenCard(Object* page, menu_layout::Card& parts, const CourseLook& look, const std::string& error) {
    engine::Image* card = ui::CreatePanel("Ticket", page, {0, 0}, {0, 0}, Color(1, 1, 1, 0.96f), 28);
    card->shadow = engine::UiShadow{Color(0.08f, 0.1f, 0.2f, 0.28f), {0, -10}, 36};
    card->raycastTarget = false;
    Object* o = &card->gameObject();
    // Only page, card, picture, title and par are filled in. No Ticket is added and the score,
    // medal and progress entries keep their defaults, so code that walks the cards has to cope
    // with those being unset.
    parts.page = page->GetComponent<engine::RectTransform>();
    parts.card = card->rectTransform();
    engine::Image* picture = ui::CreatePanel("Picture", o, {0, 0}, {0, 0}, Color::Hex(0x4A4E69), 28, {0.5f, 1});
    picture->raycastTarget = false;
    parts.picture = picture->rectTransform();
    Object* message = ui::CreateStretched("Error", &picture->gameObject(), 22);
    engine::Label* why = message->AddComponent<engine::Label>();
    why->SetText("\uE002  " + error);
    why->fontSize = 22;
    why->SetColor(kWhite);
    why->alignment = engine::TextAlignment::Center;
    why->raycastTarget = false;

    engine::Label* title = Text("Title", o, look.title, {0, 0}, {0, 0}, 44, ui::kTextColor, engine::TextAlignment::Left, true);
    title->rectTransform()->pivot = {0, 0.5f};
    // Takes the place of the par line and is stored as parts.par, so the layout handles a broken
    // card like a normal one.
    engine::Label* note = Text("Par", o, "Cannot be played", {0, 0}, {0, 0}, 24, kMuted,
                               engine::TextAlignment::Left);
    note->rectTransform()->pivot = {0, 0.5f};
    parts.title = title->rectTransform();
    parts.par = note->rectTransform();
    // Only the title is set. Build moves straight on after a broken card, so no scene name is
    // assigned to this page.
    page->AddComponent<SelectionScene>()->sceneTitle = look.title;
}

// The first-run notice about the game's data: a short version, and the longer explanation
// that "infoIn" brings in.
void BuildDataNotice(Object* canvas, menu_layout::Parts& parts, DataSettings* settings) {
    Object* root = ui::CreateStretched("DataNotice", canvas);
    auto* dim = root->AddComponent<engine::Image>();
    dim->SetColor(Color(0.07f, 0.08f, 0.16f, 0.55f));  // takes every touch behind the notice
    auto* animator = root->AddComponent<engine::Animator>();

    engine::Image* panel = ui::CreatePanel("Panel", root, {0, 0}, {0, 0}, ui::kPanelColor, 24);
    panel->shadow = engine::UiShadow{Color(0.05f, 0.05f, 0.15f, 0.35f), {0, -10}, 40};
    Object* p = &panel->gameObject();
    engine::Label* title =
        Text("Title", p, "\uE88E  Your data", {0, 0}, {0, 0}, 42, ui::kTextColor, engine::TextAlignment::Center, true);

    engine::Label* summary =
        Text("Summary", p,
             "Mini Golf keeps your scores, records and saved games on this phone.\n\n"
             "If you sign in to Google Play Games, your achievements are stored with your Google account.",
             {0, 0}, {0, 0}, 28, ui::kTextColor, engine::TextAlignment::Center);
    summary->lineSpacing = 0.15f;
    engine::Label* details = Text(
        "Details", p,
        "<b>What stays on this phone:</b> your records, the course you are playing and your settings. "
        "Nothing of it leaves the device.\n"
        "<b>Google Play Games</b> (only when you sign in) stores your achievements and your player name. "
        "Read <color=#FF8A3D><link=\"https://policies.google.com/privacy\">Google's privacy policy</link></color>.\n"
        "<b>News</b> at the top of the menu is fetched without anything about you.\n"
        "You can sign out at any time with the controller button.",
        {0, 0}, {0, 0}, 22, ui::kTextColor, engine::TextAlignment::TopLeft);
    details->lineSpacing = 0.12f;
    // Undoes what Text switched off; without it a touch would not reach OpenHyperlinks.
    details->raycastTarget = true;  // its links take clicks
    details->gameObject().AddComponent<OpenHyperlinks>();
    auto* detailsRt = details->rectTransform();
    detailsRt->SetPoseHidden(true);
    // The same pose as the first key of the "infoIn" track for the details: invisible and 20 units
    // low. The animation can therefore start without a jump. Change the two together.
    detailsRt->SetPose({0, {1, 1}, {0, -20}});

    engine::Button* more = ui::CreateButton("MoreButton", p, "\uE8FD More info", {0, 0}, {0, 0}, ui::kTrackColor);
    engine::Button* ok = ui::CreateButton("OkButton", p, "\uE5CA Got it", {0, 0}, {0, 0});
    // The raw pointer is fine to hold here because the settings component sits on the canvas that
    // these buttons are children of.
    more->onClick.AddListener([settings] { settings->ShowMoreInformation(); });
    ok->onClick.AddListener([settings] { settings->Confirm(); });
    parts.noticePanel = panel->rectTransform();
    parts.noticeTitle = title->rectTransform();
    parts.noticeSummary = summary->rectTransform();
    parts.noticeDetails = detailsRt;
    parts.noticeMore = more->gameObject().GetComponent<engine::RectTransform>();
    parts.noticeOk = ok->gameObject().GetComponent<engine::RectTransform>();

    animator->SetInOut(engine::AnimClip::PopIn(0.92f, 0.22f), engine::AnimClip::PopOut(0.92f, 0.18f));
    engine::AnimClip info;
    info.duration = 0.25f;
    // The paths are looked up from the object that carries the animator, so they must match the
    // names given to the panel and its children above. The summary fades out while moving up 20
    // units and the details rise 20 units into their place.
    info.tracks.push_back({"Panel/Summary", {1, {1, 1}, {0, 0}}, {0, {1, 1}, {0, 20}}});
    info.tracks.push_back({"Panel/Details", {0, {1, 1}, {0, -20}}, {1, {1, 1}, {0, 0}}});
    // The button is dimmed to 0.35 and not removed, which keeps the row of buttons unchanged while
    // the longer text is open.
    info.tracks.push_back({"Panel/MoreButton", {1, {1, 1}, {0, 0}}, {0.35f, {1, 1}, {0, 0}}});
    animator->SetClip("infoIn", info);

    settings->dialogRoot = root;
}

void PlayClicks(Object* root, const std::shared_ptr<engine::AudioClip>& click) {
    // A sound that could not be loaded leaves the menu silent but working: no source and no
    // listeners are added.
    if (!click) return;
    auto* source = root->AddComponent<engine::AudioSource>();
    if (engine::AudioSystem* audio = engine::AudioSystem::Current())
        source->SetOutputAudioMixerGroup(audio->mainMixer()->FindGroup("SFX"));
    // One source serves the whole tree. The buttons are collected at this moment, so a button
    // created under root later gets no click; Build therefore calls this at its very end.
    for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
        button->onClick.AddListener([source, click] { source->PlayOneShot(click, 0.8f); });
}

engine::BuildSteps Build(engine::Scene& /*scene*/, MainMenuSceneOptions options) {
    // Without a UI system the store is null, and the drawing helpers fall back to flat colours and
    // bare sizes, so the scene can still be built.
    engine::UISystem* uiSystem = engine::UISystem::Current();
    engine::TextureStore* store = uiSystem ? &uiSystem->textures() : nullptr;
    const Vec2 startUnits = CanvasUnits();
    // One axis is enough, since CanvasUnits divides both by the same scale. It turns unit sizes
    // into texture sizes: at 2 pixels a unit, a 56 unit icon is drawn 112 pixels wide.
    const float pixelsPerUnit = engine::UiScreen::size.x / startUnits.x;
    // Shared, because the layout callback and CardPictures go on using it after this coroutine has
    // ended.
    auto parts = std::make_shared<menu_layout::Parts>();
    parts->reference = kReference;
    // A function rather than a number, so each layout can ask for the player's current text size.
    parts->textScale = [] { return ComfortSettings::TextScale(); };
    // The two built-in courses, then the player's own from the data folder.
    std::vector<CourseLook> looks{ParkLook(), RooftopsLook()};
    const std::vector<game::ExtraCourse>& extras = game::ExtraCourses::All();
    for (const game::ExtraCourse& extra : extras) {
        // A player's file that could not be parsed has no course; it gets the park look and its
        // file name as the title.
        const bool rooftops = extra.course && extra.course->theme == tk::Theme::Rooftops;
        CourseLook look = rooftops ? RooftopsLook() : ParkLook();
        look.file = extra.file.filename().string();
        look.title = extra.course && !extra.course->name.empty() ? extra.course->name : look.file;
        // The first track is the one index that a course with tracks is sure to have.
        look.dioramaTrack = 0;
        looks.push_back(std::move(look));
    }
    const int courseCount = static_cast<int>(looks.size());

    // Step 1: the world around the dioramas, and the courses' data.
    engine::RenderSettings::Reset();
    // The render settings are static and may still hold another scene's values, so these are set
    // after the reset, which would otherwise wipe them.
    engine::RenderSettings::fogStart = 25;
    engine::RenderSettings::fogEnd = 70;
    Object* world = Object::Create("World");
    world->AddComponent<AmbientClock>();
    Object* sunPivot = Object::Create("SunPivot", world);
    auto* sunTurn = sunPivot->AddComponent<SunControl>();
    sunTurn->sunRotationSpeed_y = 3;
    // Turns the pivot and not the light, so the sun swings about the vertical while its own angles
    // stay free for the backdrop, which is given the light below.
    sunPivot->transform().SetLocalEulerAngles({0, 35, 0});
    Object* sunObject = Object::Create("Sun", sunPivot);
    auto* sun = sunObject->AddComponent<engine::Light>();
    sun->shadowDistance = 40;
    Object* cameraObject = Object::Create("Main Camera", world);
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetFieldOfView(40);
    camera->SetClipPlanes(0.1f, 200);
    // An event system that is already there is reused; the scene adds its own only when none is
    // found by that name.
    Object* events = engine::Object::Find("EventSystem");
    if (!events) {
        events = Object::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        events->AddComponent<engine::GamepadNavigation>();
    }
    // May be empty when a reused event system has no gamepad navigation. It is also held across
    // several yields, so it is a Ref that is checked again before use.
    const engine::Ref<engine::GamepadNavigation> navigation = events->GetComponent<engine::GamepadNavigation>();

    std::vector<std::optional<tk::CourseDef>> courses(looks.size());
    // A player's course goes into the slot of its level, which must equal its position in looks:
    // the first one has level 2. The slot stays empty when its file did not parse.
    for (const game::ExtraCourse& extra : extras) courses[static_cast<std::size_t>(extra.level)] = extra.course;
    for (int i = 0; i < 2; ++i) {
        // A built-in course that fails to load is logged and leaves its slot empty. The menu is
        // still built: the default view, a plain card picture and the fallback of 18 tracks cover
        // for it.
        tk::CourseResult loaded = tk::LoadCourseFile(options.contentDir / "courses" / looks[i].file);
        if (loaded.ok())
            courses[i] = std::move(loaded.course);
        else
            engine::Log::Error(std::string("MainMenu: cannot read course ") + looks[i].file + "; no diorama for it");
    }
    // Each yield hands back the share of the load done so far: 0.1, 0.3, 0.5, 0.65 and 0.8. The
    // rest, including the cards of the player's courses, runs in the last step. Locals live on
    // across yields, but anything outside the coroutine may have changed in between.
    co_yield 0.1f;

    // Steps 2 and 3: one diorama each (the track kit's geometry is the bulk of the load).
    std::vector<MenuBackdrop::View> views;
    for (int i = 0; i < 2; ++i) {
        MenuBackdrop::View view = looks[i].view;
        const Vec3 at(kDioramaSpacing * static_cast<float>(i), 0, 0);
        // Centre and yaw for the case that no diorama gets built; a finished one replaces both.
        view.center = at;
        view.yaw = 20;
        if (courses[i]) {
            const Diorama d = BuildDiorama(*courses[i], looks[i].dioramaTrack, at, world);
            if (d.built) {
                // Aiming 0.2 below the middle of the track lifts it a little in the picture.
                view.center = d.bounds.center() + Vec3(0, -0.2f, 0);
                const Vec3 half = (d.bounds.max - d.bounds.min) * 0.5f;
                // Half the diagonal of the footprint plus 15 percent, with the height left out:
                // half sizes of 3 and 4 give 5, and so a radius of 5.75. As a circle about the
                // centre it holds the track from whichever side it is seen.
                view.radius = std::sqrt(half.x * half.x + half.z * half.z) * 1.15f;
                // Built a second time just for the start's direction. The clamp has to match the
                // one in BuildDiorama, or the camera would be turned by a different track than the
                // one on show.
                const tk::TrackBlueprint start = tk::BuildTrackBlueprint(
                    *courses[i], std::clamp(looks[i].dioramaTrack, 0, static_cast<int>(courses[i]->tracks.size()) - 1));
                // The view is 28 degrees off the direction of the first shot: a start facing 90
                // degrees gives a yaw of 118.
                view.yaw = engine::math::EulerAngles(start.start.rotation).y + 28;
            }
        }
        views.push_back(view);
        co_yield i == 0 ? 0.3f : 0.5f;
    }
    // A player's course is shown over the built-in diorama of its theme.
    for (int i = 2; i < courseCount; ++i) {
        const bool rooftops = courses[static_cast<std::size_t>(i)] && courses[static_cast<std::size_t>(i)]->theme == tk::Theme::Rooftops;
        // Copies the finished view, with the centre and radius of the diorama, so this has to
        // follow the loop that builds them.
        views.push_back(views[rooftops ? 1 : 0]);
    }

    // Step 4: the interface under the cards, and the cards with their pictures.
    Object* canvas = ui::CreateCanvas("MenuCanvas", kReference, 0);
    Object* backgroundRoot = ui::CreateStretched("Backgrounds", canvas);
    std::vector<engine::CanvasGroup*> backgrounds;
    for (int i = 0; i < courseCount; ++i) {
        // Course 1 is tested by index as well, so it keeps its sunset colours even when its file
        // could not be read.
        const bool rooftops = i == 1 || (courses[static_cast<std::size_t>(i)] && courses[static_cast<std::size_t>(i)]->theme == tk::Theme::Rooftops);
        const std::string name = i == 0 ? "ParkBackground" : i == 1 ? "RooftopsBackground" : "Background" + std::to_string(i + 1);
        backgrounds.push_back(rooftops ? Background(name.c_str(), backgroundRoot, store, Color(0.12f, 0.07f, 0.2f, 0.5f),
                                                    Color(1, 1, 1, 0), Color::Hex(0x39468A, 0.4f))
                                       : Background(name.c_str(), backgroundRoot, store, Color(0.09f, 0.2f, 0.1f, 0.42f),
                                                    Color(1, 1, 1, 0), Color::Hex(0x6FB8EC, 0.28f)));
        // Only the first background starts visible. The groups go to BackgroundSelector below in
        // page order.
        if (i > 0) backgrounds.back()->alpha = 0;
    }

    // The carousel: a full-width scroll view; its transparent image takes the drags.
    Object* carouselObject = ui::CreateElement("Carousel", canvas, {0, 0}, {0, 0});
    auto* carouselRt = carouselObject->GetComponent<engine::RectTransform>();
    // Anchored to both sides of the canvas at half height, so the width follows the screen and the
    // layout supplies the rest.
    carouselRt->anchorMin = {0, 0.5f};
    carouselRt->anchorMax = {1, 0.5f};
    carouselObject->AddComponent<engine::Image>()->SetColor(Color(1, 1, 1, 0));
    auto* scroll = carouselObject->AddComponent<engine::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    Object* content = ui::CreateElement("Content", carouselObject, {0, 0}, {0, 0});
    auto* contentRt = content->GetComponent<engine::RectTransform>();
    // Anchored on the middle of the carousel and stretched over its height, so horizontal
    // positions of the content count from the centre of the screen.
    contentRt->anchorMin = {0.5f, 0};
    contentRt->anchorMax = {0.5f, 1};
    scroll->content = contentRt;
    auto* carousel = carouselObject->AddComponent<ScrollSnapRect>();
    // Back from a practice round: on the card of its course.
    carousel->startingPage = std::clamp(PracticeSession::Instance().TakeReturnPage().value_or(0), 0, courseCount - 1);

    parts->carousel = carouselRt;
    parts->snap = carousel;
    // Filled for the two built-in courses. The code after the loop checks for null, because a page
    // with a broken card leaves its entry empty.
    Object* cards[2] = {};
    // Sized once, before the loop passes out references to single entries.
    parts->cards.resize(looks.size());
    for (int i = 0; i < courseCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        const std::string pageName = i == 0 ? "ParkPage" : i == 1 ? "RooftopsPage" : "Page" + std::to_string(i + 1);
        Object* page = ui::CreateElement(pageName, content, {0, 0}, {0, 0});
        const game::ExtraCourse* extra = game::ExtraCourses::ByLevel(i);
        if (extra && !extra->ok()) {
            BuildBrokenCard(page, parts->cards[at], looks[at], extra->error);
            // The page stays in the carousel, so the page numbers after it still match their
            // levels.
            continue;
        }
        // The list from the options can be shorter than the list of looks, so its length is
        // checked here and again before the scene name is taken.
        const int par = i < static_cast<int>(options.courses.size()) ? options.courses[at].par : 54;
        const int tracks = courses[at] ? static_cast<int>(courses[at]->tracks.size()) : 18;
        Object* card = &BuildCard(page, parts->cards[at], i, looks[at], par, tracks, courses[at], store)->gameObject();
        if (i < 2) cards[i] = card;
        if (i < static_cast<int>(options.courses.size())) page->GetComponent<SelectionScene>()->sceneName = options.courses[at].name;
        // Picture and text set-up is spread over frames for the built-in courses; the two values
        // carry on from the dioramas' 0.5.
        if (i < 2) co_yield i == 0 ? 0.65f : 0.8f;
    }

    // Step 5: the controls, the header, the notice and the loading screen.
    engine::Button* prev = RoundButton("PrevButton", canvas, "\uE5CB", {0, 0}, 84, {0.5f, 0.5f});
    engine::Button* next = RoundButton("NextButton", canvas, "\uE5CC", {0, 0}, 84, {0.5f, 0.5f});
    parts->prev = prev->gameObject().GetComponent<engine::RectTransform>();
    parts->next = next->gameObject().GetComponent<engine::RectTransform>();
    // Carousel and buttons belong to the same canvas, so the plain pointer lasts as long as the
    // button that uses it.
    prev->onClick.AddListener([carousel] { carousel->PreviousScreen(); });
    next->onClick.AddListener([carousel] { carousel->NextScreen(); });
    carousel->prevButton = &prev->gameObject();
    carousel->nextButton = &next->gameObject();

    Object* icons = ui::CreateElement("PageIcons", canvas, {0, 0}, {120, 20});
    parts->pageIcons = icons->GetComponent<engine::RectTransform>();
    // Centred 30 units apart: the selected page's longer pill still clears its neighbours.
    for (int i = 0; i < courseCount; ++i) {
        // Centres the row on its parent: three courses give -30, 0 and 30. A selected pill reaches
        // 18 from its centre and a dot 7, together 25 of the 30, which leaves a gap of 5.
        const float x = (static_cast<float>(i) - static_cast<float>(courseCount - 1) * 0.5f) * 30.0f;
        Object* dot = ui::CreateElement("Page" + std::to_string(i + 1), icons, {x, 0}, {14, 14});
        auto* image = dot->AddComponent<engine::Image>();
        image->SetSprite(DotSprite(store, false));
        image->raycastTarget = false;
    }
    carousel->pageSelectionIcons = icons;
    carousel->selectedPage = DotSprite(store, true);
    carousel->unselectedPage = DotSprite(store, false);

    // Play and new game.
    engine::Button* continueButton =
        ui::CreateButton("ContinueButton", canvas, "\uE037 Continue", {0, 0}, {0, 0}, ui::kAccentColor, {0.5f, 0});
    parts->continueButton = continueButton->gameObject().GetComponent<engine::RectTransform>();
    continueButton->gameObject().GetComponent<engine::Image>()->shadow =
        engine::UiShadow{Color(1.0f, 0.45f, 0.1f, 0.35f), {0, -6}, 26};
    {
        engine::ColorBlock colors = continueButton->colors();
        colors.highlightedColor = kWhite;  // the label while a saved game waits
        colors.disabledColor = Color(1, 1, 1, 0.45f);
        // The colours are edited in a local copy, so nothing changes on the button until they are
        // set back here.
        continueButton->SetColors(colors);
    }
    engine::Button* newGame =
        ui::CreateButton("NewGameButton", canvas, "\uE145 New Game", {0, 0}, {0, 0}, ui::kPanelColor, {0.5f, 0});
    parts->newGame = newGame->gameObject().GetComponent<engine::RectTransform>();
    newGame->gameObject().GetComponent<engine::Image>()->shadow = engine::UiShadow{};
    Object* newLabel = newGame->gameObject().FindChild("Label");
    // The colour change belongs to the label, while presses arrive at the button around it; the
    // relay on the button carries them across.
    auto* press = newLabel->AddComponent<PlayButton>();
    press->alternativeColor = ui::kAccentColor;
    auto* relay = newGame->gameObject().AddComponent<PointerRelay>();
    relay->onDown.AddListener([press] { press->SetAlternativeColor(); });
    relay->onUp.AddListener([press] { press->SetOriginalColor(); });

    // Title, top left.
    engine::Image* titlePill = ui::CreatePanel("GameTitle", canvas, {28, -28}, {330, 88}, ui::kPanelColor, 44, {0, 1});
    titlePill->shadow = engine::UiShadow{};
    titlePill->raycastTarget = false;
    Object* titleRoot = &titlePill->gameObject();
    engine::Image* flag = ui::CreatePanel("Flag", titleRoot, {8, 0}, {72, 72}, ui::kAccentColor, 36, {0, 0.5f});
    flag->raycastTarget = false;
    Text("Glyph", &flag->gameObject(), "\uEB45", {0, 0}, {64, 64}, 40, kWhite);
    Text("Name", titleRoot, "Mini Golf", {96, 12}, {230, 48}, 40, ui::kTextColor, engine::TextAlignment::Left, true,
         {0, 0.5f});
    Text("Tagline", titleRoot, "pick a course", {98, -22}, {230, 28}, 20, kMuted, engine::TextAlignment::Left, false,
         {0, 0.5f});

    // Sign-in, achievements and the notice's info button, top right.
    auto* controller = canvas->AddComponent<MainMenuController>();
    engine::Button* signIn = RoundButton("SignInToggle", canvas, "", {-36, -28}, 88, {1, 1});
    // The button has no glyph; this panel shows the controller icon, and the menu controller gets
    // it below together with the two sprites for its states.
    engine::Image* signInIcon = ui::CreatePanel("Icon", &signIn->gameObject(), {0, 0}, {56, 56}, kWhite, 0);
    signInIcon->raycastTarget = false;
    // 100 units left of the sign-in button, so two buttons of 88 have 12 between them.
    engine::Button* achievements = RoundButton("AchievementsButton", canvas, "\uEA23", {-136, -28}, 88, {1, 1});
    achievements->gameObject().FindChild("Label")->GetComponent<engine::Label>()->SetColor(Color::Hex(0xE0A100));
    // Google Play Games is the Android build's game service: its two buttons are marked so.
    for (engine::Button* playGames : {signIn, achievements})
        playGames->gameObject().AddComponent<PlatformDependent>()->targetPlatform = PlatformDependent::Platform::Android;
    engine::Button* info = RoundButton("InfoButton", canvas, "\uE88E", {0, 0}, 88, {1, 1});
    parts->info = info->gameObject().GetComponent<engine::RectTransform>();
    parts->signIn = signIn->gameObject().GetComponent<engine::RectTransform>();
    parts->achievements = achievements->gameObject().GetComponent<engine::RectTransform>();
    parts->controller = controller;
    signIn->onClick.AddListener([controller] { controller->ToggleGooglePlayGames(); });
    achievements->onClick.AddListener([controller] { controller->ShowGooglePlayAchievements(); });
    continueButton->onClick.AddListener([controller] { controller->PlaySelectedScene(); });
    newGame->onClick.AddListener([controller] { controller->NewGame(); });

    // The news line, under the title bar: hidden until the remote configuration says so.
    Object* newsRoot = ui::CreateElement("NewsHeader", canvas, {0, 0}, {0, 0}, {0.5f, 1});
    engine::Image* newsBackdrop = ui::CreatePanel("Backdrop", newsRoot, {0, 0}, {0, 0}, ui::kPanelColor, 36);
    newsBackdrop->shadow = engine::UiShadow{};
    engine::Label* newsText = Text("NewsText", newsRoot, "", {24, 0}, {0, 0}, 24, ui::kTextColor,
                                   engine::TextAlignment::Left, false, {0, 0.5f});
    parts->news = newsRoot->GetComponent<engine::RectTransform>();
    parts->newsBackdrop = newsBackdrop->rectTransform();
    parts->newsText = newsText->rectTransform();
    newsText->rectTransform()->pivot = {0, 0.5f};
    // Its caption is empty at first. NewsHeader is given the label, the text and the backdrop.
    engine::Button* newsButton = ui::CreateButton("NewsLinkButton", newsRoot, "", {-10, 0}, {150, 54}, ui::kAccentColor, {1, 0.5f});
    auto* news = newsRoot->AddComponent<NewsHeader>();
    news->newsText = newsText;
    news->newsLinkButton = newsButton;
    news->newsLinkLabel = newsButton->gameObject().FindChild("Label")->GetComponent<engine::Label>();
    news->background = &newsBackdrop->gameObject();
    newsButton->onClick.AddListener([news] { news->OnOpenNews(); });

    // Has to run before the loop below, which looks for a "PracticeButton" on the cards, and after
    // the cards exist.
    TrackPicker* picker = practice::BuildTrackPicker(canvas, {cards[0], cards[1]}, controller, {courses[0], courses[1]},
                               {looks[0].title, looks[1].title}, store, pixelsPerUnit, startUnits);
    // The built-in courses' cards lead the carousel; their "Practice" buttons sit on the picture.
    for (int i = 0; i < 2; ++i)
        if (cards[i])
            if (Object* practiceButton = cards[i]->FindChild("PracticeButton"))
                parts->cards[static_cast<std::size_t>(i)].practice = practiceButton->GetComponent<engine::RectTransform>();

    // "New Game" over a game in progress asks first.
    Object* askCanvas = ui::CreateCanvas("NewGameCanvas", kReference, 9);
    // This canvas has order 9, the data notice 10 and the loading screen 20, so each covers the
    // ones before it and the menu at 0.
    Object* ask = ui::CreateStretched("NewGameDialog", askCanvas);
    ask->AddComponent<engine::Image>()->SetColor(Color(0.07f, 0.08f, 0.16f, 0.55f));  // takes every touch behind it
    {
        engine::Image* panel = ui::CreatePanel("Panel", ask, {0, 0}, {0, 0}, ui::kPanelColor, 24);
        panel->shadow = engine::UiShadow{Color(0.05f, 0.05f, 0.15f, 0.35f), {0, -10}, 40};
        Object* p = &panel->gameObject();
        engine::Label* title =
            Text("Title", p, "Start a new game?", {0, 0}, {0, 0}, 42, ui::kTextColor, engine::TextAlignment::Center, true);
        // Empty here; the controller holds the label as newGameNote.
        engine::Label* note = Text("Note", p, "", {0, 0}, {0, 0}, 28, kMuted, engine::TextAlignment::Center);
        engine::Button* keep = ui::CreateButton("KeepGameButton", p, "Cancel", {0, 0}, {0, 0}, ui::kTrackColor);
        engine::Button* fresh = ui::CreateButton("ConfirmNewGameButton", p, "\uE145 New Game", {0, 0}, {0, 0});
        parts->newGamePanel = panel->rectTransform();
        parts->newGameTitle = title->rectTransform();
        parts->newGameNote = note->rectTransform();
        parts->keepGame = keep->gameObject().GetComponent<engine::RectTransform>();
        parts->confirmNewGame = fresh->gameObject().GetComponent<engine::RectTransform>();
        keep->onClick.AddListener([controller] { controller->CancelNewGame(); });
        fresh->onClick.AddListener([controller] { controller->ConfirmNewGame(); });
        controller->newGameDialog = ask;
        controller->newGameNote = note;
        // Hidden until it is needed. Its rectangles are already in parts, so it is laid out along
        // with the rest.
        ask->SetActive(false);
    }

    // The notice over everything but the loading screen.
    Object* noticeCanvas = ui::CreateCanvas("NoticeCanvas", kReference, 10);
    // On the canvas and not on the dialog itself, so the component does not depend on the dialog
    // being shown.
    auto* dataSettings = noticeCanvas->AddComponent<DataSettings>();
    // Fills the notice entries of parts, so it has to come before the layout is registered.
    BuildDataNotice(noticeCanvas, *parts, dataSettings);
    info->onClick.AddListener([dataSettings] { dataSettings->FadeInDialog(); });

    // The records are saved in the menu too: the player hears of a failing disk here as well.
    Notice* notice = ::scenes::BuildSaveNotice();

    // The loading screen: a full-screen fade with a bar growing with the load.
    Object* fadeCanvas = ui::CreateCanvas("LoadingCanvas", kReference, 20);
    Object* overlay = ui::CreateStretched("FadingOverlay", fadeCanvas);
    // The group lets the controller fade background, text and bar together through one alpha.
    auto* overlayGroup = overlay->AddComponent<engine::CanvasGroup>();
    engine::Image* loadingBackground = overlay->AddComponent<engine::Image>();
    loadingBackground->SetColor(ui::kTextColor);
    Text("Loading", overlay, "Teeing up\u2026", {0, 60}, {600, 70}, 44, kWhite, engine::TextAlignment::Center, true);
    engine::Image* track = ui::CreatePanel("LoadingTrack", overlay, {0, -20}, {0, 22}, Color(1, 1, 1, 0.18f), 11);
    track->raycastTarget = false;
    // A child of the track with its anchor on the left edge and no width yet; the controller gets
    // it as its loading bar.
    engine::Image* bar = ui::CreatePanel("LoadingBar", &track->gameObject(), {0, 0}, {0, 22}, ui::kAccentColor, 11,
                                         {0, 0.5f});
    parts->loadingTrack = track->rectTransform();
    parts->loadingBar = bar->rectTransform();
    bar->raycastTarget = false;

    // Scene values of the menu.
    controller->levelSelector = carousel;
    // In page order, so the selected page is also the index into this list.
    controller->courses = options.courses;
    controller->continueButton = continueButton;
    controller->googlePlayIcon = signInIcon;
    if (store) {
        // Drawn at the pixel size that 56 units have on the screen at start, which matches the
        // icon panel and keeps it sharp.
        controller->googleControllerActive = menu_art::ControllerIcon(*store, false, static_cast<int>(56 * pixelsPerUnit));
        controller->googleControllerInactive = menu_art::ControllerIcon(*store, true, static_cast<int>(56 * pixelsPerUnit));
    } else {
        controller->googleControllerActive = engine::Sprite{};
        controller->googleControllerInactive = engine::Sprite{};
    }
    controller->googlePlayAchievementsIcon = achievements;
    controller->fadingDuration = 0.5f;
    controller->fadingOverlay = overlayGroup;
    controller->loadingBar = bar->rectTransform();
    controller->loadingBackground = loadingBackground;
    controller->backdrop = engine::Ref<Object>(world);
    controller->notice = notice;
    // Reads the file again at the moment it is asked, so a course deleted or damaged since the
    // menu was built is refused. The folder path is copied into the callback, which outlives this
    // function. Levels 0 and 1 use kCourseFiles, the others the player's list.
    controller->courseLoads = [courses = options.contentDir / "courses"](int level) {
        if (level >= 0 && level < 2) return tk::LoadCourseFile(courses / kCourseFiles[level]).ok();
        const game::ExtraCourse* extra = game::ExtraCourses::ByLevel(level);
        // A level without an entry gives null and so counts as not loading; the order of the tests
        // keeps the null pointer from being read.
        return extra && extra->ok() && tk::LoadCourseFile(extra->file).ok();
    };

    // Every part is placed for the screen now and the player's text size, and again whenever
    // the screen changes shape.
    for (Object* c : {canvas, askCanvas, noticeCanvas, fadeCanvas})
        parts->scalers.emplace_back(c->GetComponent<engine::CanvasScaler>());
    parts->apart = {titlePill->rectTransform(), signIn->gameObject().GetComponent<engine::RectTransform>(),
                    achievements->gameObject().GetComponent<engine::RectTransform>(), parts->info, parts->newsBackdrop,
                    parts->continueButton, parts->newGame};
    auto* screenLayout = canvas->AddComponent<engine::ScreenLayout>();
    // Registered after the parts have been filled in above; a rectangle stored later would miss a
    // layout that had already run.
    screenLayout->Add([parts](Vec2 units) { menu_layout::LayOutMenu(*parts, units); });
    // Works on the same parts as the layout: that gives a picture its size, and the card's paint
    // callbacks can draw to it.
    canvas->AddComponent<CardPictures>()->parts = parts;
    screenLayout->Add([picker = engine::Ref<TrackPicker>(picker)](Vec2) {
        // Reopens on the same level. A closed or destroyed picker is left alone, which is why it
        // is held as a Ref.
        if (TrackPicker* p = picker.Get(); p && p->IsOpen()) p->Open(p->OpenLevel());  // its tiles fit the new shape
    });

    // A controller: the focus starts on the main action, B closes the topmost page.
    if (engine::GamepadNavigation* pad = navigation.Get()) pad->firstChoices = {continueButton, newGame};
    controller->backSteps = {
        [notice = engine::Ref<DataSettings>(dataSettings)] {
            // The notice comes before the picker in the list because its canvas lies on top. Each
            // step returns true when it closed something and false when it had nothing open.
            DataSettings* d = notice.Get();
            if (!d || !d->Showing()) return false;
            d->Dismiss();
            return true;
        },
        [picker = engine::Ref<TrackPicker>(picker)] {
            TrackPicker* p = picker.Get();
            if (!p || !p->IsOpen()) return false;
            p->Close();
            return true;
        }};

    auto* selector = canvas->AddComponent<BackgroundSelector>();
    // One group per page in page order, since the selector follows the same carousel.
    selector->backgrounds.assign(backgrounds.begin(), backgrounds.end());
    selector->levelSelector = carousel;
    selector->fadingDuration = 0.4f;

    auto* backdrop = world->AddComponent<MenuBackdrop>();
    backdrop->carousel = carousel;
    backdrop->content = contentRt;
    backdrop->camera = camera;
    backdrop->sun = sun;
    // Has an entry for each page, including the player's courses, which share a built-in diorama's
    // view.
    backdrop->views = views;

    // Music and clicks.
    const std::filesystem::path sounds = options.contentDir / "sounds";
    // Without an audio system neither music nor click listeners are set up. The clicks come last
    // so that the buttons created above are found.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        auto* music = world->AddComponent<engine::MusicTrack>();
        music->clip = engine::AudioClip::Load(sounds / "music_menu.ogg");
        music->outputAudioMixerGroup = audio->mainMixer()->FindGroup("Music");
        PlayClicks(canvas, engine::AudioClip::Load(sounds / "click.ogg"));
        PlayClicks(noticeCanvas, engine::AudioClip::Load(sounds / "click.ogg"));
    }
}

}  // namespace

engine::SceneDef MainMenuScene(MainMenuSceneOptions options) {
    // The options are stored in the builder and copied into Build on each call. Build takes them
    // by value, so its coroutine keeps its own copy between steps and the scene can be built again
    // from the same definition.
    return {kMainMenuSceneName, kMainMenuScenePath,
            [options = std::move(options)](engine::Scene& scene) { return Build(scene, options); }};
}

}  // namespace game::scenes
