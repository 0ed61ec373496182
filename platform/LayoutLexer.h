// Splits the text object notation of stored layouts into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TLayoutTokenKind { EndOfText, Identifier, Integer, String, Symbol };

struct TLayoutToken {
    TLayoutTokenKind Kind = TLayoutTokenKind::EndOfText;
    // Identifier: the name; Integer: the literal as written; String: the
    // decoded value (quoted pieces and #codes joined); Symbol: the character.
    std::string Text;
    std::int64_t Value = 0;
    // An integer literal that does not fit 64 bits.
    bool Overflow = false;
    int Line = 1;
};

// Longest name and string a layout may hold; real layouts stay far below.
constexpr int MaxLayoutNameLength = 255;
constexpr int MaxLayoutStringLength = 64 * 1024;

// Raises EReadError with the line for a character that starts no token, a
// string without its closing quote and over-long names or strings.
class TLayoutLexer {
public:
    explicit TLayoutLexer(std::string_view text);

    const TLayoutToken& Current() const { return FCurrent; }
    void Next();

    // How a token is named in a syntax error: 'end', '=', integer 12 ...
    static std::string Describe(const TLayoutToken& token);

private:
    void SkipBlanks();
    void ReadIdentifier();
    void ReadInteger();
    void ReadString();
    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek(std::size_t ahead = 0) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }

    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
    TLayoutToken FCurrent;
};

// Keywords (object, end) compare without regard to case.
bool SameKeyword(const std::string& word, const char* keyword);
