// track-preview: looks at a track's blueprint without the renderer.
//
//   track-preview COURSE_FILE TRACK_INDEX OUT.png [--size W H] [--yaw DEG] [--pitch DEG]
//   track-preview --sheet COURSE_FILE OUT.png [--columns N]
//
// A small software rasteriser: orthographic three-quarter view from behind the start,
// z-buffer, vertex colours, Lambert light from the course's sun, 2x supersampled. The
// sheet mode draws every track of the course in a grid with its number, par and name.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/track_kit/course_parser.h"
#include "game/scenes/track_kit/palette.h"
#include "game/scenes/track_kit/soft_raster.h"
#include "game/scenes/track_kit/track_blueprint.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using engine::Color;
using engine::Vec3;
namespace math = engine::math;
using namespace game::trackkit;

// Colour and depth buffers at supersampled size. Depth starts at 1e30 so that the first surface
// drawn at a pixel is nearer than what is there. Sizes and indices are computed in int: the
// largest --size, doubled to 16384 by 16384, needs about 805 million floats, which still fits.
struct Image {
    int w = 0, h = 0;
    std::vector<float> rgb;    // 3 per pixel, linear 0..1
    std::vector<float> depth;  // view depth, smaller is nearer

    Image(int width, int height) : w(width), h(height), rgb(static_cast<std::size_t>(width * height * 3), 0),
                                   depth(static_cast<std::size_t>(width * height), 1e30f) {}
    float* At(int x, int y) { return &rgb[static_cast<std::size_t>((y * w + x) * 3)]; }
};

// Orthographic camera: three axes plus the fit that maps view coordinates to pixels. RenderTrack
// sets the axes first and the fit only after measuring the meshes, so Project gives useful results
// only after that.
struct View {
    Vec3 right, up, forward;
    float minX = 0, maxY = 0, scale = 1;
    int offX = 0, offY = 0;
    Vec3 Project(const Vec3& p) const {
        // The leftmost point lands on offX and the highest on offY; subtracting from maxY turns
        // "up" into smaller row numbers. With minX -5, scale 40 and offX 20, a point at 0 along
        // right lands on column 220. Depth stays in world units, which is enough for comparing.
        return {(glm::dot(p, right) - minX) * scale + static_cast<float>(offX),
                (maxY - glm::dot(p, up)) * scale + static_cast<float>(offY), glm::dot(p, forward)};
    }
};

struct Light {
    Vec3 sun;
    Color sunColor, ambient;
};

// Fills the rectangle with a vertical blend, t running from 0 on its top row to 1 on its bottom
// row. Nothing is clipped, so the rectangle must lie inside the image. Depth is left alone, so
// meshes drawn later cover the sky.
void Sky(Image& img, const Color& top, const Color& horizon, int x0, int y0, int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        // The max keeps a rectangle one row high from dividing by zero.
        const float t = static_cast<float>(y - y0) / static_cast<float>(std::max(1, h - 1));
        for (int x = x0; x < x0 + w; ++x) {
            float* p = img.At(x, y);
            p[0] = top.r + (horizon.r - top.r) * t;
            p[1] = top.g + (horizon.g - top.g) * t;
            p[2] = top.b + (horizon.b - top.b) * t;
        }
    }
}

// Everything a preview shows of a track, in world space.
std::vector<MeshData> SceneMeshes(const TrackBlueprint& bp, float ballRadius) {
    std::vector<MeshData> meshes{bp.platform, bp.floor, bp.cup, bp.borders, bp.decoration, bp.roof};
    for (const MovingObstacle& o : bp.obstacles) {
        MeshData moved;
        // Obstacle meshes are modelled around their own pivot, unlike the blueprint's other parts,
        // and have to be placed before they can share the list.
        moved.Append(o.mesh, math::Compose(o.pivot, o.rotation, Vec3(1)));
        meshes.push_back(std::move(moved));
    }
    MeshData ball;
    // A near-white blob stands for the ball and shows where the track starts.
    prim::Blob(ball, bp.start.position, Vec3(ballRadius), 10, 7, Color(0.97f, 0.97f, 0.97f));
    meshes.push_back(std::move(ball));
    return meshes;
}

