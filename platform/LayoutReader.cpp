/*
 * Parses a stored layout by recursive descent and builds the components while it reads, with no
 * syntax tree in between. ReadLayout marks the root as loading and runs TLayoutParser, where
 * ReadBody hands nested objects to ReadNested, which calls ReadBody again, and properties to
 * ReadProperty. A property's target is looked up through the class information before its value is
 * parsed by ReadValue, and Apply then checks the value against the property's kind and calls its
 * setter. The list of created components is shared between parser and ReadLayout, which uses it to
 * clear the states and, after success, to call Loaded.
 */
#include "LayoutReader.h"

#include "Controls.h"
#include "LayoutLexer.h"
#include "Messages.h"

#include <vector>

namespace {
// Bounds on what one layout may create, so that hostile input cannot make
// reading slow (every control added re-aligns its parent) or huge.
constexpr int MaxLayoutObjects = 1024;
// Counted over the whole text, not per object; a set or a string joined from pieces counts as one
// value.
constexpr int MaxLayoutValues = 16384;
// Limits the elements as written, so repeated names count too.
constexpr int MaxSetElements = 64;

enum class TValueKind { Integer, Identifier, String, Set };

// A parsed value before it is known to suit its property. Kind says which fields matter: Integer
// and Overflow for a literal, Text for an identifier or string, Elements for a set.
struct TLayoutValue {
    TValueKind Kind = TValueKind::Integer;
    std::int64_t Integer = 0;
    // Carried along instead of being raised while parsing, so that Apply can report it with the
    // object and property.
    bool Overflow = false;
    // For an integer this is the literal as written, which the out-of-range message quotes.
    std::string Text;
    std::vector<std::string> Elements;
};

// Names what was found, for the wrong-kind message; ExpectedKind names what was wanted.
const char* ValueKindName(TValueKind kind)
{
    switch (kind) {
    case TValueKind::Integer:
        return "integer";
    case TValueKind::Identifier:
        return "identifier";
    case TValueKind::String:
        return "string";
    case TValueKind::Set:
        return "set";
    }
    return "";
}

// Name stays empty for an object without one; Line is that of the object keyword.
struct TObjectHeader {
    std::string Name;
    std::string ClassName;
    int Line = 0;
};

// Where a property value goes, for the messages: the object's name and the
// property as written (Font.Name).
struct TPropertyPlace {
    int Line = 0;
    // References, here and in Path: a place serves one ReadProperty call and must not be kept
    // beyond it.
    const std::string& Object;
    const std::string& Path;
};

// One parser reads one text. Its methods share the lexer's current token: each starts on the first
// token of its construct and leaves the lexer on the first token after it.
class TLayoutParser {
public:
    // Every component created is added to created as soon as it exists.
    TLayoutParser(TComponent& root, std::string_view text, std::vector<TComponent*>& created)
        : FRoot(root)
        , FLexer(text)
        , FCreated(created)
    {
    }

    void ReadRoot();

private:
    const TLayoutToken& Token() const { return FLexer.Current(); }
    bool AtSymbol(char symbol) const
    {
        return Token().Kind == TLayoutTokenKind::Symbol && Token().Text[0] == symbol;
    }
    bool AtKeyword(const char* keyword) const
    {
        return Token().Kind == TLayoutTokenKind::Identifier && SameKeyword(Token().Text, keyword);
    }
    // Being noreturn lets ReadValue end in a call of this without returning a value.
    [[noreturn]] void Expected(const char* what) const
    {
        throw EReadError(LayerMessage(TMessageId::SyntaxError, Token().Line, what, TLayoutLexer::Describe(Token())));
    }
    std::string ExpectIdentifier(const char* what);

    TObjectHeader ReadHeader();
    void ReadBody(TComponent& object, int depth);
    void ReadNested(TComponent& enclosing, int depth);
    void ReadProperty(TComponent& object);
    TLayoutValue ReadValue(const TPropertyPlace& place);
    void Apply(const TPropertyInfo& property, TPersistent& target, const TLayoutValue& value,
        const TPropertyPlace& place);
    void SetName(TComponent& component, const std::string& name, int line);

