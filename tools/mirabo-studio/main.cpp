// mirabo-studio: the studio's main window.
//   mirabo-studio [--seqdir DIR] [--channel FILE.chn] [--no-splash] [SEQ.SEQ]
// Without --channel the studio talks to the terminal program over the session
// bus; with it, to the channel of that file through the MML module.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "studio/help/studio_icon.h"
#include "studio/window/main_window.h"
#include "studio/window/splash_screen.h"

int main(int argc, char** argv)
{
    // A QApplication is needed because the splash and the main window are widgets.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mirabo Studio"));
    // The desktop entry's name lets a Wayland compositor show its icon too.
    QGuiApplication::setDesktopFileName(QStringLiteral("mirabo-studio"));
    QApplication::setWindowIcon(mirabo::studio::studioIcon());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws, edits and runs MML sequences."));
    parser.addHelpOption();
    const QCommandLineOption seqDir(
        QStringLiteral("seqdir"), QStringLiteral("The sequence directory."), QStringLiteral("DIR"));
    const QCommandLineOption channel(QStringLiteral("channel"),
        QStringLiteral("A channel file: run through the MML module instead of the terminal program."),
        QStringLiteral("FILE.chn"));
    const QCommandLineOption noSplash(
        QStringLiteral("no-splash"), QStringLiteral("Start without the splash."));
    parser.addOptions({seqDir, channel, noSplash});
    parser.addPositionalArgument(
        QStringLiteral("SEQ.SEQ"), QStringLiteral("A sequence of the directory to open."));
    // process handles --help itself and ends the program on an unknown option.
    parser.process(app);
    // Extra sequences, a missing directory or a missing channel file each end the program with
    // status 2 before any window opens.
    if (parser.positionalArguments().size() > 1) {
        std::fputs("mirabo-studio: give one sequence at most\n", stderr);
        return 2;
    }
    if (parser.isSet(seqDir) && !QFileInfo(parser.value(seqDir)).isDir()) {
        std::fprintf(stderr, "mirabo-studio: %s: no such sequence directory\n",
            parser.value(seqDir).toLocal8Bit().constData());
        return 2;
    }
    if (parser.isSet(channel) && !QFileInfo(parser.value(channel)).isFile()) {
        std::fprintf(stderr, "mirabo-studio: %s: no such channel file\n",
            parser.value(channel).toLocal8Bit().constData());
        return 2;
    }

    mirabo::studio::StudioOptions options;
    // An option that was not given yields an empty string here, which is passed on as it is.
    options.sequenceDirectory = parser.value(seqDir);
    options.channelFile = parser.value(channel);
    // value(0) gives an empty string when no sequence was given.
    options.sequence = parser.positionalArguments().value(0);

    std::unique_ptr<mirabo::studio::MainWindow> window;
    // The window is built only in this lambda, either at once or when the splash emits finished;
    // the references it captures are locals of main and live until exec returns.
    auto showWindow = [&] {
        window = std::make_unique<mirabo::studio::MainWindow>(options);
        window->show();
    };
    if (parser.isSet(noSplash)) {
        showWindow();
    } else {
        const QString picture
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Mirabo1.bmp"));
        // With the splash, the main window appears only after its finished signal.
        auto* splash = new mirabo::studio::SplashScreen(picture, 5000);
        QObject::connect(splash, &mirabo::studio::SplashScreen::finished, showWindow);
        splash->show();
    }
    const int status = app.exec();
    // The window is destroyed while app still exists, as widgets must go before their
    // QApplication.
    window.reset();
    return status;
}