// Draws text as filled rectangles: stb_easy_font turns the string into quads in font units, and
// `pixel` scales them to image pixels. It overwrites colour without looking at depth, so it must
// run after the track under it is rendered.
void Text(Image& img, int x, int y, const std::string& text, float pixel, const Color& c) {
    // Static to keep almost 100 KB off the stack. At 64 bytes a quad it holds 1562 quads, and the
    // font routine stops when it is full.
    static char buffer[99999];
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
        const float* quad = v + q * 16;  // 4 vertices of x, y, z, colour
        // A vertex takes four floats, so entries 0 and 1 are the first corner and 8 and 9 the
        // third, diagonally opposite. Those two are enough for an axis-aligned rectangle.
        const float qx0 = quad[0], qy0 = quad[1], qx1 = quad[8], qy1 = quad[9];
        for (int py = static_cast<int>(qy0 * pixel); py < static_cast<int>(qy1 * pixel); ++py) {
            for (int px = static_cast<int>(qx0 * pixel); px < static_cast<int>(qx1 * pixel); ++px) {
                const int ix = x + px, iy = y + py;
                // Clipping per pixel lets a long label run off the image without writing outside
                // the buffer. It may still cross into the next cell of a sheet.
                if (ix < 0 || iy < 0 || ix >= img.w || iy >= img.h) continue;
                float* p = img.At(ix, iy);
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
    }
}

// Renders one track into the rectangle (x0, y0, w, h) of `img`.
void RenderTrack(Image& img, const CourseDef& course, int index, int x0, int y0, int w, int h, float yawOffset,
                 float pitch) {
    const TrackBlueprint bp = BuildTrackBlueprint(course, index);
    const Palette& pal = PaletteFor(course.theme);
    (void)pal;
    const bool park = course.theme == Theme::Park;
    Sky(img, park ? Color::Hex(0x6FB8EC) : Color::Hex(0x39468A), park ? Color::Hex(0xE6F4FF) : Color::Hex(0xF4A259),
        x0, y0, w, h);
    // Yaw is taken relative to the start's own heading, so tracks facing different ways are all
    // seen from behind their start.
    const float yaw = math::EulerAngles(bp.start.rotation).y + yawOffset;
    const engine::Quat q = math::Euler(pitch, yaw, 0);
    View v{math::Right(q), math::Up(q), math::Forward(q)};
    const std::vector<MeshData> meshes = SceneMeshes(bp, course.kit.ballRadius);
    // Bounds are measured along the camera's right and up axes, not the world's, so the fit
    // follows the outline as seen at this yaw and pitch.
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (const MeshData& m : meshes) {
        for (const Vec3& p : m.positions) {
            minX = std::min(minX, glm::dot(p, v.right));
            maxX = std::max(maxX, glm::dot(p, v.right));
            minY = std::min(minY, glm::dot(p, v.up));
            maxY = std::max(maxY, glm::dot(p, v.up));
        }
    }
    const float margin = 0.06f * static_cast<float>(std::min(w, h));
    // The tighter direction sets one scale for both, which keeps proportions. For 1920 by 1440 the
    // margin is 86.4; a scene 20 wide and 10 high allows 87.36 across and 126.72 down, so 87.36 is
    // used.
    v.scale = std::min((static_cast<float>(w) - 2 * margin) / (maxX - minX),
                       (static_cast<float>(h) - 2 * margin) / (maxY - minY));
    v.minX = minX;
    v.maxY = maxY;
    // Centres what the fit leaves over. In that example the scene is 1747.2 by 873.6 pixels,
    // giving offsets of 86 and 283.
    v.offX = x0 + static_cast<int>((static_cast<float>(w) - (maxX - minX) * v.scale) / 2);
    v.offY = y0 + static_cast<int>((static_cast<float>(h) - (maxY - minY) * v.scale) / 2);
    const Light light = park ? Light{glm::normalize(Vec3(-0.35f, 1.0f, -0.45f)), Color(0.62f, 0.6f, 0.55f),
                                     Color(0.52f, 0.55f, 0.6f)}
                             : Light{glm::normalize(Vec3(0.8f, 0.45f, -0.5f)), Color(0.75f, 0.5f, 0.32f),
                                     Color(0.5f, 0.5f, 0.62f)};
    const RasterLight lit{light.sun, Vec3(light.sunColor.r, light.sunColor.g, light.sunColor.b),
                          Vec3(light.ambient.r, light.ambient.g, light.ambient.b)};
    // The depth buffer and pixel coordinates belong to the whole image; the last four values hand
    // over this track's rectangle, its right and bottom edges exclusive.
    const RasterTarget target{img.w, img.h, &img.depth,
                              [&img](int x, int y, const Vec3& c) {
                                  float* p = img.At(x, y);
                                  p[0] = c.x;
                                  p[1] = c.y;
                                  p[2] = c.z;
                              },
                              x0, y0, x0 + w, y0 + h};
    for (const MeshData& m : meshes) RasterizeMesh(m, [&v](const Vec3& p) { return v.Project(p); }, v.forward, lit, target);
}

// Averages each factor by factor block into one output pixel, which smooths the edges. With factor
// 2, output pixel (1, 0) takes columns 2 and 3 of rows 0 and 1. Returns false when the file cannot
// be written.
bool WritePng(const Image& img, int factor, const char* path) {
    const int w = img.w / factor, h = img.h / factor;
    std::vector<unsigned char> out(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                float sum = 0;
                for (int sy = 0; sy < factor; ++sy)
                    for (int sx = 0; sx < factor; ++sx)
                        sum += img.rgb[static_cast<std::size_t>(((y * factor + sy) * img.w + x * factor + sx) * 3 + ch)];
                // Clamping comes after averaging, so overbright samples count in full, and it
                // keeps the conversion to a byte in range: 0.5 becomes 128.
                const float c = std::clamp(sum / static_cast<float>(factor * factor), 0.0f, 1.0f);
                out[static_cast<std::size_t>((y * w + x) * 3 + ch)] = static_cast<unsigned char>(std::lround(c * 255));
            }
        }
    }
    return stbi_write_png(path, w, h, 3, out.data(), w * 3) != 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: track-preview COURSE_FILE TRACK_INDEX OUT.png [--size W H] [--yaw DEG] [--pitch DEG]\n"
                 "       track-preview --sheet COURSE_FILE OUT.png [--columns N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool sheet = !args.empty() && args[0] == "--sheet";
    // With the flag gone, the course file is args[0] in both modes. The output path is args[1] for
    // a sheet and args[2] for a single track, whose index sits between them.
    if (sheet) args.erase(args.begin());
    if (args.size() < (sheet ? 2u : 3u)) return Usage();
    int width = 960, height = 720, columns = 3;
    float yaw = 0, pitch = 38;
    for (std::size_t i = sheet ? 2 : 3; i < args.size(); ++i) {
        // The bound is tested before the values are read, so an option lacking its values falls
        // through to the usage message.
        if (args[i] == "--size" && i + 2 < args.size()) {
            width = std::atoi(args[i + 1].c_str());
            height = std::atoi(args[i + 2].c_str());
            i += 2;
        } else if (args[i] == "--yaw" && i + 1 < args.size()) {
            yaw = static_cast<float>(std::atof(args[++i].c_str()));
        } else if (args[i] == "--pitch" && i + 1 < args.size()) {
            pitch = static_cast<float>(std::atof(args[++i].c_str()));
        } else if (args[i] == "--columns" && i + 1 < args.size()) {
            columns = std::atoi(args[++i].c_str());
        } else {
            return Usage();
        }
    }
    // atoi gives 0 for text that is not a number, and 0 is below each of these minimums.
    if (width < 16 || height < 16 || width > 8192 || height > 8192 || columns < 1 || columns > 8) return Usage();
    const CourseResult result = LoadCourseFile(args[0]);
    if (!result.ok()) return 1;  // the loader has printed the reasons
    // Refers into `result`, which must outlive every use of it.
    const CourseDef& course = *result.course;
    constexpr int kSuper = 2;
    const int count = static_cast<int>(course.tracks.size());

    if (!sheet) {
        char* end = nullptr;
        const long index = std::strtol(args[1].c_str(), &end, 10);
        // An unmoved `end` means there were no digits, and a character left at `end` means
        // trailing text, so both "x" and "3x" are refused. Indices count from 0 here, while the
        // sheet's labels count from 1.
        if (end == args[1].c_str() || *end != '\0' || index < 0 || index >= count) {
            std::fprintf(stderr, "track-preview: track index must be 0 to %d\n", count - 1);
            return 2;
        }
        // Drawn at twice the requested size; WritePng must get the same factor to bring it back
        // down.
        Image img(width * kSuper, height * kSuper);
        RenderTrack(img, course, static_cast<int>(index), 0, 0, img.w, img.h, yaw, pitch);
        return WritePng(img, kSuper, args[2].c_str()) ? 0 : 1;
    }

    // Cells are 480 by 400 in the final picture, whatever --size says. The row count rounds up: 18
    // tracks in 4 columns give 21 / 4 = 5 rows.
    const int cellW = 480 * kSuper, cellH = 400 * kSuper, rows = (count + columns - 1) / columns;
    Image img(cellW * columns, cellH * rows);
    // This dark grey remains visible in the gaps between cells and in unused places of the last
    // row.
    std::fill(img.rgb.begin(), img.rgb.end(), 0.12f);
    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 3 columns, track 5 goes to column 2 of row 1, at (1920, 800)
        // before downsampling.
        const int cx = (i % columns) * cellW, cy = (i / columns) * cellH;
        const int pad = 4 * kSuper;
        RenderTrack(img, course, i, cx + pad, cy + pad, cellW - 2 * pad, cellH - 2 * pad, yaw, pitch);
        const TrackDef& t = course.tracks[static_cast<std::size_t>(i)];
        const std::string label = std::to_string(i + 1) + "  par " + std::to_string(t.par) + "  " + t.name;
        // A dark copy goes down first, one final pixel to the right and below, so the white label
        // stays readable on a bright sky.
        Text(img, cx + 16 * kSuper + 2, cy + 14 * kSuper + 2, label, 2.0f * kSuper, Color(0.1f, 0.1f, 0.15f));
        Text(img, cx + 16 * kSuper, cy + 14 * kSuper, label, 2.0f * kSuper, Color(1, 1, 1));
    }
    return WritePng(img, kSuper, args[1].c_str()) ? 0 : 1;
}
