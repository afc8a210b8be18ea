// Every localisation key the game itself names, in one place. The texts live in
// resources/localization/<language>.txt (one file per language, every file with the same keys).
// Keys that come from the data tables (names, descriptions) are not listed here.
#pragma once

namespace L10nKeys {

// ---- Buttons ----
inline constexpr const char* ButtonOk = "button.ok";
inline constexpr const char* ButtonCancel = "button.cancel";
inline constexpr const char* ButtonClose = "button.close";
inline constexpr const char* ButtonYes = "button.yes";
inline constexpr const char* ButtonNo = "button.no";
inline constexpr const char* ButtonGetMore = "button.get_more";
inline constexpr const char* ButtonNoThanks = "button.no_thanks";
inline constexpr const char* ButtonWatch = "button.watch";
inline constexpr const char* ButtonClaim = "button.claim";

// ---- Popups of the popup manager and the dialogs ----
inline constexpr const char* PopupLoading = "popup.loading";
inline constexpr const char* PopupNoConnectionTitle = "popup.no_connection.title";
inline constexpr const char* PopupNoConnectionMessage = "popup.no_connection.message";
inline constexpr const char* PopupNotEnoughTitle = "popup.not_enough.title";
inline constexpr const char* PopupNotEnoughMessage = "popup.not_enough.message";
inline constexpr const char* PopupNotEnoughGetMore = "popup.not_enough.get_more";
inline constexpr const char* PopupNotEnoughTail = "popup.not_enough.tail";
inline constexpr const char* PopupOpenLinkTitle = "popup.open_link.title";
inline constexpr const char* PopupOpenLinkMessage = "popup.open_link.message";
inline constexpr const char* OnlineListFailedTitle = "popup.online_list_failed.title";
inline constexpr const char* OnlineListFailedMessage = "popup.online_list_failed.message";

// ---- Store ----
inline constexpr const char* StoreExchangeTitle = "store.exchange.title";
inline constexpr const char* StoreExchangeMessage = "store.exchange.message";
inline constexpr const char* StorePurchaseTitle = "store.purchase.title";
inline constexpr const char* StorePurchaseSuccess = "store.purchase.success";
inline constexpr const char* StorePurchaseFailed = "store.purchase.failed";
inline constexpr const char* StoreRestoreTitle = "store.restore.title";
inline constexpr const char* StoreRestoreDone = "store.restore.done";

// ---- Boost panels and the top bar ----
inline constexpr const char* BoostIdleTitle = "boost.idle.title";
inline constexpr const char* BoostTapTitle = "boost.tap.title";
inline constexpr const char* HudPerSecond = "hud.per_second";

// ---- The navigator's pages, by screen id ----
inline constexpr const char* PageTitles[] = {"page.items", "page.upgrades", "page.gifts", "page.store",
                                             "page.achievements"};

// ---- A new tour ----
inline constexpr const char* RestartTitle = "restart.title";
inline constexpr const char* RestartMessage = "restart.message";

// ---- Videos, gift boxes and the social buttons ----
inline constexpr const char* VideoTitle = "video.title";
inline constexpr const char* VideoCaption = "video.caption";
inline constexpr const char* VideoThanks = "video.thanks";
inline constexpr const char* VideoFailed = "video.failed";
inline constexpr const char* GiftTitle = "gift.title";
inline constexpr const char* GiftContentsTitle = "gift.contents.title";
inline constexpr const char* SocialLogin = "social.login";
inline constexpr const char* SocialLogout = "social.logout";
inline constexpr const char* SocialGift = "social.gift";

// ---- Reminders ----
inline constexpr const char* NotifyTitle = "notify.title";
inline constexpr const char* NotifyOneHour = "notify.one_hour";
inline constexpr const char* NotifyGift = "notify.gift";
inline constexpr const char* NotifyOfflineFull = "notify.offline_full";

// ---- Tips on the banner: TipPrefix followed by 0 to TipCount - 1 ----
inline constexpr const char* TipPrefix = "tip.";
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
    "boost.tap.title", "hud.per_second", "restart.title", "restart.message", "video.title",
    "video.caption", "video.thanks", "video.failed", "gift.title", "gift.contents.title",
    "social.login", "social.logout", "social.gift", "notify.title", "notify.one_hour",
    "notify.gift", "notify.offline_full", "tip.0", "tip.1", "tip.2", "tip.3", "tip.4", "tip.5",
    "tip.6", "tip.7", "tip.8", "tip.9", "tip.10", "tip.11", "tip.12", "tip.13", "tip.14", "tip.15",
    "tip.16", "tip.17", "page.items", "page.upgrades", "page.gifts", "page.store", "page.achievements",
};

}  // namespace L10nKeys
