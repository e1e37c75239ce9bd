// Recursive-descent parser of the script language.
#include "scriptengine/src/parser.h"

#include "scriptengine/src/internal.h"

#include <algorithm>

namespace mirabo::script {

namespace {

// Limit on the nesting counted by DepthGuard (statements, relational expressions, factors, type
// references, indexes and calls); going past it gives "Nesting too deep".
constexpr int maxDepth = 400;
// Left-leaning chains (a+b+c..., a.b.c...) are built in loops, not by
// recursion, so their height is bounded separately: every later stage walks
// the tree recursively.
constexpr uint32_t maxHeight = 1000;

// Reads with one token of lookahead: tok_ is always the next unread token, and advance replaces
// it.
class Parser {
public:
    Parser(std::string_view src, Interner& interner)
        : lexer_(src, interner)
        , interner_(interner)
    {
        // Reads the first token, so tok_ is valid before any parse method runs.
        advance();
    }

    Program program();
    // The whole source must be one expression; anything left over is a syntax error.
    ExprPtr expressionOnly()
    {
        ExprPtr e = expression();
        if (tok_.type != Tok::End)
            unexpected("end of expression");
        return e;
    }

private:
    // Counts one level of nesting for the scope it lives in, and gives the level back on
    // destruction.
    struct DepthGuard {
        Parser& p;
        explicit DepthGuard(Parser& parser)
            : p(parser)
        {
            if (++p.depth_ > maxDepth)
                p.fail("Nesting too deep");
        }
        ~DepthGuard() { --p.depth_; }
    };

    void advance()
    {
        try {
            tok_ = lexer_.next();
        } catch (const LexError& e) {
            // Lexer errors come out as SyntaxError with the lexer's position, so callers catch a
            // single kind of error.
            throw SyntaxError{e.message, e.line, e.column};
        }
    }
    // The reported position is that of the current token, the one that could not be used.
    [[noreturn]] void fail(const std::string& msg) { throw SyntaxError{msg, tok_.line, tok_.column}; }
    [[noreturn]] void unexpected(const std::string& expected)
    {
        fail(expected + " expected but " + describe(tok_) + " found");
    }
    // Consumes the token only when it matches, so a failed accept can be followed by other tests.
    bool accept(Tok t)
    {
        if (tok_.type != t)
            return false;
        advance();
        return true;
    }
    void expect(Tok t)
    {
        if (tok_.type != t)
            unexpected(quoted(t));
        advance();
    }
    // The tokens that can open a statement; statementList uses them to accept a statement that
    // starts without a preceding ';'.
    bool startsStatement() const
    {
        switch (tok_.type) {
        case Tok::Ident:
        case Tok::KwBegin:
        case Tok::KwIf:
        case Tok::KwFor:
        case Tok::KwWhile:
        case Tok::KwRepeat:
        case Tok::KwCase:
        case Tok::KwTry:
        case Tok::KwRaise:
            return true;
        default:
            return false;
        }
    }
    // Tokens that end a statement list. statementList uses them to report the missing terminator
    // instead of a missing ';'.
    bool closesBlock() const
    {
        switch (tok_.type) {
        case Tok::End:
        case Tok::KwEnd:
        case Tok::KwUntil:
        case Tok::KwExcept:
        case Tok::KwFinally:
            return true;
        default:
            return false;
        }
    }
    bool isIdent(const char* folded) const
    {
        // Compared with the interned spelling, so callers pass lower-case words such as "on", "in"
        // and "forward", which are identifiers here rather than keywords.
        return tok_.type == Tok::Ident && interner_.name(tok_.sym) == folded;
    }
    Token expectIdent()
    {
        if (tok_.type != Tok::Ident)
            unexpected("Identifier");
        Token t = tok_;
        advance();
        return t;
    }

