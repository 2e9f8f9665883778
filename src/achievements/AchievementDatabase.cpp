#include "achievements/AchievementDatabase.h"

std::shared_ptr<const AchievementDatabase> AchievementDatabase::Catalogue() {
    // Ids are preference keys: stable, unique, and never reused for another achievement.
    static const std::shared_ptr<const AchievementDatabase> catalogue = [] {
        auto db = std::make_shared<AchievementDatabase>();
        db->achievements = {
            {"achievement_tutorial", "Quick Learner", "Finish the tutorial", 10},
            {"achievement_meter_1000", "First Steps", "Run 1000 m in one run", 10},
            {"achievement_bump_100", "Elbow Room", "Bump 100 people in total", 10},
            {"achievement_coin_100", "Pocket Money", "Collect 100 coins in one run", 10},
            {"achievement_score_2000", "Not a Novice", "Score 2000 points in one run", 10},
            {"achievement_meter_2500", "Getting Warm", "Run 2500 m in one run", 20},
            {"achievement_bump_500", "Crowd Surfer", "Bump 500 people in total", 20},
            {"achievement_coin_250", "Coin Purse", "Collect 250 coins in one run", 20},
            {"achievement_score_6000", "Rising Star", "Score 6000 points in one run", 20},
            {"achievement_meter_5000", "Long Haul", "Run 5000 m in one run", 30},
            {"achievement_bump_1000", "Rush Hour", "Bump 1000 people in total", 30},
            {"achievement_coin_500", "Piggy Bank", "Collect 500 coins in one run", 30},
            {"achievement_score_10000", "Five Digits", "Score 10000 points in one run", 30},
            {"achievement_meter_8000", "Iron Legs", "Run 8000 m in one run", 40},
            {"achievement_bump_2500", "Human Pinball", "Bump 2500 people in total", 40},
            {"achievement_coin_800", "Treasure Hunter", "Collect 800 coins in one run", 40},
            {"achievement_score_15000", "High Flyer", "Score 15000 points in one run", 40},
            {"achievement_bump_5000", "Outbreak", "Bump 5000 people in total", 50},
            {"achievement_coin_1500", "Gold Rush", "Collect 1500 coins in one run", 50},
            {"achievement_meter_10000", "Ten Kilometres", "Run 10000 m in one run", 50},
            {"achievement_score_25000", "Legend of the Lane", "Score 25000 points in one run", 50},
            {"achievement_meter_20000", "Marathon Runner", "Run 20000 m in one run", 75},
            {"achievement_bump_15000", "Patient Zero", "Bump 15000 people in total", 75},
            {"achievement_coin_5000", "Dragon's Hoard", "Collect 5000 coins in one run", 75},
            {"achievement_score_35000", "Unstoppable", "Score 35000 points in one run", 75},
        };
        return std::shared_ptr<const AchievementDatabase>(std::move(db));
    }();
    return catalogue;
}
