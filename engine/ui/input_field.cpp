/*
 * Keeps an editable string in step with a label and a placeholder, and turns typed characters and
 * edit keys into changes at a caret. While a field is focused, OnUpdateSelected pulls one frame
 * from the keyboard source that all fields share and passes it to ProcessTypedText and ProcessKey.
 * Those, like set_text, end in SetText, which stores the text, refreshes the label and raises
 * onValueChanged. Text is stored as UTF-8 but edited as code points, and the caret counts code
 * points, while the character limit counts UTF-16 units. ActivateInputField must come before
 * typing, since it sets the focus and saves the text that Escape brings back.
 */
#include "engine/ui/input_field.h"

#include "engine/input/input.h"
#include "engine/runtime/text.h"
#include "engine/ui/event_system.h"

#include <algorithm>

namespace engine {

namespace {

// The engine's keyboard: the typed text (a backspace and the return key come in it as '\b'
// and '\n') and the keys that move the caret or cancel.
void ReadEngineKeyboard(InputField::KeyboardFrame& f) {
    using Key = InputField::EditKey;
    f.typed = Input::inputString();
    static const std::pair<KeyCode, Key> keys[] = {{KeyCode::Delete, Key::Delete},   {KeyCode::Escape, Key::Escape},
                                                   {KeyCode::LeftArrow, Key::LeftArrow}, {KeyCode::RightArrow, Key::RightArrow},
                                                   {KeyCode::Home, Key::Home},       {KeyCode::End, Key::End}};
    // Keys are reported in table order, not in the order they were pressed within the frame.
    for (const auto& [code, key] : keys)
        if (Input::GetKeyDown(code)) f.keys.push_back(key);
}

// One source serves every field. Being a function-local static, it is built on first use, so it
// does not depend on the order in which other statics are initialised.
InputField::KeyboardSource& Keyboard() {
    static InputField::KeyboardSource source = &ReadEngineKeyboard;
    return source;
}

std::string ToUtf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) AppendUtf8(out, c);
    return out;
}

// A coarse test used by the Name rule: ASCII letters, and whatever lies from U+00C0 up except
// white space and the multiplication (U+00D7) and division (U+00F7) signs.
bool IsLetter(char32_t c) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !IsWhiteSpace(c);
}

// Code points above U+FFFF take a surrogate pair in UTF-16, so U+1F600 counts as 2 against the
// limit and U+00E9 as 1.
int Utf16Units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

}  // namespace

// The validation hook is deliberately left empty in the copy, while the event members are copied.
// Focus, caret and saved text are not listed, so a copy never starts in the middle of an edit.
InputField::InputField(const InputField& other)
    : Selectable(other),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit),
      onValidateInput(),
      text_(other.text_),
      textComponent_(other.textComponent_),
      placeholder_(other.placeholder_),
      characterLimit_(other.characterLimit_),
      contentType_(other.contentType_),
      lineType_(other.lineType_),
      validation_(other.validation_),
      readOnly_(other.readOnly_),
      asterisk_(other.asterisk_) {}

// An empty function selects the engine's keyboard, so the stored source can always be called.
void InputField::set_keyboardSource(KeyboardSource source) { Keyboard() = source ? std::move(source) : &ReadEngineKeyboard; }
void InputField::ResetKeyboardSource() { Keyboard() = &ReadEngineKeyboard; }

void InputField::set_text(std::string value) {
    value = SanitizeUtf8(value);
    // The cut comes before the comparison, so a value that differs only beyond the limit raises no
    // event. The content type's character rules are not applied to text set this way.
    if (characterLimit_ > 0) value = Utf16Truncate(value, characterLimit_);
    if (value == text_) return;
    SetText(ToCodePoints(value), true);
}

