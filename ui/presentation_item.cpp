#include "ui/presentation_item.h"

#include "engine/log/log.h"

#include <exception>
#include <string>

void PresentationItem::RunGuarded(std::string_view what, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string(what) + ": " + e.what());
    }
}

void QueueCallbackItem::Show() {
    state = StateShown;
    if (!reached_.empty()) reached_.Raise();
    // Through the virtual call, so a subclass's own finishing runs too.
    OnClosed();
}
