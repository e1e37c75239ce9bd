// Compiles the input as a script: lexer, parser, resolver and code
// generator must either accept it or report a syntax error with a position
// inside the text, never crash. Scripts are not run (they may loop).
#include "scriptengine/include/mirabo_script.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static mirabo::script::Engine* engine = [] {
        auto* e = new mirabo::script::Engine;
        mirabo::script::ClassId form = e->defineClass("TForm");
        e->defineMethod(
            form, "ShowModal", 0, mirabo::script::ResultKind::Integer, [](mirabo::script::Call&) {});
        e->defineProperty(form, "Caption", 0, nullptr, nullptr);
        e->defineFunction("sendcommand", 1, mirabo::script::ResultKind::Text, [](mirabo::script::Call&) {});
        e->setDefaultInstance(e->addObject(nullptr, form));
        return e;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    engine->setSource(text);
    try {
        engine->compile();
    } catch (const mirabo::script::Error& err) {
        if (err.kind != mirabo::script::Error::Kind::Syntax || err.line < 1 || err.column < 1)
            std::abort();
    }
    return 0;
}
