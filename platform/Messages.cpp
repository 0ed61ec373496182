/*
 * Turns message ids into their patterns by expanding the table into a switch, and words how a
 * message names a component.
 */
#include "Messages.h"

#include "Classes.h"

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

std::string ComponentReference(const TComponent& component)
{
    if (!component.Name().empty())
        return "'" + component.Name() + "'";
    std::string text = "(an unnamed " + component.ClassInfo().Name;
    // Climbs the owners until one has a name or has no owner.
    if (const TComponent* owner = component.Owner())
        text += " of " + ComponentReference(*owner);
    return text + ")";
}
