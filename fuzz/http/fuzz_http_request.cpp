// Feeds the input as a request target, as a form body and as an
// Authorization header. A target is refused with 400 or 414 or comes out as
// a path and parameters within the limits, free of control characters; a
// directory name that passes as a built-in set never leaves Basicseqs.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "studio/http/http_request.h"

using namespace mirabo::studio;

namespace {

bool clean(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ParsedTarget target = parseTarget(input);
    check(target.refusal == 0 || target.refusal == 400 || target.refusal == 414);
    if (target.refusal == 0) {
        check(target.path.startsWith(QLatin1Char('/')));
        check(static_cast<std::size_t>(target.path.size()) <= maxPathLength);
        check(clean(target.path));
        check(target.parameters.size() <= maxParameters);
        for (const auto& [name, value] : target.parameters)
            check(clean(name) && clean(value));
        pageOf(target.path);
        if (const auto directory = requestedDirectory(target.parameters);
            directory && isPlainSetName(*directory))
            check(!directory->contains(QLatin1Char('/')) && !directory->contains(QLatin1Char('\\'))
                && *directory != QLatin1String("..") && *directory != QLatin1String("."));
        requestedScript(target.parameters);
    }
    if (const auto form = parseForm(input))
        check(form->size() <= maxParameters);
    if (const auto credentials = basicCredentials(input))
        check(sameSecret(credentials->password, credentials->password));
    return 0;
}
