/*
 * Keeps a one-way request for a practice round, read by course without using it up, and the page
 * to return to, which is handed out once and then cleared.
 */
#include "game/practice/practice_session.h"

PracticeSession& PracticeSession::Instance() {
    static PracticeSession session;
    return session;
}

void PracticeSession::Begin(int courseIndex, int trackIndex) {
    active = true;
    course = courseIndex;
    track = trackIndex;
}

std::optional<int> PracticeSession::Requested(int courseIndex) const {
    if (!active || courseIndex != course) return std::nullopt;
    return track;
}

void PracticeSession::End() {
    // Without a round under way the page already stored stays as it is, so a repeated End()
    // changes nothing.
    if (active) returnPage = course;
    active = false;
}

std::optional<int> PracticeSession::TakeReturnPage() {
    std::optional<int> page = returnPage;
    returnPage.reset();
    return page;
}
