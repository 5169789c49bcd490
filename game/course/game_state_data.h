#pragma once
// The saved game of one course ("park.dat", "rooftops.dat"): where the course stands, so
// that it can be continued after the game was left.
//
// Stored as an MS-NRBF stream rooted at a GameStateData object with the member layout below
// (names, order and types are what a .NET reader of these files binds to); trackHits is a
// .NET List<int>, the two vectors are inline structs, the state an inline enumeration.

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/list.h"
#include "engine/storage/nrbf_model.h"

class GameStateData {
public:
    /// What the record describes.
    enum class State : std::int32_t {
        Start = 0,    // a track not played yet: currentTrackId is the next track to play
        OnTrack = 1,  // the ball resting on the current track between two shots
        Rolling = 2,  // a shot just taken on the current track, the ball rolling
    };

    /// Class names in the stream.
    static constexpr std::string_view kClassName = "GameStateData";
    static constexpr std::string_view kVec3ClassName = "GameStateData+Vec3";
    static constexpr std::string_view kQuatClassName = "GameStateData+Quat";
    static constexpr std::string_view kStateClassName = "GameStateData+State";
    /// The library our classes are written under; readers bind by class name only.
    static constexpr std::string_view kLibraryName = "MiniGolf, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

private:
    struct Vec3 {
        float x = 0, y = 0, z = 0;
        Vec3() = default;
        explicit Vec3(const glm::vec3& v) : x(v.x), y(v.y), z(v.z) {}
        glm::vec3 ToVector() const { return {x, y, z}; }
    };
    struct Quat {
        float x = 0, y = 0, z = 0, w = 1;
        Quat() = default;
        explicit Quat(const glm::quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
        glm::quat ToRotation() const { return glm::quat(w, x, y, z); }
    };

    // Fields in the stream's order.
public:
    /// The track index to continue on.
    std::int32_t currentTrackId = 0;
    /// Strokes of each finished track, in track order.
    engine::List<std::int32_t> trackHits;
    /// Strokes used on the current track.
    std::int32_t currentTrackHits = 0;

private:
    Vec3 ballPosition;    // world position of the ball
    Quat cameraRotation;  // world rotation of the aiming rig, identity by default

public:
    /// Relative strength (0..1) of the shot that was rolling.
    float relativeStrength = 0;
    State state = State::Start;

    /// A course not yet begun: track 0, no strokes, ball at the origin, identity rotation.
    GameStateData() = default;

    glm::vec3 BallPosition() const { return ballPosition.ToVector(); }
    void SetBallPosition(const glm::vec3& position) { ballPosition = Vec3(position); }
    glm::quat CameraRotation() const { return cameraRotation.ToRotation(); }
    void SetCameraRotation(const glm::quat& rotation) { cameraRotation = Quat(rotation); }

    /// "GameStateData: 2, [3, 4], currentTrackHits: 1\n (some information not displayed yet)"
    std::string ToString() const;

    /// Why the record cannot have come from a round (a float that is not finite, a camera
    /// rotation that is not one, a strength outside 0..1, a stroke count below zero or past
    /// any real track), or nothing when it can.
    std::optional<std::string> Implausible() const;

    /// The record as a stream's object graph.
    engine::nrbf::Value ToNrbf() const;
    /// The record from a stream's root. A root of another class, a missing member, a
    /// member of another type or an implausible record is an error. A null trackHits reads as an empty list: the
    /// course code appends to it and walks it, and an empty history is what it means.
    static engine::nrbf::Result<GameStateData> FromNrbf(const engine::nrbf::Value& root);
};
