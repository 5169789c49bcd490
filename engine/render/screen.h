#pragma once
// Screen: the size of the picture in pixels and the display density. The window sets it
// (and keeps it current on resize); headless runs keep the default 1280x720 at scale 1.
// Pixel positions everywhere in the engine have their origin at the bottom-left corner.

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    /// Pixels per density-independent point (1 on a desktop monitor, 2-4 on phones).
    static float dpiScale() { return dpiScale_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }
    static void SetDpiScale(float scale) { dpiScale_ = scale > 0 ? scale : 1.0f; }

private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
    static inline float dpiScale_ = 1.0f;
};

}  // namespace engine