    void varSection(std::vector<VarDecl>& out);
    void constSection(std::vector<ConstDecl>& out);
    TypeRef typeRef();
    std::unique_ptr<Routine> routine();
    StmtPtr statement();
    StmtPtr compound();
    void statementList(std::vector<StmtPtr>& out, Tok end1, Tok end2 = Tok::End, Tok end3 = Tok::End);
    StmtPtr newStmt(SK k, const Token& at)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = at.line;
        s->column = at.column;
        return s;
    }
    // Height is one more than the tallest child. If a and b have height h, a+b gets h+1 and a+b+c
    // gets h+2, so a chain of n operators adds n and is rejected once it passes maxHeight.
    ExprPtr sealed(ExprPtr e)
    {
        uint32_t h = 0;
        for (auto& k : e->kids)
            h = std::max(h, k->height);
        e->height = h + 1;
        if (e->height > maxHeight)
            throw SyntaxError{"Expression too complex", e->line, e->column};
        return e;
    }
    ExprPtr newExpr(EK k, const Token& at)
    {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = at.line;
        e->column = at.column;
        return e;
    }
    // The node of a binary operator `op` (read at `at`) over its two operands.
    ExprPtr binary(const Token& at, Tok op, ExprPtr left, ExprPtr right)
    {
        // The position is that of the operator token, not of the left operand.
        auto e = newExpr(EK::Binary, at);
        e->op = op;
        e->kids.push_back(std::move(left));
        e->kids.push_back(std::move(right));
        return sealed(std::move(e));
    }
    ExprPtr expression();
    ExprPtr simpleExpression();
    ExprPtr term();
    ExprPtr factor();
    ExprPtr designator();
    void arguments(Expr& call, Tok close, bool formats = false);

