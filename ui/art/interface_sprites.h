// Every sprite the interface draws with, in one place: the names callers pass to
// SpriteRegistry::GetSprite, and how the build's sprite generator (tools/sprites) draws each
// one. The generator writes two atlases into the generated resources, each a sheet file with
// its picture (and the pages it names, when its sprites do not fit one picture):
//   sprites/interface.png + .sheet   every entry of All below
//   sprites/icons.png + .sheet       one icon for every icon and badge name of the shipped data
//                                    tables, drawn by the icon rules below
// A name listed here always has its sprite; the same inputs always give the same bytes.
//
//   auto tab = SpriteRegistry::instance->GetSprite(InterfaceSprites::TabNormal[2]);
//
// This header is plain data so that the generator can use it without the engine.
#pragma once

#include "foundation/data_members.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace InterfaceSprites {

// Resource paths of the two atlases (without the extension).
inline constexpr const char* InterfaceSheet = "sprites/interface";
inline constexpr const char* IconSheet = "sprites/icons";
// Pixels per world unit of every sprite (100: a canvas shows one pixel per unit). The sizes
// are those of the interface's canvas, 1080 units wide.
inline constexpr int PixelsPerUnit = 100;
// Side of an icon of the data tables, in pixels.
inline constexpr int IconSize = 96;

// The shape under the glyph.
enum class Base {
    None,
    RoundedRect,  // a box with rounded corners (radius), outlined by `edge`
    Circle,       // a disc filling the smaller side, outlined by `edge`
    Capsule,      // a box whose ends are half discs
    SoftDisc,     // a disc fading out from its middle to its edge, for the stage's glows
};

// The picture drawn over the base, centred, at `glyphScale` of the smaller side.
enum class Glyph {
    None,
    Note, Arrow, Gift, Bag, Trophy,  // the five tabs
    LockClosed, LockOpen,
    Star, Coin, Gem, Bolt, Heart, Check, Clock, Crown, Disc, Menu, Plus, Drum, Bars, Flag,
    Saucer,  // the reload view: a flying disc whose lights turn with `frame`
    Sparkle, Ring, Shard,  // the effects' and the ambient scene's shapes
    // The fifteen wheel items, cheapest first.
    Metronome, Tambourine, Guitar, Bass, Piano, Synth, Turntable, Saxophone, Violin, Harp, Organ, Choir,
    Orchestra, Stadium,
    Hand,  // the tutorial's hand, pointing down
    Cross, Spokes, Rays,  // a miss; the wheel's hub and spokes; the backdrop's sunburst
    Grooves, Checker, Target, Stars,  // the wheel skins' patterns
    Beam,  // a cone of light widening downwards, filling a picture 7/3 as high as wide
};

// Colours are 0xRRGGBBAA.
struct Entry {
    const char* name;
    int width;
    int height;
    Base base;
    std::uint32_t fill;
    std::uint32_t edge;
    float edgeWidth;  // pixels; 0 for none (without a base: the glyph's outline)
    float radius;     // corner radius of a rounded rect, pixels
    Glyph glyph;
    std::uint32_t glyphColour;
    float glyphScale;
    int border;  // nine-slice border on every side, pixels; 0: not sliced
    int frame;   // the animation phase of glyphs that have one
};

// ---- names callers use ------------------------------------------------------------------
// Tabs by screen id: 0 items, 1 upgrades, 2 gifts, 3 store, 4 achievements.
inline constexpr std::array<const char*, 5> TabNormal = {"tab_items", "tab_upgrades", "tab_gifts", "tab_store",
                                                         "tab_achievements"};
inline constexpr std::array<const char*, 5> TabPressed = {"tab_items_pressed", "tab_upgrades_pressed",
                                                          "tab_gifts_pressed", "tab_store_pressed",
                                                          "tab_achievements_pressed"};
// The upgrades page's second tab: the stage skins.
inline constexpr const char* SkinsTab = "tab_skins";
inline constexpr const char* StoreButton = "store_button";
inline constexpr const char* StoreHighlight = "store_button_lit";
inline constexpr const char* MenuButton = "menu_button";
// The lock button's icon: index 0 unlocked, index 1 locked.
inline constexpr std::array<const char*, 2> Lock = {"lock_open", "lock_closed"};
// The reload panel's badge: index 0 after a bonus, index 1 after a restart.
inline constexpr std::array<const char*, 2> ReloadBadges = {"reload_badge_bonus", "reload_badge_restart"};
// The reload view's frames, cycled while it flies.
inline constexpr std::array<const char*, 4> ViewFrames = {"reload_view_0", "reload_view_1", "reload_view_2",
                                                          "reload_view_3"};
