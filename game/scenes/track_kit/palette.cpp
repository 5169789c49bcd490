#include "game/scenes/track_kit/palette.h"

namespace game::trackkit {

using engine::Color;

const Palette& PaletteFor(Theme theme) {
    // Park by day: grass, wood, warm earth under the slab.
    static const Palette park{
        Color::Hex(0x6DBE45), Color::Hex(0x62B03C),  // fairway checker
        Color::Hex(0x8FD467),                        // hole glow
        Color::Hex(0xF4F4EE), Color::Hex(0x3E4A38), Color::Hex(0x2A3226),
        Color::Hex(0x4E9A38),                        // rough
        Color::Hex(0x5FA83F),                        // slab lip (grass overhang)
        Color::Hex(0xA4774A), Color::Hex(0x6E4B2F),  // earth
        Color::Hex(0x5A3E28),
        Color::Hex(0xB07A46), Color::Hex(0x8A5A30),  // wood
        Color::Hex(0xF2C94C),
    };
    // Rooftops at sunset: a rubber-matted fairway light enough for the white ball to read
    // against in the low light, concrete roof, a facade under it; the cup's lip and glow
    // bright, its inside dark, so the hole stands out from far.
    static const Palette rooftops{
        Color::Hex(0x8C95A4), Color::Hex(0x818A99),
        Color::Hex(0xA9B3C2),
        Color::Hex(0xF2F4F7), Color::Hex(0x22252B), Color::Hex(0x16181C),
        Color::Hex(0x9AA0A8),
        Color::Hex(0xB4B9C0),
        Color::Hex(0x8A8F98), Color::Hex(0x5F646D),
        Color::Hex(0x4A4E57),
        Color::Hex(0xB5533C), Color::Hex(0x8E3E2C),  // brick
        Color::Hex(0xFFD27A),
    };
    return theme == Theme::Rooftops ? rooftops : park;
}

}  // namespace game::trackkit
