#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "packaging/Identity.h"

namespace kvirl {

namespace {

// The program's own options. Qt's options are words after a single dash, so the parser takes
// those as long options too.
void Describe(QCommandLineParser& parser) {
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(identity::kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    Describe(parser);
    // Qt's own options and anything unknown are looked at later, by RefuseOtherArguments.
    static_cast<void>(parser.parse(arguments));
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", identity::kApplicationName, identity::kVersion);
        return EXIT_SUCCESS;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        // The usage names the program as it was called, which Qt reads from the application
        // object.
        const QCoreApplication application(argc, argv);
        std::fputs(qPrintable(parser.helpText()), stdout);
        return EXIT_SUCCESS;
    }
    return std::nullopt;
}

void RefuseOtherArguments(const QCoreApplication& application) {
    QCommandLineParser parser;
    Describe(parser);
    parser.process(application);
    const QStringList stray = parser.positionalArguments();
    if (!stray.isEmpty()) {
        std::fprintf(stderr, "%s: Unexpected argument '%s'.\n", identity::kApplicationName,
                     qPrintable(stray.first()));
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace kvirl