// The reload view's beam of light under it.
inline constexpr const char* ReloadBeam = "reload_beam";
// Nine-sliced pieces.
inline constexpr const char* Bar = "bar";
inline constexpr const char* Panel = "panel";
inline constexpr const char* PanelDark = "panel_dark";
inline constexpr const char* Page = "page";
inline constexpr const char* TitleFrame = "title_frame";
inline constexpr const char* Button = "button";
inline constexpr const char* ButtonPressed = "button_pressed";
inline constexpr const char* ButtonDisabled = "button_disabled";
inline constexpr const char* Frame = "frame";
inline constexpr const char* FrameLocked = "frame_locked";
inline constexpr const char* FrameSelected = "frame_selected";
inline constexpr const char* FillBack = "fill_back";
inline constexpr const char* Fill = "fill";
inline constexpr const char* StoreTab = "store_tab";
inline constexpr const char* StoreTabLit = "store_tab_lit";
inline constexpr const char* Handle = "handle";
inline constexpr const char* HandleDragged = "handle_dragged";
// The HUD's sliding panels and the restart offer's button.
inline constexpr const char* HudPanel = "hud_panel";
inline constexpr const char* ButtonAccent = "button_accent";
// Small pictures.
inline constexpr const char* CoinIcon = "icon_coin";
inline constexpr const char* PremiumIcon = "icon_premium";
inline constexpr const char* IdleBoostIcon = "icon_idle_boost";
inline constexpr const char* TapBoostIcon = "icon_tap_boost";
inline constexpr const char* LockedIcon = "icon_locked";
// The bonus events, by variant (index 0 the plain bonus, index 1 the video bonus): the flying
// icon, the screen badge and its ripple rings; the touch's flash, the mark of a carried bonus
// and the reward offer's badge button.
inline constexpr std::array<const char*, 2> BonusIcons = {"bonus_icon", "bonus_icon_video"};
inline constexpr std::array<const char*, 2> BonusBadges = {"bonus_badge", "bonus_badge_video"};
inline constexpr std::array<const char*, 2> BonusRipples = {"bonus_ripple", "bonus_ripple_video"};
inline constexpr const char* BonusTapFlash = "bonus_tap_flash";
inline constexpr const char* BonusCarryMark = "bonus_carry_mark";
inline constexpr const char* OfferBadge = "offer_badge";
// The effects: a sparkle, the bonus badge's ripple and its variants, the burst's star, one
// particle, and the ambient scene's shapes.
inline constexpr const char* Sparkle = "fx_sparkle";
inline constexpr const char* Ripple = "fx_ripple";
inline constexpr std::array<const char*, 3> BadgeVariants = {"fx_badge_coins", "fx_badge_boost", "fx_badge_gift"};
inline constexpr const char* BurstStar = "fx_burst_star";
inline constexpr const char* ParticleDot = "fx_particle_dot";
inline constexpr const char* AmbientOrb = "ambient_orb";
inline constexpr const char* AmbientRing = "ambient_ring";
inline constexpr const char* AmbientShard = "ambient_shard";
// The stage in the world: the wheel's body and the backdrop behind it, the floor's two glows
// (white, the stage palettes tint them), the beat ring, the burst's spark, the combo's flash,
// the section highlight, the judgements by window (the best hit, a hit, a miss), an empty
// slot, and the wheel's stage looks 1 to 5 (index 0 is look 1).
inline constexpr const char* WheelBody = "wheel_body";
inline constexpr const char* WheelBackdrop = "wheel_backdrop";
inline constexpr const char* StageGlow = "stage_glow";
inline constexpr const char* BeatRing = "beat_ring";
inline constexpr const char* BurstSpark = "burst_spark";
inline constexpr const char* ComboFlash = "combo_flash";
inline constexpr const char* SectionHighlight = "section_highlight";
inline constexpr std::array<const char*, 3> Judgements = {"judgement_best", "judgement_hit", "judgement_miss"};
inline constexpr const char* WheelSlot = "wheel_slot";
inline constexpr std::array<const char*, 5> StageLooks = {"stage_look_1", "stage_look_2", "stage_look_3",
                                                          "stage_look_4", "stage_look_5"};
