#pragma once
// Decoration that only shows in a season switched on by the remote settings: the object is
// hidden at creation and follows the bool setting `seasonKey()` (default false) on every
// update of the remote settings while its scene is loaded. What it shows may be made the
// first time it shows: out of season, most of the year, it then costs neither memory nor
// the scene's build time.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

class SeasonalProp : public engine::Component {
public:
    /// Makes the prop's contents under its object; run once, just before it first shows.
    using Maker = std::function<void(engine::Object&)>;

    SeasonalProp() = default;
    explicit SeasonalProp(Maker makeAtFirstShow) : makeAtFirstShow_(std::move(makeAtFirstShow)) {}

    /// The remote setting that switches the prop on.
    virtual std::string seasonKey() const = 0;
    /// Its contents are still to be made (it has not shown yet).
    bool waitingToBeMade() const { return static_cast<bool>(makeAtFirstShow_); }

    void Awake() override;
    void OnDestroy() override;

private:
    void Show();
    void Hide();
    void Refresh();

    engine::Handler<> handler;
    bool subscribed = false;

protected:
    Maker makeAtFirstShow_;
};

class ChristmasProp : public SeasonalProp {
public:
    using SeasonalProp::SeasonalProp;
    std::string seasonKey() const override { return "christmas"; }
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<ChristmasProp>(makeAtFirstShow_); }
};
