#pragma once
// Fire-and-forget achievement reports through the game-services client: every site reports
// without checking the sign-in, and ignores the outcome. Without a client (a bare test
// engine) a report does nothing.

namespace Achievements {

/// While suppressed (a practice round), reports are dropped: nothing played there counts.
void SetSuppressed(bool suppressed);
bool Suppressed();

/// Reports a standard achievement complete (100 percent).
void ReportComplete(const char* id);
/// Advances an incremental achievement by one step.
void Increment(const char* id);

}  // namespace Achievements