// The caret is clamped even when the text turns out equal. Text and label are updated before the
// event is raised, so a listener that reads the field sees the new state.
void InputField::SetText(std::u32string text, bool notify) {
    std::string utf8 = ToUtf8(text);
    int length = int(text.size());
    *caret_ = std::clamp(*caret_, 0, length);
    if (utf8 == text_) return;
    text_ = std::move(utf8);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::set_textComponent(const Ref<Text>& value) {
    textComponent_ = value;
    UpdateLabel();
}

void InputField::set_placeholder(const Ref<Graphic>& value) {
    placeholder_ = value;
    UpdateLabel();
}

void InputField::set_characterLimit(int value) {
    characterLimit_ = std::max(0, value);
    // Passing the current text through set_text does the cutting: with "hello" and a new limit of
    // 3 it becomes "hel" and onValueChanged is raised.
    if (characterLimit_ > 0 && Utf16Length(text_) > characterLimit_) set_text(text_);
}

// Presets the line type and the character rule. Standard and Autocorrected leave the line type as
// it was, and Custom leaves both. Text already present is not checked again, but the label is
// redrawn because masking depends on the type.
void InputField::set_contentType(ContentType value) {
    contentType_ = value;
    switch (value) {
        case ContentType::Standard:
        case ContentType::Autocorrected: validation_ = CharacterValidation::None; break;
        case ContentType::IntegerNumber:
        case ContentType::Pin:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            lineType_ = LineType::SingleLine;
            validation_ = CharacterValidation::None;
            break;
        case ContentType::Custom: break;
    }
    UpdateLabel();
}

void InputField::set_caretPosition(int value) {
    *caret_ = std::clamp(value, 0, int(ToCodePoints(text_).size()));
}

// Returns the character to insert, perhaps with its case changed, or 0 to refuse it. pos is the
// insertion index in code points, and text does not yet hold c.
char32_t InputField::Validate(const std::u32string& text, int pos, char32_t c) const {
    auto has = [&](char32_t x) { return text.find(x) != std::u32string::npos; };
    switch (validation_) {
        case CharacterValidation::None: return c;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal:
            // A digit may not go in front of a leading minus: with "-5" and the caret at 0, typing
            // 3 is refused, while at 1 it gives "-35".
            if (IsAsciiDigit(c)) return (pos == 0 && !text.empty() && text[0] == U'-') ? 0 : c;
            if (c == U'-' && pos == 0 && !has(U'-')) return c;
            if (c == U'.' && validation_ == CharacterValidation::Decimal && !has(U'.')) return c;
            return 0;
        case CharacterValidation::Alphanumeric:
            return ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || IsAsciiDigit(c)) ? c : 0;
        case CharacterValidation::Name: {
            // The start of the text counts as following a space, so "mary ann" typed from empty
            // becomes "Mary Ann".
            char32_t before = pos > 0 ? text[std::size_t(pos - 1)] : U' ';
            if (IsLetter(c)) {
                // Words start upper case; letters inside a word (not right after an
                // apostrophe) are lower case.
                if (before == U' ') return ToUpperChar(c);
                if (before != U'\'') return ToLowerChar(c);
                return c;
            }
            if (c == U'\'' ) return (before != U' ' && before != U'\'' && pos > 0) ? c : 0;
            if (c == U' ') return (pos > 0 && before != U' ' && before != U'\'') ? c : 0;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || IsAsciiDigit(c)) return c;
            if (c == U'@') return has(U'@') ? 0 : c;
            static const std::u32string allowed = U"!#$%&'*+-/=?^_`{|}~.";
            // Two dots in a row are refused by looking only at the character before the caret.
            if (allowed.find(c) != std::u32string::npos) return (c == U'.' && pos > 0 && text[std::size_t(pos - 1)] == U'.') ? 0 : c;
            return 0;
        }
    }
    return c;
}

