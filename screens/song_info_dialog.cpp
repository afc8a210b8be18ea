#include "screens/song_info_dialog.h"

bool SongInfoDialog::IsOpen = false;
