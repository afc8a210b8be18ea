#include "services/native/app_controller.h"

#include "engine/script/native_message.h"

extern "C" void TBAppController_applicationDidReceiveMemoryWarning() {
    engine::SendNativeMessage("~TBAppController", "applicationDidReceiveMemoryWarning", "memory warning");
}
