#pragma once
// The game-services identifiers of the sixteen achievements, as issued for the game.
// content/achievements.json defines the same identifiers for the local game-services
// client (titles, descriptions, steps); a test keeps the two in step.

namespace GPGSIds {

inline constexpr const char* achievement_weekend_trip = "CgkIr8mVqc4PEAAQ";
inline constexpr const char* achievement_lunch_break_activity = "CgkIr8mVqc4PEAAg";
inline constexpr const char* achievement_good_enough = "CgkIr8mVqc4PEAAw";
inline constexpr const char* achievement_busy_weekends = "CgkIr8mVqc4PEABA";
inline constexpr const char* achievement_appreciation = "CgkIr8mVqc4PEABQ";
inline constexpr const char* achievement_nobody_saw_that = "CgkIr8mVqc4PEABg";
inline constexpr const char* achievement_frequent_visitor = "CgkIr8mVqc4PEABw";
inline constexpr const char* achievement_chicken_whisperer = "CgkIr8mVqc4PEACA";
inline constexpr const char* achievement_vip = "CgkIr8mVqc4PEACQ";
inline constexpr const char* achievement_busy_lunch_breaks = "CgkIr8mVqc4PEACg";
inline constexpr const char* achievement_planning_ahead = "CgkIr8mVqc4PEACw";
inline constexpr const char* achievement_no_ambitions = "CgkIr8mVqc4PEADA";
inline constexpr const char* achievement_volcanologist = "CgkIr8mVqc4PEADQ";
inline constexpr const char* achievement_goal_reached = "CgkIr8mVqc4PEADg";
inline constexpr const char* achievement_not_fair = "CgkIr8mVqc4PEADw";
inline constexpr const char* achievement_efficient_golfer = "CgkIr8mVqc4PEAEA";

}  // namespace GPGSIds
