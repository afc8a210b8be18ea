/*
 * Shows or hides two objects from a flag shared by the instances and from whether this instance is
 * enabled. A flag raised while the instance is disabled starts a polling coroutine, which runs
 * until the flag drops.
 */
#include "ui/shared_highlight.h"

void SharedHighlight::OnEnable() {
    if (isEnabled_) return;
    isEnabled_ = true;
    if (highlightOn) SetTargetsVisible(true);
}

void SharedHighlight::OnDisable() {
    isEnabled_ = false;
    // targetA stands for the pair: when it is already inactive, targetB is left as it is.
    if (targetA && targetA->activeSelf()) SetTargetsVisible(false);
}

void SharedHighlight::ShowAll() {
    if (highlightOn) return;
    highlightOn = true;
    if (isEnabled_) {
        SetTargetsVisible(true);
        return;
    }
    checking_ = true;
    checkRoutine_ = StartCoroutine(CheckRoutine());
}

void SharedHighlight::HideAll() {
    highlightOn = false;
    if (targetA && targetA->activeSelf()) SetTargetsVisible(false);
    if (checking_) {
        StopCoroutine(checkRoutine_);
        checking_ = false;
    }
}

void SharedHighlight::SetTargetsVisible(bool on) {
    if (on) {
        if (targetA) targetA->SetActive(true);
        if (targetB) targetB->SetActive(true);
    } else {
        if (targetB) targetB->SetActive(false);
        if (targetA) targetA->SetActive(false);
    }
}

engine::Coroutine SharedHighlight::CheckRoutine() {
    while (highlightOn) {
        co_yield engine::WaitForSeconds(checkInterval);
        // Showing the targets does not end the loop; they are set active again on each pass.
        if (IsShowing()) SetTargetsVisible(true);
    }
    checking_ = false;
}
