// Turns script text into tokens: identifiers folded and interned once,
// keywords recognised, literals decoded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirabo::script {

enum class Tok : uint8_t {
    End,
    Ident,
    Int,
    Float,
    String,
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Assign,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semi,
    Colon,
    Dot,
    DotDot,
    At,
    Caret,
    // keywords
    KwAnd,
    KwArray,
    KwBegin,
    KwCase,
    KwConst,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwFinally,
    KwFor,
    KwFunction,
    KwIf,
    KwMod,
    KwNil,
    KwNot,
    KwOf,
    KwOr,
    KwProcedure,
    KwProgram,
    KwRaise,
    KwRepeat,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwUntil,
    KwUses,
    KwVar,
    KwWhile,
    KwXor,
    KwTrue,
    KwFalse,
    KwType,
    KwOut,
};

// Identifiers are folded to lower case and numbered once per engine; the
// later stages compare numbers only.
class Interner {
public:
    uint32_t intern(std::string_view folded);
    const std::string& name(uint32_t id) const { return names_[id]; }

private:
    std::unordered_map<std::string, uint32_t> ids_;
    std::vector<std::string> names_;
};

struct Token {
    Tok type = Tok::End;
    int line = 1;
    int column = 1;
    uint32_t sym = 0;  // identifiers
    int64_t ival = 0;
    double dval = 0;
    std::string text;  // identifier as written, or the decoded string literal
};

struct LexError {
    std::string message;
    int line;
    int column;
};

class Lexer {
public:
    Lexer(std::string_view source, Interner& interner)
        : src_(source)
        , interner_(interner)
    {
    }
    // Throws LexError on a malformed token.
    Token next();

private:
    void skipSpaceAndComments();
    // One reader per token family. Each starts at the token's first
    // character and fills in t, whose position is already set.
    void lexWord(Token& t);
    void lexHexNumber(Token& t);
    void lexDecimalNumber(Token& t);
    void lexString(Token& t);
    void lexSymbol(Token& t);
    // The pieces a string constant is joined from: 'quoted' and #code.
    void appendQuoted(std::string& text);
    void appendCharCode(std::string& text);
    // Takes the next character when it is c.
    bool accept(char c);
    [[noreturn]] void fail(const std::string& message, int line, int column);
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
    void advance();

    std::string_view src_;
    Interner& interner_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int col_ = 1;
};

const char* tokenName(Tok t);
// A token kind as messages name it: keywords upper case, in quotes.
std::string quoted(Tok t);
std::string describe(const Token& t);

}  // namespace mirabo::script
