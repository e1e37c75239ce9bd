// Tokeniser of the script language.
#include "scriptengine/src/lexer.h"

#include "scriptengine/src/internal.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace mirabo::script {

namespace {

struct Keyword {
    const char* text;
    Tok tok;
};

// Spelled in lower case because lexWord compares folded text against it, and searched linearly
// both ways: lexWord maps text to token and tokenName maps token back to text.
const Keyword keywords[] = {
    {"and", Tok::KwAnd},
    {"array", Tok::KwArray},
    {"begin", Tok::KwBegin},
    {"case", Tok::KwCase},
    {"const", Tok::KwConst},
    {"div", Tok::KwDiv},
    {"do", Tok::KwDo},
    {"downto", Tok::KwDownto},
    {"else", Tok::KwElse},
    {"end", Tok::KwEnd},
    {"except", Tok::KwExcept},
    {"finally", Tok::KwFinally},
    {"for", Tok::KwFor},
    {"function", Tok::KwFunction},
    {"if", Tok::KwIf},
    {"mod", Tok::KwMod},
    {"nil", Tok::KwNil},
    {"not", Tok::KwNot},
    {"of", Tok::KwOf},
    {"or", Tok::KwOr},
    {"procedure", Tok::KwProcedure},
    {"program", Tok::KwProgram},
    {"raise", Tok::KwRaise},
    {"repeat", Tok::KwRepeat},
    {"shl", Tok::KwShl},
    {"shr", Tok::KwShr},
    {"then", Tok::KwThen},
    {"to", Tok::KwTo},
    {"try", Tok::KwTry},
    {"until", Tok::KwUntil},
    {"uses", Tok::KwUses},
    {"var", Tok::KwVar},
    {"while", Tok::KwWhile},
    {"xor", Tok::KwXor},
    {"true", Tok::KwTrue},
    {"false", Tok::KwFalse},
    {"type", Tok::KwType},
    {"out", Tok::KwOut},
};

bool identStart(char c)
{
    // The cast to unsigned char keeps bytes above 127 from reaching isalpha as negative values,
    // which the C library does not accept.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool identChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

uint64_t hexValue(char d)
{
    // Expects d to be a hex digit already checked by isxdigit; 'F' folds to 'f' and gives 'f' -
    // 'a' + 10 = 15.
    return uint64_t(std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10);
}

}  // namespace

// Ids are handed out densely in first-seen order, the new id being the count of names so far, so
// names_[id] gives the name back. Interning "x" first yields 0, and interning "x" again returns
// that same 0.
uint32_t Interner::intern(std::string_view folded)
{
    auto it = ids_.find(std::string(folded));
    if (it != ids_.end())
        return it->second;
    uint32_t id = uint32_t(names_.size());
    names_.emplace_back(folded);
    ids_.emplace(std::string(folded), id);
    return id;
}

// Keeps line and column in step with pos_: a newline moves to the next line at column 1, and any
// other character moves one column right. Callers must make sure pos_ is inside the source.
void Lexer::advance()
{
    if (src_[pos_] == '\n') {
        ++line_;
        col_ = 1;
    } else {
        ++col_;
    }
    ++pos_;
}

void Lexer::fail(const std::string& message, int line, int column)
{
    throw LexError{message, line, column};
}

// Three comment forms are skipped: // to the end of the line, { up to the first }, and (* up to
// the first *). None of them nest. An unterminated comment is reported at its opening position,
// not at the end of the input.
void Lexer::skipSpaceAndComments()
{
    for (;;) {
        char c = peek();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance();
        } else if (c == '/' && peek(1) == '/') {
            // Stops before the newline, which the whitespace branch takes on the next turn of the
            // loop so the line count advances.
            while (pos_ < src_.size() && src_[pos_] != '\n')
                advance();
        } else if (c == '{') {
            int l = line_, col = col_;
            while (pos_ < src_.size() && src_[pos_] != '}')
                advance();
            if (pos_ >= src_.size())
                fail("Unterminated comment", l, col);
            advance();
        } else if (c == '(' && peek(1) == '*') {
            int l = line_, col = col_;
            advance();
            advance();
            // peek(1) returns '\0' past the end, so a trailing '*' cannot read outside the source.
            while (pos_ < src_.size() && !(src_[pos_] == '*' && peek(1) == ')'))
                advance();
            if (pos_ >= src_.size())
                fail("Unterminated comment", l, col);
            advance();
            advance();
        } else {
            return;
        }
    }
}

