// The interface's cheers: a figure that counts to its new value, and a burst of pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/CountUp.h"
#include "effects/UiBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessGame.h"

namespace effects_tests {
namespace {

using game::CountUp;

TEST(CountUp, ReadsAWholeNumberAndTheUnitAfterIt) {
    struct Case {
        const char* text;
        bool figure;
        int64_t value;
        const char* unit;
    };
    for (const Case c : {Case{"1250", true, 1250, ""}, Case{"640ft", true, 640, "ft"}, Case{"0", true, 0, ""},
                         Case{"-35", true, -35, ""}, Case{"FREE", false, 0, ""}, Case{"", false, 0, ""},
                         Case{"1.5", false, 0, ""}, Case{"-", false, 0, ""}, Case{"x3", false, 0, ""},
                         Case{"99999999999999999999", false, 0, ""}}) {
        SCOPED_TRACE(c.text);
        CountUp::Figure f;
        ASSERT_EQ(CountUp::parse(c.text, f), c.figure);
        if (!c.figure) continue;
        EXPECT_EQ(f.value, c.value);
        EXPECT_EQ(f.unit, c.unit);
    }
    // The count eases out from one end to the other, whichever way it runs.
    EXPECT_EQ(CountUp::between(500, 640, 0), 500);
    EXPECT_EQ(CountUp::between(500, 640, 1), 640);
    EXPECT_GT(CountUp::between(500, 640, 0.5f), 570);
    EXPECT_LT(CountUp::between(500, 0, 0.5f), 250);
    EXPECT_EQ(CountUp::between(0, 2147483647, 1), 2147483647);
}

class Counting : public testing::Test {
protected:
    Counting() {
        label = g.scene().createNode("TxtPrice");
        text = label->add<ls::Text>();
        text->setText("500");
        count = label->add<CountUp>();
        g.frames(1);  // the figure it starts with is no change
    }
    std::string shown() const { return text->text(); }
    testing_support::HeadlessGame g;
    ls::Node* label = nullptr;
    ls::Text* text = nullptr;
    CountUp* count = nullptr;
};

TEST_F(Counting, ANewFigureIsCountedToFromTheOldOneWithAPop) {
    EXPECT_EQ(shown(), "500");
    EXPECT_FALSE(count->counting());
    text->setText("640");
    g.frames(1);
    EXPECT_EQ(shown(), "500");
    g.seconds(0.1);
    EXPECT_GT(label->localScale().x, 1.1f);
    g.seconds(0.1);
    const int midway = std::stoi(shown());
    EXPECT_GT(midway, 500);
    EXPECT_LT(midway, 640);
    // A figure written again mid-count counts on from where the label is.
    text->setText("980");
    g.frames(1);
    EXPECT_GE(std::stoi(shown()), midway);
    EXPECT_LT(std::stoi(shown()), 980);
    g.seconds(0.5);
    EXPECT_EQ(shown(), "980");
    EXPECT_FALSE(count->counting());
    EXPECT_FLOAT_EQ(label->localScale().x, 1.0f);
}

TEST_F(Counting, WhatIsNoFigureOrChangesItsUnitShowsAtOnce) {
    for (const char* next : {"FREE", "12", "12ft", "12ft"}) {
        SCOPED_TRACE(next);
        text->setText(next);
        g.frames(1);
        EXPECT_EQ(shown(), next);
        EXPECT_FALSE(count->counting());
    }
}

TEST_F(Counting, ALabelHiddenMidCountShowsTheNewFigureWhenSeenAgain) {
    text->setText("20");
    g.frames(3);
    ASSERT_TRUE(count->counting());
    label->setActive(false);
    EXPECT_EQ(shown(), "20");
    EXPECT_FLOAT_EQ(label->localScale().x, 1.0f);
    // Changed while hidden: what shows when it comes back is its start, not a change.
    text->setText("75");
    label->setActive(true);
    g.frames(2);
    EXPECT_EQ(shown(), "75");
    EXPECT_FALSE(count->counting());
}

TEST_F(Counting, CountsInRealTimeThroughTheSlowMotion) {
    g.host().time().setTimeScale(0.1f);
    text->setText("600");
    g.seconds(0.5);
    EXPECT_EQ(shown(), "600");
}

TEST(UiBurst, PiecesFlyOutFadeAndStartOverEachTimeItShows) {
    testing_support::HeadlessGame g;
    // Below a root, whose frame is the whole screen, so its own width is what it is given.
    ls::Node* burst = g.scene().createNode("ImgBurst", g.scene().createNode("Window"));
    auto* rect = burst->add<ls::RectTransform>();
    rect->setSizeDelta({200, 200});
    constexpr int kPieces = 4;
    for (int k = 0; k < kPieces; ++k) {
        ls::Node* piece = g.scene().createNode("Piece" + std::to_string(k), burst);
        piece->add<ls::Image>();
    }
    auto* effect = burst->add<game::UiBurst>();
    effect->seconds = 0.8f;
    effect->reach = 0.5f;
    effect->spin = 0;
    auto piece = [&](int k) { return burst->child(k); };
    auto alpha = [&](int k) { return piece(k)->get<ls::Image>()->color().w; };
    auto distance = [&](int k) { return glm::length(ls::Vec2(piece(k)->localPosition())); };

    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        burst->setActive(false);
        burst->setActive(true);
        g.frames(1);
        g.seconds(0.3);
        float first[kPieces];
        for (int k = 0; k < kPieces; ++k) {
            first[k] = distance(k);
            EXPECT_GT(alpha(k), 0.5f) << k;
            EXPECT_GT(distance(k), 20.0f) << k;
            // Never farther than its reach: half the node's width.
            EXPECT_LE(distance(k), 100.0f + 1e-3f) << k;
        }
        // Spread round the circle: the first flies straight up, the third straight down.
        EXPECT_GT(piece(0)->localPosition().y, 20.0f);
        EXPECT_LT(piece(2)->localPosition().y, -20.0f);
        g.seconds(0.2);
        for (int k = 0; k < kPieces; ++k) EXPECT_GT(distance(k), first[k]) << k;
        g.seconds(0.4);
        EXPECT_TRUE(effect->done());
        for (int k = 0; k < kPieces; ++k) EXPECT_FLOAT_EQ(alpha(k), 0.0f) << k;
    }
    // Hidden, the pieces are back as authored.
    burst->setActive(false);
    EXPECT_FLOAT_EQ(alpha(1), 1.0f);
    EXPECT_FLOAT_EQ(distance(1), 0.0f);
    EXPECT_FLOAT_EQ(piece(1)->localScale().x, 1.0f);
}

}  // namespace
}  // namespace effects_tests
