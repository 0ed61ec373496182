/*
 * Turns a message id into its format text.
 */
#include "PanelMessages.h"

#include <cstddef>

const char* MessageText(TPanelMessageId id)
{
    // Expanded from the enum's own table, so each id indexes its text.
    static constexpr const char* texts[] = {
#define OPENGL_PANEL_MESSAGE_TEXT(id, text) text,
        OPENGL_PANEL_MESSAGES(OPENGL_PANEL_MESSAGE_TEXT)
#undef OPENGL_PANEL_MESSAGE_TEXT
    };
    return texts[static_cast<std::size_t>(id)];
}
