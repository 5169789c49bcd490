#pragma once
// CardPictures: on the menu's canvas, puts each course card's picture in place as soon as
// the worker painting it has finished (the layout shows the card's sky meanwhile).

#include <memory>

#include "engine/core/component.h"
#include "game/menu/menu_layout.h"

class CardPictures : public engine::Component {
public:
    std::shared_ptr<menu_layout::Parts> parts;  // scene value: the menu's parts, cards included

    void Update() override {
        if (parts) menu_layout::TakePaintedPictures(*parts);
    }
};
