/*
 * Fills the typed records of the data tables from JSON rows, looking members up by the shared
 * names in DataMembers. Small typed readers do the lookup and conversion, and the records call
 * them field by field. Some records are filled through ReadFrom, others in their constructor; the
 * derived reward and store records let their base read the row first and then add members of their
 * own. Values are stored as converted, with no range check at this level.
 */
#include "foundation/data_records.h"

#include <cmath>
#include <utility>

namespace {

// Each read fetches the member afresh; an absent row throws NullReferenceError here, and a
// plain-value row yields no member, so its numeric and flag reads throw too.
JsonNodePtr Member(const JsonNodePtr& element, std::string_view name) { return element->get_ItemByKey(name); }

int ReadInt(const JsonNodePtr& element, std::string_view name) { return Member(element, name)->get_AsInt(); }
float ReadFloat(const JsonNodePtr& element, std::string_view name) { return Member(element, name)->get_AsFloat(); }
double ReadDouble(const JsonNodePtr& element, std::string_view name) { return Member(element, name)->get_AsDouble(); }
bool ReadBool(const JsonNodePtr& element, std::string_view name) { return Member(element, name)->get_AsBool(); }
// Hands the node to a static conversion instead of calling a member through the pointer, unlike
// the numeric and flag reads, and the result may hold no text.
OptionalText ReadText(const JsonNodePtr& element, std::string_view name) {
    return JsonNode::op_ImplicitToString(Member(element, name));
}

}  // namespace

namespace M = DataMembers;

// Fields are assigned one at a time, so a read that throws leaves the earlier fields with the new
// row's values and the later ones as they were. The goal member lands in amount_.
void AchievementRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    description_ = ReadText(element, M::Description);
    amount_ = ReadInt(element, M::AchievementGoal);
    flag_ = ReadBool(element, M::AchievementFlag);
    iconName_ = ReadText(element, M::Icon);
}

RewardRecord::RewardRecord(int id, OptionalText nameKey, OptionalText description, OptionalText iconName, int kind,
                           float weight, float amount, int boostParam, int targetParam)
    : id_(id),
      nameKey_(std::move(nameKey)),
      description_(std::move(description)),
      iconName_(std::move(iconName)),
      kind_(kind),
      weight_(weight),
      amount_(amount),
      boostParam_(boostParam),
      targetParam_(targetParam) {}

// Ignores its argument: the weight is the same for true and false.
float RewardRecord::GetWeight(bool) const { return weight_; }

void RewardRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    description_ = ReadText(element, M::Description);
    iconName_ = ReadText(element, M::Icon);
    kind_ = ReadInt(element, M::RewardKind);
    weight_ = ReadFloat(element, M::RewardWeight);
    amount_ = ReadFloat(element, M::RewardValue);
    // The two parameters come from the duration and reason members, both read as plain ints.
    boostParam_ = ReadInt(element, M::RewardDuration);
    targetParam_ = ReadInt(element, M::RewardReason);
}

// The base call fills the shared reward fields from the same row; without it they would keep their
// earlier values.
void RewardRecordC::ReadFrom(const JsonNodePtr& element) {
    RewardRecord::ReadFrom(element);
    flag_ = ReadBool(element, M::RewardGood);
    altWeight_ = ReadFloat(element, M::AltWeight);
}

void RewardRecordD::ReadFrom(const JsonNodePtr& element) {
    RewardRecord::ReadFrom(element);
    text_ = ReadText(element, M::Extra);
}

void RewardRecordE::ReadFrom(const JsonNodePtr& element) {
    RewardRecord::ReadFrom(element);
    altWeight_ = ReadFloat(element, M::AltWeight);
}

void WheelItemRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    iconName_ = ReadText(element, M::Icon);
    incomePerLevel_ = ReadDouble(element, M::IncomePerLevel);
    // The cost member is the price at level 0, before growth applies.
    basePrice_ = ReadDouble(element, M::Cost);
    growth_ = ReadDouble(element, M::Growth);
}

double WheelItemRecord::PriceAtLevel(int level) const { return PriceAtLevel(basePrice_, growth_, level); }

// Growth compounds per level: a base price of 100 with growth 1.5 gives 100 at level 0, 150 at
// level 1 and 225 at level 2. The result is not rounded, and a growth between 0 and 1 makes the
// price fall as the level rises.
double WheelItemRecord::PriceAtLevel(double basePrice, double growth, int level) {
    return std::pow(growth, static_cast<double>(level)) * basePrice;
}

void StageRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    iconName_ = ReadText(element, M::Icon);
    cost_ = ReadDouble(element, M::Cost);
    // The gain member is an income here, while RankRecord reads the same member as its capacity.
    income_ = ReadDouble(element, M::Gain);
    number_ = ReadInt(element, M::WheelStage);
}

void RankRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    iconName_ = ReadText(element, M::Icon);
    cost_ = ReadDouble(element, M::Cost);
    capacity_ = ReadDouble(element, M::Gain);
}

void GoalRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    description_ = ReadText(element, M::Description);
    text_ = ReadText(element, M::GoalText);
}

void StoreEntryRecord::ReadFrom(const JsonNodePtr& element) {
    id_ = ReadInt(element, M::Id);
    nameKey_ = ReadText(element, M::NameKey);
    price_ = ReadFloat(element, M::Price);
    premiumPrice_ = ReadInt(element, M::PremiumPrice);
    amount_ = ReadInt(element, M::Amount);
    iconName_ = ReadText(element, M::Icon);
    flagA_ = ReadBool(element, M::FlagA);
    // The badge member is a flag of its own; the badge's icon and text are read separately into
    // textB_ and textC_.
    flagB_ = ReadBool(element, M::Badge);
    textA_ = ReadText(element, M::TextA);
    textB_ = ReadText(element, M::BadgeIcon);
    textC_ = ReadText(element, M::BadgeText);
    flagC_ = ReadBool(element, M::FlagC);
}

// The base reads the same element first, so a pack row must carry the general store members
// besides its own two.
void PremiumPackRecord::ReadFrom(const JsonNodePtr& element) {
    StoreEntryRecord::ReadFrom(element);
    labelKey_ = ReadText(element, M::Label);
    productId_ = ReadText(element, M::ProductId);
}

void StoreItemRecord::ReadFrom(const JsonNodePtr& element) {
    StoreEntryRecord::ReadFrom(element);
    itemValue_ = ReadInt(element, M::ItemValue);
    productId_ = ReadText(element, M::ProductId);
}

// Members are initialised in the order the class declares them, whatever the order written here,
// so no initialiser should depend on another; at present each reads straight from the row. The
// number comes from the extra member, which RewardRecordD reads as text.
StageSkinRecord::StageSkinRecord(const JsonNodePtr& element)
    : id_(ReadInt(element, M::Id)),
      nameKey_(ReadText(element, M::NameKey)),
      description_(ReadText(element, M::Description)),
      iconName_(ReadText(element, M::Icon)),
      number_(ReadInt(element, M::Extra)),
      category_(ReadText(element, M::Category)) {}

// The id member of this row fills goalId_, and the position comes from the separate order member.
ScriptedGoalRecord::ScriptedGoalRecord(const JsonNodePtr& element)
    : order_(ReadInt(element, M::Order)), goalId_(ReadInt(element, M::Id)) {}

// The first text goes before the second in texts_, so code that picks a text by index depends on
// this order.
MessageRecord::MessageRecord(const JsonNodePtr& element)
    : key_(ReadText(element, M::Key)),
      texts_{ReadText(element, M::FirstText), ReadText(element, M::SecondText)} {}
