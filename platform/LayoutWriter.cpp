/*
 * Turns a root component and the components it owns into layout text, depth first, with an
 * object's properties ahead of its children. WriteLayout makes a fresh TLayoutWriter per call,
 * whose methods share FRoot and gather the text in FOut. WriteObject emits the header, lets
 * WriteProperties add the values the class description says are stored, then recurses into the
 * components whose Container is the current one. An unregistered class or an unpublished handler
 * raises EWriteError, and the text gathered so far goes with the writer.
 */
#include "LayoutWriter.h"

#include "Controls.h"
#include "Messages.h"

namespace {
std::string Indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 2, ' '); }

// Printable text in quotes (a quote doubled), control characters as #codes
// between the quoted pieces: 'one'#13#10'two'.
std::string QuotedString(const std::string& text)
{
    // The loop opens a quote only at a printable character, so empty text would otherwise yield
    // nothing after the equals sign.
    if (text.empty())
        return "''";
    std::string out;
    bool quoted = false;
    for (char c : text) {
        // Unsigned, so bytes from 0x80 up are copied as they are; as negative chars they would
        // pass the control-character test.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(byte);
            continue;
        }
        if (!quoted)
            out += '\'';
        quoted = true;
        out += c;
        if (c == '\'')
            out += '\'';
    }
    // Text ending in a control character has its quote closed already: an a and a line feed give
    // 'a'#10.
    if (quoted)
        out += '\'';
    return out;
}

std::string OrdinalText(const TPropertyInfo& property, std::int64_t value)
{
    switch (property.Kind) {
    case TPropertyKind::Integer:
        for (const TIntegerIdent& ident : property.Idents)
            if (ident.Value == value)
                return ident.Name;
        break;
    case TPropertyKind::Boolean:
    case TPropertyKind::Enumeration:
        // A value without a name leaves the switch and is written as a number.
        if (value >= 0 && value < static_cast<std::int64_t>(property.ValueNames.size()))
            return property.ValueNames[static_cast<std::size_t>(value)];
        break;
    case TPropertyKind::Set: {
        std::string out = "[";
        // Stopping below bit 63 keeps the shift within the positive range of int64. With names A,
        // B, C the value 5 gives [A, C].
        for (std::size_t bit = 0; bit < property.ValueNames.size() && bit < 63; ++bit) {
            if (!(value & (std::int64_t { 1 } << bit)))
                continue;
            if (out.size() > 1)
                out += ", ";
            out += property.ValueNames[bit];
        }
        return out + "]";
    }
    default:
        break;
    }
    return std::to_string(value);
}

class TLayoutWriter {
public:
    explicit TLayoutWriter(TComponent& root)
        : FRoot(root)
    {
    }

    std::string Write()
    {
        WriteObject(FRoot, 0);
        // A member is not moved implicitly on return, so this spares a copy; it also empties the
        // writer, which is good for one Write.
        return std::move(FOut);
    }

private:
    void WriteObject(TComponent& component, int depth);
    void WriteProperties(TPersistent& object, const std::string& prefix, const std::string& objectName, int depth);
    std::string EventText(const TPropertyInfo& property, const TPersistent& object, const std::string& objectName,
        const std::string& path);
    // The object a component is written inside: the control that is its
    // parent when the root owns that control too, the root otherwise.
    TComponent* Container(TComponent& component) const;

    TComponent& FRoot;
    std::string FOut;
};

TComponent* TLayoutWriter::Container(TComponent& component) const
{
    auto* control = dynamic_cast<TControl*>(&component);
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (parent && parent != &FRoot && parent->Owner() == &FRoot)
        return parent;
    return &FRoot;
}

void TLayoutWriter::WriteObject(TComponent& component, int depth)
{
    const std::string& className = component.ClassInfo().Name;
    // The root is exempt: the reader is handed an existing root and creates only nested objects
    // from the registry.
    if (&component != &FRoot && !FindClass(className))
        throw EWriteError(LayerMessage(TMessageId::ClassNotRegisteredForWrite, className, component.Name()));
    FOut += Indent(depth) + "object ";
    if (!component.Name().empty())
        FOut += component.Name() + ": ";
    FOut += className + "\n";
    WriteProperties(component, "", component.Name(), depth + 1);
    // Each level scans the root's whole list, so siblings keep the order in which Components lists
    // them.
    for (TComponent* child : FRoot.Components())
        if (child != &component && Container(*child) == &component)
            WriteObject(*child, depth + 1);
    FOut += Indent(depth) + "end\n";
}

std::string TLayoutWriter::EventText(
    const TPropertyInfo& property, const TPersistent& object, const std::string& objectName, const std::string& path)
{
    TAnyEvent event = property.GetEvent(object);
    const TPublishedMethod* method = nullptr;
    // A layout holds just the method's name, looked up in the root's class on reading, so a
    // handler on another object cannot be expressed. The caller has checked that the event is
    // assigned, hence the plain dereference.
    if (event.Object == static_cast<TObject*>(&FRoot))
        method = FRoot.ClassInfo().FindMethodName(*event.Method);
    if (!method)
        throw EWriteError(LayerMessage(TMessageId::HandlerNotPublished, objectName, path, FRoot.ClassInfo().Name));
    return method->Name;
}

void TLayoutWriter::WriteProperties(
    TPersistent& object, const std::string& prefix, const std::string& objectName, int depth)
{
    for (const TPropertyInfo* property : object.ClassInfo().AllProperties()) {
        if (property->Stored && !property->Stored(object))
            continue;
        std::string path = prefix + property->Name;
        std::string text;
        switch (property->Kind) {
        case TPropertyKind::Integer:
        case TPropertyKind::Boolean:
        case TPropertyKind::Enumeration:
        case TPropertyKind::Set: {
            if (!property->GetOrdinal)
                continue;
            std::int64_t value = property->GetOrdinal(object);
            // With a default of 2, a value of 2 writes no line and 3 does.
            if (property->Default && *property->Default == value)
                continue;
            text = OrdinalText(*property, value);
            break;
        }
        case TPropertyKind::String:
            if (!property->GetString)
                continue;
            text = QuotedString(property->GetString(object));
            break;
        case TPropertyKind::Event:
            if (!property->GetEvent || !property->GetEvent(object).Assigned())
                continue;
            text = EventText(*property, object, objectName, path);
            break;
        case TPropertyKind::Object:
            // Sub-object properties stay at the same depth, told apart by the dotted prefix;
            // objectName still names the component for error messages.
            if (TPersistent* sub = property->SubObject ? property->SubObject(object) : nullptr)
                WriteProperties(*sub, path + ".", objectName, depth);
            continue;
        }
        FOut += Indent(depth) + path + " = " + text + "\n";
    }
}
}

std::string WriteLayout(TComponent& root) { return TLayoutWriter(root).Write(); }
