// SongInfoDialog: the popup that shows one song before it is played. Its open flag is set
// while it shows a song; the game clock does not enter idle mode while the flag is set.
#pragma once

#include "ui/popup_base.h"

class SongInfoDialog : public PopupBase {
    BW_OBJECT(SongInfoDialog, PopupBase)
public:
    // Set when the dialog shows a song, cleared when it plays that song. False at start.
    static bool IsOpen;
};