    TComponent& FRoot;
    // ReadRoot looks at the current token without calling Next first, so the lexer must hold the
    // first token once constructed.
    TLayoutLexer FLexer;
    // Belongs to ReadLayout, because the list is still needed there after an exception has
    // destroyed the parser.
    std::vector<TComponent*>& FCreated;
    int FValueCount = 0;
};

// The name is copied before Next, since Token() refers to the lexer's own current token, which
// Next replaces.
std::string TLayoutParser::ExpectIdentifier(const char* what)
{
    if (Token().Kind != TLayoutTokenKind::Identifier)
        Expected(what);
    std::string name = Token().Text;
    FLexer.Next();
    return name;
}

// Whether the first identifier is a name or a class is known only from what follows: "object OK:
// TButton" has a colon and gives name OK and class TButton, while "object TPanel" gives an empty
// name and class TPanel.
TObjectHeader TLayoutParser::ReadHeader()
{
    TObjectHeader header;
    header.Line = Token().Line;
    if (!AtKeyword("object"))
        Expected("'object'");
    FLexer.Next();
    std::string first = ExpectIdentifier("object name");
    // "object TPanel" describes an object without a name.
    if (AtSymbol(':')) {
        FLexer.Next();
        header.Name = first;
        header.ClassName = ExpectIdentifier("class name");
    } else {
        header.ClassName = first;
    }
    return header;
}

// Rewords a refused name as an EReadError, so that it carries the line like the other errors.
void TLayoutParser::SetName(TComponent& component, const std::string& name, int line)
{
    try {
        component.SetName(name);
    } catch (const Exception& error) {
        throw EReadError(LayerMessage(TMessageId::PropertySetFailed, line, name, "Name", error.Message()));
    }
}

void TLayoutParser::ReadRoot()
{
    TObjectHeader header = ReadHeader();
    const std::string& rootClass = FRoot.ClassInfo().Name;
    if (!SameName(header.ClassName, rootClass))
        throw EReadError(
            LayerMessage(TMessageId::RootClassMismatch, header.Line, header.Name, header.ClassName, rootClass));
    if (!header.Name.empty()) {
        // A second form of the same class under one owner gets Form1_1, Form1_2 ...
        std::string unique = header.Name;
        TComponent* owner = FRoot.Owner();
        // The loop also ends when the name found belongs to the root itself, which may keep it.
        // Without an owner there is nothing to clash with and the name is used as written.
        for (int i = 1; owner && owner->FindComponent(unique) && owner->FindComponent(unique) != &FRoot; ++i)
            unique = header.Name + "_" + std::to_string(i);
        SetName(FRoot, unique, header.Line);
    }
    ReadBody(FRoot, 1);
    // A second top-level object or stray text after the root's end is an error, not ignored.
    if (Token().Kind != TLayoutTokenKind::EndOfText)
        Expected("end of text");
}

// Reads properties and nested objects in any order up to the matching end, which it consumes. The
// depth is that of the object itself: 1 for the root, 2 for an object directly inside it.
void TLayoutParser::ReadBody(TComponent& object, int depth)
{
    for (;;) {
        // Tested first, so that a missing end is reported with the name of the object left open
        // instead of as a general syntax error.
        if (Token().Kind == TLayoutTokenKind::EndOfText)
            throw EReadError(LayerMessage(TMessageId::MissingEnd, Token().Line, object.Name()));
        // Both keywords are tested before the general identifier case, so a property called end or
        // object cannot be written.
        if (AtKeyword("end")) {
            FLexer.Next();
            return;
        }
        if (AtKeyword("object"))
            ReadNested(object, depth + 1);
        else if (Token().Kind == TLayoutTokenKind::Identifier)
            ReadProperty(object);
        else
            Expected("property name");
    }
}

// Creates one object and reads its body. The limits, class, field type and name are checked before
// Create, so an object refused by them leaves nothing behind.
void TLayoutParser::ReadNested(TComponent& enclosing, int depth)
{
    int line = Token().Line;
    // The root is level 1, so with a limit of 32 an object may have at most 31 others around it,
    // the root included.
    if (depth > MaxLayoutNesting)
        throw EReadError(LayerMessage(TMessageId::NestingTooDeep, line, MaxLayoutNesting));
    if (static_cast<int>(FCreated.size()) >= MaxLayoutObjects)
        throw EReadError(LayerMessage(TMessageId::TooManyObjects, line, MaxLayoutObjects));
    TObjectHeader header = ReadHeader();
    const TClassInfo* info = FindClass(header.ClassName);
    if (!info || !info->Create)
        throw EReadError(LayerMessage(TMessageId::ClassNotFound, line, header.ClassName, header.Name));
    // The field is looked up in the root's class, however deep the object lies; an object without
    // a name has none.
    const TPublishedField* field = header.Name.empty() ? nullptr : FRoot.ClassInfo().FindField(header.Name);
    if (field && !info->InheritsFrom(*field->FieldClass))
        throw EReadError(LayerMessage(
            TMessageId::FieldTypeMismatch, line, header.Name, FRoot.ClassInfo().Name, header.ClassName));
    if (FRoot.FindComponent(header.Name))
        throw EReadError(LayerMessage(TMessageId::DuplicateObjectName, line, header.Name));

    TComponent* component = info->Create(&FRoot);
    // Covers a class whose Create did not make the root its owner. Without ownership FindComponent
    // on the root would miss the object, and nothing would keep it after a failed read.
    if (component->Owner() != &FRoot)
        FRoot.InsertComponent(component);
    // Listed before anything further can raise, so that ReadLayout can take back the states set
    // next.
    FCreated.push_back(component);
    component->SetState(TComponentStateFlag::Loading, true);
    component->SetState(TComponentStateFlag::Reading, true);
    SetName(*component, header.Name, line);
    // Placed before its properties are read, so that a control taking its
    // parent's font has it before any Font.* value overrides it.
    auto* parent = dynamic_cast<TWinControl*>(&enclosing);
    auto* control = dynamic_cast<TControl*>(component);
    if (parent && control)
        control->SetParent(parent);
    // Set before the body is read, so the root's field already points to the component while its
    // properties and children are being set.
    if (field)
        field->Set(FRoot, component);
    ReadBody(*component, depth);
}

// Walks a dotted path to the property that takes the value. For Font.Name the first step finds
// Font and moves target to that sub-object, the second finds Name in it; property and target then
// describe the last segment.
void TLayoutParser::ReadProperty(TComponent& object)
{
    int line = Token().Line;
    std::vector<std::string> segments { Token().Text };
    std::string path = Token().Text;
    FLexer.Next();
    while (AtSymbol('.')) {
        FLexer.Next();
        segments.push_back(ExpectIdentifier("property name"));
        path += "." + segments.back();
        // The limit holds for the whole path with its dots, not just for the single segments.
        if (path.size() > static_cast<std::size_t>(MaxLayoutNameLength))
            throw EReadError(LayerMessage(TMessageId::NameTooLong, line, MaxLayoutNameLength));
    }
    if (!AtSymbol('='))
        Expected("'='");
    FLexer.Next();
    // Counts before it compares: value 16384 is still read and the next one raises.
    if (++FValueCount > MaxLayoutValues)
        throw EReadError(LayerMessage(TMessageId::TooManyValues, line, MaxLayoutValues));

    TPropertyPlace place { line, object.Name(), path };
    auto unknown = [&] { return EReadError(LayerMessage(TMessageId::UnknownProperty, line, object.Name(), path)); };
    TPersistent* target = &object;
    const TPropertyInfo* property = nullptr;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        property = target->ClassInfo().FindProperty(segments[i]);
        if (!property)
            throw unknown();
        // Only segments before the last are entered, so each of them must be an object property
        // that yields a sub-object.
        if (i + 1 < segments.size()) {
            if (property->Kind != TPropertyKind::Object || !property->SubObject)
                throw unknown();
            target = property->SubObject(*target);
            if (!target)
                throw unknown();
        }
    }
    TLayoutValue value = ReadValue(place);
    try {
        // An EReadError from Apply already has its place and passes unchanged; its handler must
        // stand before the one for Exception, which wraps what a setter raises.
        Apply(*property, *target, value, place);
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& error) {
        throw EReadError(LayerMessage(TMessageId::PropertySetFailed, line, object.Name(), path, error.Message()));
    }
}