void InputField::Append(char32_t c) {
    if (readOnly_) return;
    if (c == U'\r') c = U'\n';
    // Only MultiLineNewline stores line breaks; with the other line types they are dropped here.
    if (c == U'\n' && lineType_ != LineType::MultiLineNewline) return;
    if (c < 0x20 && c != U'\n' && c != U'\t') return;
    if (c == 0x7F) return;
    std::u32string text = ToCodePoints(text_);
    int pos = std::clamp(*caret_, 0, int(text.size()));
    // Checked in UTF-16 units: with a limit of 5 and 4 units present, a character that needs a
    // surrogate pair would make 6 and is refused.
    if (characterLimit_ > 0 && Utf16Length(text_) + Utf16Units(c) > characterLimit_) return;
    // A set hook replaces the built-in rules instead of adding to them.
    c = onValidateInput ? onValidateInput(text_, pos, c) : Validate(text, pos, c);
    if (c == 0) return;
    text.insert(text.begin() + pos, c);
    *caret_ = pos + 1;
    SetText(std::move(text), true);
}

void InputField::ProcessTypedText(std::string_view typed) {
    std::size_t i = 0;
    // Focus is tested for each character because a return key can end the edit halfway; the rest
    // of the typed text is then discarded.
    while (i < typed.size() && *focused_) {
        char32_t c = DecodeUtf8At(typed, i);
        if (c == U'\b') ProcessKey(EditKey::Backspace);
        else if (c == U'\n' || c == U'\r') ProcessKey(EditKey::Return);
        else Append(c);
    }
}

void InputField::ProcessKey(EditKey key) {
    std::u32string text = ToCodePoints(text_);
    int pos = std::clamp(*caret_, 0, int(text.size()));
    switch (key) {
        case EditKey::Backspace:
            if (readOnly_ || pos == 0) return;
            text.erase(std::size_t(pos - 1), 1);
            *caret_ = pos - 1;
            // The caret was moved first, so onValueChanged listeners already see it at its new
            // place.
            SetText(std::move(text), true);
            return;
        case EditKey::Delete:
            if (readOnly_ || pos >= int(text.size())) return;
            text.erase(std::size_t(pos), 1);
            SetText(std::move(text), true);
            return;
        case EditKey::LeftArrow: *caret_ = std::max(0, pos - 1); return;
        case EditKey::RightArrow: *caret_ = std::min(int(text.size()), pos + 1); return;
        case EditKey::Home: *caret_ = 0; return;
        case EditKey::End: *caret_ = int(text.size()); return;
        case EditKey::Return:
            if (lineType_ == LineType::MultiLineNewline) {
                Append(U'\n');
                return;
            }
            DeactivateInputField();
            return;
        case EditKey::Escape:
            // Restoring before deactivating makes onEndEdit carry the restored text.
            if (*original_ != text_) SetText(ToCodePoints(*original_), true);
            DeactivateInputField();
            return;
    }
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || *focused_) return;
    *focused_ = true;
    *original_ = text_;
    *caret_ = int(ToCodePoints(text_).size());
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    // Makes ending idempotent: after Return has ended the edit, a later deselect or disable raises
    // no second onEndEdit.
    if (!*focused_) return;
    *focused_ = false;
    UpdateLabel();
    onEndEdit.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent_.get()) {
        if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin) {
            // One mask character per code point, so the label's length matches the caret's
            // positions; "añb" shows three although it takes four bytes.
            std::u32string stars(ToCodePoints(text_).size(), asterisk_);
            t->set_text(ToUtf8(stars));
        } else {
            t->set_text(text_);
        }
    }
    if (Graphic* p = placeholder_.get()) p->set_enabled(text_.empty());
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button() != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData& eventData) {
    (void)eventData;
    // Return ends the edit without touching the selection, so a submit can start a new edit on a
    // field that is still selected.
    ActivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& eventData) {
    if (!*focused_) return;
    KeyboardFrame frame;
    Keyboard()(frame);
    if (!frame.typed.empty()) ProcessTypedText(frame.typed);
    for (EditKey k : frame.keys) {
        if (!*focused_) break;
        ProcessKey(k);
    }
    eventData.Use();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the edit before the base class is disabled, so onEndEdit is still raised for a field
    // switched off while being edited.
    DeactivateInputField();
    Selectable::OnDisable();
}

}  // namespace engine
