/*
 * Gathers everything the script writes into one string, then compiles and runs it; errors from
 * either step reach the caller.
 */
#include "tests/studio/scriptio_script.h"

#include <string>

namespace mirabo::studio::test {

QString runScript(Studio& s, const QString& text)
{
    std::string out;
    s.engine.setOutput([&](std::string_view t) { out.append(t); });
    s.engine.setSource(text.toStdString());
    s.engine.compile();
    s.engine.execute();
    return QString::fromStdString(out);
}

}  // namespace mirabo::studio::test
