#pragma once
// Graphics quality levels: a list of named presets and the one in effect. The renderer
// reads the current level every frame, so a change shows from the next frame on.

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality {
    Off,
    Hard,  // one hardware-filtered tap
    Soft,  // 3x3 PCF
    VerySoft,  // 5x5 PCF
};

struct QualityLevel {
    std::string name;
    bool realtimeReflectionProbes = false;  // probes may be re-rendered while things move
    ShadowQuality shadows = ShadowQuality::Soft;
    int shadowResolution = 2048;  // texels per side of the sun's shadow map
    int antiAliasing = 4;         // MSAA samples; 0 or 1 = off (clamped to what the GPU has)
    int probeResolution = 64;     // texels per cube face
    // Share of the window's width and height the 3D view is drawn at, then stretched to the
    // window; the interface is always drawn at full resolution. Below 1 where pixels are dear.
    float renderScale = 1.0f;
};

class QualitySettings {
public:
    /// The level names in level order: "Low", "Medium", "High", "Ultra".
    static std::vector<std::string> names();
    static int count();
    static int GetQualityLevel() { return current_; }
    /// Switches to `level`, clamped to 0..count()-1; read the level in effect back with
    /// GetQualityLevel().
    static void SetQualityLevel(int level);
    static const QualityLevel& current();

    static bool realtimeReflectionProbes() { return current().realtimeReflectionProbes; }
    static ShadowQuality shadows() { return current().shadows; }
    static int antiAliasing() { return current().antiAliasing; }

    /// Replaces the presets (the project's own list); keeps the level index, clamped.
    static void SetLevels(std::vector<QualityLevel> levels);
    /// The default presets at "High".
    static void Reset();
    /// The level a device starts at before the player has chosen one: the software
    /// renderer and weak GPUs start at "Medium" (hard shadows, no multisampling), others
    /// at "High"; clamped to the levels there are.
    static int LevelForDevice(bool software, bool weak);

private:
    static std::vector<QualityLevel>& Levels();
    static inline int current_ = 2;
};

}  // namespace engine