TLayoutValue TLayoutParser::ReadValue(const TPropertyPlace& place)
{
    TLayoutValue value;
    // A reference to the lexer's current token, so what is needed from it is copied before Next is
    // called.
    const TLayoutToken& token = Token();
    switch (token.Kind) {
    case TLayoutTokenKind::Integer:
        value.Kind = TValueKind::Integer;
        value.Integer = token.Value;
        value.Overflow = token.Overflow;
        value.Text = token.Text;
        FLexer.Next();
        return value;
    case TLayoutTokenKind::Identifier:
        // A value left out before the next object or end.
        if (AtKeyword("end") || AtKeyword("object"))
            break;
        value.Kind = TValueKind::Identifier;
        value.Text = token.Text;
        FLexer.Next();
        return value;
    case TLayoutTokenKind::String:
        value.Kind = TValueKind::String;
        value.Text = token.Text;
        FLexer.Next();
        // Long strings are written in pieces joined with '+'.
        while (AtSymbol('+')) {
            FLexer.Next();
            if (Token().Kind != TLayoutTokenKind::String)
                Expected("string");
            // Checked before appending, so the joined text never grows past 65536 bytes.
            if (value.Text.size() + Token().Text.size() > static_cast<std::size_t>(MaxLayoutStringLength))
                throw EReadError(LayerMessage(TMessageId::StringTooLong, Token().Line, MaxLayoutStringLength));
            value.Text += Token().Text;
            FLexer.Next();
        }
        return value;
    case TLayoutTokenKind::Symbol:
        if (AtSymbol('[')) {
            value.Kind = TValueKind::Set;
            FLexer.Next();
            // The empty set is handled apart because the loop below expects an identifier after
            // '[' and after a comma; "[a,]" is therefore an error.
            if (AtSymbol(']')) {
                FLexer.Next();
                return value;
            }
            for (;;) {
                // Checked before adding: 64 elements are accepted, and the 65th raises.
                if (static_cast<int>(value.Elements.size()) >= MaxSetElements)
                    throw EReadError(LayerMessage(
                        TMessageId::SetTooLarge, Token().Line, place.Object, place.Path, MaxSetElements));
                value.Elements.push_back(ExpectIdentifier("set element"));
                if (AtSymbol(']')) {
                    FLexer.Next();
                    return value;
                }
                if (!AtSymbol(','))
                    Expected("',' or ']'");
                FLexer.Next();
            }
        }
        break;
    case TLayoutTokenKind::EndOfText:
        break;
    }
    // Reached by break for a token that starts no value, among them an end or object keyword right
    // after '='.
    Expected("value");
}

