// Every localisation key the game itself names, in one place. The texts live in
// resources/localization/<language>.txt (one file per language, every file with the same keys).
// Keys that come from the data tables (names, descriptions) are not listed here.
#pragma once

namespace L10nKeys {

// ---- Buttons ----
inline constexpr const char* ButtonOk = "button.ok";
// These constants are pointers to string literals, which live as long as the program, so a pointer
// can be kept without copying the text. Comparing two of them with == compares addresses; wrap one
// in std::string_view to compare characters. The compiler does not tie a constant to its texts: a
// changed spelling here has to be repeated in All and in the text file of every language.
inline constexpr const char* ButtonCancel = "button.cancel";
// Cancel, Close and No are separate keys, so rewording one of them in a language leaves the other
// two as they were.
inline constexpr const char* ButtonClose = "button.close";
inline constexpr const char* ButtonYes = "button.yes";
inline constexpr const char* ButtonNo = "button.no";
// Dots separate the parts of a key and an underscore joins the words inside one part:
// "button.get_more" has two parts, not three.
inline constexpr const char* ButtonGetMore = "button.get_more";
inline constexpr const char* ButtonNoThanks = "button.no_thanks";
// Separate from PickWatch ("pick.watch"): a new wording for this button does not reach the reward
// pick.
inline constexpr const char* ButtonWatch = "button.watch";
inline constexpr const char* ButtonClaim = "button.claim";

// ---- Popups of the popup manager and the dialogs ----
inline constexpr const char* PopupLoading = "popup.loading";
// A title and a message are two independent keys, so a popup that shows both needs both in every
// language file.
inline constexpr const char* PopupNoConnectionTitle = "popup.no_connection.title";
inline constexpr const char* PopupNoConnectionMessage = "popup.no_connection.message";
inline constexpr const char* PopupNotEnoughTitle = "popup.not_enough.title";
inline constexpr const char* PopupNotEnoughMessage = "popup.not_enough.message";
// Not the same text as ButtonGetMore: this one belongs to the not-enough group, which is made of
// four keys (title, message, get_more and tail) that have to be translated to fit together.
inline constexpr const char* PopupNotEnoughGetMore = "popup.not_enough.get_more";
inline constexpr const char* PopupNotEnoughTail = "popup.not_enough.tail";
inline constexpr const char* PopupOpenLinkTitle = "popup.open_link.title";
inline constexpr const char* PopupOpenLinkMessage = "popup.open_link.message";
// The constant's name leaves out the "popup." that its key starts with, so search the text files
// for the key rather than for the name.
inline constexpr const char* OnlineListFailedTitle = "popup.online_list_failed.title";
inline constexpr const char* OnlineListFailedMessage = "popup.online_list_failed.message";

// ---- Store ----
inline constexpr const char* StoreExchangeTitle = "store.exchange.title";
inline constexpr const char* StoreExchangeMessage = "store.exchange.message";
inline constexpr const char* StorePurchaseTitle = "store.purchase.title";
// Success and failure have their own messages but share the one purchase title, so that title has
// to read well above either outcome.
inline constexpr const char* StorePurchaseSuccess = "store.purchase.success";
inline constexpr const char* StorePurchaseFailed = "store.purchase.failed";
inline constexpr const char* StoreRestoreTitle = "store.restore.title";
// The one outcome text of a restore. A second outcome, as purchases have, would need a new
// constant here, its entry in All and a text in every language.
inline constexpr const char* StoreRestoreDone = "store.restore.done";

// ---- Boost panels and the top bar ----
inline constexpr const char* BoostIdleTitle = "boost.idle.title";
inline constexpr const char* BoostTapTitle = "boost.tap.title";
inline constexpr const char* HudPerSecond = "hud.per_second";
// The unit of the stage's tap income; a stage skin's required level ({0}) and choose button.
inline constexpr const char* UpgradePerTap = "upgrade.per_tap";
// The text carries the {0} placeholder, so a translation has to keep it; without it the required
// level has no place to appear.
inline constexpr const char* SkinRequired = "skin.required";
inline constexpr const char* SkinChoose = "skin.choose";

// ---- The navigator's pages, by screen id ----
inline constexpr const char* PageTitles[] = {"page.items", "page.upgrades", "page.gifts", "page.store",
                                             "page.achievements"};

// ---- A new tour ----
inline constexpr const char* RestartTitle = "restart.title";
// Belongs with RestartTitle; the two are looked up separately, so changing one does not update the
// other.
inline constexpr const char* RestartMessage = "restart.message";

// ---- Videos, gift boxes and the social buttons ----
inline constexpr const char* VideoTitle = "video.title";
inline constexpr const char* VideoCaption = "video.caption";
// Thanks and failed are the two outcome texts of a video; title and caption are separate keys that
// do not depend on the outcome.
inline constexpr const char* VideoThanks = "video.thanks";
inline constexpr const char* VideoFailed = "video.failed";
inline constexpr const char* GiftTitle = "gift.title";
// One of three similar gift titles, next to "gift.title" and "gift.reward.title". They share one
// type, so using the wrong one compiles and shows up just as a wrong text on screen.
inline constexpr const char* GiftContentsTitle = "gift.contents.title";
// The free-gift page's three buttons.
inline constexpr const char* GiftFree = "gift.free";
inline constexpr const char* GiftPremium = "gift.premium";
inline constexpr const char* GiftBuy = "gift.buy";
inline constexpr const char* SocialLogin = "social.login";
inline constexpr const char* SocialLogout = "social.logout";
// Filed under "social.", not "gift.", so it is not found among the gift keys of the text files.
inline constexpr const char* SocialGift = "social.gift";

// ---- The reward pick's three choices: a good card's, a penalty's ----
inline constexpr const char* PickTake = "pick.take";
inline constexpr const char* PickPay = "pick.pay";
inline constexpr const char* PickWatch = "pick.watch";
// The penalty's three choices start here: accept, cancel by paying, cancel by watching. The three
// keys before it are the good card's.
inline constexpr const char* PickAccept = "pick.accept";
inline constexpr const char* PickCancelPay = "pick.cancel_pay";
inline constexpr const char* PickCancelWatch = "pick.cancel_watch";

// ---- Settings, song lists, song info, missions, offline earnings, gift box ----
inline constexpr const char* SettingsTitle = "settings.title";
inline constexpr const char* SettingsMusic = "settings.music";
inline constexpr const char* SettingsSound = "settings.sound";
inline constexpr const char* SettingsNotifications = "settings.notifications";
inline constexpr const char* SettingsLanguage = "settings.language";
inline constexpr const char* SettingsMore = "settings.more";
inline constexpr const char* SettingsLeaderboard = "settings.leaderboard";
inline constexpr const char* SettingsLinkA = "settings.link_a";
inline constexpr const char* SettingsLinkB = "settings.link_b";
inline constexpr const char* SettingsLinkC = "settings.link_c";
// The "social." keys are split between this group and the login, logout and gift keys further up;
// look in both places before adding one, since a repeated key would share its text.
inline constexpr const char* SocialInvite = "social.invite";
inline constexpr const char* SocialShare = "social.share";
inline constexpr const char* SocialFriends = "social.friends";
// Differs from SocialShare by its ending alone, yet it is a key of its own with its own text.
inline constexpr const char* SocialSharing = "social.sharing";
inline constexpr const char* SongsTitle = "songs.title";
inline constexpr const char* SongsMine = "songs.mine";
inline constexpr const char* SongsCatalogue = "songs.catalogue";
inline constexpr const char* SongsSearch = "songs.search";
inline constexpr const char* SongsReload = "songs.reload";
// The prefix changes from "songs." for the lists to "song_info." for a single song; the two
// families share no keys.
inline constexpr const char* SongInfoStop = "song_info.stop";
inline constexpr const char* SongInfoStore = "song_info.store";
inline constexpr const char* SongInfoBack = "song_info.back";
inline constexpr const char* SongInfoPlay = "song_info.play";
inline constexpr const char* MissionTitle = "mission.title";
inline constexpr const char* MissionReward = "mission.reward";
inline constexpr const char* OfflineTitle = "offline.title";
inline constexpr const char* OfflineMessage = "offline.message";
inline constexpr const char* GiftRewardTitle = "gift.reward.title";
inline constexpr const char* GiftOpen = "gift.open";
inline constexpr const char* GiftCollect = "gift.collect";

// ---- Reminders ----
inline constexpr const char* NotifyTitle = "notify.title";
inline constexpr const char* NotifyOneHour = "notify.one_hour";
inline constexpr const char* NotifyGift = "notify.gift";
// Independent of the "offline." keys above, so the reminder can be worded without touching the
// offline earnings texts.
inline constexpr const char* NotifyOfflineFull = "notify.offline_full";

// ---- Tips on the banner: TipPrefix followed by 0 to TipCount - 1 ----
inline constexpr const char* TipPrefix = "tip.";
// The number is appended without leading zeros, so 18 tips run from "tip.0" to "tip.17" and
// "tip.18" does not exist. Raising the count to 20 means adding "tip.18" and "tip.19" to every
// language file and to All; otherwise a tip could be chosen that has no text.
inline constexpr int TipCount = 18;

// Every key above, tips included, for checks over the tables.
inline constexpr const char* All[] = {
    "button.ok", "button.cancel", "button.close", "button.yes", "button.no", "button.get_more",
    "button.no_thanks", "button.watch", "button.claim", "popup.loading",
    "popup.no_connection.title", "popup.no_connection.message", "popup.not_enough.title",
    "popup.not_enough.message", "popup.not_enough.get_more", "popup.not_enough.tail",
    "popup.open_link.title", "popup.open_link.message", "store.exchange.title",
    "store.exchange.message", "store.purchase.title", "store.purchase.success",
    "store.purchase.failed", "store.restore.title", "store.restore.done", "boost.idle.title",
    "boost.tap.title", "hud.per_second", "upgrade.per_tap", "skin.required", "skin.choose", "restart.title", "restart.message", "video.title",
    "video.caption", "video.thanks", "video.failed", "gift.title", "gift.contents.title", "gift.free", "gift.premium", "gift.buy",
    "social.login", "social.logout", "social.gift", "pick.take", "pick.pay", "pick.watch",
    "pick.accept", "pick.cancel_pay", "pick.cancel_watch", "settings.title", "settings.music",
    "settings.sound", "settings.notifications", "settings.language", "settings.more",
    "settings.leaderboard", "settings.link_a", "settings.link_b", "settings.link_c",
    "social.invite", "social.share", "social.friends", "social.sharing", "songs.title", "songs.mine", "songs.catalogue", "songs.search",
    "songs.reload", "song_info.stop", "song_info.store", "song_info.back", "song_info.play",
    "mission.title", "mission.reward", "offline.title", "offline.message", "gift.reward.title",
    "gift.open", "gift.collect", "notify.title", "notify.one_hour", "notify.gift",
    "notify.offline_full", "tip.0", "tip.1", "tip.2", "tip.3", "tip.4", "tip.5", "tip.6", "tip.7",
    "tip.8", "tip.9", "tip.10", "tip.11", "tip.12", "tip.13", "tip.14", "tip.15", "tip.16",
    "tip.17", "page.items", "page.upgrades", "page.gifts", "page.store", "page.achievements",
};

}  // namespace L10nKeys