    Lexer lexer_;
    Interner& interner_;
    Token tok_;
    int depth_ = 0;
};

TypeRef Parser::typeRef()
{
    // Guarded because array element types recurse: array of array of ...
    DepthGuard guard(*this);
    TypeRef t;
    if (accept(Tok::KwArray)) {
        t.base = BaseType::Array;
        // array[a..b, c..d] of T is array[a..b] of array[c..d] of T.
        std::vector<std::pair<int64_t, int64_t>> ranges;
        if (accept(Tok::LBracket)) {
            // A bound must be an integer literal, optionally with a leading minus; named constants
            // and expressions are rejected with "Constant expected".
            auto bound = [&]() {
                bool neg = accept(Tok::Minus);
                if (tok_.type != Tok::Int)
                    unexpected("Constant");
                int64_t v = tok_.ival;
                advance();
                return neg ? -v : v;
            };
            do {
                int64_t low = bound();
                expect(Tok::DotDot);
                int64_t high = bound();
                // Each dimension holds at most 16777216 elements: [0..16777215] is accepted,
                // [0..16777216] and [1..0] are not.
                if (high < low || high - low >= 16 * 1024 * 1024)
                    fail("Invalid array bounds");
                ranges.emplace_back(low, high);
            } while (accept(Tok::Comma));
            expect(Tok::RBracket);
        }
        expect(Tok::KwOf);
        // The element type is read once, after 'of', and then wrapped by the ranges below.
        t.element = std::make_shared<TypeRef>(typeRef());
        // Works from the last range outward. For array[1..2, 3..4] of T: i = 1 gives a static
        // array 3..4 of T, which becomes the element of a new outer array; i = 0 gives that outer
        // array the bounds 1..2. With no brackets the loop does nothing and the array stays
        // dynamic.
        for (std::size_t i = ranges.size(); i-- > 0;) {
            t.isStatic = true;
            t.low = ranges[i].first;
            t.high = ranges[i].second;
            if (i > 0) {
                TypeRef outer;
                outer.base = BaseType::Array;
                outer.element = std::make_shared<TypeRef>(std::move(t));
                t = std::move(outer);
            }
        }
        return t;
    }
    // Any name not listed below, such as a class name or a misspelling, becomes Variant without an
    // error.
    Token name = expectIdent();
    const std::string& n = interner_.name(name.sym);
    if (n == "integer" || n == "longint" || n == "smallint" || n == "shortint")
        t.base = BaseType::Integer;
    else if (n == "int64")
        t.base = BaseType::Int64;
    else if (n == "cardinal" || n == "longword" || n == "dword")
        t.base = BaseType::Cardinal;
    else if (n == "byte")
        t.base = BaseType::Byte;
    else if (n == "word")
        t.base = BaseType::Word;
    else if (n == "double" || n == "real" || n == "extended" || n == "single" || n == "currency")
        t.base = BaseType::Double;
    else if (n == "boolean")
        t.base = BaseType::Boolean;
    else if (n == "char" || n == "ansichar" || n == "widechar")
        t.base = BaseType::Char;
    else if (n == "string" || n == "ansistring" || n == "widestring" || n == "unicodestring"
        || n == "shortstring")
        t.base = BaseType::String;
    else
        t.base = BaseType::Variant;
    return t;
}

void Parser::varSection(std::vector<VarDecl>& out)
{
    // Declarations continue while an identifier comes next, so the section ends at the next
    // keyword.
    while (tok_.type == Tok::Ident) {
        std::vector<Token> names;
        names.push_back(expectIdent());
        while (accept(Tok::Comma))
            names.push_back(expectIdent());
        TypeRef type;
        if (accept(Tok::Colon))
            type = typeRef();
        ExprPtr init;
        if (accept(Tok::Eq)) {
            // An initializer needs a single name: a, b: integer = 1 is rejected.
            if (names.size() != 1)
                fail("Only one variable can be initialized");
            init = expression();
        }
        expect(Tok::Semi);
        // Every name gets a copy of the type; the initializer goes to the last name, which is the
        // only one when one was given.
        for (auto& n : names)
            out.push_back(VarDecl{n.sym, n.text, type,
                init && &n == &names.back() ? std::move(init) : nullptr, n.line, n.column});
    }
}

void Parser::constSection(std::vector<ConstDecl>& out)
{
    // Each constant needs '= value'; an optional ': type' is read and then dropped.
    while (tok_.type == Tok::Ident) {
        Token name = expectIdent();
        if (accept(Tok::Colon))
            typeRef();
        expect(Tok::Eq);
        ExprPtr v = expression();
        expect(Tok::Semi);
        out.push_back(ConstDecl{name.sym, name.text, std::move(v), name.line, name.column});
    }
}

std::unique_ptr<Routine> Parser::routine()
{
    // Entered with tok_ on 'procedure' or 'function'; the advance below skips that keyword.
    auto r = std::make_unique<Routine>();
    r->isFunction = tok_.type == Tok::KwFunction;
    advance();
    Token name = expectIdent();
    r->sym = name.sym;
    r->name = name.text;
    r->line = name.line;
    r->column = name.column;
    if (accept(Tok::LParen)) {
        if (!accept(Tok::RParen)) {
            for (;;) {
                bool byRef = false;
                // var and out both pass by reference; const is accepted and changes nothing.
                if (accept(Tok::KwVar) || accept(Tok::KwOut))
                    byRef = true;
                else
                    accept(Tok::KwConst);
                std::vector<Token> names;
                names.push_back(expectIdent());
                while (accept(Tok::Comma))
                    names.push_back(expectIdent());
                TypeRef type;
                if (accept(Tok::Colon))
                    type = typeRef();
                ExprPtr def;
                if (accept(Tok::Eq))
                    def = expression();
                for (auto& n : names) {
                    Param p{n.sym, n.text, byRef, type, nullptr};
                    // A default value goes only to the last name of a group: in a, b: integer = 0
                    // only b has a default.
                    if (&n == &names.back())
                        p.defaultValue = std::move(def);
                    r->params.push_back(std::move(p));
                }
                if (accept(Tok::RParen))
                    break;
                expect(Tok::Semi);
            }
        }
    }
    if (accept(Tok::Colon))
        r->resultType = typeRef();
    expect(Tok::Semi);
    // A forward declaration ends here with no body, locals or constants.
    if (isIdent("forward")) {
        advance();
        expect(Tok::Semi);
        return r;
    }
    // var and const sections may repeat and come in any order before 'begin'.
    for (;;) {
        if (accept(Tok::KwVar))
            varSection(r->vars);
        else if (accept(Tok::KwConst))
            constSection(r->consts);
        else
            break;
    }
    if (tok_.type == Tok::KwProcedure || tok_.type == Tok::KwFunction)
        fail("Nested routines are not supported");
    if (tok_.type != Tok::KwBegin)
        unexpected("'begin'");
    r->body = compound();
    expect(Tok::Semi);
    return r;
}

Program Parser::program()
{
    Program prog;
    // The program header and the uses clause are read and thrown away; uses accepts dotted and
    // comma-separated names.
    if (accept(Tok::KwProgram)) {
        expectIdent();
        expect(Tok::Semi);
    }
    if (accept(Tok::KwUses)) {
        expectIdent();
        while (accept(Tok::Dot) || accept(Tok::Comma))
            expectIdent();
        expect(Tok::Semi);
    }
    // Global sections and routines may come in any order and any number of times until the first
    // statement.
    for (;;) {
        if (accept(Tok::KwVar)) {
            varSection(prog.vars);
        } else if (accept(Tok::KwConst)) {
            constSection(prog.consts);
        } else if (tok_.type == Tok::KwProcedure || tok_.type == Tok::KwFunction) {
            prog.routines.push_back(routine());
        } else {
            break;
        }
    }
    Token at = tok_;
    if (tok_.type == Tok::KwBegin) {
        prog.main = compound();
        // After the main 'end' a '.' is expected, but a ';' or nothing is also accepted as long as
        // the input ends there.
        if (!accept(Tok::Dot)) {
            accept(Tok::Semi);
            if (tok_.type != Tok::End)
                unexpected("'.'");
        }
    } else {
        // A script may be a bare list of statements.
        auto block = newStmt(SK::Block, at);
        // Reads statements up to the end of the input.
        statementList(block->body, Tok::End);
        prog.main = std::move(block);
    }
    return prog;
}

StmtPtr Parser::compound()
{
    Token at = tok_;
    expect(Tok::KwBegin);
    auto s = newStmt(SK::Block, at);
    statementList(s->body, Tok::KwEnd);
    expect(Tok::KwEnd);
    return s;
}

void Parser::statementList(std::vector<StmtPtr>& out, Tok end1, Tok end2, Tok end3)
{
    // Tok::End in end2 and end3 means no terminator, so the end of input can only end the list
    // when it is passed as end1.
    auto atEnd = [&] {
        return tok_.type == end1 || (end2 != Tok::End && tok_.type == end2)
            || (end3 != Tok::End && tok_.type == end3);
    };
    for (;;) {
        if (atEnd())
            return;
        StmtPtr s = statement();
        // Empty statements, as in ';;' or an empty 'begin end', are not kept.
        if (s->kind != SK::Empty)
            out.push_back(std::move(s));
        if (accept(Tok::Semi))
            continue;
        // Without a ';', the list may still end at its terminator, as in 'x := 1 end'.
        if (atEnd())
            return;
        // Recorded and generated scripts end statements at the line break
        // without a semicolon.
        if (startsStatement())
            continue;
        // A closing word that is not this list's terminator, for example 'until' inside 'begin ...
        // end', is reported as a missing terminator.
        if (closesBlock())
            unexpected(quoted(end1));
        unexpected("';'");
    }
}

StmtPtr Parser::statement()
{
    DepthGuard guard(*this);
    Token at = tok_;
    switch (tok_.type) {
    // A token that closes or separates statements gives an empty statement and is left unread, so
    // constructs like 'if c then else ...' and a ';' before 'end' parse.
    case Tok::End:
    case Tok::Semi:
    case Tok::KwEnd:
    case Tok::KwUntil:
    case Tok::KwExcept:
    case Tok::KwFinally:
    case Tok::KwElse:
        return newStmt(SK::Empty, at);
    case Tok::KwBegin:
        return compound();
    case Tok::KwIf: {
        advance();
        auto s = newStmt(SK::If, at);
        s->value = expression();
        expect(Tok::KwThen);
        s->thenStmt = statement();
        // The nested statement() call takes any 'else' first, so an else belongs to the nearest
        // if.
        if (accept(Tok::KwElse))
            s->elseStmt = statement();
        return s;
    }
    case Tok::KwWhile: {
        advance();
        auto s = newStmt(SK::While, at);
        s->value = expression();
        expect(Tok::KwDo);
        s->thenStmt = statement();
        return s;
    }
    case Tok::KwRepeat: {
        advance();
        auto s = newStmt(SK::Repeat, at);
        statementList(s->body, Tok::KwUntil);
        expect(Tok::KwUntil);
        s->value = expression();
        return s;
    }
    case Tok::KwFor: {
        advance();
        auto s = newStmt(SK::For, at);
        // The loop variable must be a plain identifier, not a member or element.
        Token var = expectIdent();
        s->target = newExpr(EK::Name, var);
        s->target->sym = var.sym;
        s->target->text = var.text;
        expect(Tok::Assign);
        s->value = expression();
        if (accept(Tok::KwDownto))
            s->downto = true;
        else
            expect(Tok::KwTo);
        s->limit = expression();
        expect(Tok::KwDo);
        s->thenStmt = statement();
        return s;
    }
    case Tok::KwCase: {
        advance();
        auto s = newStmt(SK::Case, at);
        s->value = expression();
        expect(Tok::KwOf);
        // Branches are separated by ';'; the list stops at 'else', at 'end', or at a branch not
        // followed by ';'.
        while (tok_.type != Tok::KwElse && tok_.type != Tok::KwEnd) {
            CaseBranch b;
            for (;;) {
                ExprPtr lo = expression();
                ExprPtr hi;
                // Without '..' the upper bound stays null and the label is a single value.
                if (accept(Tok::DotDot))
                    hi = expression();
                b.labels.emplace_back(std::move(lo), std::move(hi));
                if (!accept(Tok::Comma))
                    break;
            }
            expect(Tok::Colon);
            b.body = statement();
            s->branches.push_back(std::move(b));
            if (!accept(Tok::Semi))
                break;
        }
        if (accept(Tok::KwElse)) {
            statementList(s->other, Tok::KwEnd);
        }
        expect(Tok::KwEnd);
        return s;
    }
    case Tok::KwTry: {
        advance();
        std::vector<StmtPtr> body;
        // The try body runs until 'except' or 'finally', and that keyword decides which statement
        // is built.
        statementList(body, Tok::KwExcept, Tok::KwFinally);
        if (accept(Tok::KwFinally)) {
            auto s = newStmt(SK::TryFinally, at);
            s->body = std::move(body);
            statementList(s->other, Tok::KwEnd);
            expect(Tok::KwEnd);
            return s;
        }
        expect(Tok::KwExcept);
        auto s = newStmt(SK::TryExcept, at);
        s->body = std::move(body);
        if (isIdent("on")) {
            while (isIdent("on")) {
                advance();
                ExceptHandler h;
                Token cls = expectIdent();
                // In 'on E: EClass do', the first identifier is the variable, so the class name is
                // read again after the colon.
                if (accept(Tok::Colon)) {
                    h.hasVar = true;
                    h.varSym = cls.sym;
                    cls = expectIdent();
                }
                h.classSym = cls.sym;
                h.className = cls.text;
                h.classLine = cls.line;
                h.classColumn = cls.column;
                expect(Tok::KwDo);
                h.body = statement();
                s->handlers.push_back(std::move(h));
                if (!accept(Tok::Semi))
                    break;
            }
            if (accept(Tok::KwElse)) {
                s->hasElse = true;
                statementList(s->other, Tok::KwEnd);
            }
        } else {
            statementList(s->other, Tok::KwEnd);
        }
        expect(Tok::KwEnd);
        return s;
    }
    case Tok::KwRaise: {
        advance();
        auto s = newStmt(SK::Raise, at);
        // When the next token ends the statement, raise has no value.
        if (tok_.type != Tok::Semi && tok_.type != Tok::KwEnd && tok_.type != Tok::KwElse
            && tok_.type != Tok::KwUntil && tok_.type != Tok::KwExcept && tok_.type != Tok::KwFinally)
            s->value = expression();
        return s;
    }
    case Tok::Ident: {
        const std::string& n = interner_.name(tok_.sym);
        // break, continue and exit are ordinary identifiers: when ':=' follows they are assignment
        // targets, otherwise flow statements. exit may take a result in parentheses, as in
        // exit(0).
        if (n == "break" || n == "continue" || n == "exit") {
            Token word = tok_;
            advance();
            if (tok_.type != Tok::Assign) {
                auto s = newStmt(n == "break" ? SK::Break : n == "continue" ? SK::Continue : SK::Exit, at);
                if (s->kind == SK::Exit && accept(Tok::LParen)) {
                    if (!accept(Tok::RParen)) {
                        s->value = expression();
                        expect(Tok::RParen);
                    }
                }
                return s;
            }
            auto target = newExpr(EK::Name, word);
            target->sym = word.sym;
            target->text = word.text;
            advance();
            auto s = newStmt(SK::Assign, at);
            s->target = std::move(target);
            s->value = expression();
            return s;
        }
        ExprPtr d = designator();
        if (tok_.type == Tok::Assign) {
            advance();
            auto s = newStmt(SK::Assign, at);
            s->target = std::move(d);
            s->value = expression();
            return s;
        }
        // A designator without ':=' is a call statement, including a bare name such as 'foo' or
        // 'obj.Method'.
        auto s = newStmt(SK::Call, at);
        s->value = std::move(d);
        return s;
    }
    default:
        unexpected("Statement");
    }
}

ExprPtr Parser::expression()
{
    DepthGuard guard(*this);
    ExprPtr left = simpleExpression();
    // Relational operators are the lowest level and associate to the left: a = b = c is (a = b) =
    // c, and a < b and c is a < (b and c).
    while (tok_.type == Tok::Eq || tok_.type == Tok::Ne || tok_.type == Tok::Lt || tok_.type == Tok::Le
        || tok_.type == Tok::Gt || tok_.type == Tok::Ge || isIdent("in")) {
        Token op = tok_;
        advance();
        ExprPtr right = simpleExpression();
        // KwOf stands for 'in'
        left = binary(op, op.type == Tok::Ident ? Tok::KwOf : op.type, std::move(left), std::move(right));
    }
    return left;
}

ExprPtr Parser::simpleExpression()
{
    ExprPtr left = term();
    // Adding operators, or and xor share one level, below the multiplying operators.
    while (tok_.type == Tok::Plus || tok_.type == Tok::Minus || tok_.type == Tok::KwOr
        || tok_.type == Tok::KwXor) {
        Token op = tok_;
        advance();
        ExprPtr right = term();
        left = binary(op, op.type, std::move(left), std::move(right));
    }
    return left;
}

ExprPtr Parser::term()
{
    ExprPtr left = factor();
    // and, shl and shr bind as tightly as * and div.
    while (tok_.type == Tok::Star || tok_.type == Tok::Slash || tok_.type == Tok::KwDiv
        || tok_.type == Tok::KwMod || tok_.type == Tok::KwAnd || tok_.type == Tok::KwShl
        || tok_.type == Tok::KwShr) {
        Token op = tok_;
        advance();
        ExprPtr right = factor();
        left = binary(op, op.type, std::move(left), std::move(right));
    }
    return left;
}

ExprPtr Parser::factor()
{
    DepthGuard guard(*this);
    Token at = tok_;
    switch (tok_.type) {
    case Tok::Int: {
        auto e = newExpr(EK::IntLit, at);
        e->ival = tok_.ival;
        advance();
        return e;
    }
    case Tok::Float: {
        auto e = newExpr(EK::FloatLit, at);
        e->dval = tok_.dval;
        advance();
        return e;
    }
    case Tok::String: {
        auto e = newExpr(EK::StrLit, at);
        e->text = std::move(tok_.text);
        advance();
        return e;
    }
    case Tok::KwTrue:
    case Tok::KwFalse: {
        auto e = newExpr(EK::BoolLit, at);
        // ival is 1 for true and 0 for false.
        e->ival = tok_.type == Tok::KwTrue;
        advance();
        return e;
    }
    case Tok::KwNil: {
        advance();
        return newExpr(EK::Nil, at);
    }
    case Tok::KwNot:
    case Tok::Minus:
    case Tok::Plus: {
        // A unary operator applies to a single factor: -a*b is (-a)*b and not a = b is (not a) =
        // b.
        advance();
        auto e = newExpr(EK::Unary, at);
        e->op = at.type;
        e->kids.push_back(factor());
        return sealed(std::move(e));
    }
    case Tok::At: {
        advance();
        auto e = newExpr(EK::AddrOf, at);
        // '@' takes only a plain name, with no member or index after it.
        Token n = expectIdent();
        e->sym = n.sym;
        e->text = n.text;
        return e;
    }
    case Tok::LParen: {
        advance();
        ExprPtr e = expression();
        expect(Tok::RParen);
        // A parenthesised expression may still be indexed or called on.
        return e;
    }
    case Tok::LBracket: {
        advance();
        auto e = newExpr(EK::SetLit, at);
        if (!accept(Tok::RBracket)) {
            for (;;) {
                ExprPtr item = expression();
                if (accept(Tok::DotDot)) {
                    ExprPtr last = expression();
                    // A range item such as [1..5] becomes a Binary node with op DotDot, positioned
                    // at the '['.
                    item = binary(at, Tok::DotDot, std::move(item), std::move(last));
                }
                e->kids.push_back(std::move(item));
                if (accept(Tok::RBracket))
                    break;
                expect(Tok::Comma);
            }
        }
        return sealed(std::move(e));
    }
    case Tok::Ident:
        return designator();
    default:
        unexpected("Expression");
    }
}

void Parser::arguments(Expr& call, Tok close, bool formats)
{
    if (accept(close))
        return;
    for (;;) {
        Token at = tok_;
        ExprPtr arg = expression();
        // Only arguments of write and writeln may carry ':width:decimals', which builds a
        // Formatted node of the value and up to two specifiers.
        if (formats && tok_.type == Tok::Colon) {
            auto f = newExpr(EK::Formatted, at);
            f->kids.push_back(std::move(arg));
            while (accept(Tok::Colon))
                f->kids.push_back(expression());
            // Three kids at most: the value, the width and the decimals; a third colon is
            // rejected.
            if (f->kids.size() > 3)
                fail("Too many format specifiers");
            arg = sealed(std::move(f));
        }
        call.kids.push_back(std::move(arg));
        if (accept(close))
            return;
        // The error names the closing token, for example "']' expected".
        if (tok_.type != Tok::Comma)
            unexpected(quoted(close));
        advance();
    }
}

ExprPtr Parser::designator()
{
    Token at = expectIdent();
    auto e = newExpr(EK::Name, at);
    e->sym = at.sym;
    e->text = at.text;
    // Postfix parts are applied left to right: a.b[1](x) is a call on an index on a member.
    for (;;) {
        Token here = tok_;
        if (accept(Tok::Dot)) {
            Token m = expectIdent();
            auto mem = newExpr(EK::Member, m);
            mem->sym = m.sym;
            mem->text = m.text;
            mem->kids.push_back(std::move(e));
            e = sealed(std::move(mem));
        } else if (accept(Tok::LBracket)) {
            DepthGuard guard(*this);
            auto idx = newExpr(EK::Index, here);
            idx->kids.push_back(std::move(e));
            arguments(*idx, Tok::RBracket);
            // Empty brackets, as in a[], leave only the base as a kid and are rejected.
            if (idx->kids.size() < 2)
                fail("Index expected");
            e = sealed(std::move(idx));
        } else if (tok_.type == Tok::LParen) {
            DepthGuard guard(*this);
            advance();
            // The call node takes the position of the expression being called, for a member call
            // the position of the member name.
            Token callAt = at;
            callAt.line = e->line;
            callAt.column = e->column;
            auto call = newExpr(EK::Call, callAt);
            call->parens = true;
            bool formats = e->kind == EK::Name
                && (interner_.name(e->sym) == "write" || interner_.name(e->sym) == "writeln");
            call->kids.push_back(std::move(e));
            arguments(*call, Tok::RParen, formats);
            e = sealed(std::move(call));
        } else if (accept(Tok::Caret)) {
            // '^' is read and ignored, so p^.x parses like p.x.
            continue;
        } else {
            return e;
        }
    }
}

}  // namespace

Program parseProgram(std::string_view source, Interner& interner)
{
    // Each call uses a new Parser, so no state is carried from one parse to the next.
    Parser p(source, interner);
    return p.program();
}

ExprPtr parseExpression(std::string_view source, Interner& interner)
{
    Parser p(source, interner);
    return p.expressionOnly();
}

}  // namespace mirabo::script
