// InputField: an editable line (or lines) of text shown through a Text component, with a
// placeholder graphic shown while it is empty. Pressing it selects and focuses it; typed text
// goes in at the caret within the character limit (counted in UTF-16 units, as the text's
// length is everywhere else) and the content type's rules. Return (single line) or losing the
// focus ends the edit and raises onEndEdit with the text; Escape restores the text of before
// the edit, then ends it.
#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputField : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler, public ISubmitHandler {
    BW_OBJECT(InputField, Selectable)
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    // Keys that edit; the keyboard source reports them with the typed text.
    enum class EditKey { Backspace, Delete, Return, Escape, LeftArrow, RightArrow, Home, End };
    struct KeyboardFrame {
        std::string typed;  // UTF-8 text typed this frame; '\b' is a backspace, '\n' the return key
        std::vector<EditKey> keys;  // other keys, applied after the text
    };
    using KeyboardSource = std::function<void(KeyboardFrame&)>;
    using SubmitEvent = UIEvent<std::string>;
    using OnChangeEvent = UIEvent<std::string>;
    // Called for every typed character: returns the character to insert, or 0 to refuse it.
    using OnValidateInput = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    InputField() = default;
    InputField(const InputField& other);

    const std::string& text() const { return text_; }
    // Cut to the character limit; notifies onValueChanged when it changes.
    void set_text(std::string value);
    Ref<Text> textComponent() const { return textComponent_; }
    void set_textComponent(const Ref<Text>& value);
    Ref<Graphic> placeholder() const { return placeholder_; }
    void set_placeholder(const Ref<Graphic>& value);
    // 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void set_characterLimit(int value);
    ContentType contentType() const { return contentType_; }
    void set_contentType(ContentType value);
    LineType lineType() const { return lineType_; }
    void set_lineType(LineType value) { lineType_ = value; }
    CharacterValidation characterValidation() const { return validation_; }
    void set_characterValidation(CharacterValidation value) { validation_ = value; }
    bool readOnly() const { return readOnly_; }
    void set_readOnly(bool value) { readOnly_ = value; }
    char32_t asteriskChar() const { return asterisk_; }
    void set_asteriskChar(char32_t value) { asterisk_ = value; UpdateLabel(); }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    bool isFocused() const { return *focused_; }
    // In code points.
    int caretPosition() const { return *caret_; }
    void set_caretPosition(int value);

    OnChangeEvent onValueChanged;
    SubmitEvent onEndEdit;
    OnValidateInput onValidateInput;

    void ActivateInputField();
    void DeactivateInputField();
    // Editing, as the keyboard source delivers it each frame while focused (typed text may
    // hold '\b' and '\n' as keys).
    void ProcessTypedText(std::string_view typed);
    void ProcessKey(EditKey key);

    // Where focused fields read the keyboard from (default: the engine's input).
    static void set_keyboardSource(KeyboardSource source);
    static void ResetKeyboardSource();

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Append(char32_t c);
    char32_t Validate(const std::u32string& text, int pos, char32_t c) const;
    void SetText(std::u32string text, bool notify);
    void UpdateLabel();

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    CharacterValidation validation_ = CharacterValidation::None;
    bool readOnly_ = false;
    char32_t asterisk_ = U'*';
    detail::Uncopied<bool> focused_;
    detail::Uncopied<int> caret_;
    detail::Uncopied<std::string> original_;
};

}  // namespace engine
