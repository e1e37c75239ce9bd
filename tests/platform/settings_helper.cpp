// A second process for the settings tests:
//   platform_settings_helper get <machine|user> <key> <name>   prints the value, exit 1 when absent
//   platform_settings_helper set <machine|user> <key> <name> <value>
#include <QCoreApplication>
#include <QTextStream>
#include <cstring>

#include "platform/settings.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return 2;
    const auto scope = std::strcmp(argv[2], "machine") == 0 ? mirabo::platform::Settings::Scope::Machine
                                                            : mirabo::platform::Settings::Scope::User;
    const QString key = QString::fromUtf8(argv[3]);
    const QString name = QString::fromUtf8(argv[4]);
    if (std::strcmp(argv[1], "set") == 0 && argc == 6)
        return mirabo::platform::Settings::setValue(scope, key, name, QString::fromUtf8(argv[5])) ? 0 : 1;
    if (std::strcmp(argv[1], "get") == 0) {
        const auto value = mirabo::platform::Settings::value(scope, key, name);
        if (!value)
            return 1;
        QTextStream(stdout) << *value;
        return 0;
    }
    return 2;
}
