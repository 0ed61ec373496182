/*
 * Reads layout text one token at a time, holding a single current token that Next replaces. The
 * constructor already reads the first token, so Current is valid at once, and both it and Next can
 * raise EReadError. Next skips blanks, picks a reader by the first character, and that reader
 * moves the position past the token and fills in the token's kind and text. Line numbers advance
 * only while blanks are skipped, because no token may contain a line break.
 */
#include "LayoutLexer.h"

#include "Messages.h"
#include "TypeInfo.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {
// The character functions take an unsigned char value or EOF; passing a negative char, as in UTF-8
// bytes where char is signed, would be undefined.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// Valid only for a character that passed IsHexDigit: 'B' gives 'b' - 'a' + 10 = 11.
int HexValue(char c) { return IsDigit(c) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10; }

// Literals are quoted back in messages; a hostile one must not make them huge.
constexpr std::size_t MaxQuotedLiteral = 40;

// The caller must have refused surrogates and codes above 0x10FFFF. Code 0xE9 takes two bytes:
// 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string PrintableCharacter(char c)
{
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
        return std::string(1, c);
    // Control characters and bytes outside ASCII are named by number, so a line feed appears as
    // #10.
    return "#" + std::to_string(byte);
}
}

bool SameKeyword(const std::string& word, const char* keyword) { return SameName(word, keyword); }

TLayoutLexer::TLayoutLexer(std::string_view text)
    : FText(text)
{
    // Editors that save UTF-8 may put a byte-order mark first.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (FText.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        FPos = ByteOrderMark.size();
    Next();
}

void TLayoutLexer::SkipBlanks()
{
    while (!AtEnd()) {
        char c = FText[FPos];
        // Only the line feed counts, so a CR LF pair is one line.
        if (c == '\n')
            ++FLine;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
        ++FPos;
    }
}

void TLayoutLexer::Next()
{
    SkipBlanks();
    // Starts from an empty token, so no Value or Overflow of the previous one remains. At the end
    // of the text it stays EndOfText, however often Next is called. References obtained from
    // Current see the new token.
    FCurrent = TLayoutToken {};
    FCurrent.Line = FLine;
    if (AtEnd())
        return;
    char c = Peek();
    if (IsIdentStart(c)) {
        // Dots are separate symbols, so Font.Name arrives as three tokens and the parser joins
        // them.
        ReadIdentifier();
    } else if (IsDigit(c) || c == '$' || (c == '-' && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
        ReadInteger();
    } else if (c == '\'' || c == '#') {
        ReadString();
    } else if (c == '=' || c == ':' || c == '[' || c == ']' || c == ',' || c == '+' || c == '.') {
        FCurrent.Kind = TLayoutTokenKind::Symbol;
        FCurrent.Text = std::string(1, c);
        ++FPos;
    } else {
        throw EReadError(LayerMessage(TMessageId::UnexpectedCharacter, FLine, PrintableCharacter(c)));
    }
}

void TLayoutLexer::ReadIdentifier()
{
    std::size_t start = FPos;
    while (!AtEnd() && IsIdentChar(Peek()))
        ++FPos;
    if (FPos - start > static_cast<std::size_t>(MaxLayoutNameLength))
        throw EReadError(LayerMessage(TMessageId::NameTooLong, FLine, MaxLayoutNameLength));
    FCurrent.Kind = TLayoutTokenKind::Identifier;
    FCurrent.Text = std::string(FText.substr(start, FPos - start));
}

void TLayoutLexer::ReadInteger()
{
    std::size_t start = FPos;
    bool negative = Peek() == '-';
    if (negative)
        ++FPos;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    if (Peek() == '$') {
        ++FPos;
        std::size_t digits = 0;
        while (!AtEnd() && IsHexDigit(Peek())) {
            // Beyond 16 digits the upper bits are shifted out, which is why overflow is judged by
            // the digit count. Leading zeros count as digits.
            magnitude = (magnitude << 4) | static_cast<std::uint64_t>(HexValue(Peek()));
            ++digits;
            ++FPos;
        }
        if (digits == 0)
            throw EReadError(LayerMessage(TMessageId::SyntaxError, FLine, "hexadecimal digit", "'$'"));
        overflow = digits > 16;
        // Up to eight digits spell a 32-bit pattern, as layouts write
        // system colours ($8000000F is clBtnFace, a negative Integer).
        std::int64_t pattern = digits <= 8
            ? static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)))
            : static_cast<std::int64_t>(magnitude);
        // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
        // $8000000F gives -2147483633, while nine digits, $08000000F, give 2147483663.
        FCurrent.Value = negative ? static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(pattern)) : pattern;
    } else {
        // 2^63, the magnitude of the lowest 64-bit integer and one more than the highest.
        constexpr std::uint64_t limit = std::uint64_t { std::numeric_limits<std::int64_t>::max() } + 1;
        while (!AtEnd() && IsDigit(Peek())) {
            auto digit = static_cast<std::uint64_t>(Peek() - '0');
            // Tested before multiplying so that the product cannot wrap. With 922337203685477580
            // read so far, an 8 still fits and reaches the limit, while a 9 overflows. Scanning
            // goes on after an overflow, so the whole literal is consumed.
            if (magnitude > (limit - digit) / 10)
                overflow = true;
            else
                magnitude = magnitude * 10 + digit;
            ++FPos;
        }
        // The limit itself is allowed only behind a minus sign.
        if (!negative && magnitude == limit)
            overflow = true;
        FCurrent.Value = negative ? static_cast<std::int64_t>(0ull - magnitude) : static_cast<std::int64_t>(magnitude);
    }
    // Refuses 12abc as a whole instead of splitting it into an integer and a name.
    if (!AtEnd() && IsIdentChar(Peek()))
        throw EReadError(LayerMessage(TMessageId::UnexpectedCharacter, FLine, PrintableCharacter(Peek())));
    FCurrent.Kind = TLayoutTokenKind::Integer;
    // Overflow is not raised here, so that the parser can name the property in its message. Value
    // must not be used when it is set.
    FCurrent.Overflow = overflow;
    std::string_view literal = FText.substr(start, FPos - start);
    FCurrent.Text = literal.size() <= MaxQuotedLiteral ? std::string(literal)
                                                       : std::string(literal.substr(0, MaxQuotedLiteral)) + "...";
}

