#pragma once
// TrackBests: the fewest strokes each track was ever holed in during a normal round (a
// practice round never counts), per course, kept in "bests.json" in the data folder.
//
// One instance for the whole run, read on first use of Instance(). A file that cannot be
// read as bests is moved aside to "bests.json.corrupt" with a warning and the bests start
// empty; every change is written through the atomic write. Main thread only.

#include <string>
#include <vector>

class TrackBests {
public:
    static constexpr const char* kFileName = "bests.json";

    static TrackBests& Instance();
    /// Drops the instance, so the next use reads the file of the current data folder again.
    static void ResetForTests();

    /// The best of `track` of course `level`, or -1 when it was never holed.
    int Best(int level, int track) const;
    /// Takes `strokes` as the track's best when it is better (or the first); true when it
    /// was, and the file was then written.
    bool Offer(int level, int track, int strokes);

private:
    TrackBests();
    void Load();
    bool Save() const;

    std::vector<std::vector<int>> courses;  // [level][track], -1 = none
};