// The item shop's tile by its look: not owned, owned, affordable.
inline constexpr std::array<const char*, 3> ShopLooks = {"shop_not_owned", "shop_owned", "shop_affordable"};
// The tutorial's steps: the pointing hand, the frame around what a step points at, the name
// field, and a lamp of the rhythm step (white: the step tints it).
inline constexpr const char* TutorialHand = "tutorial_hand";
inline constexpr const char* TutorialHighlight = "tutorial_highlight";
inline constexpr const char* Field = "field";
inline constexpr const char* Lamp = "lamp";
// The social popup and button: a friend without a picture; the daily gift claimable and
// waiting; the login button logged in and logged out.
inline constexpr const char* SocialFriend = "social_friend";
inline constexpr std::array<const char*, 2> SocialGift = {"social_gift", "social_gift_waiting"};
inline constexpr std::array<const char*, 2> SocialLogin = {"social_logged_in", "social_logged_out"};

// ---- how each is drawn ------------------------------------------------------------------
namespace detail {
inline constexpr std::uint32_t Ink = 0x1B1433FF;        // the bar and dark panels
inline constexpr std::uint32_t Plum = 0x2E2150F0;       // panels
inline constexpr std::uint32_t Violet = 0x6C4BD8FF;     // pressed and lit pieces
inline constexpr std::uint32_t Lilac = 0xDCAAFFFF;
inline constexpr std::uint32_t Cyan = 0x3BE8FDFF;
inline constexpr std::uint32_t Orange = 0xF57640FF;
inline constexpr std::uint32_t Pink = 0xED2676FF;
inline constexpr std::uint32_t Green = 0x10AF5AFF;
inline constexpr std::uint32_t Gold = 0xFFCC40FF;
inline constexpr std::uint32_t Grey = 0x9C9C9CFF;
inline constexpr std::uint32_t White = 0xFFFFFFFF;
inline constexpr std::uint32_t Clear = 0x00000000;

constexpr Entry Tab(const char* name, Glyph glyph, bool pressed) {
    return {name, 170, 150, Base::RoundedRect, pressed ? Violet : Clear, pressed ? Lilac : Clear, pressed ? 3.0f : 0.0f,
            30.0f, glyph, pressed ? White : Lilac, 0.62f, 0, 0};
}
constexpr Entry Sliced(const char* name, std::uint32_t fill, std::uint32_t edge, float edgeWidth, float radius) {
    return {name, 64, 64, Base::RoundedRect, fill, edge, edgeWidth, radius, Glyph::None, 0, 0.0f, 24, 0};
}
constexpr Entry Picture(const char* name, int side, Base base, std::uint32_t fill, Glyph glyph, std::uint32_t ink) {
    return {name, side, side, base, fill, Clear, 0.0f, 0.0f, glyph, ink, 0.62f, 0, 0};
}
constexpr Entry ViewFrame(const char* name, int frame) {
    return {name, 300, 220, Base::None, Clear, Clear, 0.0f, 0.0f, Glyph::Saucer, Cyan, 1.0f, 0, frame};
}
}  // namespace detail