const char* ExpectedKind(const TPropertyInfo& property)
{
    switch (property.Kind) {
    case TPropertyKind::Integer:
        return "integer";
    case TPropertyKind::Boolean:
        return "False or True";
    case TPropertyKind::Enumeration:
        return "identifier";
    case TPropertyKind::Set:
        return "set";
    case TPropertyKind::String:
        return "string";
    case TPropertyKind::Event:
        return "method name";
    case TPropertyKind::Object:
        return "one of its properties";
    }
    return "";
}

// The first match counts, found through SameName; -1 means that the name is not one of the
// property's values.
int IndexOfName(const TPropertyInfo& property, const std::string& name)
{
    for (std::size_t i = 0; i < property.ValueNames.size(); ++i) {
        if (SameName(name, property.ValueNames[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// Checks a value against the property's kind and range before calling a setter, so a refused value
// leaves the property as it was.
void TLayoutParser::Apply(
    const TPropertyInfo& property, TPersistent& target, const TLayoutValue& value, const TPropertyPlace& place)
{
    auto wrongKind = [&] {
        return EReadError(LayerMessage(TMessageId::WrongValueKind, place.Line, place.Object, place.Path,
            ExpectedKind(property), ValueKindName(value.Kind)));
    };
    auto unknownIdent = [&](const std::string& name) {
        return EReadError(
            LayerMessage(TMessageId::UnknownIdentifier, place.Line, place.Object, place.Path, name));
    };
    auto outOfRange = [&](const std::string& text) {
        return EReadError(LayerMessage(TMessageId::ValueOutOfRange, place.Line, place.Object, place.Path, text));
    };
    bool ordinal = property.Kind == TPropertyKind::Integer || property.Kind == TPropertyKind::Boolean
        || property.Kind == TPropertyKind::Enumeration || property.Kind == TPropertyKind::Set;
    // Done before the switch, whose cases call the setters without testing them. A property that
    // cannot be set is reported like an unknown one.
    if ((ordinal && !property.SetOrdinal) || (property.Kind == TPropertyKind::String && !property.SetString)
        || (property.Kind == TPropertyKind::Event && !property.SetEvent))
        throw EReadError(LayerMessage(TMessageId::UnknownProperty, place.Line, place.Object, place.Path));

    switch (property.Kind) {
    case TPropertyKind::Integer: {
        std::int64_t number = 0;
        if (value.Kind == TValueKind::Integer) {
            if (value.Overflow)
                throw outOfRange(value.Text);
            number = value.Integer;
        } else if (value.Kind == TValueKind::Identifier) {
            const TIntegerIdent* found = nullptr;
            // The search does not stop at a match, so a name in both lists takes its value from
            // ReadIdents.
            for (const auto* idents : { &property.Idents, &property.ReadIdents })
                for (const TIntegerIdent& ident : *idents)
                    if (SameName(value.Text, ident.Name))
                        found = &ident;
            if (!found)
                throw unknownIdent(value.Text);
            number = found->Value;
        } else {
            throw wrongKind();
        }
        // The range applies to named constants as well as to literals.
        if (number < property.MinValue || number > property.MaxValue)
            throw outOfRange(value.Text);
        property.SetOrdinal(target, number);
        return;
    }
    case TPropertyKind::Boolean:
    case TPropertyKind::Enumeration: {
        if (value.Kind != TValueKind::Identifier)
            throw wrongKind();
        // The position in ValueNames is the ordinal stored: the second name gives 1.
        int index = IndexOfName(property, value.Text);
        if (index < 0)
            throw unknownIdent(value.Text);
        property.SetOrdinal(target, index);
        return;
    }
    case TPropertyKind::Set: {
        if (value.Kind != TValueKind::Set)
            throw wrongKind();
        // One bit per element: names at positions 0 and 2 give 1 + 4 = 5. A repeated name sets its
        // bit again without effect, and an empty set stores 0.
        std::int64_t bits = 0;
        for (const std::string& element : value.Elements) {
            int index = IndexOfName(property, element);
            // Position 62 is the last usable one, as bit 63 is the sign of the 64-bit value.
            if (index < 0 || index > 62)
                throw unknownIdent(element);
            bits |= std::int64_t { 1 } << index;
        }
        property.SetOrdinal(target, bits);
        return;
    }
    case TPropertyKind::String:
        if (value.Kind != TValueKind::String)
            throw wrongKind();
        property.SetString(target, value.Text);
        return;
    case TPropertyKind::Event: {
        if (value.Kind != TValueKind::Identifier)
            throw wrongKind();
        const TPublishedMethod* method = FRoot.ClassInfo().FindMethod(value.Text);
        if (!method)
            throw EReadError(
                LayerMessage(TMessageId::UnknownHandler, place.Line, place.Object, place.Path, value.Text));
        if (&method->Method.Type() != property.EventType)
            throw EReadError(
                LayerMessage(TMessageId::HandlerTypeMismatch, place.Line, place.Object, place.Path, value.Text));
        // The handler is bound to the root, not to the component whose event is set.
        property.SetEvent(target, TAnyEvent { &FRoot, method->Method });
        return;
    }
    case TPropertyKind::Object:
        // An object property cannot take a value as a whole; the message asks for one of its
        // properties instead.
        throw wrongKind();
    }
}

void SetReadingState(TComponent& component, bool on)
{
    component.SetState(TComponentStateFlag::Loading, on);
    component.SetState(TComponentStateFlag::Reading, on);
}
}

void ReadLayout(TComponent& root, std::string_view text)
{
    // Refused before any state is set, so the root is untouched.
    if (text.size() > MaxLayoutSize)
        throw EReadError(LayerMessage(TMessageId::LayoutTooLarge, text.size(), MaxLayoutSize));
    SetReadingState(root, true);
    std::vector<TComponent*> created;
    try {
        TLayoutParser(root, text, created).ReadRoot();
    } catch (...) {
        // What was created stays owned by the root; it only must not look
        // as if it were still being read.
        SetReadingState(root, false);
        for (TComponent* component : created)
            SetReadingState(*component, false);
        throw;
    }
    // Reading is cleared on all the components before the first Loaded call, so no Loaded meets
    // one still marked as being read. Loading is not cleared here: it is still set when these
    // calls begin, unlike on the error path, which clears both.
    root.SetState(TComponentStateFlag::Reading, false);
    for (TComponent* component : created)
        component->SetState(TComponentStateFlag::Reading, false);
    root.Loaded();
    // In creation order, so an enclosing object comes before those nested in it.
    for (TComponent* component : created)
        component->Loaded();
}