void TLayoutLexer::ReadString()
{
    // Keeps the line for the message about a missing closing quote.
    int startLine = FLine;
    std::string value;
    // Pieces join only when they touch: 'a'#13#10'b' is one token, but a blank between pieces ends
    // it.
    while (!AtEnd() && (Peek() == '\'' || Peek() == '#')) {
        if (Peek() == '\'') {
            ++FPos;
            for (;;) {
                if (AtEnd() || Peek() == '\n' || Peek() == '\r')
                    throw EReadError(LayerMessage(TMessageId::UnterminatedString, startLine));
                char c = FText[FPos++];
                if (c == '\'') {
                    // A doubled quote stands for one quote, so 'It''s' gives It's. At the end of
                    // the text Peek returns a zero character, and the quote counts as closing.
                    if (Peek() != '\'')
                        break;
                    ++FPos;
                }
                value += c;
                // The limit counts decoded bytes, not characters, and is checked as the value
                // grows.
                if (value.size() > static_cast<std::size_t>(MaxLayoutStringLength))
                    throw EReadError(LayerMessage(TMessageId::StringTooLong, FLine, MaxLayoutStringLength));
            }
        } else {
            std::size_t start = FPos;
            ++FPos;
            bool hex = Peek() == '$';
            if (hex)
                ++FPos;
            std::uint32_t code = 0;
            std::size_t digits = 0;
            bool tooBig = false;
            while (!AtEnd() && (hex ? IsHexDigit(Peek()) : IsDigit(Peek()))) {
                code = hex ? (code << 4) | static_cast<std::uint32_t>(HexValue(Peek()))
                           : code * 10 + static_cast<std::uint32_t>(Peek() - '0');
                if (code > 0x10FFFF)
                    tooBig = true;
                ++digits;
                ++FPos;
                // Stopping at the first code above 0x10FFFF keeps the next step from overflowing
                // 32 bits.
                if (tooBig)
                    break;
            }
            if (digits == 0)
                throw EReadError(LayerMessage(
                    TMessageId::SyntaxError, FLine, "character code", "'" + PrintableCharacter(Peek()) + "'"));
            // Surrogate codes are not characters of their own and have no valid UTF-8 form.
            if (tooBig || (code >= 0xD800 && code <= 0xDFFF)) {
                std::string_view literal = FText.substr(start, std::min(FPos - start, MaxQuotedLiteral));
                throw EReadError(LayerMessage(TMessageId::CharacterCodeOutOfRange, FLine, std::string(literal)));
            }
            AppendUtf8(value, code);
            if (value.size() > static_cast<std::size_t>(MaxLayoutStringLength))
                throw EReadError(LayerMessage(TMessageId::StringTooLong, FLine, MaxLayoutStringLength));
        }
    }
    FCurrent.Kind = TLayoutTokenKind::String;
    FCurrent.Text = std::move(value);
}

std::string TLayoutLexer::Describe(const TLayoutToken& token)
{
    switch (token.Kind) {
    case TLayoutTokenKind::EndOfText:
        return "end of text";
    case TLayoutTokenKind::Identifier:
        return "'" + token.Text + "'";
    case TLayoutTokenKind::Integer:
        return "integer " + token.Text;
    case TLayoutTokenKind::String:
        // The value is left out, as it can be up to 64 KB long.
        return "string";
    case TLayoutTokenKind::Symbol:
        return "'" + token.Text + "'";
    }
    return "";
}
