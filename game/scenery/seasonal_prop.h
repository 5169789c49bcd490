#pragma once
// Decoration that only shows in a season switched on by the remote settings: the object is
// hidden at creation and follows the bool setting `seasonKey()` (default false) on every
// update of the remote settings while its scene is loaded.

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

class SeasonalProp : public engine::Component {
public:
    /// The remote setting that switches the prop on.
    virtual std::string seasonKey() const = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void Show();
    void Hide();
    void Refresh();

    engine::Handler<> handler;
    bool subscribed = false;
};

class ChristmasProp : public SeasonalProp {
public:
    std::string seasonKey() const override { return "christmas"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ChristmasProp>(); }
};
