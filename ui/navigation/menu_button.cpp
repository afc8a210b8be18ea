#include "ui/navigation/menu_button.h"

engine::Ref<MenuButton> MenuButton::Instance;

void MenuButton::Awake() { Instance = this; }
