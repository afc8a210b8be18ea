// FacebookFriend: one entry of the social leaderboard, the player's own or a friend's, as the
// social service reported it.
//
//   FacebookFriend friendEntry("1001", "Ada", 40, false);
//   friendEntry.get_Score();   // 40
#pragma once

#include <string>
#include <utility>

class FacebookFriend {
public:
    FacebookFriend() = default;
    FacebookFriend(std::string id, std::string name, int score, bool isPlayer)
        : id_(std::move(id)), name_(std::move(name)), score_(score), isPlayer_(isPlayer) {}

    const std::string& get_Id() const { return id_; }
    const std::string& get_Name() const { return name_; }
    int get_Score() const { return score_; }
    // True only for the player's own entry.
    bool get_IsPlayer() const { return isPlayer_; }

private:
    std::string id_;
    std::string name_;
    int score_ = 0;
    bool isPlayer_ = false;
};
