/*
 * Hands a product-page request to the plug-in's C entry point and resumes the music on either
 * answer. The opening call returns no outcome; the answers arrive as messages by method name.
 */
#include "services/native/sk_store_product_view_controller_bridge.h"

#include "music/music_player.h"
#include "services/native/store_product_page.h"

// The leading :: picks the C function; without it the method would call itself.
void SKStoreProductViewControllerBridge::_openStoreProductPage(const std::string& itemId,
                                                               const std::string& affiliateToken,
                                                               const std::string& campaignToken,
                                                               const std::string& providerToken) {
    ::_openStoreProductPage(itemId.c_str(), affiliateToken.c_str(), campaignToken.c_str(), providerToken.c_str());
}

// Either answer gives the music back, paused by whoever opened the page.
void SKStoreProductViewControllerBridge::OpenSKStoreProductViewControllerDidFail(const std::string&) {
    if (MusicPlayer::instance) MusicPlayer::instance->Resume();
}

void SKStoreProductViewControllerBridge::OpenSKStoreProductViewControllerDidDismiss(const std::string&) {
    // After a failed load the page stays open, so its closing resumes a second time.
    if (MusicPlayer::instance) MusicPlayer::instance->Resume();
}
