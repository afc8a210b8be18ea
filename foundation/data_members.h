// The member names of the data tables' rows, as plain data: the records read them, and the
// build's sprite generator (tools/sprites) reads the icon names of the shipped tables by them.
#pragma once

#include <string_view>

// The member names of the table rows. Fields that mean the same thing in different records
// share one member name; the others have names of their own.
namespace DataMembers {
inline constexpr std::string_view Id = "id";
inline constexpr std::string_view NameKey = "name";
inline constexpr std::string_view Description = "description";
inline constexpr std::string_view Icon = "icon";
inline constexpr std::string_view Cost = "cost";
inline constexpr std::string_view Gain = "gain";
inline constexpr std::string_view AltWeight = "altWeight";
inline constexpr std::string_view Extra = "extra";
inline constexpr std::string_view Amount = "amount";
inline constexpr std::string_view ProductId = "productId";

inline constexpr std::string_view AchievementGoal = "goal";
inline constexpr std::string_view AchievementFlag = "flag";
inline constexpr std::string_view RewardKind = "kind";
inline constexpr std::string_view RewardWeight = "weight";
inline constexpr std::string_view RewardValue = "value";
inline constexpr std::string_view RewardDuration = "duration";
inline constexpr std::string_view RewardReason = "reason";
inline constexpr std::string_view RewardGood = "good";
inline constexpr std::string_view IncomePerLevel = "incomePerLevel";
inline constexpr std::string_view Growth = "growth";
inline constexpr std::string_view WheelStage = "wheelStage";
inline constexpr std::string_view GoalText = "text";
inline constexpr std::string_view Price = "price";
inline constexpr std::string_view PremiumPrice = "premiumPrice";
inline constexpr std::string_view FlagA = "flagA";
inline constexpr std::string_view Badge = "badge";
inline constexpr std::string_view TextA = "textA";
inline constexpr std::string_view BadgeIcon = "badgeIcon";
inline constexpr std::string_view BadgeText = "badgeText";
inline constexpr std::string_view FlagC = "flagC";
inline constexpr std::string_view Label = "label";
inline constexpr std::string_view ItemValue = "itemValue";
inline constexpr std::string_view Category = "category";
inline constexpr std::string_view Order = "order";
inline constexpr std::string_view Key = "key";
inline constexpr std::string_view FirstText = "first";
inline constexpr std::string_view SecondText = "second";
}  // namespace DataMembers