// The position is taken after skipping, so every token points at its own first character. At the
// end of the input each further call returns End again.
Token Lexer::next()
{
    skipSpaceAndComments();
    Token t;
    t.line = line_;
    t.column = col_;
    if (pos_ >= src_.size()) {
        t.type = Tok::End;
        return t;
    }
    // A leading '#' also starts a string, because character codes such as #13 are string pieces.
    const char c = peek();
    if (identStart(c))
        lexWord(t);
    else if (c == '$')
        lexHexNumber(t);
    else if (std::isdigit(static_cast<unsigned char>(c)))
        lexDecimalNumber(t);
    else if (c == '\'' || c == '#')
        lexString(t);
    else
        lexSymbol(t);
    return t;
}

// Keywords are matched case-insensitively, so "Begin" and "BEGIN" both give KwBegin. Keywords get
// no sym. An identifier keeps its text as written and is interned by its folded form.
void Lexer::lexWord(Token& t)
{
    std::size_t start = pos_;
    while (pos_ < src_.size() && identChar(src_[pos_]))
        advance();
    t.text.assign(src_.substr(start, pos_ - start));
    std::string folded = foldCase(t.text);
    for (const Keyword& k : keywords) {
        if (folded == k.text) {
            t.type = k.tok;
            return;
        }
    }
    t.type = Tok::Ident;
    t.sym = interner_.intern(folded);
}

// Accepts up to 16 digits; the 17th fails. Sixteen digits fill 64 bits, so $FFFFFFFFFFFFFFFF
// becomes -1 when cast to int64_t.
void Lexer::lexHexNumber(Token& t)
{
    advance();
    if (!std::isxdigit(static_cast<unsigned char>(peek())))
        fail("Invalid hexadecimal number", t.line, t.column);
    uint64_t v = 0;
    int digits = 0;
    while (std::isxdigit(static_cast<unsigned char>(peek()))) {
        v = v * 16 + hexValue(peek());
        if (++digits > 16)
            fail("Integer constant too large", t.line, t.column);
        advance();
    }
    t.type = Tok::Int;
    t.ival = int64_t(v);
}

void Lexer::lexDecimalNumber(Token& t)
{
    std::size_t start = pos_;
    while (std::isdigit(static_cast<unsigned char>(peek())))
        advance();
    bool isFloat = false;
    // A '.' counts as a fraction only when a digit follows, so "1..5" lexes as Int 1, DotDot, Int
    // 5, and "1.e5" stops after the 1.
    if (peek() == '.' && std::isdigit(static_cast<unsigned char>(peek(1)))) {
        isFloat = true;
        advance();
        while (std::isdigit(static_cast<unsigned char>(peek())))
            advance();
    }
    // An exponent is taken only when a digit, or a sign and then a digit, follows the e. So "2e"
    // lexes as Int 2 followed by the identifier e.
    if ((peek() == 'e' || peek() == 'E')
        && (std::isdigit(static_cast<unsigned char>(peek(1)))
            || ((peek(1) == '+' || peek(1) == '-') && std::isdigit(static_cast<unsigned char>(peek(2)))))) {
        isFloat = true;
        advance();
        if (peek() == '+' || peek() == '-')
            advance();
        while (std::isdigit(static_cast<unsigned char>(peek())))
            advance();
    }
    std::string text(src_.substr(start, pos_ - start));
    if (isFloat) {
        t.type = Tok::Float;
        t.dval = std::strtod(text.c_str(), nullptr);
        // strtod gives infinity on overflow, so a constant like 1e400 is rejected here.
        if (!std::isfinite(t.dval))
            fail("Floating point constant too large", t.line, t.column);
    } else {
        t.type = Tok::Int;
        // Any failure of parseInteger is reported as "too large", since the text holds only digits
        // at this point.
        if (!parseInteger(text, t.ival))
            fail("Integer constant too large", t.line, t.column);
    }
}

// Adjacent pieces join into one token with no gap, so 'a'#13'b' is a single string. Whitespace
// between pieces ends the token.
void Lexer::lexString(Token& t)
{
    t.type = Tok::String;
    while (peek() == '\'' || peek() == '#') {
        if (peek() == '\'')
            appendQuoted(t.text);
        else
            appendCharCode(t.text);
    }
}

// A doubled quote inside the text stands for one quote: 'it''s' decodes to it's. A quoted piece
// may not run past the end of its line.
void Lexer::appendQuoted(std::string& text)
{
    int l = line_, col = col_;
    advance();
    for (;;) {
        if (pos_ >= src_.size() || src_[pos_] == '\n' || src_[pos_] == '\r')
            fail("Unterminated string", l, col);
        if (src_[pos_] == '\'') {
            if (peek(1) == '\'') {
                text += '\'';
                advance();
                advance();
                continue;
            }
            advance();
            return;
        }
        text += src_[pos_];
        advance();
    }
}