inline constexpr Entry All[] = {
    detail::Tab("tab_items", Glyph::Note, false),
    detail::Tab("tab_items_pressed", Glyph::Note, true),
    detail::Tab("tab_upgrades", Glyph::Arrow, false),
    detail::Tab("tab_upgrades_pressed", Glyph::Arrow, true),
    detail::Tab("tab_gifts", Glyph::Gift, false),
    detail::Tab("tab_gifts_pressed", Glyph::Gift, true),
    detail::Tab("tab_store", Glyph::Bag, false),
    detail::Tab("tab_store_pressed", Glyph::Bag, true),
    detail::Tab("tab_achievements", Glyph::Trophy, false),
    detail::Tab("tab_achievements_pressed", Glyph::Trophy, true),
    detail::Tab("tab_skins", Glyph::Rays, false),
    {"store_button", 150, 150, Base::Circle, detail::Orange, detail::White, 5.0f, 0.0f, Glyph::Gem, detail::White, 0.55f,
     0, 0},
    {"store_button_lit", 150, 150, Base::Circle, detail::Gold, detail::White, 8.0f, 0.0f, Glyph::Gem, detail::Orange,
     0.55f, 0, 0},
    detail::Picture("menu_button", 120, Base::Circle, detail::Plum, Glyph::Menu, detail::White),
    detail::Picture("lock_open", 110, Base::Circle, detail::Green, Glyph::LockOpen, detail::White),
    detail::Picture("lock_closed", 110, Base::Circle, detail::Pink, Glyph::LockClosed, detail::White),
    detail::Picture("reload_badge_bonus", 170, Base::Circle, detail::Gold, Glyph::Star, detail::White),
    detail::Picture("reload_badge_restart", 170, Base::Circle, detail::Cyan, Glyph::Crown, detail::White),
    detail::ViewFrame("reload_view_0", 0),
    detail::ViewFrame("reload_view_1", 1),
    detail::ViewFrame("reload_view_2", 2),
    detail::ViewFrame("reload_view_3", 3),
    detail::Sliced("bar", detail::Ink, detail::Violet, 3.0f, 20.0f),
    detail::Sliced("panel", 0x2E2150FF, detail::Lilac, 2.0f, 18.0f),  // opaque: nothing under a popup reads through
    detail::Sliced("panel_dark", detail::Ink, detail::Plum, 2.0f, 18.0f),
    detail::Sliced("page", 0x231A40FF, detail::Violet, 3.0f, 22.0f),  // opaque: nothing under a page shows
    detail::Sliced("title_frame", detail::Violet, detail::Lilac, 2.0f, 16.0f),
    detail::Sliced("button", detail::Green, detail::White, 2.0f, 16.0f),
    detail::Sliced("button_pressed", 0x0C8044FF, detail::White, 2.0f, 16.0f),
    detail::Sliced("button_disabled", 0x646464FF, detail::Grey, 2.0f, 16.0f),
    detail::Sliced("frame", detail::Clear, detail::Lilac, 3.0f, 14.0f),
    detail::Sliced("frame_locked", 0x2F2F2FC0, detail::Grey, 3.0f, 14.0f),
    detail::Sliced("frame_selected", 0x6C4BD860, detail::Gold, 4.0f, 14.0f),
    detail::Sliced("fill_back", 0x120C24FF, detail::Plum, 2.0f, 12.0f),
    detail::Sliced("fill", detail::Cyan, detail::Clear, 0.0f, 12.0f),
    detail::Sliced("store_tab", detail::Plum, detail::Violet, 2.0f, 14.0f),
    detail::Sliced("hud_panel", 0x1B1433F0, 0x6C4BD8C0, 3.0f, 20.0f),
    detail::Sliced("button_accent", 0xB750FFFF, detail::Lilac, 2.0f, 16.0f),
    {"reload_beam", 90, 210, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Beam, 0x3BE8FD80, 1.0f, 0, 0},
    detail::Sliced("store_tab_lit", detail::Violet, detail::Lilac, 3.0f, 14.0f),
    {"handle", 160, 26, Base::Capsule, detail::Lilac, detail::Clear, 0.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"handle_dragged", 160, 26, Base::Capsule, detail::Cyan, detail::Clear, 0.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    detail::Picture("icon_coin", 80, Base::None, detail::Clear, Glyph::Coin, detail::Gold),
    detail::Picture("icon_premium", 80, Base::None, detail::Clear, Glyph::Gem, detail::Pink),
    detail::Picture("social_friend", 110, Base::Circle, detail::Grey, Glyph::Heart, detail::White),
    detail::Picture("social_gift", 140, Base::Circle, detail::Green, Glyph::Gift, detail::White),
    detail::Picture("social_gift_waiting", 140, Base::Circle, detail::Grey, Glyph::Gift, detail::White),
    detail::Picture("social_logged_in", 120, Base::Circle, detail::Green, Glyph::Check, detail::White),
    detail::Picture("social_logged_out", 120, Base::Circle, detail::Violet, Glyph::Plus, detail::White),
    detail::Picture("icon_idle_boost", 100, Base::Circle, detail::Cyan, Glyph::Clock, detail::White),
    detail::Picture("icon_tap_boost", 100, Base::Circle, detail::Orange, Glyph::Bolt, detail::White),
    detail::Picture("icon_locked", 100, Base::Circle, 0x2F2F2FFF, Glyph::LockClosed, detail::Grey),
    {"bonus_icon", 128, 128, Base::Circle, detail::Gold, detail::White, 6.0f, 0.0f, Glyph::Gift, detail::White, 0.6f, 0, 0},
    {"bonus_icon_video", 128, 128, Base::Circle, detail::Pink, detail::Gold, 6.0f, 0.0f, Glyph::Star, detail::White, 0.6f,
     0, 0},
    detail::Picture("bonus_badge", 96, Base::Circle, detail::Gold, Glyph::Arrow, detail::White),
    detail::Picture("bonus_badge_video", 96, Base::Circle, detail::Pink, Glyph::Arrow, detail::White),
    {"bonus_ripple", 160, 160, Base::Circle, detail::Clear, detail::Gold, 6.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"bonus_ripple_video", 160, 160, Base::Circle, detail::Clear, detail::Pink, 6.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"bonus_tap_flash", 200, 200, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Star, detail::White, 1.0f,
     0, 0},
    detail::Picture("bonus_carry_mark", 64, Base::Circle, detail::Cyan, Glyph::Heart, detail::White),
    {"offer_badge", 150, 150, Base::Circle, detail::Violet, detail::Gold, 6.0f, 0.0f, Glyph::Gift, detail::Gold, 0.6f, 0,
     0},
    {"fx_sparkle", 64, 64, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Sparkle, detail::White, 1.0f, 0, 0},
    {"fx_ripple", 128, 128, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Ring, detail::White, 1.0f, 0, 0},
    detail::Picture("fx_badge_coins", 128, Base::Circle, detail::Gold, Glyph::Coin, detail::White),
    detail::Picture("fx_badge_boost", 128, Base::Circle, detail::Orange, Glyph::Bolt, detail::White),
    detail::Picture("fx_badge_gift", 128, Base::Circle, detail::Pink, Glyph::Gift, detail::White),
    {"fx_burst_star", 96, 96, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Star, detail::White, 1.0f, 0, 0},
    {"fx_particle_dot", 16, 16, Base::Circle, detail::White, detail::Clear, 0.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"ambient_orb", 64, 64, Base::Circle, detail::White, detail::Clear, 0.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"ambient_ring", 128, 128, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Ring, detail::White, 1.0f, 0, 0},
    {"wheel_body", 400, 400, Base::Circle, 0x59408CFF, detail::Lilac, 10.0f, 0.0f, Glyph::Spokes, 0x7A5CB8FF, 0.96f, 0, 0},
    {"wheel_backdrop", 256, 256, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Rays, 0x6C4BD866, 1.0f, 0, 0},
    {"stage_glow", 128, 128, Base::SoftDisc, detail::White, detail::Clear, 0.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"beat_ring", 128, 128, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Ring, 0xFFFFFFCC, 1.0f, 0, 0},
    {"burst_spark", 128, 128, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Sparkle, 0xFFF29AE6, 1.0f, 0, 0},
    {"combo_flash", 128, 128, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Ring, 0xFFD94DCC, 1.0f, 0, 0},
    {"section_highlight", 128, 128, Base::SoftDisc, 0xFFFFFF99, detail::Clear, 0.0f, 0.0f, Glyph::Ring, 0xFFFFFFCC, 1.0f,
     0, 0},
    {"judgement_best", 100, 100, Base::Circle, detail::Gold, detail::White, 5.0f, 0.0f, Glyph::Star, detail::White, 0.62f,
     0, 0},
    {"judgement_hit", 100, 100, Base::Circle, detail::Cyan, detail::White, 5.0f, 0.0f, Glyph::Check, detail::White, 0.62f,
     0, 0},
    {"judgement_miss", 100, 100, Base::Circle, 0x646464FF, detail::Grey, 5.0f, 0.0f, Glyph::Cross, 0xDDDDDDFF, 0.56f, 0,
     0},
    {"wheel_slot", 96, 96, Base::Circle, 0x3A2C60FF, detail::Lilac, 4.0f, 0.0f, Glyph::Note, detail::Lilac, 0.5f, 0, 0},
    {"stage_look_1", 96, 96, Base::Circle, 0xFFD9A6FF, detail::White, 5.0f, 0.0f, Glyph::Flag, 0x8A5A1EFF, 0.58f, 0, 0},
    {"stage_look_2", 96, 96, Base::Circle, 0xF2F2A6FF, detail::White, 5.0f, 0.0f, Glyph::Star, 0x7A7A12FF, 0.6f, 0, 0},
    {"stage_look_3", 96, 96, Base::Circle, 0xC4F2A6FF, detail::White, 5.0f, 0.0f, Glyph::Crown, 0x3E7A12FF, 0.58f, 0, 0},
    {"stage_look_4", 96, 96, Base::Circle, 0xA6F2C0FF, detail::White, 5.0f, 0.0f, Glyph::Trophy, 0x127A40FF, 0.58f, 0, 0},
    {"stage_look_5", 96, 96, Base::Circle, 0xA6F2F2FF, detail::White, 5.0f, 0.0f, Glyph::Stadium, 0x127A7AFF, 0.6f, 0, 0},
    detail::Picture("shop_not_owned", 100, Base::Circle, 0x2F2F2FFF, Glyph::LockClosed, detail::Grey),
    detail::Picture("shop_owned", 100, Base::Circle, detail::Green, Glyph::Check, detail::White),
    {"shop_affordable", 100, 100, Base::Circle, detail::Gold, detail::White, 5.0f, 0.0f, Glyph::Plus, detail::White, 0.56f, 0,
     0},
    {"tutorial_hand", 96, 128, Base::None, detail::Clear, detail::Ink, 5.0f, 0.0f, Glyph::Hand, detail::White, 0.9f, 0, 0},
    detail::Sliced("tutorial_highlight", 0xFFE64D30, detail::Gold, 5.0f, 18.0f),
    detail::Sliced("field", 0xF4F0FFFF, detail::Violet, 3.0f, 14.0f),
    {"lamp", 64, 64, Base::Circle, detail::White, 0x00000060, 3.0f, 0.0f, Glyph::None, 0, 0.0f, 0, 0},
    {"ambient_shard", 64, 64, Base::None, detail::Clear, detail::Clear, 0.0f, 0.0f, Glyph::Shard, detail::White, 1.0f, 0, 0},
};

// ---- the wheel's skins -------------------------------------------------------------------
// The sheet the stage controller takes the wheel's skins from, by the names of its skin list;
// drawn in colour (the palettes tint only the floor), as wide as the wheel's body.
inline constexpr const char* WheelSkinSheet = "sprites/stage_Wheel";
inline constexpr int WheelSkinPixelsPerUnit = 64;  // 320 pixels: the body's five units
inline constexpr Entry WheelSkins[] = {
    {"vinyl", 320, 320, Base::Circle, 0x1B1433FF, detail::Lilac, 8.0f, 0.0f, Glyph::Grooves, 0xED2676FF, 0.98f, 0, 0},
    {"sun", 320, 320, Base::Circle, detail::Orange, detail::Gold, 8.0f, 0.0f, Glyph::Rays, detail::Gold, 0.96f, 0, 0},
    {"lattice", 320, 320, Base::Circle, 0x1FB5A8FF, detail::White, 8.0f, 0.0f, Glyph::Checker, 0x78E1E1FF, 0.96f, 0, 0},
    {"rings", 320, 320, Base::Circle, detail::Pink, detail::White, 8.0f, 0.0f, Glyph::Target, 0xFFD1E3FF, 0.96f, 0, 0},
    {"stars", 320, 320, Base::Circle, 0x2B3A8CFF, detail::Gold, 8.0f, 0.0f, Glyph::Stars, detail::Gold, 0.96f, 0, 0},
};

// ---- icons of the data tables -----------------------------------------------------------
// An icon name's glyph and disc colour: the first rule whose keyword the name contains; a
// rule without a colour (0) and a name that no rule matches take a colour of IconColours by
// the name's hash, and such a name a glyph of FallbackGlyphs by the same hash. Each of the
// fifteen items has a shape and a colour of its own, and an item's achievement shows its item.
struct IconRule {
    std::string_view keyword;
    Glyph glyph;
    std::uint32_t colour;
    bool ribbon = false;  // a capsule twice as wide as high (the store's badges), not a disc
};
inline constexpr IconRule IconRules[] = {
    {"metronome", Glyph::Metronome, 0xE8A13AFF}, {"tambourine", Glyph::Tambourine, 0xF2D03BFF},
    {"snare", Glyph::Drum, 0xE0443EFF},          {"guitar", Glyph::Guitar, 0xC8722EFF},
    {"bass", Glyph::Bass, 0x3A6FE0FF},           {"piano", Glyph::Piano, 0x2B2B3AFF},
    {"synth", Glyph::Synth, 0x8E4FE8FF},         {"turntable", Glyph::Turntable, 0x1FB5A8FF},
    {"saxophone", Glyph::Saxophone, 0x9CCB3BFF}, {"violin", Glyph::Violin, 0x9A3B2EFF},
    {"harp", Glyph::Harp, 0x4FC3F7FF},           {"organ", Glyph::Organ, 0x5C6BC0FF},
    {"choir", Glyph::Choir, 0xEC5FA8FF},         {"orchestra", Glyph::Orchestra, 0x2E8B57FF},
    {"stadium", Glyph::Stadium, 0xFF7043FF},
    {"no_items", Glyph::Ring, 0x9C9C9CFF},       {"all_items", Glyph::Note, 0xB750FFFF},
    {"loss", Glyph::Heart, 0xE0443EFF},          {"coin", Glyph::Coin, 0xFFB627FF},
    {"gem", Glyph::Gem, 0xED2676FF},
    {"premium", Glyph::Gem, 0xED2676FF},         {"tap_boost", Glyph::Bolt, 0xF57640FF},
    {"idle_boost", Glyph::Clock, 0x3BC6E8FF},    {"double", Glyph::Plus, 0x10AF5AFF},
    {"capacity", Glyph::Bars, 0x5C7CFAFF},       {"max", Glyph::Crown, 0xB750FFFF},
    {"badge_best", Glyph::Crown, 0xFFCC40FF, true},
    {"badge", Glyph::Star, 0xED2676FF, true},          {"rank", Glyph::Crown, 0},
    {"last_stage", Glyph::Flag, 0xFF7043FF},     {"stage", Glyph::Flag, 0},
    {"skin", Glyph::None, 0},                    {"million", Glyph::Coin, 0xFFCC40FF},
    {"billion", Glyph::Coin, 0xF57640FF},        {"restart", Glyph::Arrow, 0x3BE8FDFF},
    {"lucky", Glyph::Star, 0x10AF5AFF},          {"taps", Glyph::Check, 0x5C7CFAFF},
    {"tap_speed", Glyph::Bolt, 0xED2676FF},      {"bonus", Glyph::Gift, 0xFFCC40FF},
};
inline constexpr Glyph FallbackGlyphs[] = {Glyph::Note, Glyph::Star, Glyph::Disc, Glyph::Trophy, Glyph::Bars};
// A rule without a glyph (the stage skins) takes one of these patterns by the name's hash.
inline constexpr Glyph PatternGlyphs[] = {Glyph::Grooves, Glyph::Rays, Glyph::Checker, Glyph::Target, Glyph::Stars};
inline constexpr std::uint32_t IconColours[] = {0x3BE8FDFF, 0xF57640FF, 0xED2676FF, 0x10AF5AFF,
                                                0xB750FFFF, 0x78E1E1FF, 0xFFCC40FF, 0x5C7CFAFF};

// FNV-1a of the name: the icon rules' hash, the same on every machine.
constexpr std::uint32_t NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

constexpr const IconRule* IconRuleFor(std::string_view name) {
    for (const IconRule& rule : IconRules)
        if (name.find(rule.keyword) != std::string_view::npos) return &rule;
    return nullptr;
}

constexpr bool IconRibbon(std::string_view name) {
    const IconRule* rule = IconRuleFor(name);
    return rule && rule->ribbon;
}

constexpr Glyph IconGlyph(std::string_view name) {
    if (const IconRule* rule = IconRuleFor(name))
        return rule->glyph != Glyph::None ? rule->glyph : PatternGlyphs[NameHash(name) % std::size(PatternGlyphs)];
    return FallbackGlyphs[NameHash(name) % std::size(FallbackGlyphs)];
}

constexpr std::uint32_t IconColour(std::string_view name) {
    if (const IconRule* rule = IconRuleFor(name); rule && rule->colour != 0) return rule->colour;
    return IconColours[(NameHash(name) / 7u) % std::size(IconColours)];
}

// Row members of the data tables whose texts name icons.
inline constexpr std::array<std::string_view, 2> IconMembers = {DataMembers::Icon, DataMembers::BadgeIcon};

}  // namespace InterfaceSprites
