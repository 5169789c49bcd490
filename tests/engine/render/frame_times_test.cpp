// Frame-time summaries: the percentiles and the list of the dearest frames with their times.

#include <gtest/gtest.h>

#include "engine/render/frame_times.h"

TEST(FrameTimes, SummaryListsTheDearestFramesWithWhenTheyBegan) {
    engine::FrameTimes times;
    EXPECT_TRUE(times.Summary()["longest"].empty());
    EXPECT_EQ(times.Summary()["maxMs"], 0.0);

    // Twenty ordinary frames and two stalls among them, the dearer one behind the picture on
    // screen; more frames than are listed.
    for (int i = 0; i < 20; ++i) times.Add(10.0 + i * 0.1, i / 60.0);
    times.Add(120.0, 0.5, false);
    times.Add(60.0, 1.25);
    const nlohmann::json summary = times.Summary();

    EXPECT_EQ(summary["frames"], 22);
    EXPECT_EQ(summary["maxMs"], 120.0);
    EXPECT_EQ(summary["medianMs"], 11.0);
    const nlohmann::json& longest = summary["longest"];
    ASSERT_EQ(longest.size(), engine::FrameTimes::kLongestListed);
    EXPECT_EQ(longest[0]["ms"], 120.0);
    EXPECT_EQ(longest[0]["at"], 0.5);
    EXPECT_EQ(longest[0]["shown"], false);
    EXPECT_EQ(longest[1]["ms"], 60.0);
    EXPECT_EQ(longest[1]["at"], 1.25);
    EXPECT_EQ(longest[1]["shown"], true);
    EXPECT_EQ(summary["longestShownMs"], 60.0) << "the dearest frame a player saw";
    EXPECT_DOUBLE_EQ(longest[2]["ms"].get<double>(), 11.9);  // then the dearest ordinary frame
    for (std::size_t i = 1; i < longest.size(); ++i) EXPECT_GE(longest[i - 1]["ms"], longest[i]["ms"]);
}