// The digit loop stops as soon as the value passes 255, so a long run of digits cannot overflow
// code. #256 and a bare # are both errors, and #255 and #$FF give the same byte.
void Lexer::appendCharCode(std::string& text)
{
    int l = line_, col = col_;
    advance();
    uint64_t code = 0;
    int digits = 0;
    if (peek() == '$') {
        advance();
        while (std::isxdigit(static_cast<unsigned char>(peek()))) {
            code = code * 16 + hexValue(peek());
            ++digits;
            advance();
            if (code > 255)
                break;
        }
    } else {
        while (std::isdigit(static_cast<unsigned char>(peek()))) {
            code = code * 10 + uint64_t(peek() - '0');
            ++digits;
            advance();
            if (code > 255)
                break;
        }
    }
    if (digits == 0 || code > 255)
        fail("Invalid character code", l, col);
    text += char(code);
}

bool Lexer::accept(char c)
{
    if (peek() != c)
        return false;
    advance();
    return true;
}

// The first character has already been taken by the time the switch runs. Two-character operators
// are then completed with accept: '<' tries '>' before '=', giving Ne, Le or Lt.
void Lexer::lexSymbol(Token& t)
{
    const char c = peek();
    advance();
    switch (c) {
    case '+':
        t.type = Tok::Plus;
        break;
    case '-':
        t.type = Tok::Minus;
        break;
    case '*':
        t.type = Tok::Star;
        break;
    case '/':
        t.type = Tok::Slash;
        break;
    case '=':
        t.type = Tok::Eq;
        break;
    case '<':
        t.type = accept('>') ? Tok::Ne : accept('=') ? Tok::Le : Tok::Lt;
        break;
    case '>':
        t.type = accept('=') ? Tok::Ge : Tok::Gt;
        break;
    case ':':
        t.type = accept('=') ? Tok::Assign : Tok::Colon;
        break;
    case '(':
        t.type = Tok::LParen;
        break;
    case ')':
        t.type = Tok::RParen;
        break;
    case '[':
        t.type = Tok::LBracket;
        break;
    case ']':
        t.type = Tok::RBracket;
        break;
    case ',':
        t.type = Tok::Comma;
        break;
    case ';':
        t.type = Tok::Semi;
        break;
    case '.':
        t.type = accept('.') ? Tok::DotDot : Tok::Dot;
        break;
    case '@':
        t.type = Tok::At;
        break;
    case '^':
        t.type = Tok::Caret;
        break;
    default: {
        char hex[8];
        // Shows the offending byte as a $-prefixed hex pair next to the raw character, so bytes
        // that do not print can still be identified in the message.
        std::snprintf(hex, sizeof hex, "$%02X", unsigned(static_cast<unsigned char>(c)));
        fail(std::string("Illegal character in input file: '") + c + "' (" + hex + ")", t.line, t.column);
    }
    }
}

// Symbols are named by their text and keywords by the lower-case table entry. Int and Float are
// both called "number", and any other kind gives "?".
const char* tokenName(Tok t)
{
    switch (t) {
    case Tok::End:
        return "end of file";
    case Tok::Ident:
        return "identifier";
    case Tok::Int:
    case Tok::Float:
        return "number";
    case Tok::String:
        return "string";
    case Tok::Plus:
        return "+";
    case Tok::Minus:
        return "-";
    case Tok::Star:
        return "*";
    case Tok::Slash:
        return "/";
    case Tok::Eq:
        return "=";
    case Tok::Ne:
        return "<>";
    case Tok::Lt:
        return "<";
    case Tok::Le:
        return "<=";
    case Tok::Gt:
        return ">";
    case Tok::Ge:
        return ">=";
    case Tok::Assign:
        return ":=";
    case Tok::LParen:
        return "(";
    case Tok::RParen:
        return ")";
    case Tok::LBracket:
        return "[";
    case Tok::RBracket:
        return "]";
    case Tok::Comma:
        return ",";
    case Tok::Semi:
        return ";";
    case Tok::Colon:
        return ":";
    case Tok::Dot:
        return ".";
    case Tok::DotDot:
        return "..";
    case Tok::At:
        return "@";
    case Tok::Caret:
        return "^";
    default:
        break;
    }
    for (const Keyword& k : keywords)
        if (k.tok == t)
            return k.text;
    return "?";
}

std::string quoted(Tok t)
{
    std::string name = tokenName(t);
    // Relies on every keyword enumerator following KwAnd in the enum, so "begin" is shown as
    // 'BEGIN' while symbols keep their own spelling.
    if (t >= Tok::KwAnd)
        for (char& c : name)
            c = char(std::toupper(static_cast<unsigned char>(c)));
    return "'" + name + "'";
}

// Identifiers are shown with their text, but number and string literals by kind only, without
// their values.
std::string describe(const Token& t)
{
    switch (t.type) {
    case Tok::Ident:
        return "identifier '" + t.text + "'";
    case Tok::Int:
    case Tok::Float:
        return "number";
    case Tok::String:
        return "string constant";
    case Tok::End:
        return "end of file";
    default:
        return quoted(t.type);
    }
}

}  // namespace mirabo::script
