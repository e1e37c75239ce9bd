/*
 * Reads a table with one whitespace-separated entry per line and registers each name with an
 * Engine, using handlers that do nothing. Lines of exactly three words ending in function or
 * procedure are set aside and registered last, as methods on TWinControl. All classes are defined
 * in a first pass over the other lines, so later entries can name any class. A base class,
 * however, must appear earlier than the class derived from it. Any line whose kind or word count
 * is not recognised throws.
 */
#include "tests/scriptengine/stub_library.h"

#include <sstream>
#include <stdexcept>
#include <vector>

namespace mirabo::script::testing {

namespace {

// A value starting with a quote loses its first and last characters, so 'abc' becomes abc. A
// string cannot hold a space, because lines are split on whitespace. Numbers that do not parse
// make stod or stoll throw.
Value parseLiteral(const std::string& type, const std::string& text)
{
    if (type == "string")
        return Value(text.size() >= 2 && text.front() == '\'' ? text.substr(1, text.size() - 2) : text);
    if (type == "double")
        return Value(std::stod(text));
    return Value(int64_t(std::stoll(text)));
}

}  // namespace

StubLibrary::StubLibrary(Engine& engine, const std::string& table)
{
    std::vector<std::vector<std::string>> functions, rest;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        // A word read with >> is never empty, so w[0][0] always exists. A leading # marks a
        // comment line.
        if (w.empty() || w[0][0] == '#')
            continue;
        if (w.size() == 3 && (w[2] == "function" || w[2] == "procedure"))
            functions.push_back(w);
        else
            rest.push_back(w);
    }
    auto nothing = [](Call&) {};
    auto classOf = [&](const std::string& name) {
        ClassId id = engine.findClass(name);
        if (!id)
            throw std::runtime_error("unknown class " + name);
        return id;
    };
    for (auto& w : rest) {
        if (w[0] == "class")
            engine.defineClass(w[1], w[2] == "-" ? 0 : classOf(w[2]));
    }
    for (auto& w : rest) {
        const std::string& kind = w[0];
        if (kind == "class") {
            continue;
        } else if (kind == "variable" && w.size() == 4) {
            // storage_ is a deque, so push_back keeps earlier Values at their addresses while the
            // engine holds pointers to them.
            storage_.push_back(parseLiteral(w[2], w[3]));
            engine.bindVariable(w[1], &storage_.back());
        } else if (kind == "constant" && w.size() == 4) {
            engine.defineConstant(w[1], parseLiteral(w[2], w[3]));
        } else if (kind == "enum" && w.size() == 4) {
            // The enum line's second word is skipped; only the member name in w[2] and its number
            // in w[3] are registered.
            engine.defineConstant(w[2], Value(int64_t(std::stoll(w[3]))));
        } else if ((kind == "classmethod" || kind == "method") && w.size() == 5) {
            engine.defineMethod(classOf(w[1]), w[2], std::stoi(w[3]),
                w[4] == "function" ? ResultKind::Variant : ResultKind::None, nothing, kind == "classmethod");
        } else if (kind == "property" && w.size() == 3) {
            engine.defineProperty(classOf(w[1]), w[2], 0, nothing, nothing);
        } else if (kind == "indexed" && w.size() >= 4) {
            engine.defineProperty(
                classOf(w[1]), w[2], std::stoi(w[3]), nothing, nothing, w.size() > 4 && w[4] == "default");
        } else if (kind == "object" && w.size() == 3) {
            engine.publishObject(w[1], engine.addObject(nullptr, classOf(w[2])));
        } else if (kind == "default" && w.size() == 2) {
            ClassId cls = classOf(w[1]);
            engine.setDefaultInstance(engine.addObject(nullptr, cls));
        } else {
            throw std::runtime_error("cannot read: " + kind);
        }
    }
    // Throws if the table never defined TWinControl.
    ClassId on = classOf("TWinControl");
    for (auto& w : functions)
        engine.defineMethod(
            on, w[0], std::stoi(w[1]), w[2] == "function" ? ResultKind::Variant : ResultKind::None, nothing);
}

}  // namespace mirabo::script::testing
