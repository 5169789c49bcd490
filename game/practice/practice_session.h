#pragma once
// PracticeSession: what the menu asks of the next course scene, and where the menu is to
// open again afterwards. Lives for the whole run of the game, in memory only: a practice
// round leaves nothing on disk.
//
// The menu's track picker calls Begin(course, track) and loads the course's scene; the
// scene's builder asks Requested(course) and, when it says so, builds a practice round on
// that track. Leaving the practice round calls End(), which makes the menu open on the
// course's card (TakeReturnPage). Main thread only.

#include <optional>

class PracticeSession {
public:
    static PracticeSession& Instance();

    /// The next scene of `course` is a practice round starting on `track` (0-based).
    void Begin(int course, int track);
    /// The track a practice round of `course` is to start on, if one was asked for.
    std::optional<int> Requested(int course) const;
    /// The practice round of the course is over; the menu opens on its card.
    void End();
    /// The carousel page the menu should open on, once.
    std::optional<int> TakeReturnPage();

private:
    bool active = false;
    int course = 0;
    int track = 0;
    std::optional<int> returnPage;
};
