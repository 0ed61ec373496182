/*
 * Turns a message id into its pattern through a switch generated from the table.
 */
#include "Messages.h"

const char* MessageText(TMessageId id)
{
    switch (id) {
#define WIDGET_LAYER_MESSAGE_TEXT(name, text) \
    case TMessageId::name:                    \
        return text;
        WIDGET_LAYER_MESSAGES(WIDGET_LAYER_MESSAGE_TEXT)
#undef WIDGET_LAYER_MESSAGE_TEXT
    }
    return "";
}
